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
// between reads, see SpareConnection.h), in three parts at once, and hands each set of figures over as soon
// as it is read. cancel() stops the statement under way on either database (as the report windows'
// Cancel does); a reader destroyed while it reads cancels and waits for the read to end.
class GlanceReader : public QObject
{
    Q_OBJECT
public:
    explicit GlanceReader(QObject* parent = nullptr);
    ~GlanceReader() override;

    // Starts reading for the period, the discs out counted to `today`; a read under way is cancelled and
    // waited for first, and so is the warming up of the connections.
    void start(const ConnectionSettings& settings, const GlancePeriod& period, const QDate& today);
    void cancel();
    bool isReading() const { return !m_parts.empty(); }

    // The window's connections opened and the figures of the last 12 months read in the background and
    // put aside, so that the pages the window reads are at hand before the owner opens it: the embedded
    // database's sign-in does it for a user who may open the window (GlanceScreens). On the server the
    // window's first read opens its connections instead, the sign-in opening none it may never use; there
    // a new session pays for mapping the server's shared buffers page by page as it first touches them.
    // A reading started meanwhile cancels it.
    static void warmUp(const ConnectionSettings& settings, const QDate& today);
    // Whether the sign-in warms the window's connections up on the database (the embedded one).
    static bool warmedUpAtSignIn(const ConnectionSettings& settings);
    // The connections as they are once the warming up has ended (for the benchmark).
    static void waitForWarmUp(const ConnectionSettings& settings);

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
