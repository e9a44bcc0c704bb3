#include "text_diff.h"

#include <git2/diff.h>
#include <git2/global.h>

#include <algorithm>

namespace {

// The library keeps its own global state, set up once for the program's life.
void EnsureLibrary() {
    static const int initialised = git_libgit2_init();
    (void)initialised;
}

struct Collected {
    std::vector<LineChange> changes;
    const std::atomic<bool>* cancel = nullptr;
};

// A hunk without context is one change. Its start is counted from 1, and
// for a side with no lines it names the line after which the other side's
// lines go, which counted from 0 is the line they go before.
int HunkReceived(const git_diff_delta*, const git_diff_hunk* hunk, void* payload) {
    auto* collected = static_cast<Collected*>(payload);
    if (collected->cancel && collected->cancel->load())
        return 1;
    LineChange change;
    change.leftCount = hunk->old_lines;
    change.rightCount = hunk->new_lines;
    change.leftStart = hunk->old_lines > 0 ? hunk->old_start - 1 : hunk->old_start;
    change.rightStart = hunk->new_lines > 0 ? hunk->new_start - 1 : hunk->new_start;
    collected->changes.push_back(change);
    return 0;
}

// Each unit one line of the buffer, so the line diff compares units.
QByteArray UnitBuffer(const QStringList& units) {
    QByteArray buffer;
    qsizetype size = 0;
    for (const QString& unit : units)
        size += unit.size() + 1;
    buffer.reserve(size);
    for (const QString& unit : units) {
        buffer += unit.toUtf8();
        buffer += '\n';
    }
    return buffer;
}

std::optional<std::vector<LineChange>> DiffUnits(const QStringList& left, const QStringList& right,
                                                 const std::atomic<bool>* cancel) {
    EnsureLibrary();
    const QByteArray leftBytes = UnitBuffer(left);
    const QByteArray rightBytes = UnitBuffer(right);
    git_diff_options options;
    git_diff_options_init(&options, GIT_DIFF_OPTIONS_VERSION);
    // Patience matches the lines that occur once on each side first, which
    // keeps a moved paragraph or a run of blank lines from pairing wrongly.
    // Forced text: a record is text even when it holds a NUL.
    options.flags = GIT_DIFF_PATIENCE | GIT_DIFF_FORCE_TEXT;
    options.context_lines = 0;
    options.interhunk_lines = 0;
    Collected collected;
    collected.cancel = cancel;
    const int result =
        git_diff_buffers(leftBytes.constData(), size_t(leftBytes.size()), nullptr,
                         rightBytes.constData(), size_t(rightBytes.size()), nullptr, &options,
                         nullptr, nullptr, &HunkReceived, nullptr, &collected);
    if (result != 0 || (cancel && cancel->load()))
        return std::nullopt;
    return std::move(collected.changes);
}

enum class TokenKind { Word, Blank, Other };

TokenKind KindOf(QChar c) {
    if (c.isLetterOrNumber() || c == QLatin1Char('_') || c.isMark())
        return TokenKind::Word;
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
        return TokenKind::Blank;
    return TokenKind::Other;
}

// The words of a line and where each begins; the last start is the end.
struct Tokens {
    QStringList words;
    std::vector<int> starts;
};

Tokens Tokenize(const QString& line) {
    Tokens tokens;
    int i = 0;
    const int size = int(line.size());
    while (i < size) {
        const int start = i;
        const TokenKind kind = KindOf(line[i]);
        ++i;
        // A surrogate pair stays one character.
        if (line[start].isHighSurrogate() && i < size && line[i].isLowSurrogate())
            ++i;
        if (kind != TokenKind::Other) {
            while (i < size && KindOf(line[i]) == kind)
                ++i;
        }
        tokens.words.append(line.mid(start, i - start));
        tokens.starts.push_back(start);
    }
    tokens.starts.push_back(size);
    return tokens;
}

void AddSpan(std::vector<CharSpan>& spans, const Tokens& tokens, int first, int count) {
    if (count == 0)
        return;
    const int start = tokens.starts[size_t(first)];
    const int end = tokens.starts[size_t(first) + size_t(count)];
    if (!spans.empty() && spans.back().start + spans.back().length == start)
        spans.back().length += end - start;
    else
        spans.push_back({start, end - start});
}

} // namespace

QStringList TextLines(const QString& text) {
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('\n'));
}

std::optional<std::vector<LineChange>> DiffLines(const QStringList& left, const QStringList& right,
                                                 const std::atomic<bool>* cancel) {
    return DiffUnits(left, right, cancel);
}

WordChanges DiffWords(const QString& left, const QString& right) {
    const Tokens leftTokens = Tokenize(left);
    const Tokens rightTokens = Tokenize(right);
    WordChanges words;
    const std::optional<std::vector<LineChange>> changes =
        DiffUnits(leftTokens.words, rightTokens.words, nullptr);
    if (!changes) {
        // Never expected; the whole line is then the difference.
        if (!left.isEmpty())
            words.left.push_back({0, int(left.size())});
        if (!right.isEmpty())
            words.right.push_back({0, int(right.size())});
        return words;
    }
    for (const LineChange& change : *changes) {
        AddSpan(words.left, leftTokens, change.leftStart, change.leftCount);
        AddSpan(words.right, rightTokens, change.rightStart, change.rightCount);
    }
    return words;
}

int CorrespondingLine(const std::vector<LineChange>& changes, int line, bool fromLeft) {
    // The shift that the changes before the line add up to.
    int shift = 0;
    for (const LineChange& c : changes) {
        const int start = fromLeft ? c.leftStart : c.rightStart;
        const int count = fromLeft ? c.leftCount : c.rightCount;
        const int otherStart = fromLeft ? c.rightStart : c.leftStart;
        const int otherCount = fromLeft ? c.rightCount : c.leftCount;
        if (line < start)
            break;
        if (line < start + count)
            return otherStart + std::min(line - start, std::max(otherCount - 1, 0));
        shift = otherStart + otherCount - (start + count);
    }
    return line + shift;
}
