/*
 * Writes out the colour, bold and italic that a document shows, as lines of text. FormatRunsDump
 * goes through the blocks in order and AddFragment cuts each fragment where a layout format begins
 * or ends. RunWriter joins neighbouring pieces again, comparing each only with the run before it,
 * so pieces must arrive by rising position. HasColour answers a narrower question for a single
 * block.
 */
#include "format_dump.h"

#include "layout/view_formats.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace {
// Red, bold text with italic never set gives "FF0000 1 -". RunWriter compares these strings, so
// formats that differ only in something else, such as the font family, count as equal.
QString Describe(const QTextCharFormat& f) {
    QString color = QStringLiteral("-");
    if (f.hasProperty(QTextFormat::ForegroundBrush)) {
        const QColor c = f.foreground().color();
        color = QStringLiteral("%1%2%3")
                    .arg(c.red(), 2, 16, QLatin1Char('0'))
                    .arg(c.green(), 2, 16, QLatin1Char('0'))
                    .arg(c.blue(), 2, 16, QLatin1Char('0'))
                    .toUpper();
    }
    QString bold = QStringLiteral("-");
    if (f.hasProperty(QTextFormat::FontWeight))
        bold = f.fontWeight() >= QFont::DemiBold ? QStringLiteral("1") : QStringLiteral("0");
    QString italic = QStringLiteral("-");
    if (f.hasProperty(QTextFormat::FontItalic))
        italic = f.fontItalic() ? QStringLiteral("1") : QStringLiteral("0");
    return color + QLatin1Char(' ') + bold + QLatin1Char(' ') + italic;
}

// Keeps one run open and writes it when a piece differs or leaves a gap: equal pieces at 0 (length
// 3) and 3 (length 2) become one run "0 5". Without Finish the last run is lost.
class RunWriter {
public:
    void Add(int position, int length, const QTextCharFormat& format) {
        if (length <= 0)
            return;
        const QString styles = Describe(format);
        if (runLength > 0 && styles == runStyles && position == runStart + runLength) {
            runLength += length;
            return;
        }
        Flush();
        runStart = position;
        runLength = length;
        runStyles = styles;
    }
    QString Finish() {
        Flush();
        return out;
    }

private:
    void Flush() {
        if (runLength > 0)
            out += QStringLiteral("%1 %2 %3\n").arg(runStart).arg(runLength).arg(runStyles);
        runLength = 0;
    }
    QString out;
    QString runStyles;
    int runStart = 0;
    int runLength = 0;
};
} // namespace

namespace {
// A fragment's characters with the formats the block's layout lays over
// them, as the view shows them.
void AddFragment(RunWriter& writer, const QTextFragment& fragment, int blockStart,
                 const QList<QTextLayout::FormatRange>& over, qsizetype& next) {
    int at = fragment.position();
    const int end = at + fragment.length();
    while (at < end) {
        // Ranges that end at or before this position are passed for good. The caller keeps `next`
        // across the fragments of a block, which works because they come in order.
        while (next < over.size() && blockStart + over[next].start + over[next].length <= at)
            ++next;
        QTextCharFormat format = fragment.charFormat();
        int to = end;
        if (next < over.size()) {
            const int start = blockStart + over[next].start;
            // Inside a range its format is merged up to its end; before one, the fragment's own
            // format runs up to its start. A fragment at 10 to 20 under a range at 13 to 16 gives
            // pieces 10 to 13, 13 to 16 and 16 to 20.
            if (start <= at) {
                format.merge(over[next].format);
                to = std::min(end, start + over[next].length);
            } else {
                to = std::min(end, start);
            }
        }
        writer.Add(at, to - at, format);
        at = to;
    }
}
} // namespace

QString FormatRunsDump(const QTextDocument& document) {
    RunWriter writer;
    const ViewFormats* inView = ViewFormats::Find(document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QList<QTextLayout::FormatRange> over;
        if (block.layout())
            over = block.layout()->formats();
        // AddFragment only moves forward through the ranges, so they must be sorted by start.
        std::sort(over.begin(), over.end(),
                  [](const auto& a, const auto& b) { return a.start < b.start; });
        qsizetype next = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            AddFragment(writer, it.fragment(), block.position(), over, next);
        // A line break takes the format that the next block starts with.
        const QTextBlock after = block.next();
        if (after.isValid()) {
            // A block's length includes its separator: a block at 10 of length 6 has it at 15. No
            // fragment covers that position, so it is added by itself.
            const int separator = block.position() + block.length() - 1;
            QTextCharFormat format = after.charFormat();
            if (inView)
                format.merge(inView->FormatAt(separator));
            writer.Add(separator, 1, format);
        }
    }
    return writer.Finish();
}

bool HasColour(const QTextBlock& block) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().hasProperty(QTextFormat::ForegroundBrush))
            return true;
    }
    // Formats laid over by the layout don't appear in the fragments, so they need a look of their
    // own.
    if (const QTextLayout* layout = block.layout()) {
        const QList<QTextLayout::FormatRange> ranges = layout->formats();
        return std::any_of(ranges.begin(), ranges.end(), [](const QTextLayout::FormatRange& r) {
            return r.format.hasProperty(QTextFormat::ForegroundBrush);
        });
    }
    return false;
}
