/*
 * Byte searches over std::string_view's find and rfind. Each candidate is checked by IsAcceptedAt,
 * and the search resumes one byte further until a candidate passes. Case-blind search comes from
 * upper-casing both sides with MakeUpperCp1252, and word bytes are classified by IsWordByte.
 */
#include "FindInString.h"

#include <algorithm>

namespace {

// The start and end of the text count as non-word neighbours. In "a_cat cat", "cat" at 2 is
// rejected for the '_' before it, and the one at 6 is accepted.
bool IsAcceptedAt(std::string_view h, size_t at, size_t n, bool wholeWord) {
    if (!wholeWord)
        return true;
    if (at > 0 && IsWordByte(static_cast<unsigned char>(h[at - 1])))
        return false;
    return at + n >= h.size() || !IsWordByte(static_cast<unsigned char>(h[at + n]));
}

} // namespace

// ASCII letters, digits and '_', the listed high bytes, and every byte from 0xC0 up except 0xD7
// and 0xF7.
bool IsWordByte(unsigned char b) {
    if (b == '_' || (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'))
        return true;
    switch (b) {
    case 0x83:
    case 0x8A:
    case 0x8C:
    case 0x8E:
    case 0x9A:
    case 0x9C:
    case 0x9E:
    case 0x9F:
    case 0xAA:
    case 0xB5:
    case 0xBA:
        return true;
    default:
        return b >= 0xC0 && b != 0xD7 && b != 0xF7;
    }
}

// Bytes 'a' to 'z' and 0xE0 to 0xFE, except 0xF7, move down by 0x20. Bytes 0x9A, 0x9C and 0x9E
// move down by 0x10, 0xFF becomes 0x9F, and all other bytes stay.
void MakeUpperCp1252(std::string& text) {
    for (char& c : text) {
        const auto b = static_cast<unsigned char>(c);
        unsigned char u = b;
        if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7))
            u = static_cast<unsigned char>(b - 0x20);
        else if (b == 0x9A || b == 0x9C || b == 0x9E)
            u = static_cast<unsigned char>(b - 0x10);
        else if (b == 0xFF)
            u = 0x9F;
        c = static_cast<char>(u);
    }
}

int32_t FindInStringFrom(std::string_view h, std::string_view n, bool wholeWord, int32_t from) {
    if (n.empty() || from < 0)
        return -1;
    // Resuming at at + 1 lets overlapping occurrences be tried, and a `from` past the end finds
    // nothing.
    for (size_t at = h.find(n, static_cast<size_t>(from)); at != std::string_view::npos;
         at = h.find(n, at + 1)) {
        if (IsAcceptedAt(h, at, n.size(), wholeWord))
            return static_cast<int32_t>(at);
    }
    return -1;
}

int32_t FindInString(std::string_view h, std::string_view n, bool wholeWord) {
    return FindInStringFrom(h, n, wholeWord, 0);
}

// Example: "abcabc" and "abc" with before 4 starts at 3 and finds 3. With before 3 it starts at 2,
// and rfind returns 0.
int32_t FindLastInString(std::string_view h, std::string_view n, bool wholeWord, int32_t before) {
    if (n.empty() || before <= 0 || h.size() < n.size())
        return -1;
    size_t at = std::min(static_cast<size_t>(before - 1), h.size() - n.size());
    while (true) {
        at = h.rfind(n, at);
        if (at == std::string_view::npos)
            return -1;
        if (IsAcceptedAt(h, at, n.size(), wholeWord))
            return static_cast<int32_t>(at);
        // Stopping at 0 keeps the unsigned `at` from wrapping around on the decrement.
        if (at == 0)
            return -1;
        --at;
    }
}
