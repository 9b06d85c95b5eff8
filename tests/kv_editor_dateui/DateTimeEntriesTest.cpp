/*
 * Tests for the functions that turn a date or time and a locale into dialog entries, each a shown
 * QString paired with its Windows-1252 bytes. Time format strings gain or lose a seconds field.
 * Dates give the locale's short then long format, and times give four entries, two of them with
 * seconds. Entries that Windows-1252 cannot hold are dropped, with the C locale standing in when
 * nothing remains. ExpectCleanEntries is the common check on every produced list.
 */
#include "DateTimeEntries.h"

#include "kv_fileio/CodePage.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

const QDate kDate(2026, 12, 13);
const QTime kTime(14, 7, 5);

// Strips entries down to their shown text so whole lists compare with one equality.
std::vector<QString> Shown(const std::vector<TDateTimeEntry>& entries) {
    std::vector<QString> shown;
    for (const TDateTimeEntry& entry : entries)
        shown.push_back(entry.shown);
    return shown;
}

// Every entry is held by Windows-1252 exactly, and shown once.
void ExpectCleanEntries(const std::vector<TDateTimeEntry>& entries, const char* locale) {
    // An empty list fails, as does any shown text seen twice.
    EXPECT_FALSE(entries.empty()) << locale;
    std::set<QString> seen;
    for (const TDateTimeEntry& entry : entries) {
        EXPECT_TRUE(seen.insert(entry.shown).second)
            << locale << " twice: " << qPrintable(entry.shown);
        // Round trip: decoding the stored bytes must give back exactly the shown text, so any
        // character outside Windows-1252 fails here.
        const std::u16string back = kv_gen::Cp1252ToUtf16(entry.cp1252);
        EXPECT_EQ(QString::fromStdU16String(back), entry.shown) << locale;
        // No leading or trailing blanks. Long time formats can carry them, which is why the long
        // time is compared trimmed below.
        EXPECT_EQ(entry.shown, entry.shown.trimmed()) << locale;
    }
}

// With seconds, ":ss" is added after the minutes unless a seconds field exists. A labelled form
// such as "HH 'h' mm" gets none, and no minutes means nothing is added. Without seconds, the
// seconds field goes together with its separator, label and any ".zzz", while text after it such
// as " AP" or " t" stays.
TEST(TimeFormat, AddsAndRemovesSeconds) {
    struct Case {
        const char* format;
        const char* with;
        const char* without;
    } cases[] = {
        {"h:mm AP", "h:mm:ss AP", "h:mm AP"},
        {"h:mm:ss AP t", "h:mm:ss AP t", "h:mm AP t"},
        {"HH:mm", "HH:mm:ss", "HH:mm"},
        {"H.mm.ss", "H.mm.ss", "H.mm"},
        {"HH:mm:ss.zzz", "HH:mm:ss.zzz", "HH:mm"},
        {"t HH:mm:ss", "t HH:mm:ss", "t HH:mm"},
        // Labelled forms keep the minutes' label and lose the seconds' one.
        {"HH 'h' mm 'min' ss 's' t", "HH 'h' mm 'min' ss 's' t", "HH 'h' mm 'min' t"},
        {"HH 'h' mm", "HH 'h' mm", "HH 'h' mm"},
        // Quoted letters are text, not fields.
        {"'ss' HH:mm", "'ss' HH:mm:ss", "'ss' HH:mm"},
        {"'it''s' HH:mm", "'it''s' HH:mm:ss", "'it''s' HH:mm"},
        {"mm", "mm:ss", "mm"},
        {"HH", "HH", "HH"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeFormatWithSeconds(c.format), QString(c.with)) << c.format;
        EXPECT_EQ(TimeFormatWithoutSeconds(c.format), QString(c.without)) << c.format;
    }
}

// Four locales whose formats Windows-1252 can hold in full.
TEST(DateTimeEntries, ShortThenLongFromTheLocale) {
    for (const char* name : {"en_US", "de_DE", "fr_FR", "fi_FI"}) {
        const QLocale locale(name);
        const std::vector<TDateTimeEntry> dates = DateEntries(kDate, locale);
        ExpectCleanEntries(dates, name);
        EXPECT_EQ(Shown(dates), (std::vector<QString>{locale.toString(kDate, QLocale::ShortFormat),
                                                      locale.toString(kDate, QLocale::LongFormat)}))
            << name;
        // Each time format once with and once without seconds, the locale's
        // own short format first.
        const std::vector<TDateTimeEntry> times = TimeEntries(kTime, locale);
        ExpectCleanEntries(times, name);
        // Exactly four time entries: the short format first and the long one third.
        ASSERT_EQ(times.size(), 4u) << name;
        EXPECT_EQ(times[0].shown, locale.toString(kTime, QLocale::ShortFormat)) << name;
        EXPECT_EQ(times[2].shown, locale.toString(kTime, QLocale::LongFormat).trimmed()) << name;
        // kTime is 14:07:05, so "05" can only come from a seconds field; a count of 2 means two
        // entries with seconds.
        int withSeconds = 0;
        for (const TDateTimeEntry& entry : times)
            withSeconds += entry.shown.contains(QStringLiteral("05")) ? 1 : 0;
        EXPECT_EQ(withSeconds, 2) << name;
    }
}

// Russian month names and Japanese time units fall out, leaving the numeric forms. For ar_EG
// nothing fits, so the entries are the C locale's, recognised by Latin digits for 2026 or 14:07.
TEST(DateTimeEntries, LeavesOutWhatWindows1252CannotHold) {
    // Cyrillic month names: only the numeric short date stays.
    const QLocale russian("ru_RU");
    EXPECT_EQ(Shown(DateEntries(kDate, russian)),
              (std::vector<QString>{russian.toString(kDate, QLocale::ShortFormat)}));
    // Japanese: the long time with its unit characters is left out.
    const std::vector<TDateTimeEntry> japanese = TimeEntries(kTime, QLocale("ja_JP"));
    ExpectCleanEntries(japanese, "ja_JP");
    EXPECT_EQ(Shown(japanese), (std::vector<QString>{"14:07", "14:07:05"}));
    // Arabic digits: nothing of the locale fits, the C locale stands in.
    for (const auto& entries :
         {DateEntries(kDate, QLocale("ar_EG")), TimeEntries(kTime, QLocale("ar_EG"))}) {
        ExpectCleanEntries(entries, "ar_EG");
        EXPECT_TRUE(entries.front().shown.contains(QStringLiteral("2026")) ||
                    entries.front().shown.contains(QStringLiteral("14:07")));
    }
    EXPECT_EQ(Shown(DateEntries(kDate, QLocale("ar_EG"))), Shown(DateEntries(kDate, QLocale::c())));
}

TEST(DateTimeEntries, KeepsWindows1252Bytes) {
    // "décembre": the byte 0xE9, not UTF-8.
    const std::vector<TDateTimeEntry> dates = DateEntries(kDate, QLocale("fr_FR"));
    ASSERT_EQ(dates.size(), 2u);
    // The literal is split because the hex escape would otherwise swallow the following "c",
    // itself a hex digit.
    EXPECT_NE(dates[1].cp1252.find("d\xE9"
                                   "cembre"),
              std::string::npos)
        << dates[1].cp1252;
}

} // namespace
