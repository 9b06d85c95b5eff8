#pragma once

#include "kv_fileio/Export.h"

namespace kv_gen {

class CFileStream;

// Base of everything that reads or writes itself through a CFileStream.
class KV_FILEIO_API CBaseObject {
public:
    virtual ~CBaseObject() = default;
    virtual void Read(CFileStream& stream) = 0;
    virtual void Write(CFileStream& stream) = 0;
};

} // namespace kv_gen
