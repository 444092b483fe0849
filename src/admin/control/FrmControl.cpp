#include "FrmControl.h"

#include "ControlRecord.h"

#include "BlankText.h"
#include "DbError.h"
#include "Messages.h"
#include "ProgramState.h"
#include "common/ChildWindow.h"
#include "common/TypedAs.h"
#include "fields/ApplyTheme.h"
#include "mainwindow/MdiMainMenu.h"
#include "sms/RunSmsJob.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
void showError(const DbError& e)
{
    Messages::show(QStringLiteral("%1 %2").arg(e.number()).arg(e.text()), QString(),
                   Messages::Icon::Exclamation);
}
} // namespace

FrmControl::FrmControl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmControl"));
    setWindowTitle(QStringLiteral("Control . . ."));
    const int limits[12] = {100, 50, 50, 50, 50, 4, 20, 20, 20, 10, 10, 20};
    for (int i = 0; i < 12; ++i) {
        m_text[i] = new QLineEdit(this);
        m_text[i]->setObjectName(QStringLiteral("Text%1").arg(i));
        m_text[i]->setMaxLength(limits[i]);
    }
    m_text[6]->setToolTip(QStringLiteral("User Id. for SMS Sending"));
    showTypedAs(m_text[7], QLatin1Char('*'));
    m_text[8]->setToolTip(QStringLiteral("SMS Sending Name"));
    m_text[9]->setToolTip(QStringLiteral("Senders Mobile No."));
    m_text[10]->setEnabled(false);
    m_text[11]->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    auto* shop = new QGridLayout;
    shop->addWidget(new QLabel(QStringLiteral("Org. Name"), this), 0, 0);
    shop->addWidget(m_text[0], 0, 1);
    shop->addWidget(new QLabel(QStringLiteral("Address"), this), 1, 0);
    for (int i = 1; i <= 4; ++i)
        shop->addWidget(m_text[i], i, 1);
    shop->addWidget(new QLabel(QStringLiteral("Year"), this), 5, 0);
    shop->addWidget(m_text[5], 5, 1);
    layout->addLayout(shop);

    auto* frame = new QGroupBox(QStringLiteral("SMS . . ."), this);
    frame->setObjectName(QStringLiteral("Frame2"));
    auto* sms = new QGridLayout(frame);
    const char* const switches[4] = {"&Activate SMS", "Introduction SMS for &new customers",
                                     "SMS for &all during amount collection",
                                     "SMS for &Home Delivery customers only during amount collection"};
    for (int i = 0; i < 4; ++i) {
        m_chk[i] = new QCheckBox(QString::fromLatin1(switches[i]), frame);
        m_chk[i]->setObjectName(QStringLiteral("chk%1").arg(i));
        sms->addWidget(m_chk[i], i, 0, 1, 2);
    }
    const std::pair<int, const char*> boxes[] = {{6, "User Id."}, {7, "Password"},      {8, "SMS Name"},
                                                 {9, "Mobile"},   {11, "Credit Limit"}, {10, "Used"}};
    int row = 4;
    for (const auto& [index, label] : boxes) {
        sms->addWidget(new QLabel(QString::fromLatin1(label), frame), row, 0);
        sms->addWidget(m_text[index], row++, 1);
    }
    layout->addWidget(frame);

    auto* buttons = new QHBoxLayout;
    m_cmd[1] = new QPushButton(QStringLiteral("&Save"), this);
    m_cmd[0] = new QPushButton(QStringLiteral("&Close"), this);
    for (int i : {1, 0}) {
        m_cmd[i]->setObjectName(QStringLiteral("cmd%1").arg(i));
        buttons->addWidget(m_cmd[i]);
    }
    layout->addLayout(buttons);
    // Tab goes as the boxes are drawn: the shop, the switches, the account, the buttons.
    QList<QWidget*> drawn{m_text[0], m_text[1], m_text[2], m_text[3], m_text[4], m_text[5]};
    drawn << m_chk[0] << m_chk[1] << m_chk[2] << m_chk[3];
    for (const auto& [index, label] : boxes)
        drawn << m_text[index];
    drawn << m_cmd[1] << m_cmd[0];
    for (qsizetype i = 1; i < drawn.size(); ++i)
        QWidget::setTabOrder(drawn[i - 1], drawn[i]);
    connect(m_cmd[1], &QPushButton::clicked, this, &FrmControl::save);
    connect(m_cmd[0], &QPushButton::clicked, this, [this] { ChildWindow::close(this); });

    ApplyTheme(this);
    ChildWindow::centreWhenShown(this);
    ChildWindow::onActivation(this, [this] { showRecord(); });
}

void FrmControl::showRecord()
{
    std::optional<ControlValues> row;
    try {
        if (!DbConnection)
            throw DbError(DbErrorNumber::GeneralFailure,
                          QStringLiteral("The database connection is not open."));
        row = ControlRecord::read(*DbConnection);
    } catch (const DbError& e) {
        showError(e);
        return;
    }
    if (!row)
        return;
    m_text[0]->setText(row->name);
    for (int i = 0; i < 4; ++i)
        m_text[i + 1]->setText(row->address[i]);
    m_text[5]->setText(row->year);
    m_chk[0]->setChecked(row->smsActive);
    m_chk[1]->setChecked(row->smsIntro);
    m_chk[2]->setChecked(row->smsAll);
    m_chk[3]->setChecked(row->smsHomeDelivery);
    m_text[6]->setText(row->smsUser);
    m_text[7]->setText(row->smsPassword);
    m_text[8]->setText(row->smsSender);
    m_text[9]->setText(row->smsMobile);
    const auto showCredits = [this] {
        m_text[11]->setText(SmsCreditLimit);
        m_text[10]->setText(SmsCreditsUsed);
    };
    showCredits();
    // Without an account there is nothing to ask; with one, the reply fills the boxes when it comes, and
    // the window takes keys meanwhile.
    if (!trimBlanks(row->smsUser).isEmpty())
        RequestSmsCredits(this, showCredits);
}

ControlValues FrmControl::boxValues() const
{
    ControlValues v;
    v.name = m_text[0]->text();
    for (int i = 0; i < 4; ++i)
        v.address[i] = m_text[i + 1]->text();
    v.year = m_text[5]->text();
    v.smsActive = m_chk[0]->isChecked();
    v.smsIntro = m_chk[1]->isChecked();
    v.smsAll = m_chk[2]->isChecked();
    v.smsHomeDelivery = m_chk[3]->isChecked();
    v.smsUser = m_text[6]->text();
    v.smsPassword = m_text[7]->text();
    v.smsSender = m_text[8]->text();
    v.smsMobile = m_text[9]->text();
    return v;
}

void FrmControl::save()
{
    const ControlValues values = boxValues();
    if (const std::optional<ControlRecord::Refusal> refusal = ControlRecord::refusal(values)) {
        Messages::show(refusal->message, QString(), Messages::Icon::Exclamation);
        m_text[refusal->box]->setFocus(Qt::OtherFocusReason);
        return;
    }
    try {
        if (!DbConnection)
            throw DbError(DbErrorNumber::GeneralFailure,
                          QStringLiteral("The database connection is not open."));
        ControlRecord::save(*DbConnection, values);
    } catch (const DbError& e) {
        showError(e);
        return;
    }
    ShopName = trimBlanks(values.name);
    ShopAddress1 = trimBlanks(values.address[0]);
    ShopAddress2 = trimBlanks(values.address[1]);
    if (MdiMainMenu* main = MdiMainMenu::instance())
        main->showShopName();
    ChildWindow::close(this);
}
