#pragma once

#include "kv_fileio/Export.h"

#include <string>

namespace kv_gen {

// The library's 8-bit string in the fixed code page (Windows-1252); a standard
// string with the operations every exported interface relies on. It may hold
// embedded NUL bytes.
class KV_FILEIO_API _String : public std::string {
public:
    _String() = default;
    _String(const char* text) : std::string(text != nullptr ? text : "") {}
    _String(const char* data, size_t length) : std::string(data, length) {}
    _String(const std::string& other) : std::string(other) {}
    _String(std::string&& other) : std::string(std::move(other)) {}
    explicit _String(const char16_t* utf16) { AssignUnicode(utf16); }

    _String& operator=(const char* text);
    _String& operator=(const std::string& other);
    // Assigning a null UTF-16 pointer empties the string; otherwise as AssignUnicode.
    _String& operator=(const char16_t* utf16);

    // Converts UTF-16 to the code page. Null or empty input leaves the string as
    // it is. A character the code page cannot hold becomes '?'.
    void AssignUnicode(const char16_t* utf16);
    void AssignUnicode(const unsigned short* utf16) {
        AssignUnicode(reinterpret_cast<const char16_t*>(utf16));
    }

    operator const char*() const { return c_str(); }

    // Checked access: an index not below the length throws std::out_of_range.
    char operator[](long index) const { return at(CheckedIndex(index)); }
    char& operator[](long index) { return at(CheckedIndex(index)); }
    char operator[](unsigned long index) const { return at(CheckedIndex(index)); }
    char& operator[](unsigned long index) { return at(CheckedIndex(index)); }
    char operator[](int index) const { return (*this)[static_cast<long>(index)]; }
    char& operator[](int index) { return (*this)[static_cast<long>(index)]; }
    char operator[](unsigned index) const { return (*this)[static_cast<unsigned long>(index)]; }
    char& operator[](unsigned index) { return (*this)[static_cast<unsigned long>(index)]; }

    // Resizes to exactly n+1 characters (new ones NUL) and returns them for
    // writing. There is no release step: the length stays n+1.
    char* GetBuffer(size_t n);

    // Replaces the contents with a library string-table entry; false (string
    // unchanged) when the entry is missing or empty.
    bool LoadStringA(unsigned id);

    // printf-style. The result is cut to 1023 characters (a 1024-byte
    // buffer); each thread formats in its own buffer.
    void FormatString(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Remove leading / trailing ' ' only (not tabs or line ends).
    void TrimLeft();
    void TrimRight();

    // Handheld (LF) -> desktop (CR LF): every LF becomes CR LF.
    void palmToPlatform();
    // Desktop -> handheld: every CR is removed.
    void platformToPalm();

private:
    size_t CheckedIndex(long index) const;
    size_t CheckedIndex(unsigned long index) const;
};

KV_FILEIO_API _String operator+(const _String& a, const _String& b);
KV_FILEIO_API _String operator+(const _String& a, char c);
inline bool operator==(const _String& a, const _String& b) {
    return static_cast<const std::string&>(a) == static_cast<const std::string&>(b);
}
inline bool operator==(const _String& a, const char* b) { return a == _String(b); }
inline bool operator!=(const _String& a, const _String& b) { return !(a == b); }
inline bool operator!=(const _String& a, const char* b) { return !(a == b); }

} // namespace kv_gen
