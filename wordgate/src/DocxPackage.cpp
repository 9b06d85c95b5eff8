#include "DocxPackage.h"

#include "kv_fileio/LibraryErrors.h"
#include "kv_fileio/SafeSave.h"

#include <zip.h>

#include <algorithm>
#include <memory>

namespace wordgate {
namespace {

// zlib's usual balance of speed and size.
constexpr zip_uint32_t kDeflateLevel = 6;
// The package is copied to the file in pieces of this size.
constexpr zip_uint64_t kCopyChunk = zip_uint64_t{1} << 20;

struct TSourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using SourcePtr = std::unique_ptr<zip_source_t, TSourceFree>;

struct TArchiveDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, TArchiveDiscard>;

[[noreturn]] void ThrowZipError(const zip_error_t* error) {
    if (zip_error_code_zip(error) == ZIP_ER_MEMORY)
        kv_gen::ThrowOutOfMemory();
    kv_gen::ThrowWriteError();
}

// The zip archive of `parts`, built in memory: a source that holds the bytes.
SourcePtr ZipInMemory(const std::vector<TDocxPart>& parts) {
    zip_error_t error;
    zip_error_init(&error);
    SourcePtr buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer)
        ThrowZipError(&error);
    // The archive takes a reference to the buffer and drops it when it is
    // closed; ours keeps the written bytes alive.
    ArchivePtr archive(zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error));
    if (!archive)
        ThrowZipError(&error);
    zip_source_keep(buffer.get());
    for (const TDocxPart& part : parts) {
        // The part's bytes outlive the archive: they are read at close.
        zip_source_t* data = zip_source_buffer(archive.get(), part.bytes.constData(),
                                               static_cast<zip_uint64_t>(part.bytes.size()), 0);
        if (data == nullptr)
            ThrowZipError(zip_get_error(archive.get()));
        const zip_int64_t index =
            zip_file_add(archive.get(), part.name.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(data);
            ThrowZipError(zip_get_error(archive.get()));
        }
        if (zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index),
                                     ZIP_CM_DEFLATE, kDeflateLevel) != 0)
            ThrowZipError(zip_get_error(archive.get()));
    }
    if (zip_close(archive.get()) != 0)
        ThrowZipError(zip_get_error(archive.get()));
    archive.release(); // closed: zip_close freed it
    return buffer;
}

} // namespace

void WriteDocxPackage(const std::vector<TDocxPart>& parts, const std::string& fileName,
                      bool replace) {
    SourcePtr zipped = ZipInMemory(parts);
    if (zip_source_open(zipped.get()) != 0)
        ThrowZipError(zip_source_error(zipped.get()));
    struct TClose {
        zip_source_t* source;
        ~TClose() { zip_source_close(source); }
    } closeAtEnd{zipped.get()};

    kv_gen::CSafeSave save;
    save.Begin(fileName.c_str(), 0666, !replace);
    std::unique_ptr<char[]> chunk(new char[kCopyChunk]);
    for (;;) {
        const zip_int64_t got = zip_source_read(zipped.get(), chunk.get(), kCopyChunk);
        if (got < 0)
            ThrowZipError(zip_source_error(zipped.get()));
        if (got == 0)
            break;
        save.GetFile().Write(chunk.get(), static_cast<unsigned>(got));
    }
    save.Commit();
}

} // namespace wordgate
