// The real program on a real X display: a private Xvfb server, the program started
// on it with the xcb platform, and what the server holds about the program's windows,
// read with xdotool and xprop as any other X client would.
#pragma once

#include "support/TestSupport.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tesselvar::test {

// Why no X server could be started here; empty when one can be.
std::string MissingXTools();

// An Xvfb server of its own on a free display number, ended with the object.
class XServer {
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    bool Started() const { return !display_.empty(); }
    const std::string& Display() const { return display_; }

private:
    void Start();
    bool Answers() const;

    pid_t pid_ = -1;
    std::string display_;
};

// An X server of its own for a test; nullptr, with the reason in whyNot, where none can be started.
std::unique_ptr<XServer> StartXServer(std::string& whyNot);
// Whether CI runs the tests (CI set and not "false"): there a missing X server is a failure.
bool InCi();

// In a test's SetUp: server (a std::unique_ptr<XServer>) started, or the test skipped with the
// reason (failed under CI).
#define TESSELVAR_START_X_SERVER(server)                                                                               \
    do {                                                                                                               \
        std::string whyNot;                                                                                            \
        server = StartXServer(whyNot);                                                                                 \
        if (!server) {                                                                                                 \
            if (InCi())                                                                                                \
                FAIL() << "no X server for the real-display tests: " << whyNot;                                        \
            GTEST_SKIP() << "no X server for the real-display tests: " << whyNot;                                      \
        }                                                                                                              \
    } while (false)

// One mapped window of a program: its id, its _NET_WM_NAME, and whether it is a popup
// (override-redirect: a menu, placed by the program without a title bar).
struct XWindow {
    std::string id;
    std::string title;
    bool popup = false;
};

// The window program (a copy beside its own settings file) running on an X display.
class RealProgram {
public:
    // arguments: the program's command line after its name.
    RealProgram(const XServer& server, const std::string& settings, const std::vector<std::string>& arguments = {});
    ~RealProgram();
    RealProgram(const RealProgram&) = delete;
    RealProgram& operator=(const RealProgram&) = delete;

    const TempDir& Folder() const { return dir_; }
    // What the program printed (standard output and error).
    std::string Output() const { return ReadText(dir_.File("output.txt")); }

    // The program's mapped windows as the server holds them now.
    std::vector<XWindow> Windows() const;
    // Waits up to a few seconds for the program's windows to satisfy the test; the last look.
    std::vector<XWindow> WaitFor(const std::function<bool(const std::vector<XWindow>&)>& test) const;
    // Waits for a mapped window titled exactly so.
    std::optional<XWindow> WaitForTitle(const std::string& title) const;

    // Types keys as the keyboard does (XTEST), into the window that has the focus, or
    // first gives the focus to the window given.
    void Keys(const std::string& keys, const std::string& focusWindow = {}) const;
    // Types text (no quotes in it) as the keyboard does, into the window that has the focus.
    void Type(const std::string& text) const;

    // Runs a shell command line on the server's display (an X client: xdotool, import); its standard output.
    std::string Run(const std::string& command) const;
    // The file of what the window remembers between runs (recent files, window places).
    std::string PreferencesFile() const { return dir_.File("config/tesselvar/window.ini"); }

private:
    const XServer& server_;
    TempDir dir_;
    pid_t pid_ = -1;
};

}  // namespace tesselvar::test
