/*
 * Turns the bytes of a settings file into UTF-8 text and back. DecodeText picks the encoding from
 * the first two bytes, and EncodeText needs that encoding and the odd byte again to rebuild the
 * file. Between the two forms each UTF-16 character passes through a 32-bit code, and pairs are
 * joined on the way in and split on the way out. Input without a UTF-16 mark is copied unchecked
 * both ways.
 */
#include "platform/TextEncoding.h"

#include <cstdint>

namespace tesselvar {

namespace {

// Half of a pair takes the three-byte branch like any other code below 0x10000: 0xD800 becomes ED
// A0 80, which NextCharacter reads back as 0xD800.
void PutUtf8(std::string& out, std::uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void PutUtf16(std::string& out, std::uint32_t unit, bool bigEndian)
{
    const auto high = static_cast<char>(unit >> 8);
    const auto low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}

// The next character of UTF-8 text at position p (moved past it); U+FFFD for a byte
// that begins no character. Encoded halves of a pair come back as they are.
std::uint32_t NextCharacter(std::string_view text, std::size_t& p)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(p);
    // The high bits of the lead byte give the length: 0xC3 shifted by 5 is 6, so two bytes. A
    // continuation byte (0x80 to 0xBF) matches no case and gives 0.
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || p + static_cast<std::size_t>(length) > text.size()) {
        ++p;
        return 0xFFFD;
    }
    // The shifted mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for
    // three, 0x07 for four.
    std::uint32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const std::uint8_t next = byte(p + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the byte that broke the sequence is read again as
            // a possible start: E2 41 gives U+FFFD and then "A".
            ++p;
            return 0xFFFD;
        }
        c = (c << 6) | (next & 0x3F);
    }
    p += static_cast<std::size_t>(length);
    return c > 0x10FFFF ? 0xFFFD : c;
}

}  // namespace

DecodedText DecodeText(std::string_view bytes)
{
    DecodedText decoded;
    const bool little = bytes.starts_with("\xFF\xFE");
    const bool big = bytes.starts_with("\xFE\xFF");
    if (!little && !big) {
        decoded.text = std::string(bytes);
        return decoded;
    }
    decoded.encoding = little ? TextEncoding::Utf16LittleEndian : TextEncoding::Utf16BigEndian;
    std::size_t end = bytes.size();
    if (end % 2 != 0) {
        decoded.oddByte = std::string(bytes.substr(end - 1));
        --end;
    }
    const auto unit = [&](std::size_t i) -> std::uint32_t {
        const auto a = static_cast<std::uint8_t>(bytes[i]);
        const auto b = static_cast<std::uint8_t>(bytes[i + 1]);
        return little ? (a | (b << 8)) : ((a << 8) | b);
    };
    decoded.text.reserve(end);
    for (std::size_t i = 2; i < end; i += 2) {
        std::uint32_t c = unit(i);
        // A high half at the very end has no unit after it to read, so it is stored alone.
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < end) {
            const std::uint32_t next = unit(i + 2);
            if (next >= 0xDC00 && next < 0xE000) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
                i += 2;
            }
        }
        PutUtf8(decoded.text, c);
    }
    return decoded;
}

std::string EncodeText(std::string_view text, TextEncoding encoding, std::string_view oddByte)
{
    if (encoding == TextEncoding::Bytes)
        return std::string(text);
    const bool big = encoding == TextEncoding::Utf16BigEndian;
    std::string out;
    // No UTF-8 byte yields more than one 16-bit unit, so twice the text plus the mark is enough.
    out.reserve(2 * text.size() + 2 + oddByte.size());
    PutUtf16(out, 0xFEFF, big);
    for (std::size_t p = 0; p < text.size();) {
        const std::uint32_t c = NextCharacter(text, p);
        if (c >= 0x10000) {
            PutUtf16(out, 0xD800 + ((c - 0x10000) >> 10), big);
            PutUtf16(out, 0xDC00 + ((c - 0x10000) & 0x3FF), big);
        } else {
            PutUtf16(out, c, big);
        }
    }
    out += oddByte;
    return out;
}

}  // namespace tesselvar
