/*
 * Holds a settings file as its original lines, endings included, so that an edit touches only the
 * lines it concerns. Loading decodes the bytes, and Parse sorts the lines into a preamble and
 * sections while indexing where each section and key first occurs. Lookups use those indexes and
 * parse the found line afresh. WriteString keeps the indexes right by itself, whereas deleting and
 * renaming change the lines and then call Reparse. Save does nothing unless modified_ is set, and
 * refuses when the file could not be read at the start.
 */
#include "platform/IniFile.h"

#include "platform/AsciiCase.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Limits.h"
#include "platform/SystemCauses.h"
#include "platform/TextEncoding.h"
#include "platform/Utf8Path.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>

namespace tesselvar {

namespace {

// The line feed is left out because it ends a line; the carriage return is in, so a stray one at
// the edge of a name or value is trimmed.
constexpr std::string_view Blanks = " \t\r\v\f";
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(Blanks);
    // The empty view returned here has a null data pointer, which callers that copy bytes must
    // allow for.
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(Blanks);
    return text.substr(first, last - first + 1);
}

// The line without its line ending.
std::string_view Content(std::string_view line)
{
    // The order matters: "a=1\r\n" loses first the line feed and then one carriage return. A last
    // line ending in a bare carriage return loses that too.
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

bool HasLineEnding(std::string_view line) { return !line.empty() && line.back() == '\n'; }

enum class LineKind { Other, Section, Key };

// The views point into the parsed line, so they are valid only while that line's text is neither
// changed nor moved.
struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;   // trimmed section or key name
    std::string_view value;  // trimmed value of a key
};

ParsedLine ParseLine(std::string_view line)
{
    const std::string_view content = Content(line);
    // A line of blanks makes the search return npos; min turns that into the line's length and so
    // into an empty text.
    const std::string_view text = content.substr(std::min(content.find_first_not_of(Blanks), content.size()));
    ParsedLine parsed;
    // A semicolon starts a comment only as the first non-blank character; later in a line it
    // belongs to the value.
    if (text.empty() || text.front() == ';')
        return parsed;
    if (text.front() == '[') {
        // A "[" line without "]" is neither a section nor a key.
        const auto close = text.rfind(']');
        if (close != std::string_view::npos) {
            parsed.kind = LineKind::Section;
            parsed.name = Trim(text.substr(1, close - 1));
        }
        return parsed;
    }
    // The first "=" divides the line: "a = b=c" has the name "a" and the value "b=c". A line
    // starting with "=" is a key with an empty name.
    const auto equals = text.find('=');
    if (equals == std::string_view::npos)
        return parsed;
    parsed.kind = LineKind::Key;
    parsed.name = Trim(text.substr(0, equals));
    parsed.value = Trim(text.substr(equals + 1));
    return parsed;
}

// A value as a read delivers it: one enclosing pair of equal quotes removed, then cut.
std::string Delivered(std::string_view value)
{
    // The size test keeps a single quote character from serving as both ends. The cut comes
    // afterwards, so the quotes do not count towards the length.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value.substr(0, IniMaxValueLength));
}

std::string FullPath(const std::string& fileName)
{
    std::error_code ec;
    const std::filesystem::path path = PathFromUtf8(fileName);
    // The path is wanted for messages, so when it cannot be made absolute the name is used as
    // given rather than raising another error.
    if (path.is_absolute())
        return fileName;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    if (ec)
        return fileName;
    return Utf8FromPath(full);
}

}  // namespace

IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName))
{
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ReadWholeFile(fileName_, CurrentLimits().settingsFileBytes);
    } catch (const FileTooLarge& e) {
        const std::uint64_t limit = CurrentLimits().settingsFileBytes;
        // The shift divides by 1048576, so a limit of 4194304 bytes is shown as 4 MB.
        throw Error("The settings file " + FullPath(fileName_) + " is " + std::to_string(e.Size()) +
                    " bytes long; settings files of more than " + std::to_string(limit) + " bytes (" +
                    std::to_string(limit >> 20) + " MB) are not read");
    } catch (const InOutError& error) {
        // A missing file is not recorded as a read error, because that would make Save refuse to
        // create it.
        if (error.Code() != ErrorCode::FileNotFound)
            readError_ = error.Code();
        return;
    } catch (const Error&) {
        // Other failures have no file-error number, so one is chosen here; what counts for Save is
        // that it is not 0.
        readError_ = ErrorCode::AccessDenied;
        return;
    }
    // The view is good only during this call; Parse copies the lines out before bytes is
    // destroyed.
    Load(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

IniFile::IniFile(std::string fileName, std::string_view text) : fileName_(std::move(fileName)) { Load(text); }

void IniFile::Load(std::string_view bytes)
{
    DecodedText decoded = DecodeText(bytes);
    // Encoding and odd byte are kept for Text(), which encodes the lines back with them.
    encoding_ = decoded.encoding;
    oddByte_ = std::move(decoded.oddByte);
    Parse(decoded.text);
}

void IniFile::Parse(std::string_view text)
{
    const std::size_t firstEnd = text.find('\n');
    // The first line's ending decides what added lines will end with; a text without any line feed
    // leaves newLine_ unchanged.
    if (firstEnd != std::string_view::npos && (firstEnd == 0 || text[firstEnd - 1] != '\r'))
        newLine_ = "\n";
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        // The line feed stays part of its line, and only the last line can be without one. Joining
        // the lines therefore gives the text back.
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        std::string_view line = text.substr(start, next - start);
        std::string_view parsedPart = line;
        // The mark is hidden from ParseLine only, so a first line "[x]" is recognised while the
        // stored line still holds the mark.
        if (start == 0 && parsedPart.starts_with(ByteOrderMark))
            parsedPart.remove_prefix(ByteOrderMark.size());
        const ParsedLine parsed = ParseLine(parsedPart);
        if (parsed.kind == LineKind::Section) {
            // try_emplace keeps an existing entry, so among sections of one name the first is
            // found; later ones are still stored so that their lines survive.
            sectionIndex_.try_emplace(std::string(parsed.name), sections_.size());
            sections_.push_back(Section{std::string(parsed.name), {}, {}, 0});
        }
        std::vector<Line>& lines = sections_.empty() ? preamble_ : sections_.back().lines;
        if (parsed.kind == LineKind::Key && !sections_.empty()) {
            Section& section = sections_.back();
            // The index is that of the line about to be added. A repeated key keeps its first line
            // for reading, while lastKeyLine moves on to the latest. Keys above the first section
            // are stored but not indexed.
            section.keys.try_emplace(std::string(parsed.name), lines.size());
            section.lastKeyLine = lines.size();
        }
        lines.push_back(Line{std::string(line)});
        start = next;
    }
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const
{
    const auto found = sectionIndex_.find(Trim(name));
    return found == sectionIndex_.end() ? nullptr : &sections_[found->second];
}

IniFile::Section* IniFile::FindSection(std::string_view name)
{
    // as_const selects the const overload; without it this function would call itself endlessly.
    return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

std::size_t IniFile::ListKeys(std::string_view sectionName, char* buffer, std::size_t size) const
{
    if (size == 0)
        return 0;
    // One byte is held back for the zero that ends the list. With size 8 and the keys "ab" and
    // "cdefg", limit is 7 and "ab" takes 3, leaving a room of 4. That holds "cde" and its zero,
    // buffer[7] gets the closing zero, and the result is 6.
    const std::size_t limit = size - 1;  // room for the names and their zero bytes
    std::size_t used = 0;
    bool cut = false;
    if (const Section* section = FindSection(sectionName)) {
        for (std::size_t i = 1; i < section->lines.size() && !cut; ++i) {
            const ParsedLine parsed = ParseLine(section->lines[i].text);
            if (parsed.kind != LineKind::Key)
                continue;
            const std::string_view name = parsed.name;
            if (used + name.size() + 1 <= limit) {
                if (!name.empty())  // an empty name may have no storage at all
                    std::memcpy(buffer + used, name.data(), name.size());
                used += name.size();
                buffer[used++] = '\0';
                continue;
            }
            cut = true;
            const std::size_t room = limit - used;
            // With room for a single byte no character would fit beside the zero, so the name is
            // dropped altogether.
            if (room >= 2) {
                std::memcpy(buffer + used, name.data(), room - 1);
                used = limit;
                buffer[used - 1] = '\0';
            }
        }
    }
    buffer[used] = '\0';
    // size - 2 tells the caller that the list was cut. A buffer of one byte holds only the closing
    // zero and gives 0.
    if (cut)
        return size >= 2 ? size - 2 : 0;
    return used;
}

std::vector<std::string> IniFile::KeyNames(std::string_view sectionName) const
{
    std::vector<std::string> names;
    // Names come in line order with repeats included, but only from the first section of that
    // name.
    if (const Section* section = FindSection(sectionName))
        for (std::size_t i = 1; i < section->lines.size(); ++i) {
            const ParsedLine parsed = ParseLine(section->lines[i].text);
            if (parsed.kind == LineKind::Key)
                names.emplace_back(parsed.name);
        }
    return names;
}

bool IniFile::HasLoneCarriageReturns() const
{
    // Content has already taken off the proper ending, so a carriage return still found lies
    // inside the line, as in "a=1\rb=2\r\n".
    const auto lone = [](const Line& line) { return Content(line.text).find('\r') != std::string_view::npos; };
    if (std::any_of(preamble_.begin(), preamble_.end(), lone))
        return true;
    return std::any_of(sections_.begin(), sections_.end(), [&](const Section& section) {
        return std::any_of(section.lines.begin(), section.lines.end(), lone);
    });
}

std::string IniFile::ReadString(std::string_view sectionName, std::string_view key, std::string_view defaultValue) const
{
    if (const Section* section = FindSection(sectionName)) {
        const auto found = section->keys.find(Trim(key));
        // A key that is present with an empty value gives an empty string, not the default.
        if (found != section->keys.end())
            return Delivered(ParseLine(section->lines[found->second].text).value);
    }
    // The default loses its trailing spaces, though not tabs, and then passes through the same
    // unquoting and cutting as a stored value. A default of spaces alone becomes empty.
    const auto last = defaultValue.find_last_not_of(' ');
    return Delivered(defaultValue.substr(0, last == std::string_view::npos ? 0 : last + 1));
}

bool IniFile::HasKey(std::string_view sectionName, std::string_view key) const
{
    const Section* section = FindSection(sectionName);
    return section && section->keys.contains(Trim(key));
}

void IniFile::WriteString(std::string_view sectionName, std::string_view key, std::string_view value)
{
    Section* section = FindSection(sectionName);
    if (!section) {
        // A new section goes at the end; a last line without a line ending gets one first.
        std::vector<Line>& lastLines = sections_.empty() ? preamble_ : sections_.back().lines;
        if (!lastLines.empty() && !HasLineEnding(lastLines.back().text))
            lastLines.back().text += newLine_;
        modified_ = true;
        // The index is taken before the push_back below, so it is the position the new section
        // gets. Its lastKeyLine of 0 points at the header, and the key therefore lands right
        // beneath it.
        sectionIndex_.try_emplace(std::string(Trim(sectionName)), sections_.size());
        Section added{std::string(Trim(sectionName)), {}, {}, 0};
        added.lines.push_back(Line{"[" + std::string(sectionName) + "]" + newLine_});
        sections_.push_back(std::move(added));
        section = &sections_.back();
    }

    const auto found = section->keys.find(Trim(key));
    if (found != section->keys.end()) {
        // The line keeps everything up to its value (the blanks after "=" included) and its line ending.
        std::string& text = section->lines[found->second].text;
        const std::string_view content = Content(text);
        // For "a = 1  " the value starts at 4, and writing "2" replaces the 3 characters from
        // there, giving "a = 2" with the trailing blanks gone. Where nothing follows the "=", min
        // puts the start at the end of the content.
        const std::size_t valueStart =
            std::min(content.find_first_not_of(" \t", content.find('=') + 1), content.size());
        // Writing the value that is already there leaves modified_ alone, so Save need not rewrite
        // the file for it.
        if (content.substr(valueStart) != value) {
            text.replace(valueStart, content.size() - valueStart, value);
            modified_ = true;
        }
        return;
    }

    modified_ = true;
    // The new key follows the last key, ahead of any blank lines or comments that close the
    // section. This reference must not be used after the insert below, which may move the lines.
    std::string& after = section->lines[section->lastKeyLine].text;
    if (!HasLineEnding(after))
        after += newLine_;
    const std::size_t position = section->lastKeyLine + 1;
    section->lines.insert(section->lines.begin() + static_cast<std::ptrdiff_t>(position),
                          Line{std::string(key) + "=" + std::string(value) + newLine_});
    // Indexed keys all lie at or before the old lastKeyLine, so the insert shifts none of them and
    // no Reparse is needed.
    section->keys.emplace(std::string(Trim(key)), position);
    section->lastKeyLine = position;
}

void IniFile::DeleteKey(std::string_view sectionName, std::string_view key)
{
    const std::string_view wantedKey = Trim(key);
    const std::string_view wanted = Trim(sectionName);
    bool removed = false;
    // Goes through sections_ itself because the index knows only the first section of a name, and
    // one further down may hold the key as well.
    for (Section& section : sections_) {
        if (!AsciiEqualNoCase(section.name, wanted))
            continue;
        std::erase_if(section.lines, [&, header = true](const Line& line) mutable {
            const bool first = std::exchange(header, false);
            const ParsedLine parsed = ParseLine(line.text);
            const bool match = !first && parsed.kind == LineKind::Key && AsciiEqualNoCase(parsed.name, wantedKey);
            removed = removed || match;
            return match;
        });
    }
    // Erased lines shift the ones behind them, so the stored key positions are stale until Reparse
    // rebuilds them.
    if (removed)
        Reparse();
}

void IniFile::DeleteSection(std::string_view sectionName)
{
    const std::string_view wanted = Trim(sectionName);
    bool removed = false;
    for (Section& section : sections_) {
        if (!AsciiEqualNoCase(section.name, wanted))
            continue;
        removed = true;
        std::erase_if(section.lines, [header = true](const Line& line) mutable {
            return std::exchange(header, false) || ParseLine(line.text).kind == LineKind::Key;
        });
    }
    // With its header gone, what remains of the section is joined by Reparse to the section before
    // it, or to the preamble if there is none.
    if (removed)
        Reparse();
}

void IniFile::RenameKey(std::string_view sectionName, std::string_view key, std::string_view newKey)
{
    Section* section = FindSection(sectionName);
    if (!section)
        return;
    const auto found = section->keys.find(Trim(key));
    if (found == section->keys.end())
        return;
    std::string& text = section->lines[found->second].text;
    // The name starts at the first non-blank character, so "  a = 1" renamed to "bc" becomes "  bc
    // = 1" with its spacing kept. Only the first key of that name is renamed.
    const std::size_t start = text.find_first_not_of(Blanks);
    const std::string_view name = ParseLine(text).name;
    text.replace(start, name.size(), newKey);
    Reparse();
}

void IniFile::RenameSection(std::string_view sectionName, std::string_view newSection)
{
    const std::string_view wanted = Trim(sectionName);
    bool renamed = false;
    for (Section& section : sections_) {
        if (!AsciiEqualNoCase(section.name, wanted))
            continue;
        std::string& header = section.lines.front().text;
        // The part of the old header beyond its content is its line ending, which is carried over:
        // "[old]\r\n" has 5 characters of content and keeps "\r\n".
        header = "[" + std::string(newSection) + "]" + header.substr(Content(header).size());
        renamed = true;
    }
    if (renamed)
        Reparse();
}

void IniFile::Reparse()
{
    // The text has to be gathered before the lines are cleared, since they are the only copy.
    const std::string text = Utf8Text();
    const std::string newLine = newLine_;
    preamble_.clear();
    sections_.clear();
    sectionIndex_.clear();
    Parse(text);
    // Parse may switch newLine_ if the first line is now a different one, so the earlier choice is
    // put back.
    newLine_ = newLine;
    modified_ = true;
}

std::string IniFile::Text() const { return EncodeText(Utf8Text(), encoding_, oddByte_); }

std::string IniFile::Utf8Text() const
{
    // The length is added up first so that the text is allocated once, however many lines there
    // are.
    std::size_t total = 0;
    for (const Line& line : preamble_)
        total += line.text.size();
    for (const Section& section : sections_)
        for (const Line& line : section.lines)
            total += line.text.size();
    std::string text;
    text.reserve(total);
    for (const Line& line : preamble_)
        text += line.text;
    for (const Section& section : sections_)
        for (const Line& line : section.lines)
            text += line.text;
    return text;
}

bool IniFile::Save(const std::function<bool()>& stillCurrent)
{
    // Tested before the read error, so saving an unchanged object succeeds even if its file could
    // not be read.
    if (!modified_)
        return true;
    if (readError_ != 0) {
        std::error_code ec;
        throw Error(Messages::UnableToWrite(FullPath(fileName_)),
                    std::filesystem::is_directory(PathFromUtf8(fileName_), ec)
                        ? FolderCause
                        : "the file cannot be read (" + InOutErrorMessage(readError_) +
                              "), and writing it would lose what it holds");
    }
    const std::string text = Text();
    ReplacingFileWriter writer(fileName_);
    // The check has to be in place before Commit, where the replacing happens.
    if (stillCurrent)
        writer.CheckBeforeReplacing(stillCurrent);
    // The steps stop at the first that fails, so nothing is written to a file that did not open.
    if (!writer.Open() || !writer.Write(text.data(), text.size()) || !writer.Commit()) {
        // Being overtaken is reported by false rather than an error, and modified_ stays set, so
        // the changes still count as unsaved.
        if (writer.Overtaken())
            return false;
        throw Error(Messages::UnableToWrite(FullPath(fileName_)), SystemCause(writer.SystemError()));
    }
    modified_ = false;
    return true;
}

std::vector<std::string> SplitNameList(const char* buffer, std::size_t size)
{
    std::vector<std::string> names;
    std::size_t position = 0;
    while (position < size) {
        const void* zero = std::memchr(buffer + position, '\0', size - position);
        const std::size_t end = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - buffer) : size;
        // An empty name marks the end of the list: "a\0bc\0\0" gives "a" and "bc" and stops at
        // position 5. A last name without its zero runs to the end of the buffer.
        if (end == position)
            break;
        names.emplace_back(buffer + position, end - position);
        position = end + 1;
    }
    return names;
}

}  // namespace tesselvar
