#pragma once

#include "kv_fileio/TaggedDataHeader.h"

#include <cstdint>

namespace kv_gen {

// The HotSync conduit's header slot, registered by every database. The
// desktop never reads or changes its fields; it only carries the slot.
inline constexpr uint16_t kConduitHeaderId = 1;
inline constexpr uint32_t kConduitHeaderSize = 255;

class KV_FILEIO_API CConduitHeader : public CTaggedDataHeader {
public:
    // Adds nothing: its fields are the conduit's.
    void CreateNewFields() override {}
};

} // namespace kv_gen
