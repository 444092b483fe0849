#include "FRMVERSION.h"

#include "ProgramState.h"
#include "WaitCursor.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

// How often the window is painted again while the upgrade works.
constexpr int PaintEveryMs = 50;
constexpr qint64 MegaByte = 1024 * 1024;

// The step's words as a line of their own: "Upgrading the table CIRCULATE".
QString sentence(const QString& words)
{
    return words.isEmpty() ? words : words.at(0).toUpper() + words.mid(1);
}

// The watch on the program's connection for the length of the upgrade.
class Watching
{
public:
    Watching(StatementWatch* watch)
    {
        if (DbConnection && !DbConnection->watch())
            (m_connection = DbConnection)->setWatch(watch);
    }
    ~Watching()
    {
        if (m_connection)
            m_connection->setWatch(nullptr);
    }
    Watching(const Watching&) = delete;
    Watching& operator=(const Watching&) = delete;

private:
    Connection* m_connection = nullptr;
};

} // namespace

FRMVERSION::FRMVERSION(Upgrade upgrade, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint),
      m_upgrade(std::move(upgrade))
{
    setObjectName(QStringLiteral("FRMVERSION"));
    setWindowTitle(QString());
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 192, 203));
    setPalette(pal);

    m_label = new QLabel(QStringLiteral("Configuring Database Please wait . . ."), this);
    QFont font = m_label->font();
    font.setPointSizeF(9.75);
    font.setBold(true);
    m_label->setFont(font);
    m_label->setAlignment(Qt::AlignCenter);
    m_step = new QLabel(this);
    m_step->setAlignment(Qt::AlignCenter);
    m_step->setWordWrap(true);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 0); // busy until a size is known
    m_bar->setTextVisible(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_step);
    layout->addWidget(m_bar);
    // The designed window is 4650 twips wide; the step's words need more room than its one line: room for
    // a step of three lines (a backup's folder) and the figure under it, more where the words need it.
    m_step->setMinimumHeight(4 * m_step->fontMetrics().lineSpacing());
    setFixedWidth(420);
    setFixedHeight(sizeHint().height());
}

void FRMVERSION::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    // After the window is painted.
    QTimer::singleShot(0, this, &FRMVERSION::activate);
}

void FRMVERSION::activate()
{
    raise();
    activateWindow();
    {
        WaitCursor hourglass;
        const Watching watching(this);
        keepPainted(true);
        if (m_upgrade) {
            m_upgrade(ShopUpgrade::Progress{
                [this](const QString& words) { showStep(words); },
                [this](qint64 written, qint64 expected) { showBytes(written, expected); }});
        }
    }
    accept();
}

void FRMVERSION::showStep(const QString& words)
{
    m_words = sentence(words);
    showWords(m_words);
    m_bar->setRange(0, 0);
    m_bar->resetFormat();
    keepPainted(true);
}

void FRMVERSION::showBytes(qint64 written, qint64 expected)
{
    // The bytes go under the step's words, and on the bar of the whole copy where its size is known (a
    // busy bar shows no text): the same figure in both.
    showWords(m_words + QStringLiteral("\n%1 MB written").arg(written / MegaByte));
    if (expected > 0) {
        // In kilobytes, which a progress bar's whole numbers hold for any database.
        m_bar->setRange(0, int(expected / 1024));
        m_bar->setValue(int(std::min(written, expected) / 1024));
        m_bar->setFormat(QStringLiteral("%1 of %2 MB").arg(written / MegaByte).arg(expected / MegaByte));
    } else {
        m_bar->setRange(0, 0);
    }
    keepPainted();
}

void FRMVERSION::showWords(const QString& words)
{
    if (m_step->text() == words)
        return;
    m_step->setText(words);
    // Words longer than the room kept for them (a deep folder) make the window taller, in one step of
    // place and size that keeps its middle where it was.
    const int needed = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width()) : 0;
    if (needed <= height())
        return;
    QRect grown = geometry();
    grown.setHeight(needed);
    grown.moveCenter(geometry().center());
    setMaximumHeight(needed);
    setGeometry(grown);
    setMinimumHeight(needed);
}

bool FRMVERSION::keepGoing(qint64)
{
    keepPainted();
    return true;
}

void FRMVERSION::keepPainted(bool now)
{
    if (!now && m_sincePainted.isValid() && m_sincePainted.elapsed() < PaintEveryMs)
        return;
    m_sincePainted.start();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
