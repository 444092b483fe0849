#pragma once

#include <QDialog>

class PhoneBookModel;
class QCheckBox;
class QListView;
class QPushButton;

// "Phone Book . . .": the members with a 10-character mobile number, each line with a check box; "&OK"
// hands the ticked numbers back in PhoneBookNumbers, "&Cancel" empties it. Modal. List1, Check1
// "&Select all", CMD(0) "&OK", CMD(1) "&Cancel".
class PHONEBOOK : public QDialog
{
    Q_OBJECT
public:
    explicit PHONEBOOK(QWidget* parent = nullptr);

    PhoneBookModel* model() const { return m_model; }
    QListView* List1() const { return m_list; }
    QCheckBox* Check1() const { return m_all; }
    QPushButton* CMD(int index) const { return m_cmd[index]; }

    void CMD_Click(int index);

private:
    PhoneBookModel* m_model = nullptr;
    QListView* m_list = nullptr;
    QCheckBox* m_all = nullptr;
    QPushButton* m_cmd[2] = {};
};
