// The program's version, set once by the build (project version in CMakeLists.txt).
#pragma once

#ifndef TESSELVAR_VERSION
#error "TESSELVAR_VERSION is set by the build"
#endif

namespace tesselvar {

inline constexpr const char* ProgramVersion = TESSELVAR_VERSION;

}  // namespace tesselvar
