/*
 * Implements the in-memory clipboard as a map from format to block, gated by the opened flag, plus
 * the conversions between text and kText blocks.
 */
#include "KVClipboard.h"

#include <cstring>

bool CMemoryClipboard::Empty() {
    if (!m_opened)
        return false;
    m_data.clear();
    return true;
}

bool CMemoryClipboard::SetData(Format format, kv_gen::CMemBlock block) {
    if (!m_opened || block.IsNull())
        return false;
    // A second SetData for the same format replaces the earlier block.
    m_data[format] = std::move(block);
    return true;
}

kv_gen::CMemBlock CMemoryClipboard::GetData(Format format) const {
    auto it = m_data.find(format);
    if (!m_opened || it == m_data.end())
        return {};
    // The stored block is copied, so the caller can neither change nor free the clipboard's own
    // data.
    kv_gen::CMemBlock copy(it->second.Size());
    if (!copy.IsNull() && it->second.Size() > 0)
        std::memcpy(copy.Data(), it->second.Data(), it->second.Size());
    return copy;
}

bool CMemoryClipboard::IsAvailable(Format format) const {
    return m_opened && m_data.count(format) != 0;
}

kv_gen::CMemBlock TextBlock(const std::string& text) {
    // One byte more than the text, for the closing zero; an empty text gives a one-byte block.
    kv_gen::CMemBlock block(text.size() + 1);
    if (!block.IsNull() && !text.empty())
        std::memcpy(block.Data(), text.data(), text.size());
    return block;
}

std::string TextOfBlock(const kv_gen::CMemBlock& block) {
    if (block.IsNull())
        return {};
    const auto* bytes = reinterpret_cast<const char*>(block.Data());
    // Stops at the first zero: a block "ab\0cd" gives "ab".
    const void* zero = std::memchr(bytes, 0, block.Size());
    const size_t n = zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - bytes)
                                     : block.Size();
    return std::string(bytes, n);
}
