#pragma once

#include <QStringView>
#include <QtGlobal>

// What the HTML colouring does to the view, in the order it does it: a
// selection (start and length as `SelStart` and `SelLength` take them), then
// the styles set on that selection. Colours are 0x00BBGGRR values.
class HtmlStyleSink {
public:
    virtual ~HtmlStyleSink() = default;
    virtual void Select(qsizetype start, qsizetype length) = 0;
    virtual void SetColor(quint32 bgr) = 0;
    virtual void SetBold(bool bold) = 0;
    virtual void SetItalic(bool italic) = 0;
    // Called after every step with the scan position reached (1-based);
    // returning false stops the scan there.
    virtual bool StepDone(qsizetype position) {
        Q_UNUSED(position);
        return true;
    }
};

namespace HtmlColors {
constexpr quint32 kComment = 0xC0C0C0;
constexpr quint32 kTagName = 0xFF0000;
constexpr quint32 kAttributeName = 0xFF00FF;
constexpr quint32 kBlack = 0x000000;
constexpr quint32 kValue = 0x0000FF;
} // namespace HtmlColors

// The one left-to-right colouring scan over the view's text, CR LF counting
// as two characters. It reads nothing but `text`, taken once, and its cost
// grows with the text's length only: each kind of search resumes where its
// previous answer lies, so no stretch of text is searched twice. Returns
// false when the sink stopped it; otherwise the last selection made is the
// caret at the end of the text.
bool ScanHtml(QStringView text, HtmlStyleSink& sink);
