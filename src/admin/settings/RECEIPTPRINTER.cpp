/*
 * Shows the receipt printer's settings from the settings file, checks them and writes them back.
 * showSettings fills the boxes from a ReceiptPrinterSettings and shown builds one from the boxes;
 * they are mirror images and must map the same list positions to the same values. Signals of the
 * connection, drawer and paper lists keep the enabled boxes and the offered columns in step with
 * the choices. Both the test print and OK pass through boxesComplete, and the file is written by
 * OK alone.
 */
#include "RECEIPTPRINTER.h"

#include "Messages.h"
#include "ProfileFile.h"
#include "ReceiptPrinting.h"
#include "startup/SettingsFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

using Kind = RawPrinterPlace::Kind;
using When = ReceiptPrinterSettings::WhenSaved;

// The connection list's entries, in the order of RawPrinterPlace::Kind.
const char* const ConnectionNames[] = {"No receipt printer", "Network printer", "Device file", "CUPS queue"};
// The position in this list is cast to and from WhenSaved, so reordering the texts would change
// what a choice means.
const char* const WhenNames[] = {"Print", "Ask", "Don't print"}; // in the order of WhenSaved
// Indexed by the receipt kind. The length is fixed by KindCount, so a kind added there without a
// caption here would get a null entry and an empty label.
const char* const KindCaptions[ReceiptSlip::KindCount] = {"&Return receipt", "&Balance receipt",
                                                          "Ad&vance receipt", "&Issue slip"};

// Adding entries to an empty combo box makes the first one current, so a list starts at index 0
// and one made without entries at -1.
QComboBox* list(QWidget* parent, const QString& name, const QStringList& entries)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(entries);
    return box;
}

QLineEdit* textBox(QWidget* parent, const QString& name, int maxLength)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    // The limit also holds for text set by code: a longer value from the settings file is cut when
    // it is shown.
    box->setMaxLength(maxLength);
    return box;
}

// The table is taken by reference so that it stays an array whose length the loop knows; passed by
// value it would decay to a pointer and the loop would not compile.
QStringList names(const auto& table)
{
    QStringList entries;
    for (const char* name : table)
        entries << QString::fromUtf8(name);
    return entries;
}

} // namespace

RECEIPTPRINTER::RECEIPTPRINTER(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RECEIPTPRINTER"));
    setWindowTitle(QStringLiteral("Receipt Printer . . ."));

    m_connection = list(this, QStringLiteral("cmbConnection"), names(ConnectionNames));
    m_address = textBox(this, QStringLiteral("txtAddress"), ProfileFile::MaxValueLength);
    m_port = textBox(this, QStringLiteral("txtPort"), 5);
    // The validator keeps out letters and numbers that are too large, but an empty box remains
    // possible and is read as port 0 by shown. The final check is therefore left to boxesComplete.
    m_port->setValidator(new QIntValidator(1, 65535, m_port));
    m_device = textBox(this, QStringLiteral("txtDevice"), ProfileFile::MaxValueLength);
    m_queue = textBox(this, QStringLiteral("txtQueue"), 127);
    m_paper = list(this, QStringLiteral("cmbPaper"), {QStringLiteral("58 mm"), QStringLiteral("80 mm")});
    // Created empty, because the entries depend on the paper width; showColumns fills it.
    m_columns = list(this, QStringLiteral("cmbColumns"), {});
    m_font = list(this, QStringLiteral("cmbFont"), {QStringLiteral("A"), QStringLiteral("B")});
    m_codePage = list(
        this, QStringLiteral("cmbCodePage"),
        {PrinterCodePages::name(PrinterCodePage::Pc437), PrinterCodePages::name(PrinterCodePage::Pc858)});
    m_cut = new QCheckBox(QStringLiteral("C&ut the paper after each receipt"), this);
    m_cut->setObjectName(QStringLiteral("chkCut"));
    m_drawer = list(this, QStringLiteral("cmbDrawer"),
                    {QStringLiteral("No cash drawer"), QStringLiteral("Pin 2"), QStringLiteral("Pin 5")});
    // Three characters allow at most 999. As with the port, the validator does not stop an
    // unfinished entry, so boxesComplete tests the range again.
    m_pulse = textBox(this, QStringLiteral("txtPulse"), 3);
    m_pulse->setValidator(
        new QIntValidator(ReceiptPrinterSettings::MinPulseMs, ReceiptPrinterSettings::MaxPulseMs, m_pulse));

    auto* where = new QFormLayout;
    where->addRow(QStringLiteral("Co&nnection"), m_connection);
    where->addRow(QStringLiteral("&Address"), m_address);
    where->addRow(QStringLiteral("&Port"), m_port);
    where->addRow(QStringLiteral("D&evice file"), m_device);
    where->addRow(QStringLiteral("&Queue"), m_queue);
    where->addRow(QStringLiteral("Paper &width"), m_paper);
    where->addRow(QStringLiteral("Colu&mns"), m_columns);
    where->addRow(QStringLiteral("&Font"), m_font);
    where->addRow(QStringLiteral("Code pa&ge"), m_codePage);
    where->addRow(QString(), m_cut);
    where->addRow(QStringLiteral("&Drawer"), m_drawer);
    where->addRow(QStringLiteral("Pu&lse (ms)"), m_pulse);

    auto* afterSave = new QGroupBox(QStringLiteral("After the save"), this);
    auto* kinds = new QFormLayout(afterSave);
    for (int kind = 0; kind < ReceiptSlip::KindCount; ++kind) {
        m_when[kind] = list(afterSave, QStringLiteral("cmbWhen%1").arg(kind), names(WhenNames));
        kinds->addRow(QString::fromUtf8(KindCaptions[kind]), m_when[kind]);
    }

    m_test = new QPushButton(QStringLiteral("Print a &test receipt"), this);
    m_test->setObjectName(QStringLiteral("cmdTest"));
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdok"));
    // Enter in one of the text boxes presses OK, and so runs the checks in keep.
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdcancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_test);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(where);
    layout->addWidget(afterSave);
    layout->addLayout(buttons);

    connect(m_connection, &QComboBox::currentIndexChanged, this, &RECEIPTPRINTER::enableBoxes);
    connect(m_drawer, &QComboBox::currentIndexChanged, this, &RECEIPTPRINTER::enableBoxes);
    // By the time the signal arrives the paper list has its new index, so shown gives the new
    // width. The chosen column count is read as an argument, before showColumns clears the list it
    // comes from.
    connect(m_paper, &QComboBox::currentIndexChanged, this,
            [this] { showColumns(shown().paperWidth, m_columns->currentText().toInt()); });
    connect(m_test, &QPushButton::clicked, this, &RECEIPTPRINTER::printTest);
    connect(m_ok, &QPushButton::clicked, this, &RECEIPTPRINTER::keep);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Comes last, since it needs all the boxes to exist and its changes already trigger the
    // connected slots.
    showSettings(ReceiptPrinterSettings::read(settingsFilePath()));
}

// Setting an index emits a signal only if the index changes, so the slots cannot be relied on to
// run from here. That is why showColumns and enableBoxes are also called directly.
void RECEIPTPRINTER::showSettings(const ReceiptPrinterSettings& settings)
{
    m_connection->setCurrentIndex(static_cast<int>(settings.place.kind));
    m_address->setText(settings.place.host);
    m_port->setText(QString::number(settings.place.port));
    m_device->setText(settings.place.device);
    m_queue->setText(settings.place.queue);
    // A width other than 58 is shown as 80 mm, the second entry.
    m_paper->setCurrentIndex(settings.paperWidth == 58 ? 0 : 1);
    // With 58 mm on a new dialog the paper index stays 0, no signal comes and the column list
    // would remain empty without this call. With 80 mm the signal has filled the list, but with no
    // earlier choice to keep, so the stored column count is selected here.
    showColumns(settings.paperWidth, settings.columns);
    m_font->setCurrentIndex(settings.font == EscPosWriter::Font::B ? 1 : 0);
    m_codePage->setCurrentIndex(settings.codePage == PrinterCodePage::Pc858 ? 1 : 0);
    m_cut->setChecked(settings.cut);
    // The drawer is optional: no value gives entry 0, Pin5 entry 2, and the remaining pin entry 1.
    m_drawer->setCurrentIndex(!settings.drawer                                    ? 0
                              : *settings.drawer == EscPosWriter::DrawerPin::Pin5 ? 2
                                                                                  : 1);
    m_pulse->setText(QString::number(settings.pulseMs));
    for (int kind = 0; kind < ReceiptSlip::KindCount; ++kind)
        m_when[kind]->setCurrentIndex(static_cast<int>(settings.whenSaved[kind]));
    enableBoxes();
}

// The columns the paper offers; the ones shown before stay chosen where the paper offers them.
void RECEIPTPRINTER::showColumns(int paperWidth, int columns)
{
    const QList<int> offered = ReceiptPrinterSettings::columnsFor(paperWidth);
    m_columns->clear();
    for (const int count : offered)
        m_columns->addItem(QString::number(count));
    // A count the paper does not offer gives indexOf -1, which is raised to 0 and selects the
    // first entry. The cast brings both arguments of std::max to the same type.
    m_columns->setCurrentIndex(std::max(0, static_cast<int>(offered.indexOf(columns))));
}

// Disabling a box does not clear it, so an address typed for a network printer is still there
// after switching to a device file and back.
void RECEIPTPRINTER::enableBoxes()
{
    const auto kind = static_cast<Kind>(m_connection->currentIndex());
    m_address->setEnabled(kind == Kind::Network);
    m_port->setEnabled(kind == Kind::Network);
    m_device->setEnabled(kind == Kind::Device);
    m_queue->setEnabled(kind == Kind::Queue);
    // The pulse matters only with a cash drawer; entry 0 is "No cash drawer".
    m_pulse->setEnabled(m_drawer->currentIndex() != 0);
}

// Reads all the boxes, the disabled ones too, so the values of a connection not chosen are carried
// along. Nothing is checked here: a number box that is empty gives 0, and it is for boxesComplete
// to refuse it.
ReceiptPrinterSettings RECEIPTPRINTER::shown() const
{
    ReceiptPrinterSettings settings;
    settings.place.kind = static_cast<Kind>(m_connection->currentIndex());
    settings.place.host = m_address->text().trimmed();
    settings.place.port = m_port->text().toInt();
    settings.place.device = m_device->text().trimmed();
    settings.place.queue = m_queue->text().trimmed();
    settings.paperWidth = m_paper->currentIndex() == 0 ? 58 : 80;
    settings.columns = m_columns->currentText().toInt();
    settings.font = m_font->currentIndex() == 1 ? EscPosWriter::Font::B : EscPosWriter::Font::A;
    settings.codePage = m_codePage->currentIndex() == 1 ? PrinterCodePage::Pc858 : PrinterCodePage::Pc437;
    settings.cut = m_cut->isChecked();
    // Entry 0 assigns nothing, so the drawer keeps the default of a new ReceiptPrinterSettings.
    if (m_drawer->currentIndex() == 1)
        settings.drawer = EscPosWriter::DrawerPin::Pin2;
    else if (m_drawer->currentIndex() == 2)
        settings.drawer = EscPosWriter::DrawerPin::Pin5;
    settings.pulseMs = m_pulse->text().toInt();
    for (int kind = 0; kind < ReceiptSlip::KindCount; ++kind)
        settings.whenSaved[kind] = static_cast<When>(m_when[kind]->currentIndex());
    return settings;
}

// Stops at the first problem, shows its message and puts the focus in the box concerned. A true
// result means that nothing was shown.
bool RECEIPTPRINTER::boxesComplete()
{
    const ReceiptPrinterSettings settings = shown();
    // Returns false so that each check can report, move the focus and leave in a single return
    // statement.
    const auto refuse = [](QWidget* box, const QString& message) {
        Messages::show(message, QString(), Messages::Icon::Exclamation);
        box->setFocus(Qt::OtherFocusReason);
        return false;
    };
    if (!settings.place.isComplete()) {
        switch (settings.place.kind) {
        case Kind::Network:
            // One message covers both boxes, so the focus tells them apart: an empty address is
            // named first, and with an address present the port is what is left to correct.
            return refuse(settings.place.host.isEmpty() ? m_address : m_port,
                          QStringLiteral("Enter the printer's address and its port (1 to 65535)."));
        case Kind::Device:
            return refuse(m_device, QStringLiteral("Enter the printer's device file, such as /dev/usb/lp0."));
        case Kind::Queue:
            return refuse(m_queue, QStringLiteral("Enter the name of the printer's CUPS queue."));
        // Without a printer there is no box to point to, so the switch is left and the drawer's
        // check still follows.
        case Kind::None:
            break;
        }
    }
    // Tested only with a drawer chosen. Otherwise the pulse box is disabled, and a wrong value in
    // it would block OK with no way for the user to correct it there.
    if (settings.drawer && (settings.pulseMs < ReceiptPrinterSettings::MinPulseMs ||
                            settings.pulseMs > ReceiptPrinterSettings::MaxPulseMs))
        return refuse(m_pulse, QStringLiteral("The drawer's pulse is %1 to %2 milliseconds.")
                                   .arg(ReceiptPrinterSettings::MinPulseMs)
                                   .arg(ReceiptPrinterSettings::MaxPulseMs));
    return true;
}

// Prints with the values on the screen, which need not have been saved. "No receipt printer" is a
// valid choice for OK but gives a test nowhere to go, so it is turned away here and not in
// boxesComplete.
void RECEIPTPRINTER::printTest()
{
    if (shown().place.kind == Kind::None) {
        Messages::show(QStringLiteral("Choose where the receipt printer is."), QString(),
                       Messages::Icon::Exclamation);
        m_connection->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (boxesComplete())
        ReceiptPrinting::test(shown());
}

// The dialog closes as accepted only after the file has been written. If a box is refused or the
// write fails, it stays open with the entries intact.
void RECEIPTPRINTER::keep()
{
    if (!boxesComplete())
        return;
    if (!shown().write(settingsFilePath())) {
        Messages::show(QStringLiteral("The settings file %1 could not be written").arg(settingsFilePath()),
                       QString(), Messages::Icon::Exclamation);
        return;
    }
    accept();
}
