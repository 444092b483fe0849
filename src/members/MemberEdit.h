#pragma once

#include "edit/MemberEditLoad.h"

#include <functional>
#include <memory>
#include <optional>

class QWidget;
class UPDCUSTADD;

// The member edit dialog made ready to show (built, polished, its window made) before what it shows of the
// member is in, so that it shows as soon as that is: none where tests replaced the dialog.
class PreparedMemberEdit
{
public:
    PreparedMemberEdit();
    explicit PreparedMemberEdit(QWidget* parent);
    ~PreparedMemberEdit();
    PreparedMemberEdit(PreparedMemberEdit&&) noexcept;
    PreparedMemberEdit& operator=(PreparedMemberEdit&&) noexcept;

    UPDCUSTADD* dialog() const { return m_dialog.get(); }

private:
    std::unique_ptr<UPDCUSTADD> m_dialog;
};

// Shows the member edit dialog `UPDCUSTADD` modally over the given window for the member named in
// `EditCustCode`; with what it shows of him read already (MemberEditLoad::queue), it reads nothing more and
// shows him at its first paint. A dialog prepared for the window is the one shown.
void ShowMemberEdit(QWidget* parent, std::optional<MemberEditLoad> loaded = std::nullopt,
                    PreparedMemberEdit prepared = {});

namespace MemberEdit
{
// Tests replace the dialog with a scripted handler; an empty handler restores the dialog.
using Handler = std::function<void()>;
void setHandler(Handler handler);
} // namespace MemberEdit
