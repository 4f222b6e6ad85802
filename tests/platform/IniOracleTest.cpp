// Read results checked against the recorded answers of the Windows profile
// functions (ini-wine-oracle in the public corpora).
#include "platform/IniFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using tesselvar::IniFile;

namespace {

// One recorded answer: ret is the number the function returned, and shown is what it left in the
// buffer, which may hold zero bytes.
struct OracleLine {
    std::size_t ret = 0;
    std::string shown;     // the decoded buffer bytes as far as recorded
    bool complete = true;  // false when the record cuts the buffer short
};

// Finds "<prefix> => ret=N shown=M buf="..."" in the transcript.
std::optional<OracleLine> FindOracleLine(const std::vector<std::string>& transcript, const std::string& prefix)
{
    for (const std::string& line : transcript) {
        // Including " => " in the comparison makes the prefix match whole: "keys small.ini S 1"
        // would otherwise find the line for size 15, 14 or another that starts with 1. The first
        // matching line counts.
        if (!line.starts_with(prefix + " => "))
            continue;
        OracleLine result;
        // The search starts after the prefix, so a name in the prefix cannot be taken for the
        // field.
        const auto retAt = line.find("ret=", prefix.size());
        result.ret = std::stoul(line.substr(retAt + 4));
        auto bufAt = line.find("buf=\"", retAt);
        std::string raw;
        if (bufAt != std::string::npos) {
            // Both markers, buf=" and the dots with their blanks, are 5 characters long, so the
            // same step skips either.
            raw = line.substr(bufAt + 5);
        } else {
            bufAt = line.find(" ... ", retAt);  // only the last characters recorded
            raw = line.substr(bufAt + 5);
            result.complete = false;
        }
        // A recording that stops early has no closing quote, which marks it as incomplete. In the
        // form with the dots the flag is already false, and this just removes the quote.
        if (!raw.empty() && raw.back() == '"')
            raw.pop_back();
        else
            result.complete = false;
        // Turns the escapes back into bytes: \0 is a zero byte, \xC4 is the byte C4, and a
        // backslash before another character stands for that character. A backslash at the very
        // end, where the recording may have been cut, is copied as it is.
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '\\' || i + 1 >= raw.size()) {
                result.shown += raw[i];
            } else if (raw[i + 1] == '0') {
                result.shown += '\0';
                ++i;
            } else if (raw[i + 1] == 'x') {
                result.shown += static_cast<char>(std::stoi(raw.substr(i + 2, 2), nullptr, 16));
                // The escape is 4 characters long: 3 are skipped here and the fourth by the loop.
                i += 3;
            } else {
                result.shown += raw[i + 1];
                ++i;
            }
        }
        return result;
    }
    return std::nullopt;
}

// The names of a listing: zero-terminated names up to an empty one; an
// unterminated tail (bytes the function left untouched) is not a name.
std::vector<std::string> Names(const std::string& bytes)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    for (;;) {
        const auto zero = bytes.find('\0', start);
        // For the bytes a, 0, b, 0, 0 the names are a and b: the search from offset 4 finds a zero
        // at once, an empty name, and ends the list.
        if (zero == std::string::npos || zero == start)
            return names;
        names.push_back(bytes.substr(start, zero - start));
        start = zero + 1;
    }
}

// One recorded read: the prefix finds the answer in the transcript, and the other fields are the
// arguments to repeat the call with. They are separate because names may contain blanks, so the
// prefix cannot be split reliably.
struct GetCase {
    const char* prefix;  // the transcript line up to " => "
    const char* file;
    const char* section;
    const char* key;
    const char* defaultValue;
};

// Each case spells out the arguments the transcript line stands for.
const GetCase GetCases[] = {
    {"get spaces.ini S a", "spaces.ini", "S", "a", "<default>"},
    {"get spaces.ini S b", "spaces.ini", "S", "b", "<default>"},
    {"get spaces.ini S c", "spaces.ini", "S", "c", "<default>"},
    {"get spaces.ini S d", "spaces.ini", "S", "d", "<default>"},
    {"get spaces.ini S e", "spaces.ini", "S", "e", "<default>"},
    {"get spaces.ini S  a", "spaces.ini", "S", " a", "<default>"},
    {"get spaces.ini S a ", "spaces.ini", "S", "a ", "<default>"},
    {"get spaces.ini S A", "spaces.ini", "S", "A", "<default>"},
    {"get spaces.ini spaced sec x", "spaces.ini", "spaced sec", "x", "<default>"},
    {"get quotes.ini Q dq", "quotes.ini", "Q", "dq", "<default>"},
    {"get quotes.ini Q sq", "quotes.ini", "Q", "sq", "<default>"},
    {"get quotes.ini Q mix1", "quotes.ini", "Q", "mix1", "<default>"},
    {"get quotes.ini Q mix2", "quotes.ini", "Q", "mix2", "<default>"},
    {"get quotes.ini Q lead", "quotes.ini", "Q", "lead", "<default>"},
    {"get quotes.ini Q trail", "quotes.ini", "Q", "trail", "<default>"},
    {"get quotes.ini Q inner", "quotes.ini", "Q", "inner", "<default>"},
    {"get quotes.ini Q pad", "quotes.ini", "Q", "pad", "<default>"},
    {"get quotes.ini Q two", "quotes.ini", "Q", "two", "<default>"},
    {"get quotes.ini Q empty", "quotes.ini", "Q", "empty", "<default>"},
    {"get quotes.ini Q one", "quotes.ini", "Q", "one", "<default>"},
    {"get quotes.ini Q sqpad", "quotes.ini", "Q", "sqpad", "<default>"},
    {"get quotes.ini Q nokey \"dd\"", "quotes.ini", "Q", "nokey", "\"dd\""},
    {"get quotes.ini Q nokey   sp  ", "quotes.ini", "Q", "nokey", "  sp  "},
    {"get quotes.ini Q nokey @NULL", "quotes.ini", "Q", "nokey", ""},
    {"get quotes.ini NOSEC dq", "quotes.ini", "NOSEC", "dq", "<default>"},
    {"get nonexist.ini Q dq", "nonexist.ini", "Q", "dq", "<default>"},
    {"get dup.ini D k", "dup.ini", "D", "k", "<default>"},
    {"get dup.ini D K", "dup.ini", "D", "K", "<default>"},
    {"get dup.ini D m", "dup.ini", "D", "m", "<default>"},
    {"get dup.ini D n", "dup.ini", "D", "n", "<default>"},
    {"get noeq.ini N justaword", "noeq.ini", "N", "justaword", "<default>"},
    {"get noeq.ini N spaced word", "noeq.ini", "N", "spaced word", "<default>"},
    {"get noeq.ini N a", "noeq.ini", "N", "a", "<default>"},
    {"get noeq.ini N b", "noeq.ini", "N", "b", "<default>"},
    {"get noeq.ini N ", "noeq.ini", "N", "", "<default>"},
    {"get comments.ini C a", "comments.ini", "C", "a", "<default>"},
    // Not checked: "get comments.ini C ;c". The recording finds a value for a
    // comment line; in this system a line starting with ";" is never a key.
    {"get comments.ini C # hash", "comments.ini", "C", "# hash", "<default>"},
    {"get comments.ini C3 y", "comments.ini", "C3", "y", "<default>"},
    {"get long.ini L v (8192)", "long.ini", "L", "v", "<default>"},
    {"get long.ini L v (1024)", "long.ini", "L", "v", "<default>"},
};

// One recorded listing. bufferSize is part of the case because it decides where the list is cut.
struct KeysCase {
    const char* prefix;
    const char* file;
    const char* section;
    std::size_t bufferSize;
};

// The keysw rows repeat calls of the keys rows: ListKeys is asked the same thing, and must agree
// with both recordings.
const KeysCase KeysCases[] = {
    {"keys spaces.ini S", "spaces.ini", "S", 8192},
    {"keys quotes.ini Q", "quotes.ini", "Q", 8192},
    {"keys dup.ini D", "dup.ini", "D", 8192},
    {"keys dup.ini d", "dup.ini", "d", 8192},
    {"keys noeq.ini N", "noeq.ini", "N", 8192},
    {"keys noeq.ini N2", "noeq.ini", "N2", 8192},
    {"keys comments.ini C", "comments.ini", "C", 8192},
    {"keys comments.ini C2", "comments.ini", "C2", 8192},
    {"keys long.ini L", "long.ini", "L", 8192},
    {"keys small.ini S 15", "small.ini", "S", 15},
    {"keys small.ini S 14", "small.ini", "S", 14},
    {"keys small.ini S 13", "small.ini", "S", 13},
    {"keys small.ini S 12", "small.ini", "S", 12},
    {"keys small.ini S 10", "small.ini", "S", 10},
    {"keys small.ini S 8", "small.ini", "S", 8},
    {"keys small.ini S 7", "small.ini", "S", 7},
    {"keys small.ini S 6", "small.ini", "S", 6},
    {"keys small.ini S 3", "small.ini", "S", 3},
    {"keys small.ini S 2", "small.ini", "S", 2},
    {"keys small.ini S 1", "small.ini", "S", 1},
    {"keysw small.ini S 15", "small.ini", "S", 15},
    {"keysw small.ini S 14", "small.ini", "S", 14},
    {"keysw small.ini S 13", "small.ini", "S", 13},
    {"keysw small.ini S 12", "small.ini", "S", 12},
    {"keys manykeys.ini M 8192 (last 80 chars)", "manykeys.ini", "M", 8192},
    {"keysw manykeys.ini M 8192 (last 80 chars)", "manykeys.ini", "M", 8192},
};

// Loads the transcript once per test and opens the INI files it was recorded from. Tests look up
// each expected answer in transcript_ and repeat the call on a file from Open.
class IniOracle : public testing::Test {
protected:
    void SetUp() override
    {
        TESSELVAR_REQUIRE_CORPORA(corpora);
        dir_ = corpora / "ini-wine-oracle";
        // Binary mode keeps the recorded bytes from being translated on reading.
        std::ifstream in(dir_ / "wine-8.0-transcript.txt", std::ios::binary);
        // A fatal failure in SetUp keeps the test body from running, so a missing transcript is
        // reported once here and not for each case.
        ASSERT_TRUE(in) << "transcript missing in " << dir_;
        for (std::string line; std::getline(in, line);)
            transcript_.push_back(line);
    }

    // Builds a new object for each call, so no case can depend on another.
    IniFile Open(const char* file) const { return IniFile((dir_ / "cases" / file).string()); }

    fs::path dir_;
    std::vector<std::string> transcript_;
};

TEST_F(IniOracle, ReadsValuesAsRecorded)
{
    // Three checks per case: the recorded line exists, the length fits, and the text fits as far
    // as it was recorded. A recorded length of 1500 would be compared as 1023.
    for (const GetCase& c : GetCases) {
        SCOPED_TRACE(c.prefix);
        const auto oracle = FindOracleLine(transcript_, c.prefix);
        ASSERT_TRUE(oracle) << "line not in the transcript";
        const std::string value = Open(c.file).ReadString(c.section, c.key, c.defaultValue);
        // Reads deliver at most 1023 characters; the recording may use a bigger buffer.
        EXPECT_EQ(value.size(), std::min<std::size_t>(oracle->ret, tesselvar::IniMaxValueLength));
        // The value ends at the first zero byte. If the recording holds none, find returns npos
        // and substr keeps everything.
        const std::string expected = oracle->shown.substr(0, oracle->shown.find('\0'));
        // A recording cut short can confirm just the beginning of the value; the rest is covered
        // by the length check above.
        if (oracle->complete)
            EXPECT_EQ(value, expected.substr(0, tesselvar::IniMaxValueLength));
        else
            EXPECT_TRUE(value.starts_with(expected)) << value.substr(0, 40);
    }
}

TEST_F(IniOracle, ListsKeysAsRecorded)
{
    for (const KeysCase& c : KeysCases) {
        SCOPED_TRACE(c.prefix);
        const auto oracle = FindOracleLine(transcript_, c.prefix);
        ASSERT_TRUE(oracle) << "line not in the transcript";
        // The filler is neither zero nor likely in a name, so a zero byte that ListKeys fails to
        // write shows up as a wrong name or a missing end.
        std::string buffer(c.bufferSize, '\xCC');
        const std::size_t ret = Open(c.file).ListKeys(c.section, buffer.data(), buffer.size());
        EXPECT_EQ(ret, oracle->ret);
        // The list always ends with its second zero byte inside the buffer.
        const auto names = tesselvar::SplitNameList(buffer.data(), buffer.size());
        if (oracle->complete) {
            EXPECT_EQ(names, Names(oracle->shown));
        } else {
            // Only the tail is recorded: it ends the listed names (before the final zero byte).
            std::string tail = oracle->shown;
            // The first loop drops what follows the last zero byte, the second drops the closing
            // zeros. What remains ends with the last character of the last name, and the
            // comparison below puts one zero back.
            while (!tail.empty() && tail.back() != '\0')
                tail.pop_back();
            while (!tail.empty() && tail.back() == '\0')
                tail.pop_back();
            // When the list is cut, ret is the buffer size minus 2, so for 8192 it is 8190. The
            // zero of the last name is then at index 8190, which is why ret + 1 bytes are taken,
            // and the final zero is at 8191, the last byte of the buffer.
            const std::string listed = buffer.substr(0, ret + 1);
            EXPECT_TRUE(listed.ends_with(tail + '\0'));
            EXPECT_EQ(buffer[ret + 1], '\0');
        }
    }
}

}  // namespace
