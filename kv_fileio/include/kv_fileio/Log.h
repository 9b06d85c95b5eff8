#pragma once

#include "kv_fileio/File.h"

#include <mutex>

namespace kv_gen {

// A simple log file: one per session, named <folder>/<prefix><seconds>.log.
// Several threads may log into one session; each line is written whole.
class KV_FILEIO_API CLog : public CFile {
public:
    // Longest message line, terminator included; longer ones are cut.
    static constexpr size_t kMaxMessage = 20480;

    CLog() = default;
    ~CLog() override;

    // Creates the log file and writes "Creating a log file at d/m/y time
    // h:m:s" (local time). False, and no session, when it cannot be created.
    bool startLogSession(const char* folder, const char* prefix);
    // Appends the formatted text and CR LF; false when no session is active.
    bool addLogMsg(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Flushes and closes; nothing when no session is active.
    void endLogSession();
    bool isActive() const { return m_active; }

private:
    std::mutex m_section;
    bool m_active = false;
};

// The process's log, null until file_io_setLogMan sets it. The library keeps
// it for the program and writes nothing through it itself.
KV_FILEIO_API extern CLog* g_pLogMan;
KV_FILEIO_API void file_io_setLogMan(CLog* log);

// How many times the library was attached to the process (1 once loaded).
KV_FILEIO_API int file_io_attachCount();

} // namespace kv_gen
