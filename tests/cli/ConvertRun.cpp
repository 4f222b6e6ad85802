/*
 * Runs a program, waits for it and hands back its exit code and both output streams, collected
 * through files in a temporary folder. RunConvert builds a shell command line for std::system,
 * while RunConvertPrepared forks, runs a setup step in the child and then replaces the child with
 * the program. Both read the files only after the child has ended and before the folder object
 * goes out of scope.
 */
#include "ConvertRun.h"

#include "support/TestSupport.h"

#include <cstdlib>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/capability.h>
#include <sys/prctl.h>
#endif
#endif

namespace tesselvar::test {

namespace {

std::string Quoted(const std::string& text)
{
#ifdef _WIN32
    return "\"" + text + "\"";
#else
    std::string quoted = "'";
    // A single quote cannot be escaped inside single quotes, so it closes the string, adds an
    // escaped quote and reopens: it's becomes 'it'\''s'.
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
#endif
}

}  // namespace

ConvertRun RunConvert(const std::vector<std::string>& args, const std::string& program)
{
    TempDir dir;
    std::string command = Quoted(program);
    for (const std::string& arg : args)
        command += " " + Quoted(arg);
    command += " >" + Quoted(dir.File("out")) + " 2>" + Quoted(dir.File("err"));
#ifdef _WIN32
    // cmd strips the outermost quotes from such a line, so it gets an extra pair to lose.
    command = "\"" + command + "\"";
#endif
    const int status = std::system(command.c_str());
    ConvertRun run;
#ifdef _WIN32
    run.exitCode = status;
#else
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    run.out = ReadText(dir.File("out"));
    run.err = ReadText(dir.File("err"));
    return run;
}

#ifndef _WIN32

ConvertRun RunConvertPrepared(const std::function<bool()>& prepare, const std::vector<std::string>& args)
{
    TempDir dir;
    const std::string out = dir.File("out");
    const std::string err = dir.File("err");
    std::vector<char*> argv{const_cast<char*>(TESSELVAR_CONVERT_EXE)};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // _exit skips the exit handlers and stdio buffers copied from the parent, which would
        // otherwise run or be flushed twice.
        if (!prepare())
            _exit(126);
        const int outFile = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFile = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (outFile < 0 || errFile < 0 || dup2(outFile, 1) < 0 || dup2(errFile, 2) < 0)
            _exit(127);
        execv(TESSELVAR_CONVERT_EXE, argv.data());
        _exit(127);
    }
    ConvertRun run;
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.out = ReadText(out);
    run.err = ReadText(err);
    return run;
}

bool DropPermissionOverrides()
{
#ifdef __linux__
    if (geteuid() != 0)
        return true;
    // The bounding set limits what root regains at execve, so the drop takes effect in the program
    // started afterwards.
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        if (prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0)
            return false;
    return true;
#else
    return geteuid() != 0;
#endif
}

#endif

}  // namespace tesselvar::test
