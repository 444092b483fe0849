/*
 * Fills in a new member by sending the add command and then setting the active form's boxes, found
 * by their object names.
 */
#include "NewMemberTyped.h"

#include "ProgramState.h"
#include "mainwindow/CommandDispatch.h"
#include "mainwindow/CommandTarget.h"

#include <QLineEdit>
#include <QListWidget>

namespace
{

// Null when no window is active or the form has no such child of that type; typeNewMember() uses
// the result unchecked, so the member register must be the active window.
template <class Control> Control* control(const QString& name)
{
    QWidget* form = ActiveChild ? ActiveChild->formWidget() : nullptr;
    return form ? form->findChild<Control*>(name) : nullptr;
}

} // namespace

void typeNewMember()
{
    DispatchCommand(QStringLiteral("add"));
    control<QLineEdit>(QStringLiteral("text1"))->setText(QStringLiteral("BENCH MEMBER"));
    control<QLineEdit>(QStringLiteral("text3"))->setText(QStringLiteral("1 Bench Road"));
    control<QLineEdit>(QStringLiteral("text13"))->setText(QStringLiteral("P1"));
    control<QLineEdit>(QStringLiteral("text10"))->setText(QStringLiteral("250"));
    QListWidget* categories = control<QListWidget>(QStringLiteral("list0"));
    for (int i = 0; i < 3 && i < categories->count(); ++i)
        categories->item(i)->setCheckState(Qt::Checked);
}
