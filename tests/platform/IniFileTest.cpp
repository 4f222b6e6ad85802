/*
 * Checks how INI text is read, listed, edited and saved. Tests that need no disk hand the text to
 * the two-argument constructor and compare what ReadString, Keys or Text() return; the others
 * build the object from a path, usually inside a TempDir. Writes, deletions and renames change the
 * object in memory, and Save stores the result or raises an Error. Throughout, bytes that an edit
 * does not concern must come back exactly as they were.
 */
#include "platform/IniFile.h"
#include "platform/Errors.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using tesselvar::IniFile;
using tesselvar::test::ReadText;
using tesselvar::test::TempDir;
using tesselvar::test::WriteText;

namespace {

// Lists a section's keys through the raw buffer interface and splits the result into names. The
// buffer starts filled with 0x55, not zeros, so the zero bytes that end the names must come from
// ListKeys itself.
std::vector<std::string> Keys(const IniFile& ini, const char* section, std::size_t size = 8192)
{
    std::vector<char> buffer(size, '\x55');
    ini.ListKeys(section, buffer.data(), buffer.size());
    return tesselvar::SplitNameList(buffer.data(), buffer.size());
}

TEST(IniFileRead, NamesMatchWithoutAsciiCaseAndBlanks)
{
    // Blanks around section names, keys and values are dropped, but those inside the quotes of CK
    // survive, since the quotes are removed after the trimming. Listed names keep the spelling of
    // the file, whatever the case used to ask.
    const IniFile ini("x.ini", "[ Games ]\r\n  Victoria  =  C:\\Games\\Vic  \r\nCK=\"  quoted  \"\r\n");
    EXPECT_EQ(ini.ReadString("games", "VICTORIA"), "C:\\Games\\Vic");
    EXPECT_EQ(ini.ReadString(" GAMES ", " victoria "), "C:\\Games\\Vic");
    EXPECT_EQ(ini.ReadString("Games", "ck"), "  quoted  ");
    EXPECT_EQ(Keys(ini, "gAmEs"), (std::vector<std::string>{"Victoria", "CK"}));
    // Only ASCII letters fold: a byte above 127 must match exactly.
    const IniFile latin("x.ini", "[\xC4]\r\nk=1\r\n");
    EXPECT_EQ(latin.ReadString("\xC4", "k"), "1");
    EXPECT_EQ(latin.ReadString("\xE4", "k", "d"), "d");
}

TEST(IniFileRead, QuotesAreRemovedOnlyAsOneMatchingPair)
{
    // One pair goes at most, and only if the first and last characters are the same quote. So
    // ''x'' keeps its inner pair, "a" "b" loses just its outermost quotes, and a single quote
    // character is no pair and stays.
    struct Case {
        const char* written;
        const char* read;
    } const cases[] = {
        {"\"x\"", "x"},   {"'x'", "x"},         {"\"x'", "\"x'"},
        {"\"", "\""},     {"\"\"", ""},         {"\"a\" \"b\"", "a\" \"b"},
        {"''x''", "'x'"}, {"a\"b\"", "a\"b\""},
    };
    for (const Case& c : cases) {
        const IniFile ini("x.ini", std::string("[S]\nk=") + c.written + "\n");
        EXPECT_EQ(ini.ReadString("S", "k"), c.read) << c.written;
    }
}

TEST(IniFileRead, ValuesAreCutAfterQuotesAreRemoved)
{
    const std::string longValue(1500, 'v');
    // The quoted value shows the order of the two steps: cutting the raw text to 1023 first would
    // keep the opening quote and lose the closing one, leaving a quote and 1022 letters. The value
    // of exactly 1023 characters must pass whole.
    const IniFile ini("x.ini", "[S]\r\nplain=" + longValue + "\r\nquoted=\"" + longValue +
                                   "\"\r\nexact=" + std::string(1023, 'e') + "\r\n");
    EXPECT_EQ(ini.ReadString("S", "plain"), std::string(1023, 'v'));
    EXPECT_EQ(ini.ReadString("S", "quoted"), std::string(1023, 'v'));
    EXPECT_EQ(ini.ReadString("S", "exact"), std::string(1023, 'e'));
}

TEST(IniFileRead, CommentsAndLinesWithoutEqualsAreNotKeys)
{
    // "[T" has no closing bracket, so it opens no section and t=4 still belongs to S. Text after a
    // closing bracket is ignored, "#" starts an ordinary key, and k=outside stands before any
    // section, so it is not listed in S.
    const IniFile ini("x.ini",
                      "k=outside\r\n[S]\r\n;c=1\r\n  ;d=2\r\nword\r\n#h=3\r\n[T\r\nt=4\r\n[U] ; note\r\nu=5\r\n");
    EXPECT_EQ(Keys(ini, "S"), (std::vector<std::string>{"#h", "t"}));
    EXPECT_EQ(ini.ReadString("S", ";c", "none"), "none");
    EXPECT_EQ(ini.ReadString("S", "word", "none"), "none");
    EXPECT_EQ(ini.ReadString("S", "t"), "4");
    EXPECT_EQ(ini.ReadString("U", "u"), "5");
    EXPECT_EQ(ini.ReadString("T", "t", "none"), "none");
}

TEST(IniFileRead, FirstSectionAndFirstKeyWin)
{
    // [D] and [d] are the same name, so the second is never searched: m is not found although it
    // exists there. Within the first section a listing still shows both spellings of the repeated
    // key.
    const IniFile ini("x.ini", "[D]\nk=first\nK=second\n[d]\nk=third\nm=4\n");
    EXPECT_EQ(ini.ReadString("D", "k"), "first");
    EXPECT_EQ(ini.ReadString("D", "m", "none"), "none");
    EXPECT_EQ(Keys(ini, "d"), (std::vector<std::string>{"k", "K"}));
}

TEST(IniFileRead, MissingFileReadsAsEmpty)
{
    TempDir dir;
    // The one-argument constructor takes its text from the file, and an absent file must not
    // raise.
    const IniFile ini(dir.File("absent.ini"));
    EXPECT_EQ(ini.ReadString("S", "k", "default"), "default");
    EXPECT_TRUE(Keys(ini, "S").empty());
}

TEST(IniFileRead, ByteOrderMarkDoesNotHideTheFirstSection)
{
    // The three mark bytes stand before the "[", so unless they are skipped the first line would
    // not begin as a section header.
    const IniFile ini("x.ini", "\xEF\xBB\xBF[Games]\r\nA=1\r\n");
    EXPECT_EQ(ini.ReadString("Games", "A"), "1");
}

// UTF-16 text with its byte-order mark, as Windows' Notepad saves "Unicode".
std::string Utf16(const std::u16string& text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        // Each unit is split into its two bytes by value, so the result does not depend on the
        // byte order of the machine. Surrogates pass through unchecked, which lets a test write a
        // lone one.
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// A UTF-16 file with a byte-order mark reads as Windows reads it, its names in UTF-8,
// and is stored back in UTF-16 of the same byte order; what is not written keeps its units.
TEST(IniFileEncoding, Utf16WithAByteOrderMarkReadsAndIsStoredAsUtf16)
{
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        TempDir dir;
        const std::string file = dir.File("settings.ini");
        // The comment line holds a surrogate pair and a lone 0xD800. The lone unit has no valid
        // UTF-8 form, so converting the whole text to UTF-8 and back could not be relied on to
        // keep it; the test demands it unchanged after Save.
        WriteText(
            file,
            Utf16(u"[Games]\r\nVikt\u00F3ria=C:\\V\r\n[Vikt\u00F3ria]\r\nTileSize=16\r\n; \U0001F600 \xD800 lone\r\n",
                  bigEndian));
        IniFile ini(file);
        EXPECT_EQ(ini.Encoding(),
                  bigEndian ? tesselvar::TextEncoding::Utf16BigEndian : tesselvar::TextEncoding::Utf16LittleEndian);
        EXPECT_EQ(Keys(ini, "Games"), std::vector<std::string>{"Vikt\xC3\xB3ria"});
        EXPECT_EQ(ini.ReadString("Vikt\xC3\xB3ria", "TileSize"), "16");
        EXPECT_EQ(ini.Text(), ReadText(file));  // nothing written: the same units
        ini.WriteString("Vikt\xC3\xB3ria", "TileSize", "32");
        // The two UTF-8 bytes C3 A9 must be stored as the single unit 00E9, in the byte order of
        // the file. The new key goes after the last key of Games, ahead of the next section.
        ini.WriteString("Games", "Caf\xC3\xA9", "D:\\C");
        ASSERT_TRUE(ini.Save());
        EXPECT_EQ(ReadText(file),
                  Utf16(u"[Games]\r\nVikt\u00F3ria=C:\\V\r\nCaf\u00E9=D:\\C\r\n[Vikt\u00F3ria]\r\nTileSize=32\r\n; "
                        u"\U0001F600 \xD800 lone\r\n",
                        bigEndian));
    }
    // An odd last byte stays; a file without the mark is bytes as before.
    const std::string odd = Utf16(u"[Games]\r\nA=1\r\n", false) + "\x41";
    // 0x41 is half a unit: it cannot be decoded, yet Text() must return it.
    EXPECT_EQ(IniFile("x.ini", odd).Text(), odd);
    EXPECT_EQ(IniFile("x.ini", "[Games]\r\nA=1\r\n").Encoding(), tesselvar::TextEncoding::Bytes);
}

TEST(IniFileListing, FillsAtMostOneByteLessThanTheBuffer)
{
    // 5000 one-character names: 4095 of them fit in 8191 bytes.
    std::string many = "[G]\r\n";
    // The letters repeat after 26 keys, so 4095 names are reached only if repeated names are
    // listed each time. Each takes 2 bytes with its zero, 8190 in all.
    for (int i = 0; i < 5000; ++i)
        many += std::string(1, static_cast<char>('a' + i % 26)) + "=x\r\n";
    EXPECT_EQ(Keys(IniFile("x.ini", many), "G").size(), 4095u);

    // 20-character names: 390 fit (8190 bytes); the one byte left holds no character.
    std::string twenty = "[G]\r\n";
    // A name is 4 + 12 + 4 = 20 characters, 21 bytes with its zero, and 390 × 21 = 8190. The last
    // one that fits has i = 389, hence the ending 1389.
    for (int i = 0; i < 400; ++i)
        twenty += "name" + std::string(12, 'x') + std::to_string(1000 + i) + "=x\r\n";
    const auto names = Keys(IniFile("x.ini", twenty), "G");
    ASSERT_EQ(names.size(), 390u);
    EXPECT_EQ(names.back(), "namexxxxxxxxxxxx1389");

    // A name crossing the limit is cut to what fits: 282 names of 28 bytes + 1, then 12 bytes.
    std::string crossing = "[G]\r\n";
    // 282 names of 29 bytes take 8178 of the 8191, leaving 13: 12 characters and a zero. The cut
    // name has i = 282, so "k382" is followed by 8 of its 24 letters.
    for (int i = 0; i < 300; ++i)
        crossing += "k" + std::to_string(100 + i) + std::string(24, 'y') + "=x\r\n";
    const auto cut = Keys(IniFile("x.ini", crossing), "G");
    ASSERT_EQ(cut.size(), 283u);
    EXPECT_EQ(cut.back(), "k382yyyyyyyy");
}

TEST(IniFileListing, SmallBuffersCutTheCrossingName)
{
    const IniFile ini("x.ini", "[S]\nalpha=1\nbeta=2\ngamma=3\n");
    // The full list takes 6 + 5 + 6 = 17 bytes, each name with its zero, and one more zero ends
    // it. When it does not fit, the result is the size minus 2, as the last two bytes are kept for
    // zeros: size 15 gives 13, which is 11 bytes for two names and then "ga". Sizes 2 and 1 leave
    // no room for a name and give 0.
    struct Case {
        std::size_t size;
        std::size_t ret;
        std::vector<std::string> names;
    } const cases[] = {
        {100, 17, {"alpha", "beta", "gamma"}},
        {15, 13, {"alpha", "beta", "ga"}},
        {13, 11, {"alpha", "beta"}},
        {12, 10, {"alpha", "beta"}},
        {6, 4, {"alph"}},
        {2, 0, {}},
        {1, 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<char> buffer(c.size, '\x55');
        EXPECT_EQ(ini.ListKeys("S", buffer.data(), buffer.size()), c.ret) << c.size;
        EXPECT_EQ(tesselvar::SplitNameList(buffer.data(), buffer.size()), c.names) << c.size;
    }
}

TEST(IniFileWrite, ChangesOnlyWhatItMust)
{
    struct Write {
        const char* section;
        const char* key;
        const char* value;
    };
    // The writes of a case run in order on one object, so a later write must find the section or
    // key an earlier one added.
    struct Case {
        const char* name;
        std::string before;
        std::vector<Write> writes;
        std::string after;
    } const cases[] = {
        {"existing key keeps its line and case",
         "[Sec]\r\nKey=old\r\n",
         {{"sec", "KEY", "new"}},
         "[Sec]\r\nKey=new\r\n"},
        {"blanks around = stay", "[S]\r\n  spaced  =  sv  \r\n", {{"S", "spaced", "v"}}, "[S]\r\n  spaced  =  v\r\n"},
        {"tabs after = stay", "[S]\r\nk=\t1\r\n", {{"S", "k", "2"}}, "[S]\r\nk=\t2\r\n"},
        {"new key after the last key, with the file's LF",
         "[A]\nk=1\n\n[B]\nx=2\n",
         {{"A", "k2", "v"}},
         "[A]\nk=1\nk2=v\n\n[B]\nx=2\n"},
        {"section without keys",
         "[A]\r\n; c\r\nword\r\n[B]\r\n",
         {{"A", "k", "v"}},
         "[A]\r\nk=v\r\n; c\r\nword\r\n[B]\r\n"},
        {"missing section at the end",
         "; top\r\n[A]\r\nk=1\r\n\r\n",
         {{"B", "x", "1"}, {"B", "y", "2"}},
         "; top\r\n[A]\r\nk=1\r\n\r\n[B]\r\nx=1\r\ny=2\r\n"},
        {"last line without line ending", "[A]\r\nk1=v1", {{"A", "k2", "v2"}}, "[A]\r\nk1=v1\r\nk2=v2\r\n"},
        {"new section after a last line without ending", "[A]\nk1=v1", {{"B", "k", "v"}}, "[A]\nk1=v1\n[B]\nk=v\n"},
        {"the first line's ending is followed",
         "[A]\r\nk=1\nj=2\n",
         {{"A", "m", "3"}, {"B", "x", "1"}},
         "[A]\r\nk=1\nj=2\nm=3\r\n[B]\r\nx=1\r\n"},
        {"a one-line text without ending takes CR LF", "[A]", {{"A", "k", "v"}}, "[A]\r\nk=v\r\n"},
        {"empty text", "", {{"Sec", "Key", "Value"}}, "[Sec]\r\nKey=Value\r\n"},
        {"first of duplicates",
         "[D]\r\nk=1\r\nk=2\r\n[d]\r\nm=3\r\n",
         {{"d", "K", "a"}, {"D", "m", "b"}},
         "[D]\r\nk=a\r\nk=2\r\nm=b\r\n[d]\r\nm=3\r\n"},
        {"a written key is found again", "[A]\r\n", {{"A", "k", "1"}, {"a", "K", "2"}}, "[A]\r\nk=2\r\n"},
        {"value written unchanged", "[A]\r\nk=1\r\n", {{"A", "k", " \"q\" "}}, "[A]\r\nk= \"q\" \r\n"},
        {"line ending of the changed line kept",
         "[A]\nk=1\nj=2\r\n",
         {{"A", "k", "x"}, {"A", "j", "y"}},
         "[A]\nk=x\nj=y\r\n"},
    };
    // The rules behind the table: a changed line keeps everything up to its value and its own line
    // ending, but loses blanks after the old value. A new key goes after the section's last key,
    // or right below the header if there is none. New lines take the ending of the text's first
    // line, or CR LF if there is none, and a last line without an ending gets one before anything
    // is added.
    for (const Case& c : cases) {
        IniFile ini("x.ini", c.before);
        for (const Write& w : c.writes)
            ini.WriteString(w.section, w.key, w.value);
        EXPECT_EQ(ini.Text(), c.after) << c.name;
    }
}

TEST(IniFileSave, CreatesAMissingFile)
{
    TempDir dir;
    IniFile ini(dir.File("new.ini"));
    ini.WriteString("Sec", "Key", "Value");
    // With no text to take a line ending from, the new file uses CR LF.
    ini.Save();
    EXPECT_EQ(ReadText(dir.File("new.ini")), "[Sec]\r\nKey=Value\r\n");
}

TEST(IniFileSave, StoresNothingWithoutWrites)
{
    TempDir dir;
    IniFile ini(dir.File("none.ini"));
    // Without a write there is nothing to store, so Save must not leave an empty file behind.
    ini.Save();
    EXPECT_FALSE(fs::exists(dir.File("none.ini")));
}

TEST(IniFileSave, KeepsUntouchedBytes)
{
    TempDir dir;
    // Three kinds of irregularity must survive: mixed line endings, empty lines, and the blanks
    // around the value of a key that is not written. Just the value of k differs afterwards.
    const std::string before = "; mixed\n[A]\r\nk=1\n\n\r\n[B]\nother = x \r\n";
    WriteText(dir.File("s.ini"), before);
    IniFile ini(dir.File("s.ini"));
    ini.WriteString("A", "k", "2");
    ini.Save();
    EXPECT_EQ(ReadText(dir.File("s.ini")), "; mixed\n[A]\r\nk=2\n\n\r\n[B]\nother = x \r\n");
    EXPECT_EQ(IniFile(dir.File("s.ini")).ReadString("A", "k"), "2");
}

TEST(IniFileSave, ReadOnlyFileRaisesAndStaysUnchanged)
{
    TempDir dir;
    const std::string path = dir.File("ro.ini");
    WriteText(path, "[A]\r\nk=1\r\n");
    // The file loses its write permission but its folder stays writable. Replacing the file by
    // renaming another over it could still succeed on POSIX systems, so the test demands an error
    // whichever way Save stores the text.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    IniFile ini(path);
    ini.WriteString("A", "k", "2");
    try {
        ini.Save();
        FAIL() << "no error";
    } catch (const tesselvar::Error& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
    }
    EXPECT_EQ(ReadText(path), "[A]\r\nk=1\r\n");
    // The one entry is the file itself: a failed Save must not leave a temporary file in the
    // folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(IniFileSave, FolderInTheWayRaisesWithTheFullPath)
{
    TempDir dir;
    // A folder with the file's name makes the save impossible. Building the object and writing to
    // it must still work, so the error comes from Save alone.
    fs::create_directory(dir.Path() / "taken.ini");
    IniFile ini(dir.File("taken.ini"));
    ini.WriteString("A", "k", "1");
    EXPECT_THROW(
        {
            try {
                ini.Save();
            } catch (const tesselvar::Error& e) {
                EXPECT_EQ(std::string(e.what()), "Unable to write to " + dir.File("taken.ini"));
                // The message is checked here, then the exception is passed on so that
                // EXPECT_THROW can check that it was raised and has the right type.
                throw;
            }
        },
        tesselvar::Error);
    EXPECT_TRUE(fs::is_directory(dir.Path() / "taken.ini"));
}

TEST(IniFileSave, RelativeNameIsReportedAsFullPath)
{
    // The parent folder is expected not to exist, so Save fails. The message must then name the
    // place under the current folder, not the relative name that was given.
    IniFile ini("no-such-folder-for-tesselvar/x.ini");
    ini.WriteString("A", "k", "1");
    try {
        ini.Save();
        FAIL() << "no error";
    } catch (const tesselvar::Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Unable to write to " + (fs::current_path() / "no-such-folder-for-tesselvar/x.ini").string());
    }
}

TEST(IniFileDelete, RemovesKeysAndSectionsKeepingEveryOtherByte)
{
    // Games holds the key A twice, and the section A appears as [a] and [A]. Deleting takes every
    // match, unlike reading and writing, which use the first. Comments and empty lines of a
    // deleted section stay and so end up below the section before it.
    const std::string text =
        "; games\r\n[Games]\r\n A = x\r\nb=y\r\n; keep\r\nA=z\r\n[a]\r\n; about a\r\nTileSize = 8\r\n\r\n[B]\r\n"
        "k=v\r\n[A]\r\nMapWidth=2";
    const struct {
        const char* what;
        std::function<void(IniFile&)> change;
        std::string expected;
    } cases[] = {
        {"every line of a key", [](IniFile& ini) { ini.DeleteKey("games", "a"); },
         "; games\r\n[Games]\r\nb=y\r\n; keep\r\n[a]\r\n; about a\r\nTileSize = 8\r\n\r\n[B]\r\nk=v\r\n"
         "[A]\r\nMapWidth=2"},
        {"every section of a name, comments kept", [](IniFile& ini) { ini.DeleteSection("A"); },
         "; games\r\n[Games]\r\n A = x\r\nb=y\r\n; keep\r\nA=z\r\n; about a\r\n\r\n[B]\r\nk=v\r\n"},
        {"a missing key or section changes nothing",
         [](IniFile& ini) {
             ini.DeleteKey("Games", "c");
             ini.DeleteKey("none", "a");
             ini.DeleteSection("none");
         },
         text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IniFile ini("x.ini", text);
        c.change(ini);
        EXPECT_EQ(ini.Text(), c.expected);
        // Modified() must stay false when a deletion finds nothing.
        EXPECT_EQ(ini.Modified(), c.expected != text);
    }
}

TEST(IniFileDelete, LaterWritesFindTheirPlaceAgain)
{
    // The deletions remove 4 and 15 bytes, moving [B] from offset 31 to 12. Any position
    // remembered from before would put the later writes in the wrong place.
    IniFile ini("x.ini", "[Games]\nA=1\nB=2\n[A]\nTileSize=8\n[B]\nTileSize=4\n");
    ini.DeleteKey("Games", "A");
    ini.DeleteSection("A");
    ini.WriteString("Games", "C", "3");
    ini.WriteString("B", "TileSize", "16");
    ini.WriteString("C", "TileSize", "2");
    EXPECT_EQ(ini.Text(), "[Games]\nB=2\nC=3\n[B]\nTileSize=16\n[C]\nTileSize=2\n");
    EXPECT_EQ(ini.ReadString("B", "TileSize"), "16");
    EXPECT_FALSE(ini.HasKey("A", "TileSize"));
}

TEST(IniFileRename, KeysAndSectionsTakeTheNewNameKeepingTheirSpacing)
{
    // RenameKey changes just the first of the two matching keys, while RenameSection changes every
    // matching header. A key keeps the blanks around it, but those inside the brackets of "[ OLD
    // ]" go.
    IniFile ini("x.ini", "[Games]\r\n  Old  = /o \r\nold=/second\r\n[ OLD ]\r\nTileSize=8\r\n[old]\r\nk=v");
    ini.RenameKey("Games", "OLD", "New one");
    ini.RenameSection("old", "New one");
    EXPECT_EQ(ini.Text(), "[Games]\r\n  New one  = /o \r\nold=/second\r\n[New one]\r\nTileSize=8\r\n[New one]\r\nk=v");
    EXPECT_EQ(ini.ReadString("new one", "tilesize"), "8");
    EXPECT_EQ(ini.ReadString("Games", "New one"), "/o");
}

}  // namespace
