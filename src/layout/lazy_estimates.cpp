#include "lazy_layout.h"

#include "layout/lazy_units.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

// How tall LazyLayout takes a block to be before it is laid out: from its
// formats, without laying out a line.

using namespace lazy_units;

namespace {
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

// A copy: learning another format's facts may move them all.
LazyLayout::FormatFacts LazyLayout::Facts(int index) const {
    if (index < 0)
        return {};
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
        const FormatFacts f = Facts(int(i));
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
        const FormatFacts font = oneFont >= 0 ? Facts(oneFont) : Facts(block.charFormatIndex());
        if (font.fontLine > 0) {
            line = font.fontLine;
            average = font.fontChar;
        }
        const FormatFacts shape = Facts(block.blockFormatIndex());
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
    // Each line separator (a line break of a formatted record, or the end of
    // one of the lines of a plain record that share a block) starts a line
    // of its own. A plain record's lines mostly fit the width each: their
    // block is as tall as its lines, or as its characters fill lines.
    double lines = 1;
    if (Wraps())
        lines = std::max(1.0, std::ceil(double(length) * average / room));
    if (!formatted)
        return ToUnits(std::max(lines, double(breaks) + 1) * line);
    return ToUnits((lines + breaks) * line);
}

int LazyLayout::LineBreaks(const QTextBlock& block) {
    const QString text = block.text();
    return int(std::count(text.cbegin(), text.cend(), QChar::LineSeparator));
}
