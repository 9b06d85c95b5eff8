#pragma once

#include "kv_fileio/String.h"

#include <cstdint>

namespace kv_gen {

// A 32-bit time value (seconds since 1970-01-01 UTC).
struct TTime {
    int32_t time = 0;
};

// A typed value. Text and binary blocks are owned copies.
class KV_FILEIO_API CDBVariant {
public:
    // Type codes; the size of each held value is in the comment.
    enum Type : uint16_t {
        kEmpty = 0,  // 0
        kShort = 1,  // 2
        kUShort = 2, // 2
        kLong = 3,   // 4
        kULong = 4,  // 4
        kDouble = 5, // 8
        kBool = 6,   // 1
        kString = 7, // 4 (counted as a 32-bit pointer)
        kBinary = 8, // the block's length
        kChar = 9,   // 1
        kUChar = 10, // 1
        kTime = 11,  // 4
    };

    CDBVariant() = default;
    CDBVariant(int16_t v);
    CDBVariant(uint16_t v);
    CDBVariant(int32_t v);
    CDBVariant(uint32_t v);
    CDBVariant(double v);
    CDBVariant(bool v);
    CDBVariant(const _String& v);
    CDBVariant(const char* v) : CDBVariant(_String(v)) {}
    CDBVariant(char v);
    CDBVariant(unsigned char v);
    CDBVariant(TTime v);
    CDBVariant(const CDBVariant& other);
    ~CDBVariant();

    CDBVariant& operator=(const _String& v);
    CDBVariant& operator=(TTime v);
    // A deep copy.
    CDBVariant& operator=(const CDBVariant& other);

    // Holds `size` bytes of `block`: a copy when `copy`, otherwise the block
    // itself, which must come from MemoryAlloc and becomes the variant's.
    // Throws "Out of memory" when the copy cannot be made.
    void AttachBinaryObj(unsigned char* block, uint32_t size, bool copy);

    // Each gives the held value when the variant holds that type, otherwise
    // zero (false, empty text, no block).
    operator int16_t() const;
    operator uint16_t() const;
    operator int32_t() const;
    operator uint32_t() const;
    operator double() const;
    operator bool() const;
    operator _String() const;
    operator const unsigned char*() const;
    operator char() const;
    operator unsigned char() const;
    operator TTime() const;

    uint16_t GetType() const { return m_type; }
    uint32_t GetSize() const { return m_size; }
    bool IsEmpty() const { return m_type == kEmpty; }
    // Releases what it owns and becomes empty.
    void SetEmpty();
    // "short %d", "String %s", "Binary size = %ld" and so on by type; empty
    // text for an empty variant.
    _String ConvertToString() const;

private:
    union Value {
        int16_t s;
        uint16_t us;
        int32_t l;
        uint32_t ul;
        double d;
        bool b;
        _String* str;
        unsigned char* bin;
        char c;
        unsigned char uc;
        int32_t t;
    };
    void Set(Type type, uint32_t size) {
        m_type = type;
        m_size = size;
    }

    Value m_value{};
    uint32_t m_size = 0;
    uint16_t m_type = kEmpty;
};

} // namespace kv_gen
