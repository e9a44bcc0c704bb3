#include "lazy_layout.h"

#include "layout/lazy_units.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

// How LazyLayout places the lines of a block, exactly as Qt's layout does.

using namespace lazy_units;

namespace {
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

} // namespace

// The block's lines placed as Qt's layout places them, relative to the
// block: returns the height the block takes in the flow, in 64ths of a pixel,
// and sets `reach` to how far right its lines reach.
qint64 LazyLayout::LayOutLines(const QTextBlock& block, qint32* reach) const {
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
        *reach = std::max(*reach, Fixed(line.x() + line.naturalTextWidth()) + rightMargin);
    }
    tl->endLayout();
    return std::max(y, bottom);
}
