#include "lazy_layout.h"

#include "layout/formats_only.h"
#include "layout/lazy_units.h"
#include "layout/wide_line.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace lazy_units;

namespace {
bool OnWindowThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

void HeightSums::Build(const std::vector<qint32>& heights) {
    const int n = int(heights.size());
    tree.assign(size_t(n) + 1, 0);
    total = 0;
    for (int i = 1; i <= n; ++i) {
        tree[size_t(i)] += heights[size_t(i) - 1];
        total += heights[size_t(i) - 1];
        const int up = i + (i & -i);
        if (up <= n)
            tree[size_t(up)] += tree[size_t(i)];
    }
    topStep = 1;
    while (topStep * 2 <= n)
        topStep *= 2;
    if (n == 0)
        topStep = 0;
}

void HeightSums::Add(int index, qint64 delta) {
    const int n = Size();
    for (int i = index + 1; i <= n; i += i & -i)
        tree[size_t(i)] += delta;
    total += delta;
}

qint64 HeightSums::Before(int count) const {
    qint64 sum = 0;
    for (int i = std::min(count, Size()); i > 0; i -= i & -i)
        sum += tree[size_t(i)];
    return sum;
}

int HeightSums::At(qint64 y) const {
    int position = 0;
    qint64 rest = y;
    for (int step = topStep; step > 0; step /= 2) {
        const int next = position + step;
        if (next <= Size() && tree[size_t(next)] <= rest) {
            position = next;
            rest -= tree[size_t(next)];
        }
    }
    return std::clamp(position, 0, std::max(Size() - 1, 0));
}

bool LazyLayout::Setting::operator==(const Setting& other) const {
    return font == other.font && option.wrapMode() == other.option.wrapMode() &&
           option.flags() == other.option.flags() &&
           option.tabStopDistance() == other.option.tabStopDistance() &&
           option.tabs() == other.option.tabs() && option.alignment() == other.option.alignment() &&
           option.textDirection() == other.option.textDirection() && pageWidth == other.pageWidth &&
           wraps == other.wraps && margin == other.margin;
}

LazyLayout::LazyLayout(QTextDocument* doc, bool formatted)
    : QAbstractTextDocumentLayout(doc), doc(doc), formatted(formatted) {
    // Even a view that does not wrap gives the page its width, which lines
    // of right-to-left script are aligned to, as in Qt's layout.
    setProperty("contentHasAlignment", true);
}

LazyLayout::~LazyLayout() = default;

LazyLayout::Setting LazyLayout::CurrentSetting() const {
    Setting s;
    s.font = doc->defaultFont();
    s.option = doc->defaultTextOption();
    s.margin = doc->documentMargin();
    const QTextOption::WrapMode wrap = s.option.wrapMode();
    s.wraps = wrap != QTextOption::NoWrap && wrap != QTextOption::ManualWrap;
    s.pageWidth = std::max(doc->pageSize().width(), 0.0);
    return s;
}

bool LazyLayout::Wraps() const {
    return setting.wraps && setting.pageWidth > 0;
}

double LazyLayout::LineWidth() const {
    return Wraps() ? std::max(setting.pageWidth - 2 * setting.margin, 1.0) : kUnwrappedWidth;
}

void LazyLayout::Rebuild() {
    setting = CurrentSetting();
    facts.clear();
    uniform = true;
    scannedFormats = 0;
    uniform = !FormatsChangeHeight();
    const int count = doc->blockCount();
    lengths.assign(size_t(count), 0);
    heights.assign(size_t(count), 0);
    gaps.assign(size_t(count), 0);
    breaks.assign(size_t(count), 0);
    // A formatted record's line breaks are counted in its text at once:
    // asked for block by block, the text of its many short paragraphs costs
    // more than all the rest of an estimate. A plain record's blocks are
    // long enough to be asked for one by one, which keeps a second copy of
    // a large record's text out of memory.
    const QString text = formatted ? doc->toRawText() : QString();
    const QChar* at = text.constData();
    const QChar* end = at + text.size();
    int n = 0;
    for (QTextBlock b = doc->begin(); b.isValid() && n < count; b = b.next(), ++n) {
        const qint32 length = b.length();
        lengths[size_t(n)] = b.isVisible() ? length : -length;
        if (formatted) {
            const QChar* next = std::min(at + length, end);
            breaks[size_t(n)] = qint32(std::count(at, next, QChar::LineSeparator));
            at = next;
        } else {
            breaks[size_t(n)] = LineBreaks(b);
        }
        if (!uniform)
            gaps[size_t(n)] = GapBefore(b);
    }
    EstimateAll(false);
}

void LazyLayout::EstimateAll(bool keepLaidOut) {
    if (!uniform)
        facts.clear();
    MeasureFont(setting.font, &lineHeight, &charWidth);
    FindOneFont();
    // A block laid out at another page width is most likely as tall at this
    // one: kept, a height does not change again and again as a scroll bar
    // comes and goes with it. A hidden block (its length kept negative)
    // takes no room.
    keepLaidOut = keepLaidOut && laidOut.size() == heights.size();
    if (uniform) {
        for (size_t i = 0; i < heights.size(); ++i) {
            if (!(keepLaidOut && laidOut[i]))
                heights[i] = lengths[i] < 0 ? 0 : Estimate(QTextBlock(), lengths[i], breaks[i]);
        }
    } else {
        size_t i = 0;
        for (QTextBlock b = doc->begin(); b.isValid() && i < heights.size(); b = b.next(), ++i) {
            if (!(keepLaidOut && laidOut[i]))
                heights[i] = lengths[i] < 0 ? 0 : gaps[i] + Estimate(b, lengths[i], breaks[i]);
        }
    }
    laidOut.assign(heights.size(), 0);
    sums.Build(heights);
    ForgetWidths();
}

void LazyLayout::ForgetWidths() {
    widths.assign(heights.size(), 0);
    widest = 0;
    widestLost = false;
    widestKnown = false;
}

void LazyLayout::Splice(int from, int charsAdded) {
    const int count = doc->blockCount();
    const int oldCount = int(heights.size());
    const int chars = doc->characterCount();
    const QTextBlock first = doc->findBlock(std::clamp(from, 0, chars - 1));
    const QTextBlock last = doc->findBlock(std::clamp(from + charsAdded, 0, chars - 1));
    if (!first.isValid() || !last.isValid()) {
        Rebuild();
        return;
    }
    const int firstNumber = first.blockNumber();
    const int changedNew = last.blockNumber() - firstNumber + 1;
    const int changedOld = changedNew - (count - oldCount);
    if (changedNew < 1 || changedOld < 1 || firstNumber + changedOld > oldCount) {
        Rebuild();
        return;
    }
    std::vector<qint32> newHeights(static_cast<size_t>(changedNew));
    std::vector<qint32> newGaps(static_cast<size_t>(changedNew));
    std::vector<qint32> newLengths(static_cast<size_t>(changedNew));
    std::vector<qint32> newBreaks(static_cast<size_t>(changedNew));
    // Formats alone leave every line break where it was: counting them
    // again would read all the text a colouring changes.
    const bool sameText = changedNew == changedOld && FormatsOnlyChange::Active(*doc);
    QTextBlock b = first;
    for (int i = 0; i < changedNew && b.isValid(); ++i, b = b.next()) {
        // Qt keeps an edited block's old lines until it is laid out again,
        // and a cursor asked right after the edit where its caret stands
        // would read them (a key Up right after typing went to the line's
        // start): without lines, it has the block laid out first.
        b.layout()->clearLayout();
        const qint32 length = b.length();
        newLengths[size_t(i)] = b.isVisible() ? length : -length;
        const size_t old = size_t(firstNumber) + size_t(i);
        newBreaks[size_t(i)] = sameText ? breaks[old] : LineBreaks(b);
        const qint32 gap = GapBefore(b);
        newGaps[size_t(i)] = gap;
        // An edited line mostly keeps its height; without wrapping, always
        // until it gains a line separator. Only the first blocks of the
        // change were there before it.
        const qint32 kept = i < changedOld ? heights[old] - gaps[old] : 0;
        if (!b.isVisible())
            newHeights[size_t(i)] = 0;
        else if (i < changedOld && !Wraps() && kept > 0)
            newHeights[size_t(i)] = gap + kept;
        else
            newHeights[size_t(i)] = gap + Estimate(b, length, newBreaks[size_t(i)]);
    }
    const auto at = [firstNumber](auto& v) { return v.begin() + firstNumber; };
    // The page is as wide as the widest line there is: if it was one of
    // these, the widest is found again among those left.
    if (widest > 0 &&
        std::any_of(at(widths), at(widths) + changedOld, [this](qint32 w) { return w >= widest; }))
        widestLost = true;
    if (changedNew == changedOld) {
        for (int i = 0; i < changedNew; ++i) {
            const size_t n = size_t(firstNumber) + size_t(i);
            if (newHeights[size_t(i)] != heights[n])
                sums.Add(int(n), qint64(newHeights[size_t(i)]) - heights[n]);
            heights[n] = newHeights[size_t(i)];
            gaps[n] = newGaps[size_t(i)];
            lengths[n] = newLengths[size_t(i)];
            breaks[n] = newBreaks[size_t(i)];
            laidOut[n] = 0;
            widths[n] = 0;
        }
    } else {
        heights.erase(at(heights), at(heights) + changedOld);
        heights.insert(at(heights), newHeights.begin(), newHeights.end());
        gaps.erase(at(gaps), at(gaps) + changedOld);
        gaps.insert(at(gaps), newGaps.begin(), newGaps.end());
        lengths.erase(at(lengths), at(lengths) + changedOld);
        lengths.insert(at(lengths), newLengths.begin(), newLengths.end());
        breaks.erase(at(breaks), at(breaks) + changedOld);
        breaks.insert(at(breaks), newBreaks.begin(), newBreaks.end());
        laidOut.erase(at(laidOut), at(laidOut) + changedOld);
        laidOut.insert(at(laidOut), size_t(changedNew), quint8(0));
        widths.erase(at(widths), at(widths) + changedOld);
        widths.insert(at(widths), size_t(changedNew), 0);
        sums.Build(heights);
    }
    // The margin above the next block depends on the last changed one.
    RefreshGap(firstNumber + changedNew);
}

void LazyLayout::RefreshGap(int number) {
    if (uniform || number <= 0 || number >= int(heights.size()))
        return;
    const size_t n = size_t(number);
    const qint32 gap = GapBefore(doc->findBlockByNumber(number));
    if (gap == gaps[n] || heights[n] == 0)
        return;
    sums.Add(number, qint64(gap) - gaps[n]);
    heights[n] += gap - gaps[n];
    gaps[n] = gap;
}

void LazyLayout::documentChanged(int from, int charsRemoved, int charsAdded) {
    const int chars = doc->characterCount();
    // A new page size, font, margin or text option comes as a change of the
    // whole document with nothing removed, which no edit can be: an edit
    // never adds the document's last paragraph separator.
    const bool settingOnly = charsRemoved == 0 && charsAdded == chars && chars == knownChars &&
                             doc->blockCount() == int(heights.size());
    double top = 0;
    if (heights.empty()) {
        // The first pass: made before the document has a view, maybe on a
        // worker thread, with nobody to tell.
        Rebuild();
        knownChars = chars;
        return;
    }
    if (settingOnly) {
        const Setting now = CurrentSetting();
        Setting sameWidth = now;
        sameWidth.pageWidth = setting.pageWidth;
        if (!now.wraps && !setting.wraps && now.font == setting.font && !(now == setting)) {
            // Unwrapped lines keep their heights at any page width and with
            // any text option; only where they are aligned to may move, and
            // with new tabs, how wide they are.
            const bool sameWidths = sameWidth == setting;
            setting = now;
            laidOut.assign(laidOut.size(), 0);
            if (!sameWidths)
                ForgetWidths();
        } else if (!(now == setting)) {
            Setting sameFont = now;
            sameFont.pageWidth = setting.pageWidth;
            const bool onlyWidth = sameFont == setting;
            setting = now;
            EstimateAll(onlyWidth);
        }
    } else {
        if ((uniform && FormatsChangeHeight()) || (from == 0 && charsAdded == chars)) {
            // Formats that change heights came in, or the document was
            // replaced (and its formats with it).
            Rebuild();
        } else {
            Splice(from, charsAdded);
            const QTextBlock changed = doc->findBlock(std::clamp(from, 0, chars - 1));
            if (changed.isValid())
                top = Top(changed.blockNumber());
        }
    }
    knownChars = chars;
    emit update(QRectF(0, top, kUnwrappedWidth, std::numeric_limits<int>::max()));
    ReportSize();
}

double LazyLayout::Top(int number) const {
    return setting.margin + Real(sums.Before(number));
}

int LazyLayout::BlockAt(double y) const {
    const double units = std::floor((y - setting.margin) * kUnits);
    return sums.At(qint64(std::clamp<double>(units, 0.0, 9.0e18)));
}

void LazyLayout::LayOut(const QTextBlock& block, int number) const {
    const size_t n = size_t(number);
    QTextLayout* tl = block.layout();
    if (!tl || n >= heights.size())
        return;
    const QPointF at(setting.margin, Top(number) + Real(gaps[n]));
    if (laidOut[n] && (tl->lineCount() > 0 || heights[n] == 0)) {
        tl->setPosition(at);
        return;
    }
    qint64 units = 0;
    qint32 reach = 0;
    if (block.isVisible())
        units = gaps[n] + LayOutLines(block, &reach);
    else
        tl->clearLayout();
    if (doc->blockCount() != int(heights.size())) {
        // While an edit that adds or removes blocks is still open, block
        // numbers do not match the heights yet: the block is laid out for
        // whoever asked, and measured again once the change arrives.
        tl->setPosition(at);
        return;
    }
    const qint32 height = qint32(std::clamp<qint64>(units, 0, std::numeric_limits<qint32>::max()));
    if (height != heights[n]) {
        sums.Add(number, qint64(height) - heights[n]);
        heights[n] = height;
        SizeMayHaveChanged();
    }
    laidOut[n] = 1;
    {
        const bool lost = widths[n] >= widest && reach < widest;
        widestLost = widestLost || lost;
        widths[n] = reach;
        if (lost || reach > widest)
            SizeMayHaveChanged();
        widest = std::max(widest, reach);
    }
    // Its own height moves nothing above it: the place stays `at`.
    tl->setPosition(at);
}

void LazyLayout::SizeMayHaveChanged() const {
    if (sizeReportDue)
        return;
    sizeReportDue = true;
    // Reported once control is back in the event loop: a block is laid out
    // while the view paints or measures, when a new size must not reach it.
    QMetaObject::invokeMethod(const_cast<LazyLayout*>(this), &LazyLayout::ReportSize,
                              Qt::QueuedConnection);
}

void LazyLayout::ReportSize() {
    sizeReportDue = false;
    // The view also reads the size on its own (as it lays itself out), and
    // goes by what it read then: a size it has not been told is told, even
    // if it is the one told last.
    const QSizeF read = givenSize;
    const QSizeF size = documentSize();
    if (size == reportedSize && size == read)
        return;
    reportedSize = size;
    emit documentSizeChanged(size);
}

QSizeF LazyLayout::documentSize() const {
    if (widestLost) {
        // The widest line changed or went: the page is as wide as the widest
        // left, and the longest block is looked at again.
        widest = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
        widestLost = false;
        widestKnown = false;
    }
    // Lines are laid out only in the window's thread, whose font engines
    // they keep.
    if (!widestKnown && !heights.empty() && !Wraps() && OnWindowThread()) {
        // The longest block is most likely the widest: it gives the page its
        // width before the lines around it are ever shown.
        widestKnown = true;
        const auto longest = std::max_element(lengths.begin(), lengths.end());
        const int number = int(longest - lengths.begin());
        LayOut(doc->findBlockByNumber(number), number);
    }
    const double height = Real(sums.Total()) + 2 * setting.margin;
    const double width = std::max(doc->pageSize().width(), Real(widest) + 2 * setting.margin);
    givenSize = QSizeF(width, height);
    return givenSize;
}

QRectF LazyLayout::frameBoundingRect(QTextFrame* frame) const {
    if (frame != doc->rootFrame())
        return {};
    return {QPointF(0, 0), documentSize()};
}

QRectF LazyLayout::blockBoundingRect(const QTextBlock& block) const {
    if (!block.isValid() || heights.empty())
        return {};
    const int number = block.blockNumber();
    if (number < 0 || number >= int(heights.size()))
        return {};
    LayOut(block, number);
    const QTextLayout* tl = block.layout();
    if (!tl || tl->lineCount() == 0)
        return {setting.margin, Top(number), 0, 0};
    // Where the block is placed, as tall as its lines reach; an unwrapped
    // line that may run on without end is as wide as its text.
    QRectF r = tl->boundingRect();
    if (tl->lineAt(0).width() >= kUnwrappedWidth) {
        double width = 0;
        for (int i = 0; i < tl->lineCount(); ++i)
            width = std::max(width, tl->lineAt(i).x() + tl->lineAt(i).naturalTextWidth());
        r.setWidth(width - r.left());
    }
    return {tl->position(), r.size()};
}

int LazyLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const {
    if (heights.empty())
        return -1;
    const bool exact = accuracy == Qt::ExactHit;
    // The first block whose lines reach the point takes it; between blocks
    // a point belongs to the end of the block above (where the next one
    // starts), and a point on the line between two blocks to the upper one:
    // all as in Qt's layout, so that a click lands where it would there.
    // Lines may reach beyond their block's room (a line height less than
    // the font's), so the blocks around the point are asked too.
    const int count = int(heights.size());
    const int at = BlockAt(point.y());
    const int firstNumber = std::max(at - 2, 0);
    QTextBlock block = doc->findBlockByNumber(firstNumber);
    int position = block.isValid() ? block.position() : 0;
    for (int number = firstNumber; block.isValid() && number < count && number <= at + 1;
         block = block.next(), ++number) {
        LayOut(block, number);
        const QTextLayout* tl = block.layout();
        if (!tl || heights[size_t(number)] == 0 || tl->lineCount() == 0)
            continue;
        const QRectF rect = tl->boundingRect().translated(tl->position());
        if (point.y() < rect.top())
            continue;
        if (point.y() > rect.bottom()) {
            position = std::max(position, block.position() + block.length());
            continue;
        }
        const QPointF local = point - tl->position();
        int offset = 0;
        bool onText = false;
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            const QRectF r = line.naturalTextRect();
            if (r.top() > local.y()) {
                offset = std::min(offset, line.textStart());
            } else if (r.bottom() <= local.y()) {
                offset = std::max(offset, line.textStart() + line.textLength());
            } else {
                onText = r.left() <= local.x() && r.right() >= local.x();
                offset = line.xToCursor(local.x(), exact ? QTextLine::CursorOnCharacter
                                                         : QTextLine::CursorBetweenCharacters);
                break;
            }
        }
        if (exact && !onText)
            return -1;
        return std::clamp(block.position() + offset, 0, doc->characterCount() - 1);
    }
    if (exact)
        return -1;
    return std::min(position, doc->characterCount() - 1);
}

void LazyLayout::draw(QPainter* painter, const PaintContext& context) {
    if (heights.empty())
        return;
    const QRectF clip =
        context.clip.isValid() ? context.clip : QRectF(QPointF(0, 0), documentSize());
    const QVariant widthProperty = property("cursorWidth");
    const int cursorWidth = widthProperty.isValid() ? widthProperty.toInt() : 1;
    // From a block above the clip and to one below it: lines may reach out
    // of their block's room.
    int number = std::max(BlockAt(clip.top()) - 1, 0);
    bool pastClip = false;
    for (QTextBlock block = doc->findBlockByNumber(number); block.isValid();
         block = block.next(), ++number) {
        // Blocks an edit still under way has added are not known yet: its
        // change comes once it ends, and with it a paint of its own.
        if (size_t(number) >= heights.size())
            break;
        if (Top(number) > clip.bottom()) {
            if (pastClip)
                break;
            pastClip = true;
        }
        LayOut(block, number);
        if (heights[size_t(number)] == 0)
            continue;
        QTextLayout* tl = block.layout();
        const QRectF bounds = tl->boundingRect().translated(tl->position());
        if (bounds.bottom() < clip.top() || bounds.top() > clip.bottom())
            continue;
        const int position = block.position();
        const int length = block.length();
        QList<QTextLayout::FormatRange> ranges;
        for (const Selection& s : context.selections) {
            const int start = std::clamp(s.cursor.selectionStart() - position, 0, length);
            const int end = std::clamp(s.cursor.selectionEnd() - position, 0, length);
            if (start < end) {
                ranges.append({start, end - start, s.format});
            } else if (!s.cursor.hasSelection() &&
                       s.format.hasProperty(QTextFormat::FullWidthSelection) &&
                       block.contains(s.cursor.position())) {
                const QTextLine line = tl->lineForTextPosition(s.cursor.position() - position);
                QTextLayout::FormatRange r{line.textStart(), line.textLength(), s.format};
                if (r.start + r.length == length - 1)
                    ++r.length;
                ranges.append(r);
            }
        }
        // Drawn in the block's own coordinates: glyph positions are fixed
        // point too, and would overflow this far down a tall record.
        painter->save();
        const QPointF place = tl->position();
        painter->translate(place);
        const QPointF origin = -place;
        const QTextBlockFormat format = block.blockFormat();
        if (format.hasProperty(QTextFormat::BackgroundBrush))
            painter->fillRect(bounds.translated(-place), format.background());
        painter->setPen(context.palette.color(QPalette::Text));
        const QRectF blockClip = clip.translated(-place);
        if (!wideLinePart)
            wideLinePart = std::make_unique<WideLinePart>();
        if (!wideLinePart->Draw(painter, block, *tl, ranges, blockClip))
            tl->draw(painter, origin, ranges, blockClip);
        int caret = context.cursorPosition;
        const bool preedit = caret < -1 && !tl->preeditAreaText().isEmpty();
        if (preedit)
            caret = tl->preeditAreaPosition() - (caret + 2);
        else
            caret -= position;
        if (preedit || (caret >= 0 && caret < length))
            tl->drawCursor(painter, origin, caret, cursorWidth);
        painter->restore();
    }
}

void LazyLayout::LayOutBetween(double top, double bottom) {
    if (heights.empty() || doc->blockCount() != int(heights.size()))
        return;
    // From the block above, as a paint does: lines may reach out of their
    // block's room. Each block laid out moves those below it, and `top`
    // may then fall into a block above the first one.
    for (int first = std::max(BlockAt(top) - 1, 0), done = int(heights.size()); first < done;
         done = first, first = std::max(BlockAt(top) - 1, 0)) {
        int number = first;
        for (QTextBlock block = doc->findBlockByNumber(number);
             block.isValid() && number < int(heights.size()) && Top(number) <= bottom;
             block = block.next(), ++number)
            LayOut(block, number);
    }
    ReportSize();
}

qsizetype LazyLayout::LaidOutBlocks() const {
    return std::count(laidOut.begin(), laidOut.end(), quint8(1));
}

bool IsLazyLayout(const QAbstractTextDocumentLayout* layout) {
    return qobject_cast<const LazyLayout*>(layout) != nullptr;
}

bool LazyLayoutFits(const QTextDocument& doc) {
    if (!doc.rootFrame()->childFrames().isEmpty())
        return false;
    // Formats stay in the document once used: one that belongs to a list,
    // a table or an inline object sends the whole document to Qt's layout.
    for (const QTextFormat& format : doc.allFormats()) {
        if (format.isListFormat() || format.isTableFormat() || format.isTableCellFormat() ||
            format.isImageFormat())
            return false;
        // Tables are frames too, and child frames are ruled out above.
        if (format.isFrameFormat())
            continue;
        if (format.isCharFormat() && format.objectType() != QTextFormat::NoObject)
            return false;
        if (format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth) ||
            format.hasProperty(QTextFormat::ObjectIndex))
            return false;
    }
    return !(doc.defaultTextOption().flags() & QTextOption::AddSpaceForLineAndParagraphSeparators);
}
