// Builds expected byte images field by field, little-endian.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kv_test {

class Bytes {
public:
    Bytes& u8(uint8_t v) {
        m_b.push_back(v);
        return *this;
    }
    Bytes& u16(uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    Bytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& raw(std::initializer_list<uint8_t> v) {
        m_b.insert(m_b.end(), v);
        return *this;
    }
    Bytes& raw(const std::vector<uint8_t>& v) {
        m_b.insert(m_b.end(), v.begin(), v.end());
        return *this;
    }
    Bytes& zeros(size_t n) {
        m_b.insert(m_b.end(), n, 0);
        return *this;
    }
    // One tag: 74 61, version 0, flags, 3 reserved, id, size, data.
    Bytes& tag(uint32_t id, const std::vector<uint8_t>& data, uint8_t flags = 0x01) {
        raw({0x74, 0x61, 0x00, flags, 0, 0, 0}).u32(id).u32(static_cast<uint32_t>(data.size()));
        return raw(data);
    }
    Bytes& textTag(uint32_t n, const std::string& text, uint8_t flags = 0x01) {
        std::vector<uint8_t> data(text.begin(), text.end());
        data.push_back(0);
        return tag(0x10000 + n, data, flags);
    }
    // A header slot: length, data, zero padding to `size`.
    Bytes& slot(const Bytes& data, uint32_t size) {
        u32(static_cast<uint32_t>(data.size())).raw(data.m_b);
        return zeros(size - 4 - data.size());
    }
    // A stored record: markers around the length and the data.
    Bytes& record(const Bytes& data) {
        raw({0x50, 0x4B, 0x03, 0x04}).u32(static_cast<uint32_t>(data.size())).raw(data.m_b);
        return raw({0x50, 0x4B, 0x01, 0x02});
    }
    size_t size() const { return m_b.size(); }
    const std::vector<uint8_t>& get() const { return m_b; }
    operator const std::vector<uint8_t>&() const { return m_b; }

private:
    std::vector<uint8_t> m_b;
};

inline std::vector<uint8_t> LE32(uint32_t v) {
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

} // namespace kv_test
