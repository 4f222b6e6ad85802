// Tests that need permission bits to bind although they may run as root.
#pragma once

namespace tesselvar::test {

// While it lives, the calling thread obeys file permission bits even as root: the
// capabilities that override them (DAC_OVERRIDE, DAC_READ_SEARCH, FOWNER), and CHOWN,
// which no ordinary user has, leave its effective set and come back at the end. Binding() is false where that cannot be
// done; without those capabilities (an ordinary user) it is true and changes nothing.
class PermissionsBind {
public:
    PermissionsBind();
    ~PermissionsBind();
    PermissionsBind(const PermissionsBind&) = delete;
    PermissionsBind& operator=(const PermissionsBind&) = delete;
    bool Binding() const { return binding_; }

private:
    bool binding_ = false;
    bool dropped_ = false;
    unsigned saved_[2] = {0, 0};  // effective sets as they were
};

}  // namespace tesselvar::test
