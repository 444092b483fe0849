#include "FRMVERSION.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

FRMVERSION::FRMVERSION(std::function<void()> upgrade, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint),
      m_upgrade(std::move(upgrade))
{
    setObjectName(QStringLiteral("FRMVERSION"));
    setWindowTitle(QString());
    setModal(true);
    setFixedSize(310, 73); // 4650 x 1095 twips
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
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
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
    if (m_upgrade)
        m_upgrade();
    accept();
}
