// A file system that records what is done to one folder (writes, file
// flushes, renames, links, removals, folder flushes) while passing every
// call on to POSIX, and tells what a power cut after any recorded step would
// have left in that folder.
//
// The model is the one a careful program must assume of a POSIX disk:
// - a file's data reaches the disk only when the file is flushed (Sync);
//   data written since may be lost, whole or in part;
// - a folder's entries (created, renamed, linked, removed names) reach the
//   disk only when the folder is flushed (SyncDir); operations since may be
//   undone, the later ones first.
#pragma once

#include "kv_fileio/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace kv_test {

class PowerCutFileSystem : public kv_gen::CFileSystem {
public:
    // The folder's content: name -> bytes.
    using Folder = std::map<std::string, std::string>;

    // Takes the regular files now in `folder` as safely on disk.
    explicit PowerCutFileSystem(std::string folder) : m_folder(std::move(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            m_initial[entry.path().filename().string()] = bytes;
        }
        m_nextInode = static_cast<int>(m_initial.size());
    }

    // Steps recorded so far; a cut can come after 0 .. Steps() of them.
    size_t Steps() const { return m_log.size(); }
    // What each step was, for failure messages.
    std::string Describe(size_t step) const {
        const Event& e = m_log[step];
        static const char* kinds[] = {"create", "open unnamed", "write",  "truncate",   "sync",
                                      "rename", "link",         "unlink", "sync folder"};
        return std::string(kinds[e.kind]) + " " + e.name + (e.to.empty() ? "" : " -> " + e.to);
    }

    // Every state of the folder that a cut after `step` steps may leave.
    std::vector<Folder> StatesAfterCut(size_t step) const {
        Model m = Replay(step);
        std::vector<Folder> states;
        for (size_t undone = 0; undone <= m.pendingDir.size(); ++undone) {
            std::map<std::string, int> entries = m.durableDir;
            for (size_t i = 0; i + undone < m.pendingDir.size(); ++i)
                Apply(m.pendingDir[i], entries);
            for (DataLoss loss : {kAllLost, kHalfKept, kNoneLost}) {
                Folder state;
                for (const auto& [name, inode] : entries)
                    state[name] = m.inodes[static_cast<size_t>(inode)].Content(loss);
                if (std::find(states.begin(), states.end(), state) == states.end())
                    states.push_back(state);
            }
        }
        return states;
    }

    int Open(const char* path, int flags, mode_t mode) override {
        std::string name;
        bool watched = Watched(path, name);
        bool existed = watched && ::access(path, F_OK) == 0;
        int fd = CFileSystem::Open(path, flags, mode);
        if (fd == -1 || !watched)
            return fd;
        Model now = Replay(m_log.size());
        auto it = now.volatileDir.find(name);
        if (!existed || it == now.volatileDir.end()) {
            Record({kCreate, name, "", m_nextInode, 0, ""});
            m_fds[fd] = m_nextInode++;
        } else {
            m_fds[fd] = it->second;
            if ((flags & O_TRUNC) != 0)
                Record({kTruncate, name, "", it->second, 0, ""});
        }
        return fd;
    }
    int OpenUnnamed(const char* folder, mode_t mode) override {
        int fd = CFileSystem::OpenUnnamed(folder, mode);
        if (fd != -1 && Normal(folder) == Normal(m_folder.c_str())) {
            Record({kOpenUnnamed, "", "", m_nextInode, 0, ""});
            m_fds[fd] = m_nextInode++;
        }
        return fd;
    }
    int Close(int fd) override {
        m_fds.erase(fd);
        return CFileSystem::Close(fd);
    }
    ssize_t Write(int fd, const void* buffer, size_t count) override {
        off_t at = ::lseek(fd, 0, SEEK_CUR);
        ssize_t n = CFileSystem::Write(fd, buffer, count);
        if (n > 0 && m_fds.count(fd) != 0)
            Record({kWrite, "", "", m_fds[fd], static_cast<uint64_t>(at),
                    std::string(static_cast<const char*>(buffer), static_cast<size_t>(n))});
        return n;
    }
    int Truncate(int fd, off_t length) override {
        int result = CFileSystem::Truncate(fd, length);
        if (result == 0 && m_fds.count(fd) != 0)
            Record({kTruncate, "", "", m_fds[fd], static_cast<uint64_t>(length), ""});
        return result;
    }
    int Sync(int fd) override {
        int result = CFileSystem::Sync(fd);
        if (result == 0 && m_fds.count(fd) != 0)
            Record({kSync, "", "", m_fds[fd], 0, ""});
        return result;
    }
    int Rename(const char* from, const char* to) override {
        return Renamed(CFileSystem::Rename(from, to), from, to);
    }
    int RenameNoReplace(const char* from, const char* to) override {
        return Renamed(CFileSystem::RenameNoReplace(from, to), from, to);
    }
    int LinkUnnamed(int fd, const char* path) override {
        int result = CFileSystem::LinkUnnamed(fd, path);
        std::string name;
        if (result == 0 && Watched(path, name) && m_fds.count(fd) != 0)
            Record({kLink, name, "", m_fds[fd], 0, ""});
        return result;
    }
    int Unlink(const char* path) override {
        int result = CFileSystem::Unlink(path);
        std::string name;
        if (result == 0 && Watched(path, name))
            Record({kUnlink, name, "", -1, 0, ""});
        return result;
    }
    int SyncDir(const char* path) override {
        int result = CFileSystem::SyncDir(path);
        if (result == 0 && Normal(path) == Normal(m_folder.c_str()))
            Record({kSyncDir, "", "", -1, 0, ""});
        return result;
    }

private:
    enum Kind {
        kCreate,
        kOpenUnnamed,
        kWrite,
        kTruncate,
        kSync,
        kRename,
        kLink,
        kUnlink,
        kSyncDir
    };
    enum DataLoss { kAllLost, kHalfKept, kNoneLost };
    struct Event {
        Kind kind;
        std::string name; // the entry acted on (rename: from)
        std::string to;   // rename: to
        int inode;
        uint64_t offset; // write: position; truncate: length
        std::string bytes;
    };
    struct Inode {
        std::string synced;
        std::vector<const Event*> unsynced; // writes and truncations since the last Sync
        std::string Content(DataLoss loss) const {
            size_t keep = loss == kAllLost    ? 0
                          : loss == kHalfKept ? unsynced.size() / 2
                                              : unsynced.size();
            std::string data = synced;
            for (size_t i = 0; i < keep; ++i)
                ApplyData(*unsynced[i], data);
            return data;
        }
    };
    struct Model {
        std::vector<Inode> inodes;
        std::map<std::string, int> durableDir;
        std::map<std::string, int> volatileDir;
        std::vector<const Event*> pendingDir; // entry changes since the last SyncDir
    };

    static void ApplyData(const Event& e, std::string& data) {
        if (e.kind == kTruncate) {
            data.resize(static_cast<size_t>(e.offset));
            return;
        }
        if (data.size() < e.offset + e.bytes.size())
            data.resize(static_cast<size_t>(e.offset) + e.bytes.size());
        data.replace(static_cast<size_t>(e.offset), e.bytes.size(), e.bytes);
    }
    static void Apply(const Event* e, std::map<std::string, int>& dir) {
        switch (e->kind) {
        case kCreate:
        case kLink:
            dir[e->name] = e->inode;
            break;
        case kUnlink:
            dir.erase(e->name);
            break;
        case kRename: {
            auto it = dir.find(e->name);
            if (it == dir.end())
                break;
            int inode = it->second;
            dir.erase(it);
            dir[e->to] = inode;
            break;
        }
        default:
            break;
        }
    }

    Model Replay(size_t steps) const {
        Model m;
        for (const auto& [name, bytes] : m_initial) {
            m.inodes.push_back({bytes, {}});
            m.durableDir[name] = m.volatileDir[name] = static_cast<int>(m.inodes.size() - 1);
        }
        m.inodes.resize(static_cast<size_t>(m_nextInode));
        for (size_t i = 0; i < steps; ++i) {
            const Event& e = m_log[i];
            switch (e.kind) {
            case kWrite:
            case kTruncate:
                m.inodes[static_cast<size_t>(e.inode)].unsynced.push_back(&e);
                break;
            case kSync: {
                Inode& inode = m.inodes[static_cast<size_t>(e.inode)];
                inode.synced = inode.Content(kNoneLost);
                inode.unsynced.clear();
                break;
            }
            case kSyncDir:
                m.durableDir = m.volatileDir;
                m.pendingDir.clear();
                break;
            case kOpenUnnamed:
                break;
            default:
                Apply(&e, m.volatileDir);
                m.pendingDir.push_back(&e);
                break;
            }
        }
        return m;
    }

    void Record(Event e) { m_log.push_back(std::move(e)); }
    int Renamed(int result, const char* from, const char* to) {
        std::string a;
        std::string b;
        if (result == 0 && Watched(from, a) && Watched(to, b))
            Record({kRename, a, b, -1, 0, ""});
        return result;
    }
    static std::string Normal(const char* path) {
        std::string p(path);
        while (p.size() > 1 && p.back() == '/')
            p.pop_back();
        return p;
    }
    // True for a name directly in the watched folder; `name` gets its last part.
    bool Watched(const char* path, std::string& name) const {
        std::string p(path);
        size_t slash = p.find_last_of('/');
        if (slash == std::string::npos ||
            Normal(p.substr(0, slash).c_str()) != Normal(m_folder.c_str()))
            return false;
        name = p.substr(slash + 1);
        return true;
    }

    std::string m_folder;
    Folder m_initial;
    std::vector<Event> m_log;
    std::map<int, int> m_fds; // descriptor -> inode of the model
    int m_nextInode = 0;
};

} // namespace kv_test
