#pragma once

#include "kv_fileio/DibInfo.h"
#include "kv_fileio/DibTypes.h"
#include "kv_fileio/Export.h"

#include <cstdint>
#include <memory>

namespace kv_gen {

// Octree colour quantizer: reduces a true-colour picture to at most
// `maxColours` colours, merging the most recently created deepest nodes first.
class KV_FILEIO_API CQuantizer {
public:
    // colourBits is the depth of the tree, 0 to 8 (larger values count as 8).
    CQuantizer(uint32_t maxColours, uint32_t colourBits);
    virtual ~CQuantizer();
    CQuantizer(const CQuantizer&) = delete;
    CQuantizer& operator=(const CQuantizer&) = delete;

    // Adds every pixel of a 24-bit DIB, memory row by memory row. Returns 1,
    // or 0 (nothing added) for any other depth or a compressed DIB.
    int ProcessImage(const TDibInfo& info);
    uint32_t GetColorCount() const { return m_leafCount; }
    // Writes GetColorCount() entries: each leaf's mean colour, depth first,
    // children in index order.
    void GetColorTable(RGBQUAD* table) const;

private:
    struct Node;
    void AddColor(std::unique_ptr<Node>& node, uint8_t red, uint8_t green, uint8_t blue,
                  uint32_t level);
    bool ReduceTree();

    static constexpr uint32_t kMaxColourBits = 8;
    std::unique_ptr<Node> m_tree;
    uint32_t m_leafCount = 0;
    Node* m_reducible[kMaxColourBits + 1] = {};
    uint32_t m_maxColours;
    uint32_t m_colourBits;
};

} // namespace kv_gen
