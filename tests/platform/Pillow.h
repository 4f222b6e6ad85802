// Decoding pictures with Pillow (Debian's python3-pil) to check ours against it.
#pragma once

#include "platform/Raster.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tesselvar::test {

// A Python 3 with Pillow, or empty.
inline std::string FindPillowPython()
{
    // The first command whose "import PIL" exits with 0 is taken, so the order is one of
    // preference. Output is discarded to keep failed tries out of the test log.
    for (const char* candidate : {"python3", "/usr/bin/python3", "python"}) {
#ifdef _WIN32
        const std::string command = std::string(candidate) + " -c \"import PIL\" >NUL 2>&1";
#else
        const std::string command = std::string(candidate) + " -c \"import PIL\" >/dev/null 2>&1";
#endif
        if (std::system(command.c_str()) == 0)
            return candidate;
    }
    return {};
}

// One file's result: ok stays false if the script wrote "error" for it or the pixel bytes ran
// short.
struct Decoded {
    bool ok = false;
    int width = 0, height = 0;
    std::string rgb;  // channels bytes a pixel
};

// script: pil_rgb.py (3 channels, RGB) or pil_rgba.py (4 channels, RGBA).
inline std::map<std::string, Decoded> DecodeWithPillow(const std::string& python, const std::vector<std::string>& files,
                                                       const std::filesystem::path& scratch,
                                                       const char* scriptName = "pil_rgb.py", int channels = 3)
{
    const std::filesystem::path script =
        std::filesystem::path(TESSELVAR_SOURCE_DIR) / "tests" / "platform" / scriptName;
    const std::filesystem::path output = scratch / "pillow.out";
    // Paths are quoted so that spaces in them survive the shell; python goes in as given.
    std::string command = python + " \"" + script.string() + "\" \"" + output.string() + "\"";
    for (const auto& f : files)
        command += " \"" + f + "\"";
    std::map<std::string, Decoded> result;
    // An empty map means the script itself failed; a single unreadable picture still gets an
    // entry, with ok false.
    if (std::system(command.c_str()) != 0)
        return result;
    std::ifstream in(output, std::ios::binary);
    // The output holds no file names, so it must be read in the order of the command line: a line
    // "width height", then width * height * channels raw bytes, with nothing between them and the
    // next line. A 13 x 7 picture with 4 channels takes 364 bytes. A wrong channels value would
    // put every later file out of step.
    for (const auto& f : files) {
        std::string line;
        std::getline(in, line);
        Decoded d;
        if (line != "error") {
            std::istringstream(line) >> d.width >> d.height;
            d.rgb.resize(static_cast<std::size_t>(d.width) * d.height * channels);
            in.read(d.rgb.data(), static_cast<std::streamsize>(d.rgb.size()));
            d.ok = static_cast<bool>(in);
        }
        result[f] = std::move(d);
    }
    return result;
}

// Largest channel difference between our pixels and Pillow's, or -1 on a size mismatch.
inline int MaxDifference(const Raster& r, const Decoded& d, bool holes)
{
    // The colour of table entry 0 as RowToArgb gives it. With holes set, our pixels of this colour
    // are passed over, whichever index they came from.
    const std::uint32_t hole = r.ColorTable.empty()
                                   ? 0u
                                   : (0xFF000000u | std::uint32_t{r.ColorTable[0].Red} << 16 |
                                      std::uint32_t{r.ColorTable[0].Green} << 8 | r.ColorTable[0].Blue);
    if (!d.ok || d.width != r.Width || d.height != r.Height)
        return -1;
    int worst = 0;
    std::vector<std::uint32_t> row(static_cast<std::size_t>(r.Width));
    for (std::int32_t y = 0; y < r.Height; ++y) {
        RowToArgb(r, y, 0, r.Width, row.data());
        for (std::int32_t x = 0; x < r.Width; ++x) {
            if (holes && row[x] == hole)
                continue;
            // k = 0, 1, 2 shifts by 16, 8, 0 for red, green, blue. The factor 3 below needs d
            // decoded with 3 channels.
            for (int k = 0; k < 3; ++k) {
                const int ours = static_cast<int>((row[x] >> (16 - 8 * k)) & 0xFF);
                const int theirs =
                    static_cast<unsigned char>(d.rgb[(static_cast<std::size_t>(y) * r.Width + x) * 3 + k]);
                worst = std::max(worst, std::abs(ours - theirs));
            }
        }
    }
    return worst;
}

}  // namespace tesselvar::test
