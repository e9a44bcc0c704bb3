#include "conflict_names.h"

#include "platform/file_names.h"

#include <algorithm>
#include <tuple>

namespace {

// The number written in `count` digits at `at`, or -1.
int Digits(QStringView text, qsizetype at, qsizetype count) {
    if (at < 0 || at + count > text.size())
        return -1;
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

bool IsNumber(QStringView text) {
    return !text.isEmpty() && Digits(text, 0, text.size()) >= 0;
}

// A date and a time written with the given separators, e.g. "YYYYMMDD-HHMMSS"
// or "YYYY-MM-DD HHMM": the text must be exactly that.
std::optional<QDateTime> DateTimeOf(QStringView text, bool dashedDate, QChar between,
                                    int timeDigits) {
    const qsizetype dateLength = dashedDate ? 10 : 8;
    const qsizetype length = dateLength + (timeDigits > 0 ? 1 + timeDigits : 0);
    if (text.size() != length)
        return std::nullopt;
    const int year = Digits(text, 0, 4);
    const int month = Digits(text, dashedDate ? 5 : 4, 2);
    const int day = Digits(text, dashedDate ? 8 : 6, 2);
    if (dashedDate && (text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-')))
        return std::nullopt;
    const QDate date(year, month, day);
    if (year < 0 || month < 0 || day < 0 || !date.isValid())
        return std::nullopt;
    if (timeDigits == 0)
        return QDateTime(date, QTime(0, 0));
    if (text[dateLength] != between)
        return std::nullopt;
    const int hour = Digits(text, dateLength + 1, 2);
    const int minute = Digits(text, dateLength + 3, 2);
    const int second = timeDigits == 6 ? Digits(text, dateLength + 5, 2) : 0;
    const QTime time(hour, minute, second);
    if (hour < 0 || minute < 0 || second < 0 || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

// An extension as the engines take it: from the last dot, so it holds no
// other dot (and no closing bracket of a mark before it).
bool IsExtension(QStringView ext) {
    return ext.isEmpty() ||
           (ext.startsWith(QLatin1Char('.')) && !ext.mid(1).contains(QLatin1Char('.')));
}

std::optional<ConflictCopy> Syncthing(const QString& name) {
    static const QString mark = QStringLiteral(".sync-conflict-");
    const qsizetype at = name.lastIndexOf(mark);
    if (at <= 0)
        return std::nullopt;
    const QStringView rest = QStringView(name).mid(at + mark.size());
    const std::optional<QDateTime> when = DateTimeOf(rest.left(15), false, QLatin1Char('-'), 6);
    if (!when)
        return std::nullopt;
    QStringView ext = rest.mid(15);
    // The short device ID: seven of its base-32 characters. Older versions
    // wrote none.
    if (ext.startsWith(QLatin1Char('-'))) {
        const QStringView device = ext.mid(1, 7);
        const bool valid =
            device.size() == 7 && std::all_of(device.begin(), device.end(), [](QChar c) {
                return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                       (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
            });
        if (!valid)
            return std::nullopt;
        ext = ext.mid(8);
    }
    if (!IsExtension(ext))
        return std::nullopt;
    return ConflictCopy{name.left(at) + ext.toString(), ConflictEngine::Syncthing, *when};
}

// The name without its extension, tried first as a whole and then without
// its last extension: a mark is either at the very end or just before it.
template <typename Parse>
std::optional<ConflictCopy> WithOrWithoutExtension(const QString& name, Parse parse) {
    if (auto found = parse(QStringView(name), QStringView()))
        return found;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return std::nullopt;
    return parse(QStringView(name).left(dot), QStringView(name).mid(dot));
}

// "STEM (MARK BODY)": the body between the mark and the closing bracket,
// and what stands before the mark.
struct Marked {
    QStringView before;
    QStringView body;
};
std::optional<Marked> FindMark(QStringView stem, QStringView mark) {
    if (!stem.endsWith(QLatin1Char(')')))
        return std::nullopt;
    const qsizetype at = stem.lastIndexOf(mark);
    if (at <= 0)
        return std::nullopt;
    const qsizetype bodyStart = at + mark.size();
    return Marked{stem.left(at), stem.mid(bodyStart, stem.size() - 1 - bodyStart)};
}

std::optional<ConflictCopy> Made(QStringView before, QStringView ext, ConflictEngine engine,
                                 const std::optional<QDateTime>& when) {
    if (!when || !IsExtension(ext))
        return std::nullopt;
    return ConflictCopy{before.toString() + ext.toString(), engine, *when};
}

std::optional<ConflictCopy> Nextcloud(QStringView stem, QStringView ext) {
    if (const std::optional<Marked> m = FindMark(stem, u" (conflicted copy ")) {
        // Newer clients put the user's name before the time.
        const QStringView body = m->body;
        if (body.size() < 17 || (body.size() > 17 && body[body.size() - 18] != QLatin1Char(' ')))
            return std::nullopt;
        return Made(m->before, ext, ConflictEngine::Nextcloud,
                    DateTimeOf(body.right(17), true, QLatin1Char(' '), 6));
    }
    // The older clients' form.
    static const QString old = QStringLiteral("_conflict-");
    const qsizetype at = stem.lastIndexOf(old);
    if (at <= 0)
        return std::nullopt;
    return Made(stem.left(at), ext, ConflictEngine::Nextcloud,
                DateTimeOf(stem.mid(at + old.size()), false, QLatin1Char('-'), 6));
}

std::optional<ConflictCopy> Dropbox(QStringView stem, QStringView ext) {
    std::optional<Marked> m = FindMark(stem, u"'s conflicted copy ");
    if (!m)
        m = FindMark(stem, u"\u2019s conflicted copy ");
    if (!m)
        return std::nullopt;
    // The host's or person's name, after the bracket that opens the mark.
    const qsizetype open = m->before.lastIndexOf(u" (");
    if (open <= 0 || open + 2 == m->before.size())
        return std::nullopt;
    QStringView body = m->body;
    // A second copy of the same day: " (1)".
    if (body.size() > 10) {
        QStringView number = body.mid(10);
        if (number.startsWith(u" (") && number.endsWith(QLatin1Char(')')))
            number = number.mid(2, number.size() - 3);
        else if (number.startsWith(QLatin1Char(' ')))
            number = number.mid(1);
        else
            return std::nullopt;
        if (!IsNumber(number))
            return std::nullopt;
        body = body.left(10);
    }
    return Made(m->before.left(open), ext, ConflictEngine::Dropbox,
                DateTimeOf(body, true, QLatin1Char(' '), 0));
}

// This program's own: "(conflict YYYY-MM-DD HHMM)" with ", N" when more
// than one was made in the minute.
std::optional<ConflictCopy> Own(QStringView stem, QStringView ext, QStringView mark,
                                ConflictEngine engine) {
    const std::optional<Marked> m = FindMark(stem, mark);
    if (!m)
        return std::nullopt;
    QStringView body = m->body;
    if (body.size() > 15) {
        if (!body.mid(15).startsWith(u", ") || !IsNumber(body.mid(17)))
            return std::nullopt;
        body = body.left(15);
    }
    return Made(m->before, ext, engine, DateTimeOf(body, true, QLatin1Char(' '), 4));
}

} // namespace

std::optional<ConflictCopy> ConflictCopyOf(const QString& fileName) {
    // Most names hold neither word, and the list asks about every name.
    if (!fileName.contains(QLatin1String("conflict")) &&
        !fileName.contains(QLatin1String("recovered")))
        return std::nullopt;
    if (auto found = Syncthing(fileName))
        return found;
    return WithOrWithoutExtension(
        fileName, [](QStringView stem, QStringView ext) -> std::optional<ConflictCopy> {
            if (auto found = Nextcloud(stem, ext))
                return found;
            if (auto found = Dropbox(stem, ext))
                return found;
            if (auto found = Own(stem, ext, u" (conflict ", ConflictEngine::Notelode))
                return found;
            return Own(stem, ext, u" (recovered ", ConflictEngine::Recovered);
        });
}

namespace {

// The longest file name the file systems take, in bytes.
constexpr qsizetype kLongestName = 255;

// A name split before its last extension.
std::pair<QStringView, QStringView> StemAndExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return {QStringView(name), QStringView()};
    return {QStringView(name).left(dot), QStringView(name).mid(dot)};
}

// Whether `copyName` (which `copy` describes) is a conflict copy of the
// record `record`. This program shortens a long record's name to make room
// for its mark, so a copy that fills a file name's bytes (less at most one
// character's) may name its record cut short.
bool IsCopyOf(const QString& copyName, const ConflictCopy& copy, const QString& record) {
    if (copy.originalName == record)
        return true;
    if ((copy.engine != ConflictEngine::Notelode && copy.engine != ConflictEngine::Recovered) ||
        NativeFileName(copyName).size() < kLongestName - 3 || record == copyName)
        return false;
    const auto [copyStem, copyExt] = StemAndExtension(copy.originalName);
    const auto [stem, ext] = StemAndExtension(record);
    return ext == copyExt && stem.size() > copyStem.size() && stem.startsWith(copyStem);
}

} // namespace

std::optional<ConflictPair> ConflictPairFor(const std::vector<RecordEntry>& entries, int row) {
    if (row < 0 || size_t(row) >= entries.size())
        return std::nullopt;
    const QString& file = entries[size_t(row)].fileName;
    if (const std::optional<ConflictCopy> copy = ConflictCopyOf(file)) {
        // The record of the name itself, or the one record a shortened
        // name can have been made from.
        std::vector<QString> records;
        for (const RecordEntry& e : entries) {
            if (e.fileName == copy->originalName)
                return ConflictPair{e.fileName, file};
            if (IsCopyOf(file, *copy, e.fileName))
                records.push_back(e.fileName);
        }
        if (records.size() == 1)
            return ConflictPair{records.front(), file};
    }
    // The oldest copy first: merged in the order they arose.
    std::optional<std::tuple<QDateTime, QString>> oldest;
    for (const RecordEntry& e : entries) {
        const std::optional<ConflictCopy> copy = ConflictCopyOf(e.fileName);
        if (!copy || !IsCopyOf(e.fileName, *copy, file))
            continue;
        const std::tuple<QDateTime, QString> key{copy->when, e.fileName};
        if (!oldest || key < *oldest)
            oldest = key;
    }
    if (!oldest)
        return std::nullopt;
    return ConflictPair{file, std::get<1>(*oldest)};
}
