/*
 * Runs an X server and the program under test as child processes, and drives and watches the
 * program through shell commands built on xdotool, xprop and xwininfo. XServer forks Xvfb, learns
 * its display number through a pipe and keeps it in display_, which stays empty if the start
 * fails. RealProgram forks the program on that display, and its other methods go through Run,
 * which supplies the display to each command. Waiting means asking for the window list again until
 * a test holds or Patience runs out, so a caller must check what it gets back.
 */
#include "XDisplay.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tesselvar::test {

namespace fs = std::filesystem;

namespace {

constexpr auto Patience = std::chrono::seconds(30);  // a loaded machine, a sanitized build

bool OnPath(const std::string& tool)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && access((fs::path(folder) / tool).c_str(), X_OK) == 0)
            return true;
    return false;
}

// Asks the process to end (an X server then removes its lock file and socket),
// and ends it outright if it is still there after a few seconds.
void Stop(pid_t pid)
{
    // A pid of 0 or -1 must not reach kill, which would signal the whole process group or every
    // process it may signal.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    // 50 tries 100 ms apart give about 5 seconds; the waitpid that sees the end also reaps the
    // child.
    for (int tries = 0; tries < 50; ++tries) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

// Standard input from nowhere, standard output and error to the file (or nowhere).
void Redirect(const std::string& file)
{
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(file.empty() ? "/dev/null" : file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
}

// From `_NET_WM_NAME = "About"` this gives `"About"`, quotes included; a line without " = " gives
// an empty string.
std::string AfterEquals(const std::string& line)
{
    const std::size_t at = line.find(" = ");
    return at == std::string::npos ? std::string() : line.substr(at + 3);
}

}  // namespace

std::string MissingXTools()
{
    for (const char* tool : {"Xvfb", "xdotool", "xprop", "xwininfo"})
        if (!OnPath(tool))
            return std::string(tool) + " is not installed (scripts/setup.sh installs it)";
    return {};
}

XServer::XServer()
{
    if (!MissingXTools().empty())
        return;
    // A server that said its display number but takes no client is ended and started again.
    for (int attempt = 0; attempt < 3 && display_.empty(); ++attempt) {
        Start();
        if (!display_.empty() && !Answers()) {
            Stop(pid_);
            pid_ = -1;
            display_.clear();
        }
    }
}

void XServer::Start()
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        Redirect({});
        // The pipe's write end stays open across exec, so Xvfb can be given it by number.
        const std::string fd = std::to_string(fds[1]);
        // -noreset: without it the server resets whenever its last client leaves, and a
        // program that connects during that reset (while the test's own tools come and go
        // before the program's first window) is refused.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        // Reached only if exec fails; _exit skips the exit handlers and stdio buffers copied from
        // the parent.
        _exit(127);
    }
    // With the parent's copy closed, an Xvfb that dies brings end of file to the read below
    // instead of a wait until the deadline.
    close(fds[1]);
    // Xvfb writes its display number once it accepts clients.
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    const auto end = std::chrono::steady_clock::now() + Patience;
    // Each poll lasts at most 200 ms, so the deadline is looked at even when nothing arrives.
    while (pid_ > 0 && std::chrono::steady_clock::now() < end && poll(&wait, 1, 200) >= 0) {
        char c;
        if (!(wait.revents & (POLLIN | POLLHUP)))
            continue;
        // The number ends at its newline: "99\n" makes display_ ":99".
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    if (!number.empty())
        display_ = ":" + number;
}

bool XServer::Answers() const
{
    const std::string probe = "xprop -display " + display_ + " -root >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

XServer::~XServer() { Stop(pid_); }

std::unique_ptr<XServer> StartXServer(std::string& whyNot)
{
    whyNot = MissingXTools();
    if (!whyNot.empty())
        return nullptr;
    auto server = std::make_unique<XServer>();
    if (server->Started())
        return server;
    whyNot = "Xvfb did not start";
    return nullptr;
}

// Unset, empty and "false" mean no; any other value, even "0", means yes.
bool InCi()
{
    const char* ci = std::getenv("CI");
    return ci && *ci && std::string(ci) != "false";
}

// Returns right after the fork, when no window need exist yet, so callers wait with WaitForTitle
// first.
RealProgram::RealProgram(const XServer& server, const std::string& settings, const std::vector<std::string>& arguments)
    : server_(server)
{
    const fs::path program = dir_.Path() / "tesselvar";
    fs::copy_file(TESSELVAR_EXE, program);
    WriteText(dir_.File("tesselvar.ini"), settings);
    pid_ = fork();
    if (pid_ == 0) {
        Redirect(dir_.File("output.txt"));
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("DISPLAY", server_.Display().c_str(), 1);
        // What the window remembers between runs stays in the test's folder.
        setenv("XDG_CONFIG_HOME", dir_.File("config").c_str(), 1);
        chdir(dir_.Path().c_str());
        // No shell is involved, so an argument with spaces arrives whole; execv needs the closing
        // null.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
}

// The program is stopped before the members, its folder among them, are destroyed.
RealProgram::~RealProgram() { Stop(pid_); }

// The DISPLAY prefix covers just the first command of a list, and the exit status is dropped: an
// empty result can mean failure or no output.
std::string RealProgram::Run(const std::string& command) const
{
    const std::string line = "DISPLAY=" + server_.Display() + " " + command + " 2>/dev/null";
    std::string out;
    if (std::FILE* pipe = popen(line.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

std::vector<XWindow> RealProgram::Windows() const
{
    std::vector<XWindow> windows;
    std::stringstream ids(Run("xdotool search --onlyvisible --pid " + std::to_string(pid_)));
    for (std::string id; ids >> id;) {
        XWindow window{id, {}, false};
        const std::string name = Run("xprop -id " + id + " -notype _NET_WM_NAME");
        const std::string value = AfterEquals(name.substr(0, name.find('\n')));
        // Strips the quotes around the title. A window that closed since the search gives no
        // output here, so it is listed with an empty title.
        window.title = value.size() >= 2 ? value.substr(1, value.size() - 2) : value;
        // Menus bypass the window manager through override-redirect, which tells them from
        // ordinary windows.
        window.popup = Run("xwininfo -id " + id).find("Override Redirect State: yes") != std::string::npos;
        windows.push_back(window);
    }
    return windows;
}

// On timeout the list returned is the last one seen, which failed the test.
std::vector<XWindow> RealProgram::WaitFor(const std::function<bool(const std::vector<XWindow>&)>& test) const
{
    const auto end = std::chrono::steady_clock::now() + Patience;
    std::vector<XWindow> windows = Windows();
    while (!test(windows) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        windows = Windows();
    }
    return windows;
}

std::optional<XWindow> RealProgram::WaitForTitle(const std::string& title) const
{
    // The titles are searched again because WaitFor also returns a list when time runs out.
    for (const XWindow& window : WaitFor([&title](const std::vector<XWindow>& windows) {
             for (const XWindow& w : windows)
                 if (w.title == title)
                     return true;
             return false;
         }))
        if (window.title == title)
            return window;
    return std::nullopt;
}

void RealProgram::Keys(const std::string& keys, const std::string& focusWindow) const
{
    // --sync waits for the focus to arrive, so that the keys don't go to the window that had it
    // before. With no window given, they go wherever the focus is.
    if (!focusWindow.empty())
        Run("xdotool windowfocus --sync " + focusWindow);
    Run("xdotool key --delay 80 " + keys);
}

// The single quotes keep a path with spaces as one argument, so the text itself must hold none.
void RealProgram::Type(const std::string& text) const { Run("xdotool type --delay 30 '" + text + "'"); }

}  // namespace tesselvar::test
