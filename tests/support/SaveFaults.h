// Helpers of the database and safe-save tests: whole-file bytes, folder
// listings, and the faults of a save that the shared faulty file system
// does not offer.
#pragma once

#include "FaultyFileSystem.h"
#include "TempDir.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kv_test {

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The names in the folder, hidden ones (a left-over temporary) included.
inline std::vector<std::string> Names(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    return names;
}

class SaveFaults : public FaultyFileSystem {
public:
    // Creating the temporary of a save fails: an unnamed one, or a name
    // ending in ".tmp".
    int tempOpenErrno = 0;
    int syncDirErrno = 0;
    // EOPNOTSUPP: a file system without unnamed files, where a save falls
    // back to a named temporary.
    int unnamedErrno = 0;

    int Open(const char* path, int flags, mode_t mode) override {
        std::string name(path);
        if (tempOpenErrno != 0 && name.size() > 4 &&
            name.compare(name.size() - 4, 4, ".tmp") == 0) {
            errno = tempOpenErrno;
            return -1;
        }
        return FaultyFileSystem::Open(path, flags, mode);
    }
    int OpenUnnamed(const char* folder, mode_t mode) override {
        if (tempOpenErrno != 0 || unnamedErrno != 0) {
            errno = tempOpenErrno != 0 ? tempOpenErrno : unnamedErrno;
            return -1;
        }
        return FaultyFileSystem::OpenUnnamed(folder, mode);
    }
    int SyncDir(const char* path) override {
        if (syncDirErrno != 0) {
            errno = syncDirErrno;
            return -1;
        }
        return FaultyFileSystem::SyncDir(path);
    }
};

} // namespace kv_test
