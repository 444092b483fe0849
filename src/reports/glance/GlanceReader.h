#pragma once

#include "Connection.h"
#include "GlanceFigures.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <atomic>
#include <future>
#include <memory>
#include <vector>

// Reads the figures of the four charts off the window's thread, on the program's spare connections (kept
// between reads, see SpareConnection.h), in two parts at once, and hands each set of figures over as soon
// as it is read. cancel() stops the statement under way on either database (as the report windows'
// Cancel does); a reader destroyed while it reads cancels and waits for the read to end.
class GlanceReader : public QObject
{
    Q_OBJECT
public:
    explicit GlanceReader(QObject* parent = nullptr);
    ~GlanceReader() override;

    // Starts reading for the period, the discs out counted to `today`; a read under way is cancelled and
    // waited for first.
    void start(const ConnectionSettings& settings, const GlancePeriod& period, const QDate& today);
    void cancel();
    bool isReading() const { return !m_parts.empty(); }

Q_SIGNALS:
    void takingsRead(const GlanceFigures::Takings& takings);
    void discsOutRead(const GlanceFigures::DiscsOut& discsOut);
    void topTitlesRead(const QList<GlanceFigures::TitleIssues>& titles);
    void moneyOwedRead(const GlanceFigures::MoneyOwed& owed);
    // A failure other than a cancel, in the words the windows show it.
    void failed(const QString& message);
    // The reading ended: every chart read, cancelled or failed.
    void finished(bool cancelled);

private:
    void stopAndWait();
    // A part of the read ended: cancelled, failed (the failure in words) or whole.
    void partEnded(bool cancelled, const QString& failure);

    std::vector<std::future<void>> m_parts; // the parts of the read under way
    size_t m_partsEnded = 0;
    bool m_partCancelled = false;
    bool m_failureTold = false;
    quint64 m_run = 0; // the read under way, counted
    std::shared_ptr<std::atomic_bool> m_cancelled;
};
