/*
 * Adds helpers to the std::string-based _String. They tolerate null input, convert UTF-16 through
 * CP-1252, check indices by throwing std::out_of_range, and convert line endings between bare LF
 * and CRLF.
 */
#include "kv_fileio/String.h"

#include "kv_fileio/CodePage.h"
#include "kv_fileio/StringTable.h"

#include <cstdarg>
#include <cstdio>
#include <stdexcept>

namespace kv_gen {

_String& _String::operator=(const char* text) {
    assign(text != nullptr ? text : "");
    return *this;
}

_String& _String::operator=(const std::string& other) {
    assign(other);
    return *this;
}

_String& _String::operator=(const char16_t* utf16) {
    if (utf16 == nullptr)
        clear();
    else
        AssignUnicode(utf16);
    return *this;
}

void _String::AssignUnicode(const char16_t* utf16) {
    // Null or empty input returns early and leaves the current text as it is.
    if (utf16 == nullptr || *utf16 == 0)
        return;
    assign(Utf16ToCp1252(utf16));
}

size_t _String::CheckedIndex(long index) const {
    // A negative index throws before the unsigned conversion could turn it into a huge value.
    if (index < 0)
        throw std::out_of_range("invalid string position");
    return CheckedIndex(static_cast<unsigned long>(index));
}

size_t _String::CheckedIndex(unsigned long index) const {
    if (index >= size())
        throw std::out_of_range("invalid string position");
    return index;
}

char* _String::GetBuffer(size_t n) {
    // The size becomes n + 1, one byte past the n characters the caller may write.
    resize(n + 1);
    return data();
}

bool _String::LoadStringA(unsigned id) {
    const char* text = LibraryStringText(id);
    if (text == nullptr || *text == 0)
        return false;
    assign(text);
    return true;
}

void _String::FormatString(const char* format, ...) {
    thread_local char buffer[1024];
    va_list args;
    va_start(args, format);
    // Output longer than 1023 characters is cut short by vsnprintf, and a formatting error yields
    // an empty string.
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0)
        buffer[0] = 0;
    assign(buffer);
}

// Only the space character is trimmed; when the text is all spaces, npos erases everything.
void _String::TrimLeft() { erase(0, find_first_not_of(' ')); }

void _String::TrimRight() {
    size_t last = find_last_not_of(' ');
    erase(last == npos ? 0 : last + 1);
}

void _String::palmToPlatform() {
    std::string out;
    out.reserve(size() * 2);
    for (char c : *this) {
        // Each LF gains a CR in front of it, so "a\nb" becomes "a\r\nb"; platformToPalm removes
        // every CR.
        if (c == '\n')
            out += '\r';
        out += c;
    }
    assign(std::move(out));
}

void _String::platformToPalm() { std::erase(*this, '\r'); }

_String operator+(const _String& a, const _String& b) {
    _String result(a);
    result.append(b);
    return result;
}

_String operator+(const _String& a, char c) {
    _String result(a);
    result.push_back(c);
    return result;
}

} // namespace kv_gen
