#pragma once

#include "ReceiptPrinterSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// "Receipt Printer . . .": this counter's receipt printer, kept in its settings file
// (ReceiptPrinterSettings). Modal. Where it is (cmbConnection: none, a network printer at txtAddress and
// txtPort, a device file txtDevice, a CUPS queue txtQueue), its paper (cmbPaper 58 or 80 mm, cmbColumns,
// cmbFont), cmbCodePage, chkCut, the cash drawer hung on it (cmbDrawer: none, pin 2 or 5, txtPulse its
// pulse in milliseconds), and for each kind of receipt what follows its save (cmbWhen, in the order of
// ReceiptSlip::Kind: printed, asked, not printed). cmdTest prints a test receipt as the boxes stand;
// cmdok checks the boxes and keeps them, cmdcancel keeps nothing.
class RECEIPTPRINTER : public QDialog
{
    Q_OBJECT
public:
    explicit RECEIPTPRINTER(QWidget* parent = nullptr);

    QComboBox* connectionList() const { return m_connection; }
    QLineEdit* address() const { return m_address; }
    QLineEdit* port() const { return m_port; }
    QLineEdit* device() const { return m_device; }
    QLineEdit* queue() const { return m_queue; }
    QComboBox* paperList() const { return m_paper; }
    QComboBox* columnsList() const { return m_columns; }
    QComboBox* fontList() const { return m_font; }
    QComboBox* codePageList() const { return m_codePage; }
    QCheckBox* cutBox() const { return m_cut; }
    QComboBox* drawerList() const { return m_drawer; }
    QLineEdit* pulse() const { return m_pulse; }
    QComboBox* whenList(ReceiptSlip::Kind kind) const { return m_when[static_cast<int>(kind)]; }
    QPushButton* cmdTest() const { return m_test; }
    QPushButton* cmdok() const { return m_ok; }
    QPushButton* cmdcancel() const { return m_cancel; }

    // The settings as the boxes stand.
    ReceiptPrinterSettings shown() const;

private:
    void showSettings(const ReceiptPrinterSettings& settings);
    void showColumns(int paperWidth, int columns);
    void enableBoxes();
    // False after saying which box is wrong (the focus in it).
    bool boxesComplete();
    void printTest();
    void keep();

    QComboBox* m_connection = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_device = nullptr;
    QLineEdit* m_queue = nullptr;
    QComboBox* m_paper = nullptr;
    QComboBox* m_columns = nullptr;
    QComboBox* m_font = nullptr;
    QComboBox* m_codePage = nullptr;
    QCheckBox* m_cut = nullptr;
    QComboBox* m_drawer = nullptr;
    QLineEdit* m_pulse = nullptr;
    QComboBox* m_when[ReceiptSlip::KindCount] = {};
    QPushButton* m_test = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
