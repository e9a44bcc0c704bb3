/*
 * Builds a merged text from two line lists and their changes, and keeps it as a row of pieces that
 * taking a side or typing can alter. The constructor cuts both sides into shared and differing
 * pieces. From then on the merged text is never stored: each query joins what the pieces currently
 * give, so offsets hold only until the next change. Taking a side switches one piece in place,
 * while an edit is mapped back from character offsets to the pieces it touches, which are fused
 * into one.
 */
#include "merge_text.h"

#include <algorithm>
#include <optional>

namespace {

// The last line gets its '\n' too, and a count of 0 gives an empty string, which is how a side
// with no lines in a change is held.
QString JoinLines(const QStringList& lines, int first, int count) {
    QString text;
    for (int i = first; i < first + count; ++i) {
        text += lines[i];
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace

QString MergeText::Piece::Text() const {
    switch (take) {
    case Take::Left:
        return left;
    case Take::Right:
        return right;
    case Take::Both:
        return left + right;
    case Take::Edited:
        return edited;
    }
    return left;
}

MergeText::MergeText(const QStringList& left, const QStringList& right,
                     const std::vector<LineChange>& changes) {
    // First line on each side not yet in a piece. The changes must come in ascending order without
    // overlap, since each gap is measured from here.
    int leftAt = 0;
    int rightAt = 0;
    auto addShared = [&](int count) {
        if (count <= 0)
            return;
        Piece shared;
        shared.left = shared.right = JoinLines(left, leftAt, count);
        shared.leftLine = leftAt;
        shared.rightLine = rightAt;
        shared.leftCount = shared.rightCount = count;
        pieces.push_back(std::move(shared));
        leftAt += count;
        rightAt += count;
    };
    for (const LineChange& change : changes) {
        addShared(change.leftStart - leftAt);
        Piece difference;
        difference.differs = true;
        difference.left = JoinLines(left, change.leftStart, change.leftCount);
        difference.right = JoinLines(right, change.rightStart, change.rightCount);
        difference.leftLine = change.leftStart;
        difference.leftCount = change.leftCount;
        difference.rightLine = change.rightStart;
        difference.rightCount = change.rightCount;
        pieces.push_back(std::move(difference));
        leftAt = change.leftStart + change.leftCount;
        rightAt = change.rightStart + change.rightCount;
    }
    addShared(int(left.size()) - leftAt);
}

std::vector<int> MergeText::Differences() const {
    std::vector<int> found;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].differs)
            found.push_back(int(i));
    }
    return found;
}

qsizetype MergeText::StartOf(int piece) const {
    qsizetype start = 0;
    for (int i = 0; i < piece; ++i)
        start += pieces[size_t(i)].Text().size();
    return start;
}

QString MergeText::Text() const {
    QString text;
    for (const Piece& piece : pieces)
        text += piece.Text();
    return text;
}

QString MergeText::RecordText() const {
    QString text = Text();
    // Only one '\n' goes, so a blank last line survives: "a\n\n" becomes "a\n".
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

MergeText::Replaced MergeText::TakeSide(int piece, Take take) {
    Piece& p = pieces[size_t(piece)];
    // Measured before the take changes, because the length must be that of the text being
    // replaced. A shared piece or Take::Edited changes nothing but still reports its stretch.
    const Replaced replaced{StartOf(piece), p.Text().size()};
    if (p.differs && take != Take::Edited)
        p.take = take;
    return replaced;
}

void MergeText::Edit(qsizetype position, qsizetype removed, const QString& added) {
    // Each piece's text and where it begins.
    std::vector<QString> texts;
    std::vector<qsizetype> starts;
    qsizetype total = 0;
    for (const Piece& piece : pieces) {
        starts.push_back(total);
        texts.push_back(piece.Text());
        total += texts.back().size();
    }
    position = std::clamp<qsizetype>(position, 0, total);
    removed = std::clamp<qsizetype>(removed, 0, total - position);
    QString old;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const qsizetype from = std::max(position, starts[i]);
        const qsizetype to = std::min(position + removed, starts[i] + texts[i].size());
        if (from < to)
            old += QStringView(texts[i]).mid(from - starts[i], to - from);
    }
    // Narrowed to what really changed.
    qsizetype same = 0;
    while (same < old.size() && same < added.size() && old[same] == added[same])
        ++same;
    // The suffix may not reach into the matched prefix: for "aa" becoming "aaa" the prefix is 2
    // and the suffix stays 0, leaving one "a" typed and nothing removed.
    qsizetype sameEnd = 0;
    while (sameEnd < old.size() - same && sameEnd < added.size() - same &&
           old[old.size() - 1 - sameEnd] == added[added.size() - 1 - sameEnd])
        ++sameEnd;
    position += same;
    removed = old.size() - same - sameEnd;
    const QString typed = added.mid(same, added.size() - same - sameEnd);
    if (removed == 0 && typed.isEmpty())
        return;

    if (pieces.empty()) {
        Piece piece;
        piece.differs = true;
        piece.take = Take::Edited;
        piece.edited = typed;
        pieces.push_back(piece);
        return;
    }
    size_t first = 0;
    size_t last = 0;
    if (removed == 0) {
        // Typed between characters: into the piece around them, or where
        // pieces meet, into the difference there.
        std::optional<size_t> inside;
        std::optional<size_t> atDifference;
        std::optional<size_t> atAny;
        // A piece whose text is empty has no inside, so it can be found only as a meeting point.
        // Of several differences that meet there, the first wins.
        for (size_t i = 0; i < pieces.size() && !inside; ++i) {
            const qsizetype end = starts[i] + texts[i].size();
            if (starts[i] < position && position < end)
                inside = i;
            else if (starts[i] <= position && position <= end) {
                if (!atAny)
                    atAny = i;
                if (pieces[i].differs && !atDifference)
                    atDifference = i;
            }
        }
        first = inside ? *inside : atDifference ? *atDifference : atAny.value_or(0);
        last = first;
    } else {
        // Pieces ending at or before the position are untouched. With pieces at 0-2, 2-4 and 4-6,
        // removing 2 characters at 3 selects the second and third.
        while (first + 1 < pieces.size() && starts[first] + texts[first].size() <= position)
            ++first;
        last = first;
        while (last + 1 < pieces.size() && starts[last] + texts[last].size() < position + removed)
            ++last;
    }

    Piece fused;
    fused.differs = true;
    fused.leftLine = pieces[first].leftLine;
    fused.rightLine = pieces[first].rightLine;
    QString text;
    // Both sides are joined over the whole range, shared lines included, so taking a side later
    // brings back all of its lines here.
    for (size_t i = first; i <= last; ++i) {
        fused.left += pieces[i].left;
        fused.right += pieces[i].right;
        fused.leftCount += pieces[i].leftCount;
        fused.rightCount += pieces[i].rightCount;
        text += texts[i];
    }
    const qsizetype at = position - starts[first];
    fused.edited = text.left(at) + typed + text.mid(at + removed);
    // Typing a side's text back is taking that side.
    if (fused.edited == fused.left) {
        fused.take = Take::Left;
        // When both sides are equal the piece is shared again, as when a character typed into a
        // shared line is deleted. Pieces already fused stay one.
        fused.differs = fused.left != fused.right;
    } else if (fused.edited == fused.right) {
        fused.take = Take::Right;
    } else {
        fused.take = Take::Edited;
    }
    if (fused.take != Take::Edited)
        fused.edited.clear();
    // Fusing several pieces shifts the indexes of those after them, so results of Differences()
    // from before the edit no longer apply.
    pieces.erase(pieces.begin() + qsizetype(first) + 1, pieces.begin() + qsizetype(last) + 1);
    pieces[first] = std::move(fused);
}
