// Tests that change what a whole process meets (a file size limit, a small or read-only
// file system of its own) run that part in a child process (POSIX only).
#pragma once

#include <functional>
#include <string>

namespace tesselvar::test {

// Runs body in a forked child and returns its exit status as waitpid gives it. The
// child ends with body's result as its exit code (125 when body throws).
int RunInChild(const std::function<int()>& body);

// In the calling (child) process only: mounts a tmpfs of the given options ("size=64k",
// "ro") on folder in a mount namespace of its own, which ends with the process.
// False where that is not allowed (no CAP_SYS_ADMIN, no user namespaces).
bool MountPrivateTmpfs(const std::string& folder, const std::string& options);

// The same for a bind mount: source (a file or a folder) shown at target too.
bool BindPrivately(const std::string& source, const std::string& target);

// Whether MountPrivateTmpfs works here, tried once in a child.
bool PrivateMountsWork();

}  // namespace tesselvar::test
