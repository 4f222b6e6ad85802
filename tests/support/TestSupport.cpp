/*
 * Gives tests their surroundings: the corpora folder, scratch folders, whole-file reading and
 * writing, and environment variables that are put back. TempDir and ScopedEnvironment undo their
 * work in the destructor, so a test that fails halfway still leaves nothing changed. The text
 * functions go through the byte functions, so line ends stay as they are on every platform.
 */
#include "support/TestSupport.h"

#include "platform/Errors.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

namespace tesselvar::test {

std::optional<fs::path> CorporaDir()
{
    fs::path dir;
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("TESSELVAR_CORPORA"); env && *env)
        dir = env;
    else
        dir = fs::path(TESSELVAR_SOURCE_DIR) / ".." / "shared" / "corpora";
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        return std::nullopt;
    return fs::weakly_canonical(dir, ec);
}

bool RunningUnderCi()
{
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

TempDir::TempDir()
{
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = base / ("tesselvar-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
        std::error_code ec;
        // create_directory returns false without an error when the name is already there, so a
        // clash just leads to another name and a folder of someone else is not taken over.
        if (fs::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Give back write permission a test may have taken away, then remove everything.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

// Catches Error only; an exception of another type passes through to the test.
std::string ErrorOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

void WriteBytes(const std::string& fileName, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(fileName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // One check covers both a failed open and a failed write, as the stream keeps its fail state.
    if (!out)
        throw std::runtime_error("cannot write " + fileName);
}

void WriteText(const std::string& fileName, const std::string& text)
{
    WriteBytes(fileName, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::vector<std::uint8_t> ReadBytes(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + fileName);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const std::string& fileName)
{
    const auto bytes = ReadBytes(fileName);
    return {bytes.begin(), bytes.end()};
}

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name)
{
    // The old value is copied at once because setting the variable may invalidate the pointer from
    // getenv.
    if (const char* old = std::getenv(name))
        old_ = old;
#ifdef _WIN32
    _putenv_s(name, value ? value : "");
#else
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
#endif
}

ScopedEnvironment::~ScopedEnvironment()
{
#ifdef _WIN32
    _putenv_s(name_.c_str(), old_ ? old_->c_str() : "");
#else
    // An empty old value is put back as empty, while a variable that did not exist is removed
    // again.
    if (old_)
        setenv(name_.c_str(), old_->c_str(), 1);
    else
        unsetenv(name_.c_str());
#endif
}

}  // namespace tesselvar::test
