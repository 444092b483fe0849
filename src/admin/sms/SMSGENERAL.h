#pragma once

#include <QWidget>

#include <functional>

class QLabel;

class QPlainTextEdit;
class QPushButton;
class QStatusBar;

// "General SMS . . .": one typed message to typed numbers (separated by ",") or numbers picked from the
// members in the phone book. Takes no toolbar commands. Text(0) numbers, Text(1) message (at most 150
// characters), cmd(0) "&Send", cmd(1) "&Clear", cmd(2) "&Phone Book", SB.
class SMSGENERAL : public QWidget
{
    Q_OBJECT
public:
    // Shows the phone book modally (tests replace it).
    using PhoneBookOpener = std::function<void(QWidget* parent)>;
    static void setPhoneBookOpener(PhoneBookOpener opener);

    explicit SMSGENERAL(QWidget* parent = nullptr);

    QPlainTextEdit* Text(int index) const { return m_text[index]; }
    QPushButton* cmd(int index) const { return m_cmd[index]; }
    QString statusText(int panel) const;

    void send();
    void clear();
    void phoneBook();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void limitMessage();
    void readyForNext(int box);

    QPlainTextEdit* m_text[2] = {};
    QPushButton* m_cmd[3] = {};
    QStatusBar* m_status = nullptr;
    QLabel* m_panels[2] = {};
};
