#pragma once

#include <QString>

#include <sys/types.h>

#include <vector>

// While it lives, a test run as root runs as an ordinary user (the system's "nobody"): its real and
// effective user and group are that user's, without root's groups, and with no power over files that are
// not his; the files' permissions and owners then decide as they do for a clerk. Root comes back at the
// end, so that a test can change between the two (give files back, as an administrator would). A test
// run as another user is an ordinary user already: nothing changes then.
class OrdinaryUser
{
public:
    // Whether the test can become the ordinary user: it runs as root and the user exists.
    static bool available();
    static uid_t uid();
    static gid_t gid();
    // Gives a file or folder to the ordinary user (done as root). False when it could not be given.
    static bool give(const QString& path);

    OrdinaryUser();
    ~OrdinaryUser();
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

    // True while the process runs as the ordinary user.
    bool active() const { return m_active; }

private:
    bool m_active = false;
    bool m_changed = false;
    std::vector<gid_t> m_groups; // root's own groups, given back at the end
};
