#pragma once

#include "kv_fileio/DibUtil.h"
#include "kv_fileio/Export.h"
#include "kv_fileio/MemHandle.h"
#include "kv_fileio/ScreenBitmap.h"

#include <cstdint>

namespace kv_gen {

struct TSize {
    int32_t cx;
    int32_t cy;
};

// Holds one DIB with its palette and size.
class KV_FILEIO_API CDib {
public:
    CDib();
    virtual ~CDib();
    CDib(const CDib&) = delete;
    CDib& operator=(const CDib&) = delete;

    // Reads a .bmp file; on success it replaces the held DIB and InitDIBData
    // has run. False (nothing changed) otherwise.
    bool LoadDIBFile(const char* path);
    // Writes the held DIB as a .bmp file; false when there is none or on error.
    bool SaveDIBFile(const char* path) const;
    // Sets palette and size from the held DIB; false (both cleared) when the
    // DIB is missing or unreadable.
    bool InitDIBData();
    // Takes over `dib`, freeing the one held; palette and size stay until
    // InitDIBData.
    void ReplaceHDIB(HMEMBLOCK&& dib);
    // Hands the held DIB to the caller; the object holds none afterwards.
    HMEMBLOCK DetachDib();

    const HMEMBLOCK& GetHDIB() const { return m_hDib; }
    // Null when there is no palette.
    const TPalette* GetPalette() const { return m_palette.IsNull() ? nullptr : &m_palette; }
    TSize GetSize() const { return m_size; }

private:
    HMEMBLOCK m_hDib;
    TPalette m_palette;
    TSize m_size{0, 0};
};

} // namespace kv_gen
