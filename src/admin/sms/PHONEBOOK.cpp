/*
 * Lets the user tick members and hands their numbers to the caller through the shared
 * PhoneBookNumbers. The constructor loads the model, which holds both lines and ticks; CMD_Click
 * reads the ticks back from it.
 */
#include "PHONEBOOK.h"

#include "PhoneBookModel.h"

#include "DbError.h"
#include "Messages.h"
#include "ProgramState.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

PHONEBOOK::PHONEBOOK(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PHONEBOOK"));
    setWindowTitle(QStringLiteral("Phone Book . . ."));
    m_model = new PhoneBookModel(this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("List1"));
    // Spares the view from measuring each line, which matters with a long member list.
    m_list->setUniformItemSizes(true);
    m_list->setModel(m_model);
    m_all = new QCheckBox(QStringLiteral("&Select all"), this);
    m_all->setObjectName(QStringLiteral("Check1"));
    m_cmd[0] = new QPushButton(QStringLiteral("&OK"), this);
    m_cmd[1] = new QPushButton(QStringLiteral("&Cancel"), this);
    auto* buttons = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        m_cmd[i]->setObjectName(QStringLiteral("CMD%1").arg(i));
        m_cmd[i]->setAutoDefault(false);
        buttons->addWidget(m_cmd[i]);
        connect(m_cmd[i], &QPushButton::clicked, this, [this, i] { CMD_Click(i); });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(m_all);
    layout->addLayout(buttons);
    // clicked comes only from the user, so setting the box from code leaves the ticks alone.
    connect(m_all, &QCheckBox::clicked, this, [this](bool checked) { m_model->setAllChecked(checked); });

    // A failed read is reported here, and the dialog still opens, with an empty list and no count
    // in its title.
    try {
        if (DbConnection)
            m_model->load(*DbConnection);
    } catch (const DbError& e) {
        Messages::show(QStringLiteral("%1 %2").arg(e.number()).arg(e.text()), QString(),
                       Messages::Icon::Exclamation);
    }
    if (m_model->rowCount() > 0)
        setWindowTitle(windowTitle() + QStringLiteral(" [%1]").arg(m_model->rowCount()));
}

void PHONEBOOK::CMD_Click(int index)
{
    // Emptied before anything else, so neither Cancel nor an OK without a selection leaves numbers
    // from an earlier visit.
    PhoneBookNumbers.clear();
    if (index == 1) {
        reject();
        return;
    }
    const QStringList numbers = m_model->checkedNumbers();
    // With nothing ticked the joined text is empty; the dialog then stays open for another try.
    if (numbers.join(QLatin1Char(',')).trimmed().isEmpty()) {
        Messages::show(QStringLiteral("No Phone no.s are selected"), QString(), Messages::Icon::Exclamation);
        return;
    }
    PhoneBookNumbers = numbers;
    accept();
}
