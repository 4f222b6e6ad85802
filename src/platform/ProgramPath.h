// Where the running program's own file lies.
#pragma once

#include <string>

namespace tesselvar {

// Full path of the running program's file, in UTF-8 (at most 260 characters on Windows).
// Empty when the system does not tell.
std::string ExecutablePath();

// The folder of ExecutablePath(), with a trailing separator; empty when unknown.
std::string ExecutableDirectory();

}  // namespace tesselvar
