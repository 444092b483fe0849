#pragma once

#include "StatementWatch.h"
#include "startup/ShopUpgrade.h"

#include <QDialog>
#include <QElapsedTimer>

#include <functional>

class QLabel;
class QProgressBar;

// The schema builder window: "Configuring Database Please wait . . ." while the upgrade it was given runs.
// The upgrade starts once the window is shown; the window closes when it is done. Meanwhile it stands in
// front under the busy cursor, shows the upgrade's step in words and, for the backup, the bytes written
// under them and on a progress bar (of the whole copy where its size is known), every line whole, and is
// painted again as the work goes on.
class FRMVERSION : public QDialog, private StatementWatch
{
    Q_OBJECT
public:
    using Upgrade = std::function<void(const ShopUpgrade::Progress& progress)>;
    explicit FRMVERSION(Upgrade upgrade, QWidget* parent = nullptr);

    QLabel* stepLabel() const { return m_step; }
    QProgressBar* progressBar() const { return m_bar; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void activate();
    void showStep(const QString& words);
    void showBytes(qint64 written, qint64 expected);
    void showWords(const QString& words);
    bool keepGoing(qint64 rowsRead) override;
    // Paints what changed, every so often; what the operator types waits.
    void keepPainted(bool now = false);

    Upgrade m_upgrade;
    bool m_started = false;
    QLabel* m_label = nullptr;
    QLabel* m_step = nullptr;
    QProgressBar* m_bar = nullptr;
    QElapsedTimer m_sincePainted;
    QString m_words; // the step's
};
