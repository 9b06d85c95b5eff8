/*
 * Keeps one DIB memory block together with its palette and size, and refreshes both from the block
 * whenever a file is loaded.
 */
#include "kv_fileio/Dib.h"

#include <utility>

namespace kv_gen {

CDib::CDib() = default;

CDib::~CDib() = default;

bool CDib::LoadDIBFile(const char* path) {
    HMEMBLOCK dib = ReadDIBFile(path);
    if (dib.IsNull())
        return false;
    // A failed read keeps the current DIB. After a successful read, a palette failure leaves the
    // new block with an empty palette and size.
    m_hDib = std::move(dib);
    return InitDIBData();
}

bool CDib::SaveDIBFile(const char* path) const {
    return SaveDIB(m_hDib, path);
}

bool CDib::InitDIBData() {
    m_palette = TPalette{};
    m_size = TSize{0, 0};
    if (!CreateDIBPalette(m_hDib, m_palette))
        return false;
    m_size = TSize{DIBWidth(m_hDib), DIBHeight(m_hDib)};
    return true;
}

void CDib::ReplaceHDIB(HMEMBLOCK&& dib) {
    m_hDib = std::move(dib);
}

HMEMBLOCK CDib::DetachDib() {
    return std::move(m_hDib);
}

} // namespace kv_gen
