/*
 * Reads every entry of a zip archive into memory with libzip, keyed by entry name. The archive is
 * opened read-only with a consistency check; an entry whose stat fails ends the scan and keeps the
 * entries read so far, while one that cannot be opened or fully read throws after the archive is
 * discarded.
 */
#pragma once

#include <zip.h>

#include <map>
#include <stdexcept>
#include <string>

namespace wordgate_test {

// Every file of a zip archive by name; throws when the archive cannot be read.
inline std::map<std::string, std::string> ReadZipParts(const std::string& path) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr)
        throw std::runtime_error("not a zip archive: " + path);
    std::map<std::string, std::string> parts;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0)
            break;
        std::string bytes(st.size, '\0');
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (file == nullptr || zip_fread(file, bytes.data(), st.size) != zip_int64_t(st.size)) {
            if (file != nullptr)
                zip_fclose(file);
            zip_discard(archive);
            throw std::runtime_error("cannot read " + std::string(st.name));
        }
        zip_fclose(file);
        parts[st.name] = bytes;
    }
    zip_discard(archive);
    return parts;
}

} // namespace wordgate_test
