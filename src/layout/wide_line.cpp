#include "wide_line.h"

#include "layout/lazy_units.h"
#include "layout/shaping_policy.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <vector>

using namespace lazy_units;

namespace {
// Worth it only when the clip shows a small part of the line.
constexpr double kWiderThanClip = 3.0;

// A layout that places nothing: the part's block is laid out by hand. A
// document without a layout would make its text layouts resolve every
// item's font afresh.
class NoLayout : public QAbstractTextDocumentLayout {
public:
    explicit NoLayout(QTextDocument* doc) : QAbstractTextDocumentLayout(doc) {}
    void draw(QPainter*, const PaintContext&) override {}
    int hitTest(const QPointF&, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return {}; }
    QRectF frameBoundingRect(QTextFrame*) const override { return {}; }
    QRectF blockBoundingRect(const QTextBlock&) const override { return {}; }

protected:
    void documentChanged(int, int, int) override {}
};

struct Fragment {
    int start = 0;
    int end = 0;
    QTextFragment fragment;
    // The format the block's layout lays over it, as an index into the
    // layout's formats; -1 for none.
    int over = -1;
};

// The block's fragments cut where the formats its layout lays over them
// (the view's colours) start and end: the text layout cuts its items there
// too. Their formats are merged only for the few pieces drawn.
std::vector<Fragment> CutWhereOverlaid(std::vector<Fragment> fragments,
                                       const QList<QTextLayout::FormatRange>& over) {
    if (over.isEmpty())
        return fragments;
    std::vector<Fragment> cut;
    qsizetype next = 0;
    for (const Fragment& f : fragments) {
        for (int at = f.start; at < f.end;) {
            while (next < over.size() && over[next].start + over[next].length <= at)
                ++next;
            Fragment piece{at, f.end, f.fragment, -1};
            if (next < over.size()) {
                if (over[next].start <= at) {
                    piece.over = int(next);
                    piece.end = std::min(f.end, over[next].start + over[next].length);
                } else {
                    piece.end = std::min(f.end, over[next].start);
                }
            }
            cut.push_back(piece);
            at = piece.end;
        }
    }
    return cut;
}

// Most blocks are not: what tells that costs nothing, before the text is
// read, every paint.
bool MayDrawInPart(const QTextBlock& block, const QTextLayout& layout, const QRectF& clip) {
    return clip.isValid() && layout.lineCount() == 1 && layout.preeditAreaText().isEmpty() &&
           layout.lineAt(0).naturalTextWidth() >= kWiderThanClip * clip.width() &&
           block.textDirection() == Qt::LeftToRight;
}

bool CanDrawInPart(const QString& text, const QList<QTextLayout::FormatRange>& ranges) {
    // A tab's width depends on where it stands, an object on what it holds.
    if (text.contains(QLatin1Char('\t')) || text.contains(QChar::ObjectReplacementCharacter) ||
        NeedsShaping(text))
        return false;
    return std::none_of(ranges.begin(), ranges.end(), [](const QTextLayout::FormatRange& r) {
        return r.format.hasProperty(QTextFormat::FullWidthSelection);
    });
}
} // namespace

WideLinePart::WideLinePart() {
    part.setUndoRedoEnabled(false);
    part.setDocumentLayout(new NoLayout(&part));
}

bool WideLinePart::Draw(QPainter* painter, const QTextBlock& block, const QTextLayout& layout,
                        const QList<QTextLayout::FormatRange>& ranges, const QRectF& clip) {
    if (!MayDrawInPart(block, layout, clip))
        return false;
    const QString text = block.text();
    if (!CanDrawInPart(text, ranges))
        return false;
    const QTextLine line = layout.lineAt(0);
    const int first = line.xToCursor(clip.left(), QTextLine::CursorBetweenCharacters);
    const int last = line.xToCursor(clip.right(), QTextLine::CursorBetweenCharacters);
    std::vector<Fragment> fragments;
    // A fragment's position is a search in the document; its length is not.
    int start = 0;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        // Text aligned to the line's top, middle or bottom goes by the
        // height of the whole line, which the part may not have.
        const QTextCharFormat::VerticalAlignment align = f.charFormat().verticalAlignment();
        if (align != QTextCharFormat::AlignNormal && align != QTextCharFormat::AlignSuperScript &&
            align != QTextCharFormat::AlignSubScript && align != QTextCharFormat::AlignBaseline)
            return false;
        fragments.push_back({start, start + f.length(), f, -1});
        start += f.length();
    }
    // In order, as the view's are; other formats laid over the text (an
    // input method's, as text is composed) are not drawn in part.
    const QList<QTextLayout::FormatRange> over = layout.formats();
    if (!std::is_sorted(over.begin(), over.end(),
                        [](const auto& a, const auto& b) { return a.start < b.start; }))
        return false;
    fragments = CutWhereOverlaid(std::move(fragments), over);
    if (fragments.empty())
        return false;
    auto holding = [&](int position) {
        const auto it = std::upper_bound(fragments.begin(), fragments.end(), position,
                                         [](int p, const Fragment& f) { return p < f.end; });
        return int(std::min(it, fragments.end() - 1) - fragments.begin());
    };
    // A fragment more on each side, for glyphs that reach out of their
    // advance (italics, overhanging marks).
    const int from = std::max(holding(first) - 1, 0);
    const int to = std::min(holding(last) + 1, int(fragments.size()) - 1);
    const int a = fragments[size_t(from)].start;
    const int b = fragments[size_t(to)].end;
    const bool toTheEnd = b >= text.size();
    if (a == 0 && toTheEnd)
        return false;
    // A selection of the line's end is drawn past the text as the line's
    // own layout has it.
    if (toTheEnd && std::any_of(ranges.begin(), ranges.end(),
                                [&](const auto& r) { return r.start + r.length > text.size(); }))
        return false;

    if (part.defaultFont() != block.document()->defaultFont())
        part.setDefaultFont(block.document()->defaultFont());
    // In one edit block, so that the cursor does not lay the text out to
    // find its place after every insert.
    QTextCursor cursor(&part);
    cursor.beginEditBlock();
    cursor.setPosition(part.characterCount() - 1, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    for (int i = from; i <= to; ++i) {
        const Fragment& f = fragments[size_t(i)];
        QTextCharFormat format = f.fragment.charFormat();
        if (f.over >= 0)
            format.merge(over[f.over].format);
        cursor.insertText(text.mid(f.start, f.end - f.start), format);
    }
    cursor.endEditBlock();
    QTextLayout* partLayout = part.begin().layout();
    QTextOption option = layout.textOption();
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::ManualWrap);
    option.setTextDirection(Qt::LeftToRight);
    partLayout->setTextOption(option);
    partLayout->setPosition(QPointF(0, 0));
    partLayout->beginLayout();
    QTextLine partLine = partLayout->createLine();
    partLine.setLeadingIncluded(true);
    partLine.setLineWidth(kUnwrappedWidth);
    // Placed where its first character stands in the line, on the line's
    // baseline.
    partLine.setPosition(QPointF(line.cursorToX(a), line.y() + line.ascent() - partLine.ascent()));
    partLayout->endLayout();

    QList<QTextLayout::FormatRange> selections;
    for (const QTextLayout::FormatRange& r : ranges) {
        const int selStart = std::max(r.start, a);
        const int end = std::min(r.start + r.length, b);
        if (selStart < end)
            selections.append({selStart - a, end - selStart, r.format});
    }
    partLayout->draw(painter, QPointF(0, 0), selections, clip);
    return true;
}
