/*
 * Folds text one code point at a time and maps hits in the folded text back to the original.
 * AppendFolded is the shared step: ASCII by arithmetic, the rest of the Basic Multilingual Plane
 * from a table built on first use, higher code points worked out on each call. FoldToUtf8 repeats
 * the ASCII arithmetic itself, and the two must agree. FindHits searches the output of
 * FoldWithPositions and reads the original places from its position list.
 */
#include "text_fold.h"

#include <QChar>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

namespace {

bool IsMark(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

// Counts the bytes without encoding: a surrogate pair is four, a lone surrogate three.
qsizetype Utf8Length(QStringView text) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80)
            n += 1;
        else if (u < 0x800)
            n += 2;
        else if (QChar::isHighSurrogate(u) && i + 1 < text.size() &&
                 QChar::isLowSurrogate(text[i + 1].unicode())) {
            n += 4;
            ++i;
        } else
            n += 3;
    }
    return n;
}

// "é" (2 bytes) comes apart into "e" and an accent, and keeps "e". "½" (2 bytes) would become "1",
// a fraction slash and "2", 5 bytes in all, so it stays "½".
QString FoldSlow(char32_t c) {
    const QString whole = QString::fromUcs4(&c, 1);
    const QString pieces = whole.normalized(QString::NormalizationForm_KD);
    QString kept;
    for (const char32_t p : pieces.toUcs4()) {
        if (!IsMark(p))
            kept += QString::fromUcs4(&p, 1);
    }
    QString folded = kept.toCaseFolded();
    // A lone mark folds to nothing; a character whose pieces would grow it
    // stays itself, case folded when that does not grow it either.
    if (Utf8Length(folded) > Utf8Length(whole)) {
        folded = whole.toCaseFolded();
        if (Utf8Length(folded) > Utf8Length(whole))
            folded = whole;
    }
    return folded;
}

// The folded forms of the Basic Multilingual Plane, worked out once: each
// code unit's form as a run in one shared pool.
struct BmpTable {
    // Offset 300 with length 2 is stored as 76802; shifting right by 8 gives 300 and the low byte
    // gives 2. FoldSlow never returns more UTF-8 bytes than it was given, at most 3 here, so both
    // parts fit.
    std::array<quint32, 0x10000> run{}; // offset << 8 | length
    QString pool;
    BmpTable() {
        pool.reserve(0x14000);
        for (char32_t c = 0; c < 0x10000; ++c) {
            // A surrogate is no character by itself, so it skips FoldSlow and stands for itself.
            if (c >= 0xD800 && c < 0xE000) {
                run[c] = quint32(pool.size()) << 8 | 1;
                pool += QChar(char16_t(c));
                continue;
            }
            const QString folded = FoldSlow(c);
            run[c] = quint32(pool.size()) << 8 | quint32(folded.size());
            pool += folded;
        }
    }
};

const BmpTable& Table() {
    // The first call builds the whole table, and a thread that calls meanwhile waits for it.
    static const BmpTable table;
    return table;
}

} // namespace

// May append nothing (a lone mark) or several units, so callers can't assume one unit for each
// character.
void AppendFolded(char32_t c, QString& out) {
    if (c < 0x80) {
        out += QChar(char16_t(c >= 'A' && c <= 'Z' ? c + 32 : c));
        return;
    }
    if (c < 0x10000) {
        const BmpTable& t = Table();
        const quint32 r = t.run[c];
        out += QStringView(t.pool).mid(r >> 8, r & 0xFF);
        return;
    }
    out += FoldSlow(c);
}

namespace {

// Calls `visit(position, codePoint)` for each code point of the text.
template <typename Visit> void EachCodePoint(QStringView text, Visit&& visit) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            visit(i, QChar::surrogateToUcs4(u, text[i + 1].unicode()));
            ++i;
        } else {
            visit(i, char32_t(u));
        }
    }
}

} // namespace

QString FoldText(QStringView text) {
    QString out;
    out.reserve(text.size());
    EachCodePoint(text, [&](qsizetype, char32_t c) { AppendFolded(c, out); });
    return out;
}

// The result can be shorter than the text as well as longer.
QByteArray FoldToUtf8(QStringView text) {
    // Written in place: ASCII goes straight across, a run of other
    // characters through the folded form. A folded text is never longer
    // than the text's own UTF-8, and mostly as long as its UTF-16.
    QByteArray out(text.size(), Qt::Uninitialized);
    char* to = out.data();
    qsizetype used = 0;
    QString piece;
    const char16_t* from = reinterpret_cast<const char16_t*>(text.data());
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        while (i < size && from[i] < 0x80) {
            const char16_t u = from[i++];
            to[used++] = char(u >= 'A' && u <= 'Z' ? u + 32 : u);
        }
        if (i == size)
            break;
        piece.clear();
        while (i < size && from[i] >= 0x80) {
            const char16_t v = from[i];
            if (QChar::isHighSurrogate(v) && i + 1 < size && QChar::isLowSurrogate(from[i + 1])) {
                AppendFolded(QChar::surrogateToUcs4(v, from[i + 1]), piece);
                i += 2;
            } else {
                AppendFolded(v, piece);
                ++i;
            }
        }
        const QByteArray bytes = piece.toUtf8();
        // Keeps a byte free for each unit still to come, which lets the ASCII loop write without a
        // check. Two Chinese characters start with 2 bytes of room and need 6, so the buffer grows
        // to max(4, 6) = 6.
        if (used + bytes.size() + (size - i) > out.size()) {
            out.resize(std::max(out.size() * 2, used + bytes.size() + (size - i)));
            // Growing may move the buffer.
            to = out.data();
        }
        std::memcpy(to + used, bytes.constData(), size_t(bytes.size()));
        used += bytes.size();
    }
    out.resize(used);
    return out;
}

FoldedText FoldWithPositions(QStringView text) {
    FoldedText folded;
    folded.text.reserve(text.size());
    folded.from.reserve(size_t(text.size()) + 1);
    EachCodePoint(text, [&](qsizetype at, char32_t c) {
        const qsizetype before = folded.text.size();
        AppendFolded(c, folded.text);
        // One entry for each unit added: "ﬁn" folds to "fin" with positions 0, 0, 1, and a dropped
        // mark adds none.
        folded.from.insert(folded.from.end(), size_t(folded.text.size() - before), at);
    });
    // The closing entry gives a hit at the very end of the text its end.
    folded.from.push_back(text.size());
    return folded;
}

QStringList FoldedWords(QStringView typed) {
    QStringList words;
    // Folding comes before splitting because it turns a no-break space into a plain one, which
    // then separates words.
    for (const QString& word :
         FoldText(typed).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        // "É e" gives "e" once; a repeated word would make FindHits report its places twice.
        if (!words.contains(word))
            words.append(word);
    }
    return words;
}

std::vector<TextHit> FindHits(QStringView text, const QStringList& foldedWords) {
    const FoldedText folded = FoldWithPositions(text);
    std::vector<TextHit> hits;
    for (const QString& word : foldedWords) {
        if (word.isEmpty())
            continue;
        for (qsizetype at = folded.text.indexOf(word); at >= 0;
             at = folded.text.indexOf(word, at + word.size())) {
            const qsizetype start = folded.from[size_t(at)];
            // The hit ends where the character after its last folded unit
            // begins, so a whole "é" is selected for an "e".
            qsizetype end = folded.from[size_t(at + word.size())];
            // A word can end inside a character's folded form: "f" found in "ﬁ" has start and end
            // both 0, and takes the whole character instead of an empty hit.
            if (end <= start)
                end = start + 1;
            hits.push_back({start, end - start});
        }
    }
    // Hits were gathered word by word. Those of different words may still overlap.
    std::sort(hits.begin(), hits.end(),
              [](const TextHit& a, const TextHit& b) { return a.at < b.at; });
    return hits;
}
