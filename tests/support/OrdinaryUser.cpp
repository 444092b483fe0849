/*
 * Switches the process between root and the account "nobody" through the effective and saved ids.
 * The constructor drops groups, group and user in that order and the destructor takes them back in
 * reverse, since only root may change the other two.
 */
#include "OrdinaryUser.h"

#include <QFile>

#include <algorithm>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace
{

const passwd* ordinaryAccount()
{
    static const passwd* account = ::getpwnam("nobody");
    return account;
}

} // namespace

bool OrdinaryUser::available()
{
    return ::geteuid() == 0 && ordinaryAccount() && ordinaryAccount()->pw_uid != 0;
}

uid_t OrdinaryUser::uid()
{
    return available() ? ordinaryAccount()->pw_uid : ::geteuid();
}

gid_t OrdinaryUser::gid()
{
    return available() ? ordinaryAccount()->pw_gid : ::getegid();
}

bool OrdinaryUser::give(const QString& path)
{
    // Needs root as the effective user, so it answers false while an OrdinaryUser is active.
    return ::geteuid() == 0 && ordinaryAccount() &&
           ::chown(QFile::encodeName(path).constData(), uid(), gid()) == 0;
}

// The saved user and group stay root's, which lets the process become root again; while the effective
// user is not root the process holds no capability.
OrdinaryUser::OrdinaryUser()
{
    if (!available())
        return;
    // A size of 0 asks only for the number of groups; the second call fills the list.
    m_groups.resize(std::size_t(std::max(::getgroups(0, nullptr), 0)));
    if (::getgroups(int(m_groups.size()), m_groups.data()) < 0)
        return;
    // Set before the switch, so that a change that fails halfway is undone too.
    m_changed = true;
    const gid_t group = gid();
    const uid_t user = uid();
    m_active =
        ::setgroups(1, &group) == 0 && ::setresgid(group, group, 0) == 0 && ::setresuid(user, user, 0) == 0;
}

OrdinaryUser::~OrdinaryUser()
{
    if (!m_changed)
        return;
    // The user comes first: without root's effective id the next two calls would be refused.
    [[maybe_unused]] const int user = ::setresuid(0, 0, 0);
    [[maybe_unused]] const int group = ::setresgid(0, 0, 0);
    [[maybe_unused]] const int groups = ::setgroups(m_groups.size(), m_groups.data());
}
