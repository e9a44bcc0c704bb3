#pragma once

#include "highlight/html_scan.h"

#include <optional>
#include <vector>

// The styles one character ends up with: for colour, bold and italic, the
// value that the last selection covering it set, or nothing when no
// selection set it.
struct HtmlStyles {
    std::optional<quint32> color;
    std::optional<bool> bold;
    std::optional<bool> italic;
    bool IsEmpty() const { return !color && !bold && !italic; }
};

// Collects the net effect of a colouring run, one byte per character of the
// text, so that it can be applied to the document run by run instead of
// selection by selection. Styling a selection costs its length, and the
// scan's selections overlap by a few characters only.
class HtmlPaint : public HtmlStyleSink {
public:
    explicit HtmlPaint(qsizetype textLength);

    void Select(qsizetype start, qsizetype length) override;
    void SetColor(quint32 bgr) override;
    void SetBold(bool bold) override;
    void SetItalic(bool italic) override;

    qsizetype Length() const { return qsizetype(codes.size()); }
    // Characters with equal codes end up with equal styles.
    quint8 CodeAt(qsizetype offset) const { return codes[size_t(offset)]; }
    HtmlStyles StylesOf(quint8 code) const;
    // The end of the run of equal codes that starts at offset, looked for up
    // to limit at most.
    qsizetype RunEnd(qsizetype offset, qsizetype limit = -1) const;

private:
    void Paint(quint8 mask, quint8 value);

    std::vector<quint8> codes;
    std::vector<quint32> palette;
    qsizetype selFrom = 0;
    qsizetype selTo = 0;
};
