// The encodings a settings file may come in: single bytes (the text as it is, UTF-8
// here), or UTF-16 marked by a byte-order mark, as Windows' own profile functions read
// it (Notepad's "Unicode" is little-endian). The text is worked on as UTF-8 and stored
// back in the encoding it came in.
#pragma once

#include <string>
#include <string_view>

namespace tesselvar {

enum class TextEncoding { Bytes, Utf16LittleEndian, Utf16BigEndian };

struct DecodedText {
    std::string text;  // UTF-8; without the UTF-16 byte-order mark
    TextEncoding encoding = TextEncoding::Bytes;
    std::string oddByte;  // a UTF-16 file's last byte when its length is odd, kept as it was
};

// The text of a file's bytes. UTF-16 halves of a pair that stand alone are kept (in the
// generalised UTF-8 that encodes them one by one), so that they are stored back unchanged.
DecodedText DecodeText(std::string_view bytes);

// The bytes that store text (UTF-8) in that encoding, byte-order mark first for UTF-16,
// then oddByte. A byte that is not UTF-8 is stored as U+FFFD.
std::string EncodeText(std::string_view text, TextEncoding encoding, std::string_view oddByte = {});

}  // namespace tesselvar
