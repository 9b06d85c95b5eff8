/*
 * Holds one value of several scalar kinds, an owned string or an owned binary block, with a type
 * tag and a byte size that Set records together. Scalar constructors store the raw value and tag
 * it, while the string, time and copy constructors go through the matching assignment operators.
 * Every assignment releases the old owned payload through SetEmpty before installing the new one,
 * and the destructor does the same. Each conversion operator returns the stored value only when
 * the tag matches and a zero or empty value otherwise. ConvertToString renders a "kind value"
 * description.
 */
#include "kv_fileio/DBVariant.h"

#include "kv_fileio/Exception.h"
#include "kv_fileio/LibraryErrors.h"
#include "kv_fileio/Memory.h"
#include "kv_fileio/StringTable.h"

#include <cstring>

namespace kv_gen {

CDBVariant::CDBVariant(int16_t v) {
    m_value.s = v;
    // The recorded size is the payload width in bytes: 2 for the 16-bit kinds, 4 for the 32-bit
    // kinds, 8 for double and 1 for bool and the char kinds.
    Set(kShort, 2);
}
CDBVariant::CDBVariant(uint16_t v) {
    m_value.us = v;
    Set(kUShort, 2);
}
CDBVariant::CDBVariant(int32_t v) {
    m_value.l = v;
    Set(kLong, 4);
}
CDBVariant::CDBVariant(uint32_t v) {
    m_value.ul = v;
    Set(kULong, 4);
}
CDBVariant::CDBVariant(double v) {
    m_value.d = v;
    Set(kDouble, 8);
}
CDBVariant::CDBVariant(bool v) {
    m_value.b = v;
    Set(kBool, 1);
}
CDBVariant::CDBVariant(const _String& v) {
    *this = v;
}
CDBVariant::CDBVariant(char v) {
    m_value.c = v;
    Set(kChar, 1);
}
CDBVariant::CDBVariant(unsigned char v) {
    m_value.uc = v;
    Set(kUChar, 1);
}
CDBVariant::CDBVariant(TTime v) {
    *this = v;
}
CDBVariant::CDBVariant(const CDBVariant& other) {
    *this = other;
}
CDBVariant::~CDBVariant() {
    SetEmpty();
}

void CDBVariant::SetEmpty() {
    // Only the string and binary kinds own memory. A string is freed with delete and a binary
    // block with MemoryFree, the allocator AttachBinaryObj uses when it copies.
    if (m_type == kString)
        delete m_value.str;
    else if (m_type == kBinary)
        MemoryFree(m_value.bin);
    m_value = Value{};
    Set(kEmpty, 0);
}

CDBVariant& CDBVariant::operator=(const _String& v) {
    // The copy is made before SetEmpty so that a throwing allocation leaves the old value in
    // place, and so that v may be the very string this variant holds.
    auto* copy = new _String(v);
    SetEmpty();
    m_value.str = copy;
    // A string records size 4 whatever the length of its text.
    Set(kString, 4);
    return *this;
}

CDBVariant& CDBVariant::operator=(TTime v) {
    SetEmpty();
    m_value.t = v.time;
    Set(kTime, 4);
    return *this;
}

CDBVariant& CDBVariant::operator=(const CDBVariant& other) {
    // Without this check, SetEmpty would free a string or block before it was copied from itself.
    if (this == &other)
        return *this;
    // Strings and binary blocks get their own deep copy; every other kind copies the union and the
    // size as they are.
    if (other.m_type == kString) {
        *this = *other.m_value.str;
    } else if (other.m_type == kBinary) {
        // With copy set to true, this variant holds its own block and never shares the other's.
        AttachBinaryObj(other.m_value.bin, other.m_size, true);
    } else {
        SetEmpty();
        m_value = other.m_value;
        Set(static_cast<Type>(other.m_type), other.m_size);
    }
    return *this;
}

// With copy false, the caller's block is taken over as it is and is later freed with MemoryFree.
// With copy true, size bytes are duplicated, and size 0 stores a null block. The allocation comes
// before SetEmpty, so running out of memory keeps the old value.
void CDBVariant::AttachBinaryObj(unsigned char* block, uint32_t size, bool copy) {
    unsigned char* held = block;
    if (copy) {
        held = nullptr;
        if (size > 0) {
            held = static_cast<unsigned char*>(MemoryAlloc(size));
            if (held == nullptr)
                ThrowOutOfMemory();
            std::memcpy(held, block, size);
        }
    }
    SetEmpty();
    m_value.bin = held;
    Set(kBinary, size);
}

// There is no conversion between kinds: a kLong holding 5 read as int16_t gives 0.
CDBVariant::operator int16_t() const {
    return m_type == kShort ? m_value.s : 0;
}
CDBVariant::operator uint16_t() const {
    return m_type == kUShort ? m_value.us : 0;
}
CDBVariant::operator int32_t() const {
    return m_type == kLong ? m_value.l : 0;
}
CDBVariant::operator uint32_t() const {
    return m_type == kULong ? m_value.ul : 0;
}
CDBVariant::operator double() const {
    return m_type == kDouble ? m_value.d : 0.0;
}
CDBVariant::operator bool() const {
    // This is true only for a kBool that holds true; any other kind reads as false.
    return m_type == kBool && m_value.b;
}
CDBVariant::operator _String() const {
    return m_type == kString ? *m_value.str : _String();
}
CDBVariant::operator const unsigned char*() const {
    // The pointer still belongs to the variant and dies with its next assignment or destruction.
    return m_type == kBinary ? m_value.bin : nullptr;
}
CDBVariant::operator char() const {
    return m_type == kChar ? m_value.c : '\0';
}
CDBVariant::operator unsigned char() const {
    return m_type == kUChar ? m_value.uc : 0;
}
CDBVariant::operator TTime() const {
    return TTime{m_type == kTime ? m_value.t : 0};
}

// kEmpty and any unknown tag fall to the default case and leave the text as default-constructed.
_String CDBVariant::ConvertToString() const {
    _String text;
    switch (m_type) {
    case kShort:
        text.FormatString("short %d", m_value.s);
        break;
    case kUShort:
        text.FormatString("unsigned short %d", m_value.us);
        break;
    case kLong:
        text.FormatString("long %ld", static_cast<long>(m_value.l));
        break;
    // Printed unsigned: a signed reading would show large values negative.
    case kULong:
        text.FormatString("unsigned long %lu", static_cast<unsigned long>(m_value.ul));
        break;
    case kDouble:
        // For example, 3.14159 is printed as "double      3.142": three decimals, padded to width
        // 10.
        text.FormatString("double %10.3f", m_value.d);
        break;
    case kBool:
        text.FormatString("bool %s", m_value.b ? "true" : "false");
        break;
    case kString:
        text.FormatString("String %s", m_value.str->c_str());
        break;
    case kBinary:
        // Only the size of a binary block is shown, never its bytes.
        text.FormatString("Binary size = %ld", static_cast<long>(m_size));
        break;
    case kChar:
        text.FormatString("char %c", m_value.c);
        break;
    case kUChar:
        text.FormatString("unsigned char %c", m_value.uc);
        break;
    case kTime:
        text.FormatString("Date time = %ld", static_cast<long>(m_value.t));
        break;
    default:
        break;
    }
    return text;
}

} // namespace kv_gen
