/*
 * Writes out a date or a time in each of a locale's formats for a format list. A format string is
 * cut into tokens (letter runs, quoted literals, single other characters), edited as a token list
 * and joined back. This lets TimeFormatWithSeconds and TimeFormatWithoutSeconds add or drop a
 * seconds field without touching quoted text. Each written text is trimmed, kept once, and kept
 * only when Windows-1252 can hold it, with its bytes beside it. When a locale yields nothing, the
 * C locale is tried instead.
 */
#include "DateTimeEntries.h"

#include "kv_fileio/CodePage.h"

#include <algorithm>
#include <optional>

namespace {

// A time format cut into its parts: runs of one format letter, quoted
// literals (quotes kept) and single other characters.
struct TToken {
    enum EKind { kLetter, kQuoted, kOther } kind;
    QString text;
};

// For example, "h:mm 'h'" becomes h, :, mm, blank, 'h'. A run holds one repeated letter only, so
// "hhmm" becomes hh and mm. An unclosed quote runs to the end of the format.
std::vector<TToken> Tokens(const QString& format) {
    std::vector<TToken> tokens;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i);
        qsizetype end = i + 1;
        TToken::EKind kind = TToken::kOther;
        if (c == u'\'') {
            // To the closing quote; '' inside stands for one quote.
            kind = TToken::kQuoted;
            while (end < format.size()) {
                if (format.at(end) == u'\'') {
                    // A doubled quote inside a literal does not close it.
                    if (end + 1 < format.size() && format.at(end + 1) == u'\'') {
                        end += 2;
                        continue;
                    }
                    ++end;
                    break;
                }
                ++end;
            }
        } else if (c.isLetter()) {
            kind = TToken::kLetter;
            while (end < format.size() && format.at(end) == c)
                ++end;
        }
        tokens.push_back({kind, format.mid(i, end - i)});
        i = end;
    }
    return tokens;
}

QString Join(const std::vector<TToken>& tokens) {
    QString format;
    for (const TToken& token : tokens)
        format += token.text;
    return format;
}

// A token always holds at least one character, so at(0) is in range.
bool IsLetterRun(const TToken& token, QChar letter) {
    return token.kind == TToken::kLetter && token.text.at(0) == letter;
}

bool IsSpace(const TToken& token) {
    return token.kind == TToken::kOther && token.text.at(0).isSpace();
}

std::optional<size_t> Find(const std::vector<TToken>& tokens, QChar letter, size_t from = 0) {
    for (size_t i = from; i < tokens.size(); ++i) {
        if (IsLetterRun(tokens[i], letter))
            return i;
    }
    return std::nullopt;
}

// Adds `shown` unless it is empty, shown already, or Windows-1252 cannot
// hold it.
void Add(std::vector<TDateTimeEntry>& entries, const QString& text) {
    const QString shown = text.trimmed();
    if (shown.isEmpty())
        return;
    for (const TDateTimeEntry& entry : entries) {
        if (entry.shown == shown)
            return;
    }
    // The converter counts the characters Windows-1252 lacks; any such character drops the entry.
    size_t unmappable = 0;
    std::string bytes =
        kv_gen::Utf16ToCp1252(std::u16string_view(reinterpret_cast<const char16_t*>(shown.utf16()),
                                                  static_cast<size_t>(shown.size())),
                              &unmappable);
    if (unmappable != 0)
        return;
    entries.push_back({shown, std::move(bytes)});
}

std::vector<TDateTimeEntry> DatesIn(const QDate& date, const QLocale& locale) {
    std::vector<TDateTimeEntry> entries;
    // Short format first, then long; equal results are added once.
    for (QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat})
        Add(entries, locale.toString(date, locale.dateFormat(type)));
    return entries;
}

std::vector<TDateTimeEntry> TimesIn(const QTime& time, const QLocale& locale) {
    std::vector<TDateTimeEntry> entries;
    for (QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QString format = locale.timeFormat(type);
        Add(entries, locale.toString(time, format));
        // If adding seconds changed the format, that form is added. Otherwise the format already
        // had seconds or cannot take them, and the form without seconds is tried: "HH:mm" also
        // gives "HH:mm:ss", and "HH:mm:ss" also gives "HH:mm".
        const QString with = TimeFormatWithSeconds(format);
        Add(entries,
            locale.toString(time, with != format ? with : TimeFormatWithoutSeconds(format)));
    }
    return entries;
}

} // namespace

QString TimeFormatWithSeconds(const QString& format) {
    std::vector<TToken> tokens = Tokens(format);
    const std::optional<size_t> minutes = Find(tokens, u'm');
    if (Find(tokens, u's') || !minutes)
        return format;
    // Seconds follow the minutes with the separator that stands between hours
    // and minutes. A labelled form ("HH 'h' mm") has no such separator: it
    // stays as it is (the long format is the one with labelled seconds).
    size_t hours = *minutes;
    // Goes back from the minutes to just after the nearest hour run. For "h:mm AP", hours is 1,
    // the separator is ":" and the result is "h:mm:ss AP".
    while (hours > 0 && !IsLetterRun(tokens[hours - 1], u'h') &&
           !IsLetterRun(tokens[hours - 1], u'H'))
        --hours;
    QString separator = QStringLiteral(":");
    // With no hours before the minutes, the seconds follow with ":".
    if (hours > 0) {
        separator.clear();
        for (size_t i = hours; i < *minutes; ++i) {
            // A quote or a blank between hours and minutes marks a labelled form, which is
            // returned unchanged.
            if (tokens[i].kind != TToken::kOther || IsSpace(tokens[i]))
                return format;
            separator += tokens[i].text;
        }
        if (separator.isEmpty())
            return format;
    }
    tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(*minutes) + 1,
                  {{TToken::kOther, separator}, {TToken::kLetter, QStringLiteral("ss")}});
    return Join(tokens);
}

QString TimeFormatWithoutSeconds(const QString& format) {
    std::vector<TToken> tokens = Tokens(format);
    const std::optional<size_t> seconds = Find(tokens, u's');
    if (!seconds)
        return format;
    size_t start = *seconds;
    size_t end = *seconds + 1;
    // Fractions of a second right after them ("ss.zzz").
    size_t next = end;
    // Non-blank single characters after the seconds are looked through to find a "zzz" run to drop
    // with them.
    while (next < tokens.size() && tokens[next].kind == TToken::kOther && !IsSpace(tokens[next]))
        ++next;
    if (next < tokens.size() && IsLetterRun(tokens[next], u'z'))
        end = next + 1;
    // What stands between minutes and seconds: a plain separator goes with
    // the seconds; a labelled form ("mm 'min' ss 's'") keeps the minutes'
    // label and loses the seconds' label.
    size_t minutes = *seconds;
    // minutes ends just after the nearest minute run; 0 when there is none.
    while (minutes > 0 && !IsLetterRun(tokens[minutes - 1], u'm'))
        --minutes;
    bool labelled = false;
    for (size_t i = minutes; i < *seconds; ++i)
        labelled = labelled || tokens[i].kind == TToken::kQuoted;
    // With "mm 'min' ss 's'" the blanks before ss, ss itself, the blank after it and 's' go,
    // leaving "mm 'min'".
    if (labelled) {
        while (start > minutes && IsSpace(tokens[start - 1]))
            --start;
        size_t label = end;
        while (label < tokens.size() && IsSpace(tokens[label]))
            ++label;
        if (label < tokens.size() && tokens[label].kind == TToken::kQuoted)
            end = label + 1;
    } else {
        // The separator bytes before the seconds go with them: "HH:mm:ss.zzz" loses ":ss.zzz" and
        // becomes "HH:mm".
        while (start > 0 && tokens[start - 1].kind == TToken::kOther && !IsSpace(tokens[start - 1]))
            --start;
    }
    tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(start),
                 tokens.begin() + static_cast<std::ptrdiff_t>(end));
    return Join(tokens);
}

// When no format of the locale writes a date that Windows-1252 can hold, the C locale's formats
// are used.
std::vector<TDateTimeEntry> DateEntries(const QDate& date, const QLocale& locale) {
    std::vector<TDateTimeEntry> entries = DatesIn(date, locale);
    return entries.empty() ? DatesIn(date, QLocale::c()) : entries;
}

std::vector<TDateTimeEntry> TimeEntries(const QTime& time, const QLocale& locale) {
    std::vector<TDateTimeEntry> entries = TimesIn(time, locale);
    return entries.empty() ? TimesIn(time, QLocale::c()) : entries;
}
