/*
 * Checks CTime's conversions between seconds since 1970, local calendar parts, SYSTEMTIME and
 * FILETIME, along with its range, comparisons and current time. Calendar parts are read in the
 * local zone, so each test that depends on the zone pins TZ with ZoneGuard; FILETIME and the
 * seconds are UTC. Times outside the signed 32-bit range of seconds, 1901-12-13 20:45:52 to
 * 2038-01-19 03:14:07 UTC, are expected to come out as 0.
 */
#include "kv_fileio/Time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

using kv_gen::CTime;
using kv_gen::FILETIME;
using kv_gen::SYSTEMTIME;

namespace {

// Pins the local time zone for one test and puts the previous one back.
class ZoneGuard {
public:
    explicit ZoneGuard(const char* zone) {
        // The pointer from getenv can be invalidated by setenv, so the old value is copied into a
        // string first.
        if (const char* old = std::getenv("TZ"))
            m_previous = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ZoneGuard() {
        if (m_previous)
            ::setenv("TZ", m_previous->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Empty when TZ was unset, so the destructor unsets it instead of setting it to an empty
    // string.
    std::optional<std::string> m_previous;
};

SYSTEMTIME System(int year, int month, int day, int hour, int minute, int second) {
    SYSTEMTIME st{};
    st.wYear = static_cast<uint16_t>(year);
    st.wMonth = static_cast<uint16_t>(month);
    st.wDay = static_cast<uint16_t>(day);
    st.wHour = static_cast<uint16_t>(hour);
    st.wMinute = static_cast<uint16_t>(minute);
    st.wSecond = static_cast<uint16_t>(second);
    // Round trips expect wMilliseconds back as 0, so a nonzero value here shows that the input's
    // milliseconds are not carried into the seconds.
    st.wMilliseconds = 999; // ignored
    return st;
}

FILETIME FileTimeOf(int64_t unixSeconds) {
    // FILETIME counts 100 ns ticks from 1601. Adding 11644473600, the seconds from 1601 to 1970,
    // and multiplying by 10^7 gives the ticks, which are split into low and high 32-bit halves.
    // For 946684800 that is 125911584000000000 ticks, whose halves FileTimeIsUtc pins.
    uint64_t ticks = static_cast<uint64_t>(unixSeconds + 11644473600LL) * 10000000ULL;
    return FILETIME{static_cast<uint32_t>(ticks), static_cast<uint32_t>(ticks >> 32)};
}

struct Instant {
    // dayOfWeek counts from Sunday as 0: 1970-01-01 was a Thursday, 4.
    int year, month, day, hour, minute, second, dayOfWeek;
    int32_t seconds; // UTC
};

// The last two rows are the ends of the signed 32-bit range, 2^31-1 and -2^31. The second is
// written as -2147483647 - 1 because 2147483648 does not fit an int.
const Instant kInstants[] = {
    {1970, 1, 1, 0, 0, 1, 4, 1},
    {2000, 1, 1, 0, 0, 0, 6, 946684800},
    {2024, 2, 29, 12, 34, 56, 4, 1709210096},       // leap day
    {2038, 1, 19, 3, 14, 7, 2, 2147483647},         // the last 32-bit second
    {1901, 12, 13, 20, 45, 52, 5, -2147483647 - 1}, // the first one
};

TEST(Time, ComponentsRoundTripInUtc) {
    ZoneGuard utc("UTC0");
    for (const Instant& i : kInstants) {
        SCOPED_TRACE(i.seconds);
        CTime fromParts(i.year, i.month, i.day, i.hour, i.minute, i.second);
        EXPECT_EQ(fromParts.GetTime(), i.seconds);
        // The SYSTEMTIME constructor must agree with the one that takes separate parts.
        EXPECT_EQ(CTime(System(i.year, i.month, i.day, i.hour, i.minute, i.second)).GetTime(),
                  i.seconds);

        CTime t(i.seconds);
        SYSTEMTIME st{};
        ASSERT_TRUE(t.GetAsSystemTime(st));
        EXPECT_EQ(st.wYear, i.year);
        EXPECT_EQ(st.wMonth, i.month);
        EXPECT_EQ(st.wDay, i.day);
        EXPECT_EQ(st.wHour, i.hour);
        EXPECT_EQ(st.wMinute, i.minute);
        EXPECT_EQ(st.wSecond, i.second);
        EXPECT_EQ(st.wDayOfWeek, i.dayOfWeek);
        // Only whole seconds are kept, so milliseconds come back as 0.
        EXPECT_EQ(st.wMilliseconds, 0);
        EXPECT_EQ(CTime(st).GetTime(), i.seconds);

        EXPECT_EQ(t.GetYear(), i.year);
        EXPECT_EQ(t.GetMonth(), i.month);
        EXPECT_EQ(t.GetDay(), i.day);
        EXPECT_EQ(t.GetHour(), i.hour);
        EXPECT_EQ(t.GetMinute(), i.minute);
        EXPECT_EQ(t.GetSecond(), i.second);
    }
}

// Parts are local time: five hours west of UTC they mean five hours later.
TEST(Time, PartsAreLocalTime) {
    ZoneGuard west("XST5"); // a fixed offset without daylight saving
    CTime t(2000, 1, 1, 0, 0, 0);
    // In a POSIX TZ string the number is hours west of UTC, so local midnight is 05:00 UTC, or
    // 946684800 + 18000.
    EXPECT_EQ(t.GetTime(), 946684800 + 5 * 3600);

    CTime midnightUtc(946684800);
    EXPECT_EQ(midnightUtc.GetYear(), 1999);
    EXPECT_EQ(midnightUtc.GetDay(), 31);
    EXPECT_EQ(midnightUtc.GetHour(), 19);
    struct tm gmt {};
    ASSERT_NE(midnightUtc.GetGmtTm(&gmt), nullptr);
    // tm_year counts from 1900, so 100 is 2000. GetGmtTm ignores the zone while GetLocalTm applies
    // it.
    EXPECT_EQ(gmt.tm_year, 100);
    EXPECT_EQ(gmt.tm_hour, 0);
    struct tm* local = midnightUtc.GetLocalTm();
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->tm_hour, 19);
}

TEST(Time, TimesOutsideTheRangeAreZero) {
    ZoneGuard utc("UTC0");
    EXPECT_EQ(CTime(System(1899, 12, 31, 23, 59, 59)).GetTime(), 0);
    EXPECT_EQ(CTime(System(1899, 600, 1, 0, 0, 0)).GetTime(), 0); // no month carries it past 1900
    // Each of these is one step past an end of the range. 20:45:51 is one second before -2^31,
    // 03:14:08 is one second after 2^31-1, and FileTimeOf(2^31) is the first second past the top.
    EXPECT_EQ(CTime(System(1901, 12, 13, 20, 45, 51)).GetTime(), 0);
    EXPECT_EQ(CTime(2038, 1, 19, 3, 14, 8).GetTime(), 0);
    EXPECT_EQ(CTime(FILETIME{0, 0}).GetTime(), 0); // 1601
    EXPECT_EQ(CTime(FileTimeOf(int64_t{1} << 31)).GetTime(), 0);
}

TEST(Time, FileTimeIsUtc) {
    const FILETIME y2k = FileTimeOf(946684800);
    EXPECT_EQ(y2k.dwLowDateTime, 627916800u);
    EXPECT_EQ(y2k.dwHighDateTime, 29316075u);
    // The same instant whatever the local zone.
    for (const char* zone : {"UTC0", "XST5", "YST-9"}) {
        SCOPED_TRACE(zone);
        ZoneGuard guard(zone);
        EXPECT_EQ(CTime(y2k).GetTime(), 946684800);
        EXPECT_EQ(CTime(FileTimeOf(1709210096)).GetTime(), 1709210096);
    }
    // Fractions of a second are dropped.
    FILETIME withFraction = y2k;
    // 9999999 ticks is 0.9999999 s, the largest fraction below a full second. The low half becomes
    // 637916799, which still fits in 32 bits, so nothing carries into the high half.
    withFraction.dwLowDateTime += 9999999;
    ZoneGuard utc("UTC0");
    EXPECT_EQ(CTime(withFraction).GetTime(), 946684800);
}

TEST(Time, ComparesBySeconds) {
    const struct {
        int32_t a, b;
    } pairs[] = {{0, 0}, {-5, 5}, {5, -5}, {100, 101}, {2147483647, -2147483647 - 1}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(testing::Message() << p.a << " vs " << p.b);
        CTime a(p.a), b(p.b);
        EXPECT_EQ(a == b, p.a == p.b);
        EXPECT_EQ(a != b, p.a != p.b);
        EXPECT_EQ(a < b, p.a < p.b);
        EXPECT_EQ(a > b, p.a > p.b);
        EXPECT_EQ(a <= b, p.a <= p.b);
        EXPECT_EQ(a >= b, p.a >= p.b);
    }
    CTime t;
    EXPECT_EQ(t.GetTime(), 0);
    // Assigning a plain integer sets the seconds.
    t = 42;
    EXPECT_EQ(t.GetTime(), 42);
    CTime copy = t;
    EXPECT_EQ(copy, t);
}

TEST(Time, TickCountIsTheCurrentTime) {
    // The call is bracketed by two time() readings, so the check holds even if a second ticks over
    // in between.
    time_t before = std::time(nullptr);
    CTime now = CTime::GetTickCount();
    time_t after = std::time(nullptr);
    EXPECT_GE(now.GetTime(), before);
    EXPECT_LE(now.GetTime(), after);
}

} // namespace
