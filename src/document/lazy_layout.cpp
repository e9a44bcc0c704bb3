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

// A length as the text layout's fixed point holds it: cut, not rounded.
qint32 Fixed(double px) {
    return qint32(std::clamp<double>(px * kUnits, -2.0e9, 2.0e9));
}

double Real(qint64 units) {
    return double(units) / kUnits;
}

// The alignment as it falls on the page: left and right exchange places in
// a right-to-left paragraph unless they are absolute.
Qt::Alignment VisualAlignment(Qt::Alignment alignment, Qt::LayoutDirection direction) {
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= Qt::AlignLeft;
    if (!(alignment & Qt::AlignAbsolute) && (alignment & (Qt::AlignLeft | Qt::AlignRight))) {
        if (direction == Qt::RightToLeft)
            alignment ^= (Qt::AlignLeft | Qt::AlignRight);
        alignment |= Qt::AlignAbsolute;
    }
    return alignment;
}

// Whether lines of that alignment start at the left edge of their room,
// whatever its width.
bool StartsAtLeft(Qt::Alignment visual, Qt::LayoutDirection direction) {
    if (visual & (Qt::AlignRight | Qt::AlignHCenter))
        return false;
    return !((visual & Qt::AlignJustify) && direction == Qt::RightToLeft);
}

// The height a line takes in the flow, the height it reaches, and how far it
// is drawn above where it is placed, for a line height of the block format.
struct LineRoom {
    qint32 advance = 0;
    qint32 bottom = 0;
    qint32 raise = 0;
};

LineRoom RoomOf(const QTextBlockFormat& format, const QTextLine& line) {
    LineRoom room;
    const double raw = std::ceil(line.ascent() + line.descent() + line.leading());
    room.advance = Fixed(format.lineHeight(raw, 1.0));
    room.bottom = Fixed(format.lineHeight(line.height(), 1.0));
    const int type = format.lineHeightType();
    if (type == QTextBlockFormat::FixedHeight)
        room.raise = Fixed(line.ascent() + std::max(line.leading(), 0.0)) - room.advance * 4 / 5;
    else if (type == QTextBlockFormat::MinimumHeight)
        room.raise = Fixed(line.height()) - room.advance;
    return room;
}

bool ChangesHeight(const QTextFormat& format) {
    if (format.isBlockFormat()) {
        const QTextBlockFormat b = format.toBlockFormat();
        return b.topMargin() != 0 || b.bottomMargin() != 0 ||
               b.lineHeightType() != QTextBlockFormat::SingleHeight;
    }
    return format.isCharFormat() && (format.hasProperty(QTextFormat::FontPointSize) ||
                                     format.hasProperty(QTextFormat::FontPixelSize) ||
                                     format.hasProperty(QTextFormat::FontFamilies) ||
                                     format.hasProperty(QTextFormat::FontFamily) ||
                                     format.hasProperty(QTextFormat::FontSizeAdjustment));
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

void LazyLayout::MeasureFont(const QFont& font, double* line, double* average) const {
    // Measured with a font of its own: the document may be built on a worker
    // thread, and the default font shares its cached font engines with the
    // window's copy of it.
    QFont own;
    own.fromString(font.toString());
    const QFontMetricsF metrics(own);
    *average = metrics.averageCharWidth();
    // A line of the font as the text layout measures it, which rounds the
    // font's ascent and descent its own way: estimated blocks come out as
    // tall as laid out ones, and nothing moves as the view lays them out.
    QTextLayout probe(QStringLiteral("x"), own);
    probe.beginLayout();
    QTextLine probeLine = probe.createLine();
    probeLine.setLeadingIncluded(true);
    probeLine.setLineWidth(kUnwrappedWidth);
    probe.endLayout();
    *line = probeLine.isValid() ? probeLine.height() : metrics.height();
}

const LazyLayout::FormatFacts& LazyLayout::Facts(int index) const {
    static const FormatFacts none;
    if (index < 0)
        return none;
    if (size_t(index) >= facts.size())
        facts.resize(size_t(index) + 1);
    FormatFacts& f = facts[size_t(index)];
    if (f.known)
        return f;
    f.known = true;
    const QTextFormat format = doc->allFormats().value(index);
    if (format.isBlockFormat()) {
        const QTextBlockFormat b = format.toBlockFormat();
        f.top = std::max(Fixed(b.topMargin()), 0);
        f.bottom = std::max(Fixed(b.bottomMargin()), 0);
        f.sides =
            Fixed(b.leftMargin()) + Fixed(b.rightMargin()) + Fixed(b.indent() * doc->indentWidth());
        f.lineHeightType = b.lineHeightType();
        f.lineHeight = b.lineHeight();
    } else if (format.isCharFormat()) {
        QFont font = format.toCharFormat().font().resolve(setting.font);
        MeasureFont(font, &f.fontLine, &f.fontChar);
    }
    return f;
}

bool LazyLayout::FormatsChangeHeight() {
    // Formats are only ever added to a document, until it is cleared: only
    // those not seen before are looked at.
    const QList<QTextFormat> formats = doc->allFormats();
    if (formats.size() < scannedFormats)
        scannedFormats = 0;
    bool changes = false;
    for (qsizetype i = scannedFormats; i < formats.size() && !changes; ++i)
        changes = ChangesHeight(formats[i]);
    if (!changes)
        scannedFormats = formats.size();
    return changes;
}

void LazyLayout::FindOneFont() {
    // Most records set one font throughout: then every block's lines are
    // of it, and finding each block's own format (a search in the document
    // for each) is work for nothing.
    constexpr qsizetype kMostFormats = 256;
    oneFont = -1;
    const QList<QTextFormat> formats = doc->allFormats();
    if (uniform || formats.size() > kMostFormats)
        return;
    for (qsizetype i = 0; i < formats.size(); ++i) {
        if (!formats[i].isCharFormat() || !ChangesHeight(formats[i]))
            continue;
        const FormatFacts& f = Facts(int(i));
        if (oneFont < 0) {
            oneFont = int(i);
        } else if (f.fontLine != Facts(oneFont).fontLine || f.fontChar != Facts(oneFont).fontChar) {
            oneFont = -1;
            return;
        }
    }
}

qint32 LazyLayout::GapBefore(const QTextBlock& block) const {
    // The margins between two blocks overlap, the larger one counting; the
    // first block and hidden ones have none.
    const QTextBlock previous = block.previous();
    if (uniform || !previous.isValid() || !block.isVisible())
        return 0;
    return std::max(Facts(block.blockFormatIndex()).top, Facts(previous.blockFormatIndex()).bottom);
}

qint32 LazyLayout::Estimate(const QTextBlock& block, qint32 length, int breaks) const {
    double line = lineHeight;
    double average = charWidth;
    double room = LineWidth();
    int type = QTextBlockFormat::SingleHeight;
    double height = 0;
    if (!uniform) {
        // Lines of the block's own font (that of its start), of its line
        // height and between its margins.
        const FormatFacts& font = oneFont >= 0 ? Facts(oneFont) : Facts(block.charFormatIndex());
        if (font.fontLine > 0) {
            line = font.fontLine;
            average = font.fontChar;
        }
        const FormatFacts& shape = Facts(block.blockFormatIndex());
        room = std::max(room - Real(shape.sides), 1.0);
        type = shape.lineHeightType;
        height = shape.lineHeight;
    }
    // What QTextBlockFormat::lineHeight() makes of a line, without a format
    // made for each block.
    switch (type) {
    case QTextBlockFormat::ProportionalHeight:
        line = line * height / 100.0;
        break;
    case QTextBlockFormat::FixedHeight:
        line = height;
        break;
    case QTextBlockFormat::MinimumHeight:
        line = std::max(line, height);
        break;
    case QTextBlockFormat::LineDistanceHeight:
        line += height;
        break;
    default:
        break;
    }
    // Each line separator (a line break of a formatted record) starts a
    // line of its own.
    double lines = 1;
    if (Wraps())
        lines = std::max(1.0, std::ceil(double(length) * average / room));
    return ToUnits((lines + breaks) * line);
}

int LazyLayout::LineBreaks(const QTextBlock& block) const {
    if (!formatted)
        return 0;
    const QString text = block.text();
    return int(std::count(text.cbegin(), text.cend(), QChar::LineSeparator));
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
    int n = 0;
    for (QTextBlock b = doc->begin(); b.isValid() && n < count; b = b.next(), ++n) {
        lengths[size_t(n)] = b.isVisible() ? b.length() : -b.length();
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
    if (uniform && !formatted) {
        for (size_t i = 0; i < heights.size(); ++i) {
            if (!(keepLaidOut && laidOut[i]))
                heights[i] = lengths[i] < 0 ? 0 : Estimate(QTextBlock(), lengths[i], 0);
        }
    } else {
        // The line breaks counted in the text at once: asked for block by
        // block, the text costs more than all the rest of an estimate.
        const QString text = formatted ? doc->toRawText() : QString();
        const QChar* at = text.constData();
        const QChar* end = at + text.size();
        size_t i = 0;
        for (QTextBlock b = doc->begin(); b.isValid() && i < heights.size(); b = b.next(), ++i) {
            const qint32 length = std::abs(lengths[i]);
            const QChar* next = std::min(at + length, end);
            const int breaks = int(std::count(at, next, QChar::LineSeparator));
            at = next;
            if (!(keepLaidOut && laidOut[i]))
                heights[i] = lengths[i] < 0 ? 0 : gaps[i] + Estimate(b, lengths[i], breaks);
        }
    }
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
    std::vector<qint32> newGaps(static_cast<size_t>(changedNew));
    std::vector<qint32> newLengths(static_cast<size_t>(changedNew));
    QTextBlock b = first;
    for (int i = 0; i < changedNew && b.isValid(); ++i, b = b.next()) {
        const qint32 length = b.length();
        newLengths[size_t(i)] = b.isVisible() ? length : -length;
        const size_t old = size_t(firstNumber) + size_t(i);
        const qint32 gap = GapBefore(b);
        newGaps[size_t(i)] = gap;
        // An edited line mostly keeps its height; without wrapping, always
        // until it gains a line separator.
        const qint32 kept = heights[old] - gaps[old];
        if (!b.isVisible())
            newHeights[size_t(i)] = 0;
        else if (i < changedOld && !Wraps() && kept > 0)
            newHeights[size_t(i)] = gap + kept;
        else
            newHeights[size_t(i)] = gap + Estimate(b, length, LineBreaks(b));
    }
    const auto at = [firstNumber](auto& v) { return v.begin() + firstNumber; };
    if (changedNew == changedOld) {
        for (int i = 0; i < changedNew; ++i) {
            const size_t n = size_t(firstNumber) + size_t(i);
            if (newHeights[size_t(i)] != heights[n])
                sums.Add(int(n), qint64(newHeights[size_t(i)]) - heights[n]);
            heights[n] = newHeights[size_t(i)];
            gaps[n] = newGaps[size_t(i)];
            lengths[n] = newLengths[size_t(i)];
            laidOut[n] = 0;
        }
    } else {
        heights.erase(at(heights), at(heights) + changedOld);
        heights.insert(at(heights), newHeights.begin(), newHeights.end());
        gaps.erase(at(gaps), at(gaps) + changedOld);
        gaps.insert(at(gaps), newGaps.begin(), newGaps.end());
        lengths.erase(at(lengths), at(lengths) + changedOld);
        lengths.insert(at(lengths), newLengths.begin(), newLengths.end());
        laidOut.erase(at(laidOut), at(laidOut) + changedOld);
        laidOut.insert(at(laidOut), size_t(changedNew), quint8(0));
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
            if (!(sameWidth == setting)) {
                widest = 0;
                widestKnown = false;
            }
            setting = now;
            laidOut.assign(laidOut.size(), 0);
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

// The block's lines placed as Qt's layout places them, relative to the
// block: returns the height the block takes in the flow, in 64ths of a pixel.
qint64 LazyLayout::LayOutLines(const QTextBlock& block) const {
    QTextLayout* tl = block.layout();
    const QTextBlockFormat format = block.blockFormat();
    QTextOption option = setting.option;
    if (!format.tabPositions().isEmpty())
        option.setTabs(format.tabPositions());
    const Qt::LayoutDirection direction = block.textDirection();
    option.setTextDirection(direction);
    const Qt::Alignment alignment = VisualAlignment(
        format.hasProperty(QTextFormat::BlockAlignment) ? format.alignment() : option.alignment(),
        direction);
    option.setAlignment(alignment);
    if (format.nonBreakableLines())
        option.setWrapMode(QTextOption::ManualWrap);
    // Unwrapped lines that start at the left may be as wide as they come;
    // others are aligned within the page, as in Qt's layout.
    const bool unbounded =
        !Wraps() && (StartsAtLeft(alignment, direction) || setting.pageWidth <= 0);
    tl->setTextOption(option);
    tl->setCursorMoveStyle(doc->defaultCursorMoveStyle());
    const bool anywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;

    const qint32 indent = Fixed(format.indent() * doc->indentWidth());
    const bool rtl = direction == Qt::RightToLeft;
    const qint64 frameLeft = Fixed(setting.margin);
    const qint64 frameRight =
        frameLeft + Fixed(setting.pageWidth) - 2 * qint64(Fixed(setting.margin));
    const qint64 left = frameLeft + Fixed(format.leftMargin()) + (rtl ? 0 : indent);
    const qint64 right = frameRight - Fixed(format.rightMargin()) - (rtl ? indent : 0);
    const qint32 rightMargin = Fixed(format.rightMargin()) + (rtl ? indent : 0);
    qint64 y = 0;
    qint64 bottom = 0;
    bool firstLine = true;
    tl->beginLayout();
    for (;;) {
        QTextLine line = tl->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        qint64 lineLeft = left;
        qint64 lineRight = right;
        if (firstLine) {
            const qint32 textIndent = Fixed(format.textIndent());
            if (rtl)
                lineRight -= textIndent;
            else
                lineLeft += textIndent;
            firstLine = false;
        }
        const qint64 width = lineRight - lineLeft;
        if (unbounded) {
            line.setLineWidth(kUnwrappedWidth);
        } else {
            line.setLineWidth(Real(width));
            if (Fixed(line.naturalTextWidth()) > width) {
                // A line that cannot be made narrow enough takes its own
                // width; one that may break anywhere breaks inside the word.
                if (anywhere) {
                    option.setWrapMode(QTextOption::WrapAnywhere);
                    tl->setTextOption(option);
                }
                line.setLineWidth(std::max(line.naturalTextWidth(), Real(width)));
                if (anywhere) {
                    option.setWrapMode(QTextOption::WordWrap);
                    tl->setTextOption(option);
                }
            }
        }
        const LineRoom room = RoomOf(format, line);
        line.setPosition(QPointF(Real(lineLeft - frameLeft), Real(y - room.raise)));
        bottom = y + room.bottom;
        y += room.advance;
        const double reach = Real(Fixed(line.x() + line.naturalTextWidth()) + rightMargin);
        if (!Wraps() && reach > widest) {
            widest = reach;
            SizeMayHaveChanged();
        }
    }
    tl->endLayout();
    return std::max(y, bottom);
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
    if (block.isVisible())
        units = gaps[n] + LayOutLines(block);
    else
        tl->clearLayout();
    if (doc->blockCount() != int(heights.size())) {
        // In the middle of an edit that adds or removes blocks, the block
        // at this number is not the one the heights know: shown, not kept.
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
    tl->setPosition(QPointF(setting.margin, Top(number) + Real(gaps[n])));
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
    const double height = Real(sums.Total()) + 2 * setting.margin;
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
        tl->draw(painter, origin, ranges, clip.translated(-place));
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
