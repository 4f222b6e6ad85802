// Runs the real tesselvar-convert and captures what it prints.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tesselvar::test {

struct ConvertRun {
    int exitCode = -1;  // -1: ended by a signal
    int signal = 0;     // the signal that ended it
    std::string out;
    std::string err;
};

// Runs the program (the built one unless another copy is given) with these arguments.
ConvertRun RunConvert(const std::vector<std::string>& args, const std::string& program = TESSELVAR_CONVERT_EXE);

#ifndef _WIN32
// Runs the built program in a child process that calls prepare first (a limit, a file
// system of its own, capabilities dropped); exit code 126 when prepare returns false.
ConvertRun RunConvertPrepared(const std::function<bool()>& prepare, const std::vector<std::string>& args);

// For prepare: the program runs without the capabilities that let root pass over
// permission bits, as an ordinary user does. False where they cannot be dropped.
bool DropPermissionOverrides();
#endif

}  // namespace tesselvar::test
