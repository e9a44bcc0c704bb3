#include "html_scan.h"

#include <algorithm>

namespace {

constexpr qsizetype kNone = -1;

// The last answer of one kind of forward search: the first match at or after
// index `from` is at `at` (kNone: no match from there on). Because the scan
// only moves forward, that answer holds for every later query up to `at`.
struct SearchCache {
    qsizetype from = kNone;
    qsizetype at = kNone;
    bool Holds(qsizetype index) const {
        return from != kNone && index >= from && (at == kNone || index <= at);
    }
};

class HtmlScanner {
public:
    HtmlScanner(QStringView text, HtmlStyleSink& sink) : t(text), n(text.size()), sink(sink) {}

    bool Run() {
        while (p < n) {
            const char16_t c = At(p);
            if (c == u'<' && At(p + 1) == u'!' && At(p + 2) == u'-' && At(p + 3) == u'-')
                CommentStep();
            else if (c == u'<')
                TagStep();
            else if (c == u' ' && inTag)
                AttributeStep();
            else if (c == u'=' && inTag)
                ValueStep();
            else if (inTag)
                InTagCharacterStep();
            else
                TextStep();
            if (!sink.StepDone(p))
                return false;
        }
        sink.Select(n, 0);
        return true;
    }

private:
    // Positions below count from 1, as the scan's own string handling does;
    // the selection starts passed to the sink are those same numbers.
    char16_t At(qsizetype q) const { return q >= 1 && q <= n ? t[q - 1].unicode() : 0; }

    qsizetype NextChar(SearchCache& cache, char16_t ch, qsizetype index) {
        if (!cache.Holds(index)) {
            cache.from = index;
            cache.at = index < n ? t.indexOf(QChar(ch), index) : kNone;
        }
        return cache.at;
    }

    qsizetype NextCommentEnd(qsizetype index) {
        if (!commentEnd.Holds(index)) {
            commentEnd.from = index;
            commentEnd.at = index < n ? t.indexOf(u"-->", index) : kNone;
        }
        return commentEnd.at;
    }

    // Only the space character counts as a space.
    qsizetype NextNonSpace(SearchCache& cache, qsizetype index) {
        if (!cache.Holds(index)) {
            cache.from = index;
            qsizetype i = index;
            while (i < n && t[i] == u' ')
                ++i;
            cache.at = i < n ? i : kNone;
        }
        return cache.at;
    }

    // find(q, s): the offset of the match counted from 1 at position q, 0
    // when there is none.
    static qsizetype Offset(qsizetype q, qsizetype at) { return at == kNone ? 0 : at - q + 2; }
    qsizetype Find(SearchCache& cache, char16_t ch, qsizetype q) {
        return Offset(q, NextChar(cache, ch, q - 1));
    }

    void Style(quint32 bgr, bool bold, bool italic) {
        sink.SetColor(bgr);
        sink.SetBold(bold);
        sink.SetItalic(italic);
    }

    void CommentStep() {
        qsizetype k = Offset(p, NextCommentEnd(p - 1));
        if (k == 0)
            k = n;
        sink.Select(p, k);
        Style(HtmlColors::kComment, false, true);
        p += k;
    }

    void TagStep() {
        qsizetype s = Find(spaces, u' ', p);
        qsizetype g = Find(closers, u'>', p);
        inTag = true;
        if (s == 0)
            s = n + 1;
        if (g == 0)
            g = n + 1;
        if (s > g) {
            s = g;
            inTag = false;
        }
        if (s == n + 1)
            s = n;
        sink.Select(p, s - 2);
        Style(HtmlColors::kTagName, true, false);
        p += s - 1;
    }

    void AttributeStep() {
        const qsizetype closer = NextChar(closers, u'>', p - 1);
        // Only spaces up to the ">" (or no ">" at all) end the tag here.
        if (closer == kNone || NextNonSpace(nonSpaces, p - 1) == closer) {
            inTag = false;
            p += 1;
            return;
        }
        qsizetype x = Find(spaces, u' ', p + 1);
        qsizetype y = Find(closers, u'>', p + 1);
        qsizetype z = Find(equals, u'=', p + 1);
        if (x == 0)
            x = n + 1;
        if (y == 0)
            y = n + 1;
        if (z == 0)
            z = n + 1;
        qsizetype m = std::min({x, y, z});
        inTag = !(y < x && y < z);
        if (m == n + 1)
            m = n;
        sink.Select(p, m - 1);
        Style(HtmlColors::kAttributeName, false, false);
        p += m;
    }

    void ValueStep() {
        const qsizetype e = p;
        sink.Select(e - 1, 1);
        sink.SetColor(HtmlColors::kBlack);
        const char16_t q = At(e + 1);
        p = e + 2;
        const bool quoted = q == u'"' || q == u'\'';
        qsizetype v = 0;
        qsizetype w = 0;
        if (quoted) {
            v = Find(doubleQuotes, u'"', p);
            w = Find(singleQuotes, u'\'', p);
            if (v == 2 || w == 2) {
                // A quote right after the value's first character.
                if (At(e + 3) == u'"' || At(e + 4) == u'"') {
                    sink.Select(e + 1, 1);
                    Style(HtmlColors::kValue, false, false);
                }
                p = e + 3;
                v = Find(doubleQuotes, u'"', p);
                w = Find(singleQuotes, u'\'', p);
            }
        } else {
            v = Find(spaces, u' ', p);
            w = Find(closers, u'>', p);
        }
        if (v == 0)
            v = n + 1;
        if (w == 0)
            w = n + 1;
        if (v > w)
            v = w;
        if (v == n + 1)
            v = n;
        if (quoted)
            sink.Select(p - 1, v - 1);
        else
            sink.Select(p - 2, v);
        Style(HtmlColors::kValue, false, false);
        p += v;
        inTag = !ClosingTestClears(p - 1);
        p -= 1;
    }

    // The text from position q up to and including its first ">", spaces
    // removed: does ">" come first or second?
    bool ClosingTestClears(qsizetype q) {
        if (q > n)
            return false;
        const qsizetype closer = NextChar(closers, u'>', q - 1);
        if (closer == kNone)
            return false;
        const qsizetype first = NextNonSpace(nonSpaces, q - 1);
        if (first == closer)
            return true;
        return NextNonSpace(nonSpacesAfterFirst, first + 1) == closer;
    }

    void InTagCharacterStep() {
        p += 1;
        sink.Select(p, 1);
        Style(HtmlColors::kBlack, false, false);
    }

    void TextStep() {
        qsizetype k = Find(openers, u'<', p);
        if (k == 0)
            k = n;
        sink.Select(p, k);
        Style(HtmlColors::kBlack, false, false);
        p += k - 1;
    }

    QStringView t;
    const qsizetype n;
    HtmlStyleSink& sink;
    qsizetype p = 1;
    bool inTag = false;

    SearchCache spaces, closers, openers, equals, doubleQuotes, singleQuotes, commentEnd;
    SearchCache nonSpaces, nonSpacesAfterFirst;
};

} // namespace

bool ScanHtml(QStringView text, HtmlStyleSink& sink) {
    return HtmlScanner(text, sink).Run();
}
