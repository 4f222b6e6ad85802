/*
 * Runs part of a test in a forked child and gives that child mounts of its own. RunInChild hands
 * back the raw wait status. The two mount functions first move the calling process into a new
 * mount namespace, so they belong inside such a child. PrivateMountsWork combines both to tell
 * whether a test can count on them.
 */
#include "support/ChildProcess.h"

#ifndef _WIN32

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tesselvar::test {

int RunInChild(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        int code = 125;
        try {
            code = body();
        } catch (...) {
        }
        // _exit skips the exit handlers and stdio buffers copied from the parent, which would
        // otherwise run and be flushed twice.
        _exit(code);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    return status;
}

namespace {

// A mount namespace of the calling process's own, whose mounts no other process sees.
bool OwnMountNamespace()
{
#ifdef __linux__
    // The new namespace starts with the old propagation settings; without MS_PRIVATE a later mount
    // could spread back to the parent's.
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
#else
    return false;
#endif
}

}  // namespace

bool BindPrivately(const std::string& source, const std::string& target)
{
#ifdef __linux__
    return OwnMountNamespace() && mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0;
#else
    (void)source;
    (void)target;
    return false;
#endif
}

bool MountPrivateTmpfs(const std::string& folder, const std::string& options)
{
#ifdef __linux__
    if (!OwnMountNamespace())
        return false;
    return mount("tmpfs", folder.c_str(), "tmpfs", options == "ro" ? MS_RDONLY : 0,
                 options == "ro" ? nullptr : options.c_str()) == 0;
#else
    (void)folder;
    (void)options;
    return false;
#endif
}

bool PrivateMountsWork()
{
    static const bool works = [] {
        const std::string folder =
            (std::filesystem::temp_directory_path() / ("tesselvar-mount-probe-" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(folder);
        const int status = RunInChild([&folder] { return MountPrivateTmpfs(folder, "size=64k") ? 0 : 1; });
        std::error_code ec;
        std::filesystem::remove(folder, ec);
        // A failed fork gives -1, which does not read as a normal exit, so it counts as false.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }();
    return works;
}

}  // namespace tesselvar::test

#endif
