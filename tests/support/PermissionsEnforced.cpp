/*
 * Clears three bits in the thread's effective capabilities and restores them at the end. The
 * permitted set is left alone, which is what allows taking them up again.
 */
#include "PermissionsEnforced.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{

// The thread's capability sets (the first 32 capabilities, which hold the ones laid down here).
bool readCapabilities(__user_cap_data_struct (&data)[2])
{
    // Version 3 passes 64 bits in two structures, hence the array of two; pid 0 means the calling
    // thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

bool writeCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}

constexpr std::uint32_t Overrides =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

} // namespace

PermissionsEnforced::PermissionsEnforced()
{
    __user_cap_data_struct data[2] = {};
    // With none of the bits set there is nothing to lower, and the destructor then does nothing.
    if (!readCapabilities(data) || (data[0].effective & Overrides) == 0)
        return;
    m_effective = data[0].effective;
    data[0].effective &= ~Overrides;
    m_lowered = writeCapabilities(data);
}

PermissionsEnforced::~PermissionsEnforced()
{
    if (!m_lowered)
        return;
    __user_cap_data_struct data[2] = {};
    // Reads the sets afresh, because capset writes all of them and only the effective one should
    // change.
    if (readCapabilities(data)) {
        data[0].effective = m_effective;
        writeCapabilities(data);
    }
}
