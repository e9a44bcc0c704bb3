#include "lazy_layout.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Heights are kept in 64ths of a pixel, as QTextLine measures them.
constexpr double kUnits = 64.0;
// The width a line may take when the view does not wrap: far wider than any
// block of a plain record (its long lines come in pieces), and still well
// inside the text layout's own fixed point.
constexpr double kUnwrappedWidth = 1.0e6;

bool OnWindowThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

qint32 ToUnits(double px) {
    return qint32(std::clamp<double>(std::round(px * kUnits), 0.0,
                                     double(std::numeric_limits<qint32>::max())));
}

Qt::Alignment VisualAlignment(Qt::Alignment alignment, Qt::LayoutDirection direction) {
    if (direction != Qt::RightToLeft || (alignment & Qt::AlignAbsolute))
        return alignment;
    if (alignment & Qt::AlignLeft)
        return (alignment & ~Qt::AlignLeft) | Qt::AlignRight;
    if (alignment & Qt::AlignRight)
        return (alignment & ~Qt::AlignRight) | Qt::AlignLeft;
    return alignment;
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

LazyLayout::LazyLayout(QTextDocument* doc) : QAbstractTextDocumentLayout(doc), doc(doc) {
    // Even a view that does not wrap gives the page its width, which lines
    // of right-to-left script are aligned to, as in Qt's layout.
    setProperty("contentHasAlignment", true);
}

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

qint32 LazyLayout::Estimate(qint32 length) const {
    double lines = 1;
    if (Wraps())
        lines = std::max(1.0, std::ceil(double(length) * charWidth / LineWidth()));
    return ToUnits(lines * lineHeight);
}

void LazyLayout::Rebuild() {
    setting = CurrentSetting();
    const int count = doc->blockCount();
    lengths.assign(size_t(count), 0);
    heights.assign(size_t(count), 0);
    int n = 0;
    for (QTextBlock b = doc->begin(); b.isValid() && n < count; b = b.next(), ++n)
        lengths[size_t(n)] = b.isVisible() ? b.length() : -b.length();
    EstimateAll();
}

void LazyLayout::EstimateAll() {
    // Measured with a font of its own: the document may be built on a worker
    // thread, and the default font shares its cached font engines with the
    // window's copy of it.
    QFont own;
    own.fromString(setting.font.toString());
    const QFontMetricsF metrics(own);
    charWidth = metrics.averageCharWidth();
    // A line of the font as the text layout measures it, which rounds the
    // font's ascent and descent its own way: estimated blocks come out as
    // tall as laid out ones, and nothing moves as the view lays them out.
    QTextLayout probe(QStringLiteral("x"), own);
    probe.beginLayout();
    QTextLine line = probe.createLine();
    line.setLineWidth(kUnwrappedWidth);
    probe.endLayout();
    lineHeight = line.isValid() ? line.height() : metrics.height();
    // A hidden block (its length kept negative) takes no room.
    for (size_t i = 0; i < heights.size(); ++i)
        heights[i] = lengths[i] < 0 ? 0 : Estimate(lengths[i]);
    laidOut.assign(heights.size(), 0);
    sums.Build(heights);
    widest = 0;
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
    std::vector<qint32> newLengths(static_cast<size_t>(changedNew));
    QTextBlock b = first;
    for (int i = 0; i < changedNew && b.isValid(); ++i, b = b.next()) {
        const qint32 length = b.length();
        newLengths[size_t(i)] = b.isVisible() ? length : -length;
        const size_t old = size_t(firstNumber) + size_t(i);
        // An edited line mostly keeps its height; without wrapping, always
        // until it gains a line separator.
        if (!b.isVisible())
            newHeights[size_t(i)] = 0;
        else if (i < changedOld && !Wraps() && heights[old] > 0)
            newHeights[size_t(i)] = heights[old];
        else
            newHeights[size_t(i)] = Estimate(length);
    }
    const auto at = [firstNumber](auto& v) { return v.begin() + firstNumber; };
    if (changedNew == changedOld) {
        for (int i = 0; i < changedNew; ++i) {
            const size_t n = size_t(firstNumber) + size_t(i);
            if (newHeights[size_t(i)] != heights[n])
                sums.Add(int(n), qint64(newHeights[size_t(i)]) - heights[n]);
            heights[n] = newHeights[size_t(i)];
            lengths[n] = newLengths[size_t(i)];
            laidOut[n] = 0;
        }
        return;
    }
    heights.erase(at(heights), at(heights) + changedOld);
    heights.insert(at(heights), newHeights.begin(), newHeights.end());
    lengths.erase(at(lengths), at(lengths) + changedOld);
    lengths.insert(at(lengths), newLengths.begin(), newLengths.end());
    laidOut.erase(at(laidOut), at(laidOut) + changedOld);
    laidOut.insert(at(laidOut), size_t(changedNew), quint8(0));
    sums.Build(heights);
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
        if (!now.wraps && sameWidth == setting && !(now == setting)) {
            // Unwrapped lines keep their heights at any page width; only
            // where they are aligned to may move.
            setting = now;
            laidOut.assign(laidOut.size(), 0);
        } else if (!(now == setting)) {
            setting = now;
            EstimateAll();
        }
    } else {
        Splice(from, charsAdded);
        const QTextBlock changed = doc->findBlock(std::clamp(from, 0, chars - 1));
        if (changed.isValid())
            top = Top(changed.blockNumber());
    }
    knownChars = chars;
    emit update(QRectF(0, top, kUnwrappedWidth, std::numeric_limits<int>::max()));
    ReportSize();
}

double LazyLayout::Top(int number) const {
    return setting.margin + double(sums.Before(number)) / kUnits;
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
    if (laidOut[n] && (tl->lineCount() > 0 || heights[n] == 0)) {
        tl->setPosition(QPointF(setting.margin, Top(number)));
        return;
    }
    double height = 0;
    if (block.isVisible()) {
        QTextOption option = setting.option;
        const QTextBlockFormat format = block.blockFormat();
        if (!format.tabPositions().isEmpty())
            option.setTabs(format.tabPositions());
        const Qt::LayoutDirection direction = block.textDirection();
        option.setTextDirection(direction);
        if (Wraps()) {
            const Qt::Alignment alignment = format.hasProperty(QTextFormat::BlockAlignment)
                                                ? format.alignment()
                                                : option.alignment();
            option.setAlignment(VisualAlignment(alignment, direction));
        }
        // Unwrapped lines may be as wide as they come; those of right-to-left
        // script are aligned to the page's right edge.
        const bool toTheRight = !Wraps() && direction == Qt::RightToLeft && setting.pageWidth > 0;
        if (!Wraps())
            option.setAlignment(toTheRight ? Qt::AlignRight | Qt::AlignAbsolute
                                           : Qt::AlignLeft | Qt::AlignAbsolute);
        tl->setTextOption(option);
        tl->setCursorMoveStyle(doc->defaultCursorMoveStyle());
        const double width =
            toTheRight ? std::max(setting.pageWidth - 2 * setting.margin, 1.0) : LineWidth();
        tl->beginLayout();
        for (;;) {
            QTextLine line = tl->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            line.setPosition(QPointF(0, height));
            height += line.height();
            if (!Wraps() && line.naturalTextWidth() > widest) {
                widest = line.naturalTextWidth();
                SizeMayHaveChanged();
            }
        }
        tl->endLayout();
    } else {
        tl->clearLayout();
    }
    tl->setPosition(QPointF(setting.margin, Top(number)));
    // While an edit that adds or removes blocks is still open, block numbers
    // do not match the heights yet: the block is laid out for whoever asked,
    // and measured again once the change arrives.
    if (doc->blockCount() != int(heights.size()))
        return;
    const qint32 units = block.isVisible() ? ToUnits(height) : 0;
    if (units != heights[n]) {
        sums.Add(number, qint64(units) - heights[n]);
        heights[n] = units;
        SizeMayHaveChanged();
    }
    laidOut[n] = 1;
    tl->setPosition(QPointF(setting.margin, Top(number)));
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
    const QSizeF size = documentSize();
    if (size == reportedSize)
        return;
    reportedSize = size;
    emit documentSizeChanged(size);
}

QSizeF LazyLayout::documentSize() const {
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
    const double height = double(sums.Total()) / kUnits + 2 * setting.margin;
    const double width = Wraps() ? setting.pageWidth
                                 : std::max(doc->pageSize().width(), widest + 2 * setting.margin);
    return {width, height};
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
    double width = 0;
    if (Wraps()) {
        width = LineWidth();
    } else if (const QTextLayout* tl = block.layout()) {
        for (int i = 0; i < tl->lineCount(); ++i)
            width = std::max(width, tl->lineAt(i).naturalTextWidth());
    }
    return {setting.margin, Top(number), width, double(heights[size_t(number)]) / kUnits};
}

int LazyLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const {
    if (heights.empty())
        return -1;
    const bool exact = accuracy == Qt::ExactHit;
    // Above the first line is the document's start, below the last its end,
    // and a point on the line between two blocks belongs to the upper one:
    // all as in Qt's layout, so that a click lands where it would there.
    if (point.y() < setting.margin)
        return exact ? -1 : 0;
    const double units = std::ceil((point.y() - setting.margin) * kUnits);
    if (units > double(sums.Total()))
        return exact ? -1 : doc->characterCount() - 1;
    const int number = sums.At(qint64(units) - 1);
    const QTextBlock block = doc->findBlockByNumber(number);
    if (!block.isValid())
        return -1;
    LayOut(block, number);
    const QTextLayout* tl = block.layout();
    if (!tl)
        return -1;
    const QPointF local = point - QPointF(setting.margin, Top(number));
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
    return block.position() + offset;
}

void LazyLayout::draw(QPainter* painter, const PaintContext& context) {
    if (heights.empty())
        return;
    const QRectF clip =
        context.clip.isValid() ? context.clip : QRectF(QPointF(0, 0), documentSize());
    const QVariant widthProperty = property("cursorWidth");
    const int cursorWidth = widthProperty.isValid() ? widthProperty.toInt() : 1;
    int number = BlockAt(clip.top());
    for (QTextBlock block = doc->findBlockByNumber(number); block.isValid();
         block = block.next(), ++number) {
        // Blocks an edit still under way has added are not known yet: its
        // change comes once it ends, and with it a paint of its own.
        if (size_t(number) >= heights.size() || Top(number) > clip.bottom())
            break;
        LayOut(block, number);
        if (heights[size_t(number)] == 0)
            continue;
        QTextLayout* tl = block.layout();
        const double top = Top(number);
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
        painter->translate(setting.margin, top);
        const QPointF origin = -tl->position();
        const QTextBlockFormat format = block.blockFormat();
        if (format.hasProperty(QTextFormat::BackgroundBrush))
            painter->fillRect(QRectF(0, 0, blockBoundingRect(block).width(),
                                     double(heights[size_t(number)]) / kUnits),
                              format.background());
        painter->setPen(context.palette.color(QPalette::Text));
        tl->draw(painter, origin, ranges, clip.translated(-setting.margin, -top));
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

qsizetype LazyLayout::LaidOutBlocks() const {
    return std::count(laidOut.begin(), laidOut.end(), quint8(1));
}

bool IsLazyLayout(const QAbstractTextDocumentLayout* layout) {
    return qobject_cast<const LazyLayout*>(layout) != nullptr;
}
