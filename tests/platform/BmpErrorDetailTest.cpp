// A BMP file the reader refuses says why on the error's second line: the header
// field that is wrong, or how early the file ends; a named file is named there.
#include "BmpBuilder.h"
#include "platform/Bmp.h"
#include "platform/Errors.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace tesselvar::test {
namespace {

// The valid file that the cases below each damage in one way. Two indices fill 2 bytes of a row
// and zeros pad it to 4, so the file is 14 + 40 + 8 + 8 = 70 bytes with its pixels at byte 62. The
// expected details quote offsets from this layout, so a change here changes them too.
BmpParts EightBitTwoByTwo()
{
    BmpParts p;
    p.Width = 2;
    p.Height = 2;
    p.Table = {0, 0xFFFFFF};
    p.ColorsUsed = 2;
    p.Pixels = {0, 1, 0, 0, 1, 0, 0, 0};
    return p;
}

TEST(BmpErrorDetail, EachRefusalNamesTheFieldOrHowEarlyTheFileEnds)
{
    // Each call starts from a new copy, so one case's change cannot leak into the next.
    const auto with = [](auto change) {
        BmpParts p = EightBitTwoByTwo();
        change(p);
        return BuildBmp(p);
    };
    const std::vector<std::uint8_t> cut0 = BuildBmp(EightBitTwoByTwo());
    std::vector<std::uint8_t> notBm = cut0;
    notBm[0] = 'P';
    // 14 bytes of file header and 6 of info header: the header's own size field is whole, but the
    // fields after it are cut.
    const std::vector<std::uint8_t> headersCut(cut0.begin(), cut0.begin() + 20);
    std::vector<std::uint8_t> cut = BuildBmp(EightBitTwoByTwo());
    // 65 of 70 bytes stay, 3 of them past byte 62. The detail asks for 6 bytes and not 8, because
    // the padding of the last stored row is not required: 4 + 2.
    cut.resize(cut.size() - 5);
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string message;
        std::string detail;
    } cases[] = {
        {"signature", notBm, Messages::BitmapNotValid,
         "it does not begin with the letters BM that begin every BMP file"},
        {"header size", with([](BmpParts& p) { p.HeaderSize = 41; }), Messages::BitmapNotValid,
         "its info header size field is 41; BMP info headers are 12, 16, 40, 52, 56, 64, 108 or 124 bytes"},
        {"planes", with([](BmpParts& p) { p.Planes = 3; }), Messages::BitmapNotValid,
         "its colour planes field is 3; it must be 1"},
        {"bits", with([](BmpParts& p) { p.Bits = 7; }), Messages::BitmapNotValid,
         "its bits per pixel field is 7; BMP pictures have 1, 4, 8, 16, 24 or 32"},
        {"width", with([](BmpParts& p) { p.Width = 0; }), Messages::BitmapNotValid, "its width field is 0 pixels"},
        {"RLE8 at 24 bits", with([](BmpParts& p) {
             p.Bits = 24;
             p.Compression = 1;
             p.Table.clear();
         }),
         Messages::BitmapNotValid,
         "its compression field is 1 (RLE8), which needs 8 bits per pixel and rows bottom-up, but it has 24 bits per "
         "pixel"},
        {"pixels inside the headers", with([](BmpParts& p) { p.PixelOffset = 20; }), Messages::BitmapNotValid,
         "its pixel data offset field (20) points inside its headers, which end at byte 54"},
        {"headers cut short", headersCut, Messages::StreamRead,
         "The file ends early inside its info header (the file has 20 bytes)"},
        {"pixels cut short", cut, Messages::StreamRead,
         "The file ends early: its 2 x 2 pixels need 6 bytes after byte 62, where its pixels start, and it holds 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ReadBmp(c.bytes.data(), c.bytes.size());
            ADD_FAILURE() << "read";
        } catch (const Error& error) {
            // The expected texts are held as std::string, so this compares characters and not
            // pointers.
            EXPECT_EQ(error.what(), c.message);
            EXPECT_EQ(error.Detail(), c.detail);
        }
    }
}

TEST(BmpErrorDetail, AFileThatIsNotValidIsNamedBeforeTheReason)
{
    TempDir dir;
    BmpParts p = EightBitTwoByTwo();
    p.Bits = 7;
    WriteBytes(dir.File("odd.bmp"), BuildBmp(p));
    try {
        ReadBmpFile(dir.File("odd.bmp"));
        ADD_FAILURE() << "read";
    } catch (const Error& error) {
        // ErrorText puts the message on the first line and the detail on the second; reading by
        // name adds the path and a colon in front of the reason that ReadBmp alone would give.
        EXPECT_EQ(ErrorText(error), std::string(Messages::BitmapNotValid) + "\n" + dir.File("odd.bmp") +
                                        ": its bits per pixel field is 7; BMP pictures have 1, 4, 8, 16, 24 or 32");
    }
}

}  // namespace
}  // namespace tesselvar::test
