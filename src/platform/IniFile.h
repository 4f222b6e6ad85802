// A Windows INI file held in memory: key listings, value reads and value
// writes with the Windows profile-function rules. Writes change the text in
// memory; Save() stores the whole file once, by replacing it. A file that begins
// with a UTF-16 byte-order mark is read as UTF-16, as Windows reads it, worked on
// as UTF-8 and stored back as UTF-16 (platform/TextEncoding.h).
#pragma once

#include "platform/AsciiCase.h"
#include "platform/TextEncoding.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tesselvar {

inline constexpr std::size_t IniListingBufferSize = 8192;  // the key-listing buffer
inline constexpr std::size_t IniMaxValueLength = 1023;     // longest value a read delivers

class IniFile {
public:
    // Reads the file. A missing or unreadable file reads as empty; ReadError() tells them apart.
    // A file of more than CurrentLimits().settingsFileBytes is refused, before it is read, with an Error that
    // names it and its length.
    explicit IniFile(std::string fileName);
    // Works on the given text; Save() stores it under fileName.
    IniFile(std::string fileName, std::string_view text);

    const std::string& FileName() const { return fileName_; }

    // The file-error number met reading a file that is there but could not be read
    // (a folder, no read permission, a failed read); 0 when it was read or is missing.
    int ReadError() const { return readError_; }

    // Lists the names of the keys of a section, in line order, into buffer:
    // each name followed by a zero byte, then one more zero byte. Names fill at
    // most size - 1 bytes: the name that crosses the limit is cut to what fits,
    // a name of which no character fits ends the list. Returns the number of
    // bytes written before the final zero byte (size - 2 when the list was cut).
    std::size_t ListKeys(std::string_view section, char* buffer, std::size_t size) const;

    // The names of every key line of a section, in line order, whole (no listing limit).
    std::vector<std::string> KeyNames(std::string_view section) const;

    // True when a line holds a CR that does not end it: lines ended by CR alone read
    // as one line.
    bool HasLoneCarriageReturns() const;

    // The value of a key, without enclosing quotes and cut to IniMaxValueLength;
    // defaultValue (trailing blanks removed) when the section or key is missing.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue = {}) const;

    // True when the section holds a line for the key, whatever its value.
    bool HasKey(std::string_view section, std::string_view key) const;

    // Sets a key to a value, in memory. Adds a missing key after the last key of
    // its section and a missing section at the end of the text, with the line end
    // the text uses (its first line's; CR LF in an empty text). A write that leaves
    // the line as it was changes nothing.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);

    // Removes every line of the key from the section. Other lines keep their bytes.
    void DeleteKey(std::string_view section, std::string_view key);

    // Removes every section of the name: its header and its key lines. Comments, blank
    // lines and other lines within it stay, where they stood.
    void DeleteSection(std::string_view section);

    // Gives a key of a section another name: its first line keeps every other byte.
    void RenameKey(std::string_view section, std::string_view key, std::string_view newKey);

    // Gives every section of the name another name: their header lines keep their line ends.
    void RenameSection(std::string_view section, std::string_view newSection);

    // True once WriteString has changed the text since loading or the last Save().
    bool Modified() const { return modified_; }

    // Stores the text when it was modified. Raises Error("Unable to write to
    // <full path>") when the file cannot be stored; the old file stays intact.
    // stillCurrent, when given, is asked once the new text is on the disk, right
    // before it replaces the file: false leaves the file as it is, and Save() false.
    bool Save(const std::function<bool()>& stillCurrent = {});

    // The whole text, as Save() would store it (in the file's own encoding).
    std::string Text() const;

    // The encoding the text came in and is stored in.
    TextEncoding Encoding() const { return encoding_; }

private:
    // Trimmed names as written -> line or section number; looked up without regard to letter case.
    using NameIndex = std::unordered_map<std::string, std::size_t, AsciiNoCaseHash, AsciiNoCaseEqual>;
    struct Line {
        std::string text;  // the line with its line ending
    };
    struct Section {
        std::string name;             // trimmed, as written
        std::vector<Line> lines;      // header line first
        NameIndex keys;               // key name -> first line
        std::size_t lastKeyLine = 0;  // the header when the section has no key
    };

    void Load(std::string_view bytes);  // decodes, then parses
    void Parse(std::string_view text);
    std::string Utf8Text() const;
    void Reparse();  // indexes again after lines were removed
    const Section* FindSection(std::string_view name) const;
    Section* FindSection(std::string_view name);

    std::string fileName_;
    std::vector<Line> preamble_;  // lines before the first section header
    std::vector<Section> sections_;
    NameIndex sectionIndex_;  // section name -> first
    bool modified_ = false;
    std::string newLine_ = "\r\n";  // the line end added lines take
    int readError_ = 0;             // the file exists but could not be read
    TextEncoding encoding_ = TextEncoding::Bytes;
    std::string oddByte_;  // a UTF-16 file's odd last byte
};

// Splits a key listing into its names, up to the first empty name.
std::vector<std::string> SplitNameList(const char* buffer, std::size_t size);

}  // namespace tesselvar
