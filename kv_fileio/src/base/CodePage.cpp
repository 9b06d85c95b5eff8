/*
 * Converts text between an 8-bit code page and Unicode, as UTF-16 or UTF-8. Bytes below 0x80 and
 * 0xA0..0xFF stand for the code point of the same value, and bytes 0x80..0x9F go through
 * kHighControls. The encoding side writes kUnmappableChar for each character the code page lacks
 * and can report how many it wrote.
 */
#include "kv_fileio/CodePage.h"

namespace kv_gen {
namespace {

// Code points of the bytes 0x80..0x9F; the undefined five keep their C1 value.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes at most are enough because every code point passed in comes from Cp1252ToUnicode and
// is below 0x10000; for example 0x20AC gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Each character the code page lacks becomes one kUnmappableChar and adds one to the caller's
// count.
void AppendMapped(std::string& out, char32_t cp, size_t& unmappable) {
    unsigned char byte;
    if (UnicodeToCp1252(cp, byte)) {
        out += static_cast<char>(byte);
    } else {
        out += kUnmappableChar;
        ++unmappable;
    }
}

} // namespace

char32_t Cp1252ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0)
        return kHighControls[byte - 0x80];
    return byte;
}

// The same-valued ranges are checked first, and the rest are found by a linear search of the 32
// table entries, so the five kept C1 values also map back: 0x81 finds entry 1 and gives byte 0x81.
bool UnicodeToCp1252(char32_t cp, unsigned char& byte) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        byte = static_cast<unsigned char>(cp);
        return true;
    }
    for (unsigned i = 0; i < 32; ++i) {
        if (kHighControls[i] == cp) {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

// Works on UTF-16 units; a valid surrogate pair counts as one unmappable character, not two.
std::string Utf16ToCp1252(std::u16string_view text, size_t* unmappable) {
    std::string out;
    out.reserve(text.size());
    size_t bad = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            ++i; // a pair: one character beyond the code page
            out += kUnmappableChar;
            ++bad;
            continue;
        }
        AppendMapped(out, unit, bad); // a lone surrogate maps to nothing either
    }
    if (unmappable)
        *unmappable = bad;
    return out;
}

std::u16string Cp1252ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char c : text)
        out += static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8ToCp1252(std::string_view text, size_t* unmappable) {
    std::string out;
    out.reserve(text.size());
    size_t bad = 0;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        char32_t cp = lead;
        char32_t minimum = 0;
        bool valid = true;
        if (lead >= 0x80) {
            if ((lead & 0xE0) == 0xC0) {
                extra = 1, cp = lead & 0x1F, minimum = 0x80;
            } else if ((lead & 0xF0) == 0xE0) {
                extra = 2, cp = lead & 0x0F, minimum = 0x800;
            } else if ((lead & 0xF8) == 0xF0) {
                extra = 3, cp = lead & 0x07, minimum = 0x10000;
            } else {
                valid = false;
            }
        }
        // Every continuation byte must lie inside the text. With i < size the subtraction cannot
        // wrap; for example, a final E2 82 has extra 2 and only 2 bytes left, so it is invalid.
        valid = valid && extra < text.size() - i;
        for (size_t k = 1; valid && k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        // The cp < minimum test rejects overlong forms: C0 80 decodes to 0, which is below 0x80. A
        // truncated E2 82 at the end gives two '?' characters, one for each byte.
        if (!valid || cp < minimum) {
            out += kUnmappableChar; // one '?' per bad byte; resynchronise on the next
            ++bad;
            ++i;
            continue;
        }
        // A well-formed sequence beyond the code page, such as a four-byte one, gives a single '?'
        // for the whole sequence.
        AppendMapped(out, cp, bad);
        i += extra + 1;
    }
    if (unmappable)
        *unmappable = bad;
    return out;
}

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    // The reservation is only an estimate, because each byte expands to between 1 and 3 bytes of
    // UTF-8.
    out.reserve(text.size() + text.size() / 4);
    for (char c : text)
        AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

} // namespace kv_gen
