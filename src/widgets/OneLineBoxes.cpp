#include "OneLineBoxes.h"

#include "LineBreaks.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QValidator>

namespace
{

// Joins the lines of what the operator put into its box. A box reports itself modified while the
// operator's change is being checked, never while the program sets its text.
class OneLineValidator : public QValidator
{
public:
    explicit OneLineValidator(QLineEdit* box) : QValidator(box), m_box(box) {}

    State validate(QString& input, int& position) const override
    {
        if (m_box->isModified())
            input = LineBreaks::joined(input, LineBreaks::Tabs::Kept, &position);
        return Acceptable;
    }

private:
    const QLineEdit* m_box;
};

bool insideItemView(const QWidget* widget)
{
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(w))
            return true;
    }
    return false;
}

// Gives every box the validator when it is first polished (before it is first shown).
class BoxWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish) {
            auto* box = qobject_cast<QLineEdit*>(watched);
            if (box && !box->validator() && !insideItemView(box))
                box->setValidator(new OneLineValidator(box));
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void OneLineBoxes::install()
{
    static QPointer<BoxWatcher> watcher;
    if (watcher)
        return;
    watcher = new BoxWatcher(qApp);
    qApp->installEventFilter(watcher);
}
