#pragma once

#include "kv_fileio/Export.h"

#include <compare>
#include <cstdint>
#include <ctime>

namespace kv_gen {

// Calendar time as its parts, as the handheld and the settings store pass it.
struct SYSTEMTIME {
    uint16_t wYear;
    uint16_t wMonth; // 1-12
    uint16_t wDayOfWeek; // 0 = Sunday
    uint16_t wDay;
    uint16_t wHour;
    uint16_t wMinute;
    uint16_t wSecond;
    uint16_t wMilliseconds;
};

// 100-nanosecond intervals since 1601-01-01 UTC.
struct FILETIME {
    uint32_t dwLowDateTime;
    uint32_t dwHighDateTime;
};

// Seconds since 1970-01-01 00:00 UTC in a signed 32-bit number; 0 stands for
// no time. A time that does not fit the 32 bits is 0 as well.
class KV_FILEIO_API CTime {
public:
    CTime() = default;
    CTime(int32_t seconds) : m_time(seconds) {}
    // Local calendar time; dst as for mktime (-1 lets the runtime decide).
    CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
    // 0 when the year is before 1900.
    CTime(const SYSTEMTIME& st, int dst = -1);
    // UTC file time, taken through local time; 0 when a conversion fails.
    CTime(const FILETIME& ft, int dst = -1);

    CTime& operator=(int32_t seconds) {
        m_time = seconds;
        return *this;
    }

    // The current time (named as the callers know it).
    static CTime GetTickCount();

    int32_t GetTime() const { return m_time; }

    // Broken-down local / UTC time into `out`, or into a per-thread structure
    // when out is null; null when the time cannot be converted.
    struct tm* GetLocalTm(struct tm* out = nullptr) const;
    struct tm* GetGmtTm(struct tm* out = nullptr) const;
    // Local time; false when it cannot be converted. Milliseconds are 0.
    bool GetAsSystemTime(SYSTEMTIME& st) const;

    int GetYear() const;
    int GetMonth() const; // 1-12
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;

    friend bool operator==(CTime a, CTime b) { return a.m_time == b.m_time; }
    friend auto operator<=>(CTime a, CTime b) { return a.m_time <=> b.m_time; }

private:
    int32_t m_time = 0;
};

} // namespace kv_gen
