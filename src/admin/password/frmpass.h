#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
class QStatusBar;

// "Password Change . . .": the signed-in user replaces their own password after proving the old one.
// Takes no toolbar commands. Text(0) old, Text(1) new, Text(2) confirmation; cmdok, cmdcancel.
class frmpass : public QWidget
{
    Q_OBJECT
public:
    static inline const QString OldPasswordHint = QStringLiteral("Enter Old Password Max 10 characters");
    static inline const QString NewPasswordHint = QStringLiteral("Enter New Password Max 10 characters");

    explicit frmpass(QWidget* parent = nullptr);

    QLineEdit* Text(int index) const { return m_text[index]; }
    QPushButton* cmdok() const { return m_ok; }
    QPushButton* cmdcancel() const { return m_cancel; }
    QString statusText() const;

    void clearscr();
    void cmdok_Click();
    void cmdcancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitHints();

    QLineEdit* m_text[3] = {};
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QStatusBar* m_status = nullptr;
};
