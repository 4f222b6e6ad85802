// The BMP Suite: good files load with the right size, format and pixels; bad
// and questionable ones load sensibly or fail with one of the picture errors.
// Pixels are compared with Pillow's decoding where Python 3 and Pillow exist.
#include "Pillow.h"

#include "platform/Bmp.h"
#include "platform/Errors.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace fs = std::filesystem;

namespace tesselvar {
namespace {

const std::string NotValid = Messages::BitmapNotValid;
const std::string ReadError = Messages::StreamRead;

struct SuiteFile {
    const char* name;
    std::string message;  // empty: the file loads
    int bits;             // pixel format once loaded
    std::int32_t width, height;
    const char* reference;  // pixels to compare with, as Pillow reads them; nullptr: none
    int tolerance;          // per channel
    bool holes = false;     // pixels may also be the file's colour 0 (skipped by RLE)
};

// "self": Pillow's reading of the same file. Where Pillow cannot read a file (or,
// for RLE, reads it wrongly), the same picture stored plainly stands in, with a
// tolerance for fewer bits per channel.
const SuiteFile suite[] = {
    {"g/pal1.bmp", "", 1, 127, 64, "self", 0},
    {"g/pal1bg.bmp", "", 1, 127, 64, "self", 0},
    {"g/pal1wb.bmp", "", 1, 127, 64, "self", 0},
    {"g/pal4.bmp", "", 4, 127, 64, "self", 0},
    {"g/pal4gs.bmp", "", 4, 127, 64, "self", 0},
    {"g/pal4rle.bmp", "", 4, 127, 64, "g/pal4.bmp", 0},
    {"g/pal8-0.bmp", "", 8, 127, 64, "self", 0},
    {"g/pal8.bmp", "", 8, 127, 64, "self", 0},
    {"g/pal8gs.bmp", "", 8, 127, 64, "self", 0},
    {"g/pal8nonsquare.bmp", "", 8, 127, 32, "self", 0},
    {"g/pal8os2.bmp", "", 8, 127, 64, "self", 0},
    {"g/pal8rle.bmp", "", 8, 127, 64, "g/pal8.bmp", 0},
    {"g/pal8topdown.bmp", "", 8, 127, 64, "self", 0},
    {"g/pal8v4.bmp", "", 8, 127, 64, "self", 0},
    {"g/pal8v5.bmp", "", 8, 127, 64, "self", 0},
    {"g/pal8w124.bmp", "", 8, 124, 61, "self", 0},
    {"g/pal8w125.bmp", "", 8, 125, 62, "self", 0},
    {"g/pal8w126.bmp", "", 8, 126, 63, "self", 0},
    {"g/rgb16-565.bmp", "", 16, 127, 64, "self", 1},
    {"g/rgb16-565pal.bmp", "", 16, 127, 64, "self", 1},
    {"g/rgb16.bmp", "", 16, 127, 64, "self", 1},
    {"g/rgb16bfdef.bmp", "", 16, 127, 64, "self", 1},
    {"g/rgb24.bmp", "", 24, 127, 64, "self", 0},
    {"g/rgb24pal.bmp", "", 24, 127, 64, "self", 0},
    {"g/rgb32.bmp", "", 32, 127, 64, "self", 0},
    {"g/rgb32bf.bmp", "", 32, 127, 64, "g/rgb24.bmp", 0},
    {"g/rgb32bfdef.bmp", "", 32, 127, 64, "self", 0},

    {"b/badbitcount.bmp", NotValid, 0, 0, 0, nullptr, 0},
    {"b/badbitssize.bmp", "", 1, 127, 64, "self", 0},  // image size field ignored
    {"b/baddens1.bmp", "", 1, 127, 64, "self", 0},
    {"b/baddens2.bmp", "", 1, 127, 64, "self", 0},
    {"b/badfilesize.bmp", "", 1, 127, 64, "self", 0},  // file size field ignored
    {"b/badheadersize.bmp", NotValid, 0, 0, 0, nullptr, 0},
    {"b/badpalettesize.bmp", NotValid, 0, 0, 0, nullptr, 0},
    {"b/badplanes.bmp", NotValid, 0, 0, 0, nullptr, 0},
    {"b/badrle.bmp", "", 8, 127, 64, nullptr, 0},  // runs beyond the raster are cut off
    {"b/badrle4.bmp", "", 4, 127, 64, nullptr, 0},
    {"b/badrle4bis.bmp", "", 4, 127, 64, nullptr, 0},
    {"b/badrle4ter.bmp", "", 4, 127, 64, nullptr, 0},
    {"b/badrlebis.bmp", "", 8, 127, 64, nullptr, 0},
    {"b/badrleter.bmp", "", 8, 127, 64, nullptr, 0},
    {"b/badwidth.bmp", NotValid, 0, 0, 0, nullptr, 0},
    {"b/pal8badindex.bmp", "", 8, 127, 64, nullptr, 0},   // missing entries show black
    {"b/reallybig.bmp", ReadError, 0, 0, 0, nullptr, 0},  // refused before allocating
    {"b/rgb16-880.bmp", "", 16, 127, 64, nullptr, 0},     // no blue bits: blue is 0
    {"b/rletopdown.bmp", NotValid, 0, 0, 0, nullptr, 0},
    {"b/shortfile.bmp", ReadError, 0, 0, 0, nullptr, 0},

    {"q/pal1huffmsb.bmp", NotValid, 0, 0, 0, nullptr, 0},  // Huffman 1D
    {"q/pal1p1.bmp", "", 1, 127, 64, "self", 0},
    {"q/pal2.bmp", NotValid, 0, 0, 0, nullptr, 0},  // 2 bits per pixel
    {"q/pal2color.bmp", NotValid, 0, 0, 0, nullptr, 0},
    {"q/pal4rlecut.bmp", "", 4, 127, 64, "g/pal4.bmp", 0, true},
    {"q/pal4rletrns.bmp", "", 4, 127, 64, "g/pal4.bmp", 0, true},
    {"q/pal8offs.bmp", "", 8, 127, 64, "self", 0},
    {"q/pal8os2-hs.bmp", "", 8, 127, 64, "self", 0},
    {"q/pal8os2-sz.bmp", "", 8, 127, 64, "self", 0},
    {"q/pal8os2sp.bmp", "", 8, 127, 64, "self", 0},
    {"q/pal8os2v2-16.bmp", "", 8, 127, 64, "g/pal8.bmp", 0},
    {"q/pal8os2v2-40sz.bmp", "", 8, 127, 64, "self", 0},
    {"q/pal8os2v2-sz.bmp", "", 8, 127, 64, "self", 0},
    {"q/pal8os2v2.bmp", "", 8, 127, 64, "self", 0},
    {"q/pal8oversizepal.bmp", "", 8, 127, 64, "g/pal8.bmp", 0},  // the first 256 entries count
    {"q/pal8rlecut.bmp", "", 8, 127, 64, "g/pal8.bmp", 0, true},
    {"q/pal8rletrns.bmp", "", 8, 127, 64, "g/pal8.bmp", 0, true},
    {"q/rgb16-231.bmp", "", 16, 127, 64, nullptr, 0},  // too few bits to compare
    {"q/rgb16-3103.bmp", "", 16, 127, 64, "g/rgb24.bmp", 43},
    {"q/rgb16faketrns.bmp", "", 16, 127, 64, "self", 1},
    {"q/rgb24jpeg.bmp", NotValid, 0, 0, 0, nullptr, 0},
    {"q/rgb24largepal.bmp", "", 24, 127, 64, "self", 0},
    {"q/rgb24lprof.bmp", "", 24, 127, 64, "self", 0},
    {"q/rgb24png.bmp", NotValid, 0, 0, 0, nullptr, 0},
    {"q/rgb24prof.bmp", "", 24, 127, 64, "self", 0},
    {"q/rgb24prof2.bmp", "", 24, 127, 64, "self", 0},     // colour profile not applied
    {"q/rgb24rle24.bmp", NotValid, 0, 0, 0, nullptr, 0},  // OS/2 RLE24
    {"q/rgb32-111110.bmp", "", 32, 127, 64, "g/rgb24.bmp", 1},
    {"q/rgb32-7187.bmp", "", 32, 127, 64, "g/rgb24.bmp", 2},
    {"q/rgb32-xbgr.bmp", "", 32, 127, 64, "self", 0},
    {"q/rgb32fakealpha.bmp", "", 32, 127, 64, "self", 0},
    {"q/rgb32h52.bmp", "", 32, 127, 64, "g/rgb24.bmp", 0},
    {"q/rgba16-1924.bmp", "", 16, 127, 64, nullptr, 0},  // alpha over a different picture
    {"q/rgba16-4444.bmp", "", 16, 127, 64, nullptr, 0},
    {"q/rgba16-5551.bmp", "", 16, 127, 64, nullptr, 0},
    {"q/rgba32-1.bmp", "", 32, 127, 64, nullptr, 0},
    {"q/rgba32-1010102.bmp", "", 32, 127, 64, nullptr, 0},
    {"q/rgba32-2.bmp", "", 32, 127, 64, nullptr, 0},
    {"q/rgba32-61754.bmp", "", 32, 127, 64, nullptr, 0},
    {"q/rgba32-81284.bmp", "", 32, 127, 64, nullptr, 0},
    {"q/rgba32abf.bmp", "", 32, 127, 64, nullptr, 0},
    {"q/rgba32h56.bmp", "", 32, 127, 64, nullptr, 0},
    {"q/rgba64.bmp", NotValid, 0, 0, 0, nullptr, 0},  // 64 bits per pixel
    {"x/ba-bm.bmp", NotValid, 0, 0, 0, nullptr, 0},   // OS/2 bitmap array, signature "BA"
};

std::string Outcome(const fs::path& file, Raster* loaded)
{
    try {
        *loaded = ReadBmpFile(file.string());
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

TEST(BmpSuite, EveryFileLoadsOrFailsAsListed)
{
    TESSELVAR_REQUIRE_CORPORA(corpora);
    const fs::path dir = corpora / "bmpsuite";
    if (!fs::is_directory(dir))
        GTEST_SKIP() << "no bmpsuite in " << corpora;
    std::set<std::string> listed;
    for (const SuiteFile& f : suite) {
        SCOPED_TRACE(f.name);
        listed.insert(f.name);
        Raster r;
        ASSERT_EQ(Outcome(dir / f.name, &r), f.message);
        if (!f.message.empty())
            continue;
        EXPECT_EQ(r.BitsPerPixel, f.bits);
        EXPECT_EQ(r.Width, f.width);
        EXPECT_EQ(r.Height, f.height);
        EXPECT_EQ(r.Pixels.size(), r.Stride * static_cast<std::size_t>(r.Height));
    }
    for (const char* folder : {"g", "b", "q", "x"})
        for (const auto& entry : fs::directory_iterator(dir / folder))
            EXPECT_TRUE(listed.count(std::string(folder) + "/" + entry.path().filename().string()))
                << entry.path() << " is not in the table";
}

TEST(BmpSuite, KnownPixels)
{
    TESSELVAR_REQUIRE_CORPORA(corpora);
    const fs::path dir = corpora / "bmpsuite";
    if (!fs::is_directory(dir))
        GTEST_SKIP() << "no bmpsuite in " << corpora;
    // The same picture in every plain format of 8 bits per channel: the corners agree.
    const Raster rgb24 = ReadBmpFile((dir / "g/rgb24.bmp").string());
    EXPECT_EQ(PixelColor(rgb24, 0, 0), (Rgb{0xFF, 0x00, 0x00}));
    for (const char* name :
         {"g/rgb32.bmp", "g/rgb32bf.bmp", "g/rgb32bfdef.bmp", "q/rgb32h52.bmp", "q/rgb32-xbgr.bmp"}) {
        const Raster r = ReadBmpFile((dir / name).string());
        for (const auto& [x, y] :
             {std::pair{0, 0}, std::pair{126, 0}, std::pair{0, 63}, std::pair{126, 63}, std::pair{60, 30}})
            EXPECT_EQ(PixelColor(r, x, y), PixelColor(rgb24, x, y)) << name << " at " << x << "," << y;
    }
    // RLE: skipped pixels are index 0, the rest is the plain picture.
    const Raster trns = ReadBmpFile((dir / "q/pal8rletrns.bmp").string());
    const Raster pal8 = ReadBmpFile((dir / "g/pal8.bmp").string());
    int skipped = 0;
    for (std::int32_t y = 0; y < trns.Height; ++y)
        for (std::int32_t x = 0; x < trns.Width; ++x)
            if (trns.Row(y)[x] == 0)
                ++skipped;
            else
                ASSERT_EQ(PixelColor(trns, x, y), PixelColor(pal8, x, y)) << x << "," << y;
    EXPECT_GT(skipped, 100);
}

using test::DecodeWithPillow;
using test::FindPillowPython;
using test::MaxDifference;

TEST(BmpSuite, PixelsMatchPillow)
{
    TESSELVAR_REQUIRE_CORPORA(corpora);
    const fs::path dir = corpora / "bmpsuite";
    if (!fs::is_directory(dir))
        GTEST_SKIP() << "no bmpsuite in " << corpora;
    const std::string python = FindPillowPython();
    if (python.empty())
        GTEST_SKIP() << "Python 3 with Pillow (python3-pil) not found";
    std::vector<std::string> files;
    for (const SuiteFile& f : suite)
        if (f.reference)
            files.push_back((dir / (std::string(f.reference) == "self" ? f.name : f.reference)).string());
    test::TempDir scratch;
    const auto decoded = DecodeWithPillow(python, files, scratch.Path());
    ASSERT_FALSE(decoded.empty()) << "running Pillow failed";
    for (const SuiteFile& f : suite) {
        if (!f.reference)
            continue;
        const std::string reference = (dir / (std::string(f.reference) == "self" ? f.name : f.reference)).string();
        const Raster r = ReadBmpFile((dir / f.name).string());
        const int difference = MaxDifference(r, decoded.at(reference), f.holes);
        EXPECT_GE(difference, 0) << f.name << ": Pillow could not read " << reference;
        EXPECT_LE(difference, f.tolerance) << f.name << " against " << reference;
    }
}

}  // namespace
}  // namespace tesselvar
