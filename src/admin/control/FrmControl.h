#pragma once

#include <QWidget>

struct ControlValues;
class QCheckBox;
class QLineEdit;
class QPushButton;

// "Control . . .": the shop's name, address and year and the SMS set-up of the control row, with the
// account's credits fetched from the gateway at each activation (without holding the window). Takes no
// toolbar commands. Text(0) name, Text(1) to Text(4) address, Text(5) year, chk(0) to chk(3) the SMS
// switches, Text(6) to Text(9) SMS account, password, sender and mobile, Text(11) and Text(10) the
// credit limit and credits used; cmd(1) "&Save", cmd(0) "&Close".
class FrmControl : public QWidget
{
    Q_OBJECT
public:
    explicit FrmControl(QWidget* parent = nullptr);

    QLineEdit* Text(int index) const { return m_text[index]; }
    QCheckBox* chk(int index) const { return m_chk[index]; }
    QPushButton* cmd(int index) const { return m_cmd[index]; }

    // The activation's steps: the row into the boxes, then the credit request.
    void showRecord();
    void save();

private:
    ControlValues boxValues() const;

    QLineEdit* m_text[12] = {};
    QCheckBox* m_chk[4] = {};
    QPushButton* m_cmd[2] = {};
};
