// Template bodies of the typed numeric fields of CTaggedDataManager.
#pragma once

#include "kv_fileio/ByteOrder.h"

#include <type_traits>

namespace kv_gen {
namespace detail {
template <typename T> inline T SwapValue(T value) {
    using U = std::make_unsigned_t<T>;
    if constexpr (sizeof(T) == 2)
        return static_cast<T>(Swap16(static_cast<U>(value)));
    else if constexpr (sizeof(T) == 4)
        return static_cast<T>(Swap32(static_cast<U>(value)));
    else
        return value;
}
} // namespace detail

template <typename T> long setTaggedValue(CTaggedDataManager& manager, uint32_t id, T value) {
    static_assert(std::is_integral_v<T> && (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4));
    unsigned char raw[sizeof(T)];
    StoreLE(raw, manager.getSwap() ? detail::SwapValue(value) : value);
    return manager.setData(id, raw, sizeof raw, nullptr, 0);
}

template <typename T>
long getTaggedValue(const CTaggedDataManager& manager, uint32_t id, T& value) {
    static_assert(std::is_integral_v<T> && (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4));
    unsigned char raw[sizeof(T)];
    // Stored bytes land over the variable's own bytes, as a copy into it would.
    StoreLE(raw, manager.getSwap() ? detail::SwapValue(value) : value);
    uint32_t size = sizeof raw;
    if (long code = manager.getData(id, raw, size))
        return code;
    T stored = LoadLE<T>(raw);
    value = manager.getSwap() ? detail::SwapValue(stored) : stored;
    return kTagOk;
}

} // namespace kv_gen
