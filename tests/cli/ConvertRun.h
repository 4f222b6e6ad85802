// Runs the real tesselvar-convert and captures what it prints.
#pragma once

#include <string>
#include <vector>

namespace tesselvar::test {

struct ConvertRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the program (the built one unless another copy is given) with these arguments.
ConvertRun RunConvert(const std::vector<std::string>& args, const std::string& program = TESSELVAR_CONVERT_EXE);

}  // namespace tesselvar::test
