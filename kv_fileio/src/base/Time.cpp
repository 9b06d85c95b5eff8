/*
 * Converts between CTime's stored seconds and local calendar fields, SYSTEMTIME and FILETIME. All
 * three calendar-based constructors go through FromLocalParts and mktime. The helpers return 0
 * when mktime fails or when the result leaves the int32_t range.
 */
#include "kv_fileio/Time.h"

#include <limits>

namespace kv_gen {
namespace {

int32_t FromTimeT(time_t t) {
    // Times outside the int32_t range map to 0 instead of wrapping.
    if (t < std::numeric_limits<int32_t>::min() || t > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(t);
}

int32_t FromLocalParts(int year, int month, int day, int hour, int minute, int second, int dst) {
    struct tm parts {};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // A negative dst lets mktime decide on daylight saving, 0 forces standard time and a positive
    // value forces summer time. mktime also normalises out-of-range fields, so month 13 rolls into
    // the next year.
    parts.tm_isdst = dst;
    time_t t = std::mktime(&parts);
    return t == static_cast<time_t>(-1) ? 0 : FromTimeT(t);
}

// Seconds between 1601-01-01 and 1970-01-01.
constexpr int64_t kFileTimeEpochOffset = 11644473600LL;

} // namespace

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst)
    : m_time(FromLocalParts(year, month, day, hour, minute, second, dst)) {}

CTime::CTime(const SYSTEMTIME& st, int dst) {
    // Years before 1900 are not converted, and m_time is left unassigned.
    if (st.wYear >= 1900)
        m_time = FromLocalParts(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond,
                                dst);
}

CTime::CTime(const FILETIME& ft, int dst) {
    uint64_t ticks = (uint64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime;
    // FILETIME counts 100 ns ticks, so ticks / 10000000 gives seconds. For example,
    // 116444736000000000 ticks give utc 0.
    time_t utc = static_cast<time_t>(static_cast<int64_t>(ticks / 10000000) - kFileTimeEpochOffset);
    struct tm local {};
    if (localtime_r(&utc, &local) == nullptr)
        return;
    // The UTC instant is split into local fields and rebuilt through mktime, so that the caller's
    // dst choice applies.
    m_time = FromLocalParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                            local.tm_min, local.tm_sec, dst);
}

// Returns the current wall-clock time in whole seconds, not a tick count.
CTime CTime::GetTickCount() { return CTime(FromTimeT(std::time(nullptr))); }

struct tm* CTime::GetLocalTm(struct tm* out) const {
    // Without an out argument, the result goes into this thread-local struct and stays valid until
    // the same thread's next such call.
    thread_local struct tm own;
    time_t t = m_time;
    return localtime_r(&t, out != nullptr ? out : &own);
}

struct tm* CTime::GetGmtTm(struct tm* out) const {
    thread_local struct tm own;
    time_t t = m_time;
    return gmtime_r(&t, out != nullptr ? out : &own);
}

bool CTime::GetAsSystemTime(SYSTEMTIME& st) const {
    struct tm local {};
    if (GetLocalTm(&local) == nullptr)
        return false;
    st.wYear = static_cast<uint16_t>(local.tm_year + 1900);
    st.wMonth = static_cast<uint16_t>(local.tm_mon + 1);
    st.wDayOfWeek = static_cast<uint16_t>(local.tm_wday);
    st.wDay = static_cast<uint16_t>(local.tm_mday);
    st.wHour = static_cast<uint16_t>(local.tm_hour);
    st.wMinute = static_cast<uint16_t>(local.tm_min);
    st.wSecond = static_cast<uint16_t>(local.tm_sec);
    // CTime holds whole seconds, so milliseconds are always 0.
    st.wMilliseconds = 0;
    return true;
}

int CTime::GetYear() const {
    struct tm t {};
    return GetLocalTm(&t) ? t.tm_year + 1900 : 0;
}
int CTime::GetMonth() const {
    struct tm t {};
    return GetLocalTm(&t) ? t.tm_mon + 1 : 0;
}
int CTime::GetDay() const {
    struct tm t {};
    return GetLocalTm(&t) ? t.tm_mday : 0;
}
int CTime::GetHour() const {
    struct tm t {};
    return GetLocalTm(&t) ? t.tm_hour : 0;
}
int CTime::GetMinute() const {
    struct tm t {};
    return GetLocalTm(&t) ? t.tm_min : 0;
}
int CTime::GetSecond() const {
    struct tm t {};
    return GetLocalTm(&t) ? t.tm_sec : 0;
}

} // namespace kv_gen
