#include "ConvertRun.h"

#include "support/TestSupport.h"

#include <cstdlib>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace tesselvar::test {

namespace {

std::string Quoted(const std::string& text)
{
#ifdef _WIN32
    return "\"" + text + "\"";
#else
    std::string quoted = "'";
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

}  // namespace tesselvar::test
