/*
 * Turns the reader's character and paragraph properties into Qt formats. MakeCharFormat is given
 * the font family and colours already looked up, so the table indices in RtfCharProps are not read
 * here, and neither is the hidden flag, which the reader acts on before text gets this far.
 * MakeBlockFormat takes its lengths to pixels through one clamping helper. Both build a fresh
 * format from their arguments alone and keep no state between calls.
 */
#include "rtf_format.h"

#include <algorithm>

namespace {

// Twips to the document's pixels (1440 twips and 96 pixels an inch); lengths
// are limited to a page's size so that nonsense cannot stretch the layout
// without end.
qreal Pixels(int twips) {
    // 720 twips give 48 pixels and the limit of 31680 gives 2112; the sign is kept, so negative
    // indents pass through.
    return std::clamp(twips, -31680, 31680) / 15.0;
}

QTextCharFormat::UnderlineStyle UnderlineStyleOf(RtfUnderline underline) {
    switch (underline) {
    case RtfUnderline::None:
        break;
    case RtfUnderline::Single:
        return QTextCharFormat::SingleUnderline;
    case RtfUnderline::Dotted:
        return QTextCharFormat::DotLine;
    case RtfUnderline::Dash:
        return QTextCharFormat::DashUnderline;
    case RtfUnderline::DashDot:
        return QTextCharFormat::DashDotLine;
    case RtfUnderline::DashDotDot:
        return QTextCharFormat::DashDotDotLine;
    case RtfUnderline::Wave:
        return QTextCharFormat::WaveUnderline;
    }
    return QTextCharFormat::NoUnderline;
}

} // namespace

QTextCharFormat MakeCharFormat(const RtfCharProps& props, const QString& family,
                               const std::optional<QColor>& foreground,
                               const std::optional<QColor>& background) {
    // Only what differs from plain text is set, so formats stay small.
    QTextCharFormat f;
    if (props.bold)
        f.setFontWeight(QFont::Bold);
    if (props.italic)
        f.setFontItalic(true);
    if (props.underline != RtfUnderline::None)
        f.setUnderlineStyle(UnderlineStyleOf(props.underline));
    if (props.strike)
        f.setFontStrikeOut(true);
    if (props.vertical == RtfVertical::Super)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (props.vertical == RtfVertical::Sub)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (props.capitals == RtfCapitals::All)
        f.setFontCapitalization(QFont::AllUppercase);
    else if (props.capitals == RtfCapitals::Small)
        f.setFontCapitalization(QFont::SmallCaps);
    // Set even at the default size: 24 half-points give 12 points, and 23 give 11.5, hence the
    // floating-point division.
    f.setFontPointSize(props.halfPoints / 2.0);
    if (!family.isEmpty())
        f.setFontFamilies(QStringList{family});
    if (foreground)
        f.setForeground(*foreground);
    if (background)
        f.setBackground(*background);
    return f;
}

QTextBlockFormat MakeBlockFormat(const RtfParaProps& props) {
    QTextBlockFormat f;
    switch (props.align) {
    case RtfAlign::Left:
        break;
    case RtfAlign::Right:
        f.setAlignment(Qt::AlignRight);
        break;
    case RtfAlign::Center:
        f.setAlignment(Qt::AlignHCenter);
        break;
    case RtfAlign::Justify:
        f.setAlignment(Qt::AlignJustify);
        break;
    }
    if (props.left != 0)
        f.setLeftMargin(Pixels(props.left));
    if (props.right != 0)
        f.setRightMargin(Pixels(props.right));
    if (props.first != 0)
        f.setTextIndent(Pixels(props.first));
    // Negative spacing is dropped, whereas the indents above may be negative.
    if (props.before > 0)
        f.setTopMargin(Pixels(props.before));
    if (props.after > 0)
        f.setBottomMargin(Pixels(props.after));
    // Zero leaves Qt's own line height. With the multiple flag 360 gives 150 percent, capped at
    // 1000; without it 480 gives at least 32 pixels, and -240 exactly 16. The lower bound is
    // applied before the sign is turned, because negating the smallest int would overflow.
    if (props.line != 0) {
        // \slN\slmult1 is N/240 lines; without \slmult a positive N is a
        // least height and a negative one an exact height, in twips.
        if (props.lineMultiple && props.line > 0)
            f.setLineHeight(std::min(props.line, 2400) * 100.0 / 240.0,
                            QTextBlockFormat::ProportionalHeight);
        else if (props.line > 0)
            f.setLineHeight(Pixels(props.line), QTextBlockFormat::MinimumHeight);
        else
            f.setLineHeight(Pixels(-std::max(props.line, -31680)), QTextBlockFormat::FixedHeight);
    }
    return f;
}
