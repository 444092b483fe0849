#include "MemberEdit.h"

#include "edit/UPDCUSTADD.h"

namespace
{
MemberEdit::Handler& replacement()
{
    static MemberEdit::Handler handler;
    return handler;
}
} // namespace

void MemberEdit::setHandler(Handler handler)
{
    replacement() = std::move(handler);
}

PreparedMemberEdit::PreparedMemberEdit() = default;
PreparedMemberEdit::~PreparedMemberEdit() = default;
PreparedMemberEdit::PreparedMemberEdit(PreparedMemberEdit&&) noexcept = default;
PreparedMemberEdit& PreparedMemberEdit::operator=(PreparedMemberEdit&&) noexcept = default;

// Its boxes built and styled and its window made with the display: what the dialog's showing costs before
// it is painted, but filling it.
PreparedMemberEdit::PreparedMemberEdit(QWidget* parent)
{
    if (replacement())
        return;
    m_dialog = std::make_unique<UPDCUSTADD>(parent);
    m_dialog->ensurePolished();
    m_dialog->winId();
}

void ShowMemberEdit(QWidget* parent, std::optional<MemberEditLoad> loaded, PreparedMemberEdit prepared)
{
    if (replacement()) {
        replacement()();
        return;
    }
    if (!prepared.dialog())
        prepared = PreparedMemberEdit(parent);
    UPDCUSTADD& dialog = *prepared.dialog();
    if (loaded)
        dialog.setLoaded(std::move(*loaded));
    dialog.exec();
}
