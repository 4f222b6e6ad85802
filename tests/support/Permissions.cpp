/*
 * Takes the overriding capabilities out of the calling thread's effective set for an object's
 * life. The constructor saves the set, clears the bits and notes whether that worked; the
 * destructor restores the set only if bits were dropped. Both must run on the same thread, since
 * pid 0 in the header means the caller.
 */
#include "support/Permissions.h"

#ifdef __linux__
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace tesselvar::test {

#ifdef __linux__

namespace {

constexpr unsigned Overrides =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER) | (1u << CAP_CHOWN);

bool GetCaps(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

bool SetCaps(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

PermissionsBind::PermissionsBind()
{
    __user_cap_data_struct data[2] = {};
    if (!GetCaps(data))
        return;
    saved_[0] = data[0].effective;
    saved_[1] = data[1].effective;
    if ((data[0].effective & Overrides) == 0) {
        binding_ = true;
        return;
    }
    // Only the effective set is cut. The permitted set keeps the bits, which is what lets the
    // destructor raise them again.
    data[0].effective &= ~Overrides;
    dropped_ = SetCaps(data);
    binding_ = dropped_;
}

PermissionsBind::~PermissionsBind()
{
    if (!dropped_)
        return;
    __user_cap_data_struct data[2] = {};
    if (GetCaps(data)) {
        data[0].effective = saved_[0];
        data[1].effective = saved_[1];
        SetCaps(data);
    }
}

#else

PermissionsBind::PermissionsBind() : binding_(true) {}
PermissionsBind::~PermissionsBind() = default;

#endif

}  // namespace tesselvar::test
