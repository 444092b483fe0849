#include "TypedAs.h"

#include <QLineEdit>
#include <QProxyStyle>

namespace
{

// The box's style with another password character; owned by the box.
class MaskStyle : public QProxyStyle
{
public:
    MaskStyle(QChar mask, QStyle* base) : QProxyStyle(base->name()), m_mask(mask) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return m_mask.unicode();
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    QChar m_mask;
};

} // namespace

void showTypedAs(QLineEdit* box, QChar mask)
{
    auto* style = new MaskStyle(mask, box->style());
    style->setParent(box);
    box->setStyle(style);
    box->setEchoMode(QLineEdit::Password);
}
