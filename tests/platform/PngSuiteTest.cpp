// The PNG test pictures: every colour type, bit depth and interlacing reads to
// the pixels Pillow gives, in the raster format the file's colour type and depth
// call for; the files that once broke PNG readers are refused with a message or
// read safely.
#include "Pillow.h"

#include "platform/Errors.h"
#include "platform/Picture.h"
#include "platform/Png.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace fs = std::filesystem;

namespace tesselvar {
namespace {

// Raster bits per pixel by PNG colour type and bit depth: palette and grey pictures
// stay indexed (2 bits widen to 4, 16-bit greys narrow to 8), RGB is 24 bits, and
// pictures with an alpha channel are 32 bits.
int ExpectedBits(int colourType, int depth)
{
    // Type 3 with 2 bits gives 4, type 0 with 16 bits gives 8. The alpha types 4 and 6 share the
    // default.
    switch (colourType) {
    case 0:
    case 3: return depth == 1 ? 1 : depth <= 4 ? 4 : 8;
    case 2: return 24;
    default: return 32;
    }
}

// Colour type and depth from the file's name: PngSuite's "basn3p04.png" (type 3,
// depth 4: the last four characters before ".png") or the "palette-4-tRNS.png" of
// the other folder. False for other names.
bool TypeAndDepth(const std::string& name, int& colourType, int& depth)
{
    // Refusing empty text as well as other characters keeps std::stoi from throwing on what
    // passes.
    const auto digits = [](const std::string& text) {
        return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // The longer prefixes must come first: with "gray-" ahead, "gray-alpha-16.png" would give
    // "alpha" as its number and be refused.
    static const std::pair<const char*, int> kinds[] = {
        {"gray-alpha-", 4}, {"rgb-alpha-", 6}, {"gray-", 0}, {"palette-", 3}, {"rgb-", 2}};
    for (const auto& [prefix, type] : kinds) {
        const std::string start = prefix;
        if (name.rfind(start, 0) != 0)
            continue;
        // The number ends at the next dash or dot, so "palette-4-tRNS.png" gives "4" and
        // "rgb-alpha-16.png" gives "16".
        const std::size_t end = name.find_first_of("-.", start.size());
        const std::string number = name.substr(start.size(), end - start.size());
        // A known prefix without a number ends the search; the PngSuite form isn't tried after it.
        if (!digits(number))
            return false;
        colourType = type;
        depth = std::stoi(number);
        return true;
    }
    // The length test comes first, since size() - 8 would wrap around for a shorter name.
    if (name.size() < 8 || name.compare(name.size() - 4, 4, ".png") != 0)
        return false;
    const std::string code = name.substr(name.size() - 8, 4);  // "3p04"
    // The letter in the middle isn't checked: "3p04" gives type 3 from its first character and
    // depth 4 from "04".
    if (!digits(code.substr(0, 1)) || !digits(code.substr(2)))
        return false;
    colourType = code[0] - '0';
    depth = std::stoi(code.substr(2));
    return true;
}

std::vector<fs::path> PngFiles(const fs::path& corpora)
{
    // A folder that is absent is passed over, so either collection is enough. Subfolders aren't
    // entered, which keeps the crashers out of this list.
    std::vector<fs::path> files;
    for (const char* folder : {"pngsuite", "png-test"})
        if (fs::is_directory(corpora / folder))
            for (const auto& entry : fs::directory_iterator(corpora / folder))
                if (entry.path().extension() == ".png")
                    files.push_back(entry.path());
    // Directory order is unspecified; sorting makes runs repeatable and their reports comparable.
    std::sort(files.begin(), files.end());
    return files;
}

// Largest channel difference between our raster and Pillow's RGBA (alpha compared
// only where the raster holds it), or -1 on a size mismatch.
int MaxDifference(const Raster& r, const test::Decoded& d)
{
    if (!d.ok || d.width != r.Width || d.height != r.Height)
        return -1;
    // Without an alpha mask there is nothing of ours to set against Pillow's alpha, as for a
    // palette picture with transparency, so the fourth channel is left out.
    const bool alpha = r.AlphaMask != 0;
    int worst = 0;
    std::vector<std::uint32_t> row(static_cast<std::size_t>(r.Width));
    for (std::int32_t y = 0; y < r.Height; ++y) {
        RowToArgb(r, y, 0, r.Width, row.data());
        for (std::int32_t x = 0; x < r.Width; ++x) {
            const auto* theirs =
                reinterpret_cast<const std::uint8_t*>(d.rgb.data()) + (static_cast<std::size_t>(y) * r.Width + x) * 4;
            // The raster's own alpha, the fourth byte of each pixel, replaces the top byte from
            // RowToArgb. This suits the mask 0xFF000000, which the caller expects of pictures with
            // alpha.
            std::uint32_t pixel = row[static_cast<std::size_t>(x)];
            if (alpha)
                pixel = (pixel & 0xFFFFFFu) | std::uint32_t{r.Row(y)[4 * x + 3]} << 24;
            for (int k = 0; k < 4; ++k) {
                if (k == 3 && !alpha)
                    continue;
                // The shifts for k = 0 to 3 are 16, 8, 0 and 24, matching the R, G, B, A order of
                // Pillow's bytes.
                const int ours = static_cast<int>((pixel >> (k == 3 ? 24 : 16 - 8 * k)) & 0xFF);
                worst = std::max(worst, std::abs(ours - theirs[k]));
            }
        }
    }
    return worst;
}

TEST(PngSuite, EveryFileReadsInItsFormatWithPillowsPixels)
{
    TESSELVAR_REQUIRE_CORPORA(corpora);
    const std::vector<fs::path> files = PngFiles(corpora);
    if (files.empty())
        GTEST_SKIP() << "no pngsuite or png-test in " << corpora;
    const std::string python = test::FindPillowPython();
    if (python.empty())
        GTEST_SKIP() << "Python 3 with Pillow (python3-pil) not found";
    // These strings are also the keys of the decoded map, so the lookup below must use the same
    // f.string().
    std::vector<std::string> names;
    for (const fs::path& f : files)
        names.push_back(f.string());
    test::TempDir scratch;
    const auto decoded = test::DecodeWithPillow(python, names, scratch.Path(), "pil_rgba.py", 4);
    ASSERT_FALSE(decoded.empty()) << "running Pillow failed";
    for (const fs::path& f : files) {
        SCOPED_TRACE(f.string());
        int colourType = 0, depth = 0;
        // A name that can't be parsed stops the test, so a picture added under a new naming scheme
        // can't go unchecked.
        ASSERT_TRUE(TypeAndDepth(f.filename().string(), colourType, depth)) << "a name the table does not know";
        Picture picture;
        ASSERT_NO_THROW(picture.LoadFromFile(f.string()));
        const Raster& r = *picture.Bitmap();
        EXPECT_EQ(r.BitsPerPixel, ExpectedBits(colourType, depth));
        // Only types 4 and 6 hold alpha in the raster; a transparent palette entry doesn't give
        // one.
        EXPECT_EQ(r.AlphaMask, colourType >= 4 ? 0xFF000000u : 0u);
        // No tolerance is allowed, and the -1 of a size mismatch or a failed decode fails here
        // too.
        EXPECT_EQ(MaxDifference(r, decoded.at(f.string())), 0);
    }
}

TEST(PngSuite, BandsGiveTheWholePicture)
{
    TESSELVAR_REQUIRE_CORPORA(corpora);
    // A palette of 2 bits, which is widened to 4, an interlaced picture of 16-bit channels and one
    // with alpha.
    for (const char* name : {"pngsuite/basn3p02.png", "pngsuite/ibasn2c16.png", "png-test/rgb-alpha-16.png"}) {
        const fs::path file = corpora / name;
        if (!fs::exists(file))
            GTEST_SKIP() << file << " not found";
        SCOPED_TRACE(name);
        const Raster whole = ReadPngFile(file.string());
        const std::unique_ptr<PictureRowReader> rows = OpenPictureRows(file.string());
        ASSERT_TRUE(rows->TopDown());
        // The band takes the picture's format with room for 5 rows, so its rows can be compared
        // byte for byte with those of the whole picture.
        Raster band = CompatibleFormat(whole, whole.Width, 5);
        band.Pixels.resize(band.Stride * 5);
        // Starting at row 3 puts the bands out of line with the top and checks that skipped rows
        // are counted by NextRow.
        rows->SkipRows(3);
        // With 32 rows the bands start at 3, 8, 13, 18, 23 and 28. The last has only 4 rows left
        // although 5 are asked for, so the comparison stops at the picture's height and the fifth
        // buffer isn't looked at.
        for (std::int32_t top = 3; top < whole.Height; top += 5) {
            ASSERT_EQ(rows->NextRow(), top);
            std::vector<std::uint8_t*> pointers;
            for (std::int32_t y = 0; y < 5; ++y)
                pointers.push_back(band.Row(y));
            rows->ReadRows(pointers.data(), 5);
            for (std::int32_t y = top; y < std::min(top + 5, whole.Height); ++y)
                ASSERT_TRUE(std::equal(whole.Row(y), whole.Row(y) + whole.Stride, band.Row(y - top))) << "row " << y;
        }
        // After the last row, even one reached by a short band, NextRow reports the end with -1.
        EXPECT_EQ(rows->NextRow(), -1);
    }
}

// These two must stay above crashers: globals in one file are initialised in order, and the table
// copies their text.
const std::string NotValid = Messages::PngNotValid;
const std::string ReadError = Messages::StreamRead;

struct Crasher {
    const char* name;
    std::string message;  // empty: read safely
    const char* detail;   // what the detail line says after the file's name
};

// NotValid rows fail on what the file contains, ReadError rows because the data runs out first. No
// row has an empty message, so a listed file that loads is a failure.
const Crasher crashers[] = {
    {"bad_iCCP.png", NotValid, "damaged PNG data (CRC)"},
    {"badadler.png", NotValid, "damaged PNG data (compressed pixels)"},
    {"badcrc.png", NotValid, "damaged PNG data (CRC)"},
    {"empty_ancillary_chunks.png", NotValid, "too many ancillary chunks, or too large ones"},
    {"huge_IDAT.png", ReadError, "the file ends before its PNG data does"},
    {"huge_bKGD_chunk.png", ReadError, "the file ends before its PNG data does"},
    {"huge_cHRM_chunk.png", ReadError, "the file ends before its PNG data does"},
    {"huge_eXIf_chunk.png", NotValid, "too many ancillary chunks, or too large ones"},
    {"huge_gAMA_chunk.png", ReadError, "the file ends before its PNG data does"},
    {"huge_hIST_chunk.png", ReadError, "the file ends before its PNG data does"},
    {"huge_iCCP_chunk.png", ReadError, "the file ends before its PNG data does"},
    {"huge_iTXt_chunk.png", ReadError, "the file ends before its PNG data does"},
    {"huge_juNK_unsafe_to_copy.png", ReadError, "the file ends before its PNG data does"},
    {"huge_juNk_safe_to_copy.png", ReadError, "the file ends before its PNG data does"},
    {"huge_pCAL_chunk.png", ReadError, "the file ends before its PNG data does"},
    {"huge_pHYs_chunk.png", ReadError, "the file ends before its PNG data does"},
    {"huge_sCAL_chunk.png", ReadError, "the file ends before its PNG data does"},
    {"huge_sPLT_chunk.png", NotValid, "too many ancillary chunks, or too large ones"},
    {"huge_sRGB_chunk.png", ReadError, "the file ends before its PNG data does"},
    {"huge_sTER_chunk.png", ReadError, "the file ends before its PNG data does"},
    {"huge_tEXt_chunk.png", ReadError, "the file ends before its PNG data does"},
    {"huge_tIME_chunk.png", ReadError, "the file ends before its PNG data does"},
    {"huge_zTXt_chunk.png", ReadError, "the file ends before its PNG data does"},
};

TEST(PngSuite, CrashersAreRefusedWithAMessageOrReadSafely)
{
    TESSELVAR_REQUIRE_CORPORA(corpora);
    const fs::path dir = corpora / "png-test" / "crashers";
    if (!fs::is_directory(dir))
        GTEST_SKIP() << "no png-test/crashers in " << corpora;
    std::set<std::string> listed;
    for (const Crasher& c : crashers) {
        SCOPED_TRACE(c.name);
        // Noted before loading, so that a file that fails its own check isn't reported as unlisted
        // too.
        listed.insert(c.name);
        const std::string file = (dir / c.name).string();
        Picture picture;
        try {
            picture.LoadFromFile(file);
            // Reached only when loading didn't throw, which is right just for a row with an empty
            // message.
            EXPECT_EQ(c.message, "");
            EXPECT_FALSE(picture.Bitmap()->Empty());
        } catch (const Error& e) {
            // The table can't hold the file's path, so a stream error gets it added here; other
            // messages are compared as they stand.
            const std::string expected =
                c.message == ReadError ? Messages::StreamErrorInFile(ReadError, file) : c.message;
            EXPECT_EQ(e.what(), expected);
            EXPECT_EQ(e.Detail().rfind(file + ": " + c.detail, 0), 0u) << e.Detail();
        }
    }
    // The check in the other direction: a file in the folder without a row fails, so new crashers
    // need an expected result.
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_TRUE(listed.count(entry.path().filename().string())) << entry.path() << " is not in the table";
}

}  // namespace
}  // namespace tesselvar
