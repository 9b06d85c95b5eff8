/*
 * Reduces the colours of a 24-bit image with an octree. ProcessImage passes each pixel to
 * AddColor, which walks down one level per bit of each channel and counts the pixel in a leaf.
 * Whenever the leaves outnumber m_maxColours, ReduceTree folds one inner node into a single leaf.
 * m_reducible holds a linked list per level of the inner nodes not yet folded, and m_leafCount
 * must move in step with the leaves. GetColorTable then writes each leaf's average colour.
 */
#include "kv_fileio/Quantizer.h"

#include <algorithm>

namespace kv_gen {

// Sums are 64-bit: a picture of more than 16 million pixels of one colour
// would overflow 32 bits.
struct CQuantizer::Node {
    bool isLeaf = false;
    uint64_t pixelCount = 0;
    uint64_t redSum = 0;
    uint64_t greenSum = 0;
    uint64_t blueSum = 0;
    // Indexed by the 3-bit code AddColor builds from one bit each of red, green and blue.
    std::unique_ptr<Node> child[8];
    Node* next = nullptr; // next reducible node of the same level
};

CQuantizer::CQuantizer(uint32_t maxColours, uint32_t colourBits)
    : m_maxColours(maxColours), m_colourBits(std::min(colourBits, kMaxColourBits)) {}

CQuantizer::~CQuantizer() = default;

int CQuantizer::ProcessImage(const TDibInfo& info) {
    if (info.BitCount() != 24 || info.header.biCompression != kBiRgb || info.bits == nullptr)
        return 0;
    // Rows are stepped by rowBytes rather than three bytes per pixel, so any padding at the end of
    // a row is skipped.
    for (uint32_t y = 0; y < info.rows; ++y) {
        const uint8_t* p = info.bits + size_t(y) * info.rowBytes;
        for (int32_t x = 0; x < info.Width(); ++x, p += 3) {
            // Pixels are stored blue, green, red, hence p[2] is red.
            AddColor(m_tree, p[2], p[1], p[0], 0);
            // Folding after every pixel keeps the tree small; the loop stops early when ReduceTree
            // finds nothing left to fold.
            while (m_leafCount > m_maxColours)
                if (!ReduceTree())
                    break;
        }
    }
    return 1;
}

void CQuantizer::AddColor(std::unique_ptr<Node>& node, uint8_t red, uint8_t green, uint8_t blue,
                          uint32_t level) {
    // Iterative descent; the tree is at most 9 levels deep.
    std::unique_ptr<Node>* slot = &node;
    for (;; ++level) {
        if (!*slot) {
            *slot = std::make_unique<Node>();
            if (level == m_colourBits) {
                (*slot)->isLeaf = true;
                ++m_leafCount;
            } else {
                (*slot)->next = m_reducible[level];
                // Pushed at the head, so ReduceTree folds the most recently created node of a
                // level first.
                m_reducible[level] = slot->get();
            }
        }
        Node* n = slot->get();
        if (n->isLeaf) {
            ++n->pixelCount;
            n->redSum += red;
            n->greenSum += green;
            n->blueSum += blue;
            return;
        }
        // Level 0 uses the top bit of each channel: red 200, green 100, blue 50 have top bits 1,
        // 0, 0, giving child 4.
        const int shift = 7 - int(level);
        const int index =
            (((red >> shift) & 1) << 2) | (((green >> shift) & 1) << 1) | ((blue >> shift) & 1);
        slot = &n->child[index];
    }
}

bool CQuantizer::ReduceTree() {
    // The search starts one level above the leaves and takes the deepest non-empty list, so the
    // node folded has only leaves as children.
    int level = int(m_colourBits) - 1;
    while (level > 0 && m_reducible[level] == nullptr)
        --level;
    if (level < 0 || m_reducible[level] == nullptr)
        return false;
    Node* node = m_reducible[level];
    m_reducible[level] = node->next;
    uint32_t children = 0;
    for (auto& c : node->child) {
        if (!c)
            continue;
        node->pixelCount += c->pixelCount;
        node->redSum += c->redSum;
        node->greenSum += c->greenSum;
        node->blueSum += c->blueSum;
        c.reset();
        ++children;
    }
    node->isLeaf = true;
    // The children are replaced by one leaf, so three children lower the count by two; a node with
    // no children becomes one new leaf.
    if (children > 0)
        m_leafCount -= children - 1;
    else
        ++m_leafCount;
    return true;
}

// The table needs room for one entry per leaf; leaves are written depth-first in child order.
void CQuantizer::GetColorTable(RGBQUAD* table) const {
    uint32_t index = 0;
    auto walk = [&](auto&& self, const Node* n) -> void {
        if (n == nullptr)
            return;
        if (n->isLeaf) {
            // A leaf folded from no children has no pixels; the divisor 1 makes its entry black
            // instead of dividing by zero.
            const uint64_t count = std::max<uint64_t>(n->pixelCount, 1);
            table[index++] = RGBQUAD{uint8_t(n->blueSum / count), uint8_t(n->greenSum / count),
                                     uint8_t(n->redSum / count), 0};
            return;
        }
        for (const auto& c : n->child)
            self(self, c.get());
    };
    walk(walk, m_tree.get());
}

} // namespace kv_gen
