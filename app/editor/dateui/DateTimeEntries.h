#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

#include <string>
#include <vector>

// One entry of the Date or Time dialog: as shown, and the Windows-1252
// bytes inserted into the item.
struct TDateTimeEntry {
    QString shown;
    std::string cp1252;
};

// `date` in the short and the long date format of `locale`, in that order,
// duplicates left out. Entries Windows-1252 cannot hold (other scripts,
// native digits) are left out; when that leaves none, the same formats of
// the C locale stand in, so the dialog always has something to offer.
std::vector<TDateTimeEntry> DateEntries(const QDate& date, const QLocale& locale);

// `time` in the short and the long time format of `locale`, each first as
// the locale gives it and then with seconds added or taken away, duplicates
// left out; entries Windows-1252 cannot hold as for dates.
std::vector<TDateTimeEntry> TimeEntries(const QTime& time, const QLocale& locale);

// A time format (QLocale's format letters, '...' quoting) with seconds after
// the minutes, joined by the plain separator between hours and minutes (':'
// without hours); unchanged when it has seconds, no minutes, or hours and
// minutes apart by a label or a space ("HH 'h' mm").
QString TimeFormatWithSeconds(const QString& format);
// The format without its seconds (and their fractions) and the separator
// before them; unchanged when it has none.
QString TimeFormatWithoutSeconds(const QString& format);
