#pragma once

// layout/: how a record's text is laid out and painted: the program's own
// layout for tall records (lazy_*), long lines in pieces (plain_document,
// piece_joins), shaping, the driver that lays out Qt's layout in slices and
// the scroll bar for tall records. Uses: platform/.

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QTextOption>

#include <memory>
#include <vector>

class QTextBlock;
class WideLinePart;

// Sums of block heights that stay cheap to read and to change for millions
// of blocks: a Fenwick tree over heights in 64ths of a pixel, exact however
// many there are.
class HeightSums {
public:
    void Build(const std::vector<qint32>& heights);
    void Add(int index, qint64 delta);
    // The heights of blocks 0..count-1 together.
    qint64 Before(int count) const;
    // The block that height `y` falls in, counted from the top: the number
    // of blocks that end at or above it, at most the last block.
    int At(qint64 y) const;
    qint64 Total() const { return total; }
    int Size() const { return int(tree.size()) - 1; }

private:
    std::vector<qint64> tree{0};
    qint64 total = 0;
    int topStep = 0;
};

// A document layout for records of any size. Qt's own lays a document
// out from the top down, all of it, in 26.6 fixed point: a record of
// millions of lines takes seconds of layout a pass (and a pass comes with
// every new page width or document), and the lines past 2^25 pixels cannot
// be placed at all. This one lays out only the blocks that are shown or
// asked for; every other block has an estimated height, corrected once it is
// laid out, and positions are kept in 64-bit sums.
//
// It places blocks of the document's root frame only, with their formats
// (alignment, margins, indents, line heights, tabs) as Qt's layout does:
// no tables, frames, lists or inline objects (see LazyLayoutFits).
class LazyLayout : public QAbstractTextDocumentLayout {
    Q_OBJECT

public:
    // `formatted`: a rich text record, whose paragraphs may hold line breaks
    // (a plain record's lines are its blocks).
    explicit LazyLayout(QTextDocument* doc, bool formatted = false);
    ~LazyLayout() override;

    void draw(QPainter* painter, const PaintContext& context) override;
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    // Lays the block out, as Qt's layout does for whoever asks: the text
    // cursor relies on that to move between lines.
    QRectF blockBoundingRect(const QTextBlock& block) const override;

    // How many blocks are laid out now.
    qsizetype LaidOutBlocks() const;
    // Lays out the blocks from `top` to `bottom` of the page and tells the
    // size they make at once: for a view that scrolls by what it shows.
    void LayOutBetween(double top, double bottom);

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    // What every block's layout depends on.
    struct Setting {
        QFont font;
        QTextOption option;
        double pageWidth = 0;
        bool wraps = false;
        double margin = 0;
        bool operator==(const Setting& other) const;
    };
    // What a format says about the room its blocks take, in 64ths of a
    // pixel where it is a length: learnt once for each format in use.
    struct FormatFacts {
        bool known = false;
        // Of a block format.
        qint32 top = 0;
        qint32 bottom = 0;
        qint32 sides = 0;
        int lineHeightType = 0;
        double lineHeight = 0;
        // Of a character format: the height of a line of its font and its
        // average character width.
        double fontLine = 0;
        double fontChar = 0;
    };
    Setting CurrentSetting() const;
    bool Wraps() const;
    double LineWidth() const;
    FormatFacts Facts(int index) const;
    bool FormatsChangeHeight();
    void FindOneFont();
    void MeasureFont(const QFont& font, double* line, double* average) const;
    qint32 GapBefore(const QTextBlock& block) const;
    qint32 Estimate(const QTextBlock& block, qint32 length, int breaks) const;
    static int LineBreaks(const QTextBlock& block);
    void Rebuild();
    void EstimateAll(bool keepLaidOut);
    void Splice(int from, int charsAdded);
    void ForgetWidths();
    void RefreshGap(int number);
    void LayOut(const QTextBlock& block, int number) const;
    qint64 LayOutLines(const QTextBlock& block, qint32* reach) const;
    double Top(int number) const;
    int BlockAt(double y) const;
    void SizeMayHaveChanged() const;
    void ReportSize();

    QTextDocument* doc;
    const bool formatted;
    Setting setting;
    // Line height and average character width of the default font.
    double lineHeight = 0;
    double charWidth = 0;
    // Whether every block is as tall as a line of the default font makes it:
    // no format changes a font's size, a margin or a line height.
    bool uniform = true;
    qsizetype scannedFormats = 0;
    mutable std::vector<FormatFacts> facts;
    // The one character format whose font every block is estimated in, or
    // -1 where fonts differ.
    int oneFont = -1;
    // Per block: the room it takes in 64ths of a pixel (the margin above it
    // and its lines), that margin on its own, its length in characters, its
    // line separators, and whether the height is one laid out with the
    // current setting.
    mutable std::vector<qint32> heights;
    std::vector<qint32> gaps;
    std::vector<qint32> lengths;
    std::vector<qint32> breaks;
    mutable std::vector<quint8> laidOut;
    mutable HeightSums sums;
    int knownChars = 0;
    // Unwrapped, how far each block's lines reach, in 64ths of a pixel (0
    // until it is laid out); the most of them, whether that most is still
    // to be found again (the block that reached it changed or went), and
    // whether the longest block has been laid out to find it.
    mutable std::vector<qint32> widths;
    mutable qint32 widest = 0;
    mutable bool widestLost = false;
    mutable bool widestKnown = false;
    mutable QSizeF reportedSize;
    mutable QSizeF givenSize;
    mutable bool sizeReportDue = false;
    // Draws what a paint shows of a line far wider than the view; made in
    // the window's thread, at the first paint.
    std::unique_ptr<WideLinePart> wideLinePart;
};

// Whether `layout` is a LazyLayout.
bool IsLazyLayout(const QAbstractTextDocumentLayout* layout);

// Whether LazyLayout places everything in `doc` as Qt's layout would: only
// blocks in the root frame, no tables, lists, images or other objects.
bool LazyLayoutFits(const QTextDocument& doc);
