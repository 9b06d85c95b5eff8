/*
 * Writes log sessions to files through CLog's file base; g_pLogMan holds the process log set by
 * file_io_setLogMan. startLogSession ends any earlier session and opens a new file. addLogMsg
 * appends one line for each message under m_section, and endLogSession flushes and closes the
 * file. File exceptions are deleted and reported as false.
 */
#include "kv_fileio/Log.h"

#include "kv_fileio/Time.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace kv_gen {

CLog* g_pLogMan = nullptr;

void file_io_setLogMan(CLog* log) {
    g_pLogMan = log;
}

CLog::~CLog() {
    endLogSession();
}

bool CLog::startLogSession(const char* folder, const char* prefix) {
    // The earlier session is flushed and closed before Open reuses this object.
    endLogSession();
    CTime now = CTime::GetTickCount();
    {
        std::lock_guard lock(m_section);
        m_active = false;
        std::string name = folder != nullptr ? folder : "";
        if (name.empty() || name.back() != '/')
            name += '/';
        name += prefix != nullptr ? prefix : "";
        // The file is named from the folder, the prefix and the seconds count: "logs", "kv" and
        // 123456 give "logs/kv123456.log".
        name += std::to_string(now.GetTime()) + ".log";
        try {
            Open(name.c_str(), kModeCreate | kModeReadWrite);
            m_active = true;
        } catch (CException* e) {
            e->Delete();
        }
    }
    // The first line is written after the lock has been released, because addLogMsg takes
    // m_section itself.
    if (m_active) {
        struct tm local {};
        if (now.GetLocalTm(&local) != nullptr)
            addLogMsg("Creating a log file at %d/%d/%d time %d:%d:%d", local.tm_mday,
                      local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min,
                      local.tm_sec);
    }
    return m_active;
}

bool CLog::addLogMsg(const char* format, ...) {
    if (!m_active || format == nullptr)
        return false;
    // Each message is formatted in a buffer of its own: a buffer shared by all
    // logs would let two sessions overwrite each other's text.
    std::vector<char> text(kMaxMessage);
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    if (length < 0)
        return false;
    // vsnprintf returns the untruncated length, so the size is clamped to the kMaxMessage - 1
    // bytes actually held in the buffer.
    size_t size = std::min<size_t>(static_cast<size_t>(length), kMaxMessage - 1);
    std::lock_guard lock(m_section);
    // The flag is checked again under the lock because the session may have ended since the
    // unlocked check.
    if (!m_active)
        return false;
    try {
        SeekToEnd();
        Write(text.data(), static_cast<unsigned>(size));
        Write("\r\n", 2);
        Flush();
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    return true;
}

void CLog::endLogSession() {
    std::lock_guard lock(m_section);
    if (!m_active)
        return;
    m_active = false;
    try {
        Flush();
    } catch (CException* e) {
        e->Delete();
    }
    Close();
}

} // namespace kv_gen
