// Helpers shared by the tests: the public corpora and scratch folders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tesselvar::test {

// The folder of public test files: $TESSELVAR_CORPORA, else ../shared/corpora
// beside the source tree. Empty when it does not exist.
std::optional<std::filesystem::path> CorporaDir();

// True when the tests run under CI (CI=true), where nothing may be skipped for want of files.
bool RunningUnderCi();

// Skips the calling test with a clear message when the corpora are absent; under CI that fails it.
#define TESSELVAR_REQUIRE_CORPORA(var)                                                                                 \
    const auto var##_opt = ::tesselvar::test::CorporaDir();                                                            \
    if (!var##_opt) {                                                                                                  \
        if (::tesselvar::test::RunningUnderCi())                                                                       \
            GTEST_FAIL() << "public test corpora not found, and CI requires them (set "                                \
                            "TESSELVAR_CORPORA or place them at ../shared/corpora)";                                   \
        GTEST_SKIP() << "public test corpora not found (set TESSELVAR_CORPORA or place them at "                       \
                        "../shared/corpora)";                                                                          \
    }                                                                                                                  \
    const std::filesystem::path var = *var##_opt

// A fresh folder, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// An environment variable set (or, with nullptr, unset) for the object's life, then put back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// The message of the Error that body raises; "no error" when it raises none.
std::string ErrorOf(const std::function<void()>& body);

void WriteBytes(const std::string& fileName, const std::vector<std::uint8_t>& bytes);
void WriteText(const std::string& fileName, const std::string& text);
std::vector<std::uint8_t> ReadBytes(const std::string& fileName);
std::string ReadText(const std::string& fileName);

}  // namespace tesselvar::test
