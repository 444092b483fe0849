#pragma once

#include <cstdint>

// While it lives, the calling thread is refused what the files' permissions refuse, also when the tests
// run as root: the thread lays down its power to override file permissions, and takes it up again at the
// end. A file opened meanwhile keeps the access it was opened with (a database file without write
// permission is opened for reading only). Nothing changes for a test run as another user.
class PermissionsEnforced
{
public:
    PermissionsEnforced();
    ~PermissionsEnforced();
    PermissionsEnforced(const PermissionsEnforced&) = delete;
    PermissionsEnforced& operator=(const PermissionsEnforced&) = delete;

private:
    std::uint32_t m_effective = 0;
    bool m_lowered = false;
};
