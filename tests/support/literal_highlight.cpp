/*
 * Colours markup through a view in one pass from left to right. Run looks at the character at p,
 * picks a branch, selects and styles a stretch, and moves p on. The flag carries state between
 * branches: it is set while attributes may still follow inside a tag. Positions count from 1 but
 * selections start from 0, which shapes the arithmetic throughout.
 */
#include "literal_highlight.h"

namespace {

class Literal {
public:
    explicit Literal(LiteralView& view) : view(view) {}

    void Run() {
        const qsizetype n = view.Text().size();
        qsizetype p = 1;
        bool flag = false;
        while (p < n) {
            const QString c = T(p);
            // Tested before the plain "<", which would otherwise take the comment for a tag.
            if (view.Text().mid(p - 1, 4) == QStringLiteral("<!--")) {
                qsizetype k = Find(p, QStringLiteral("-->"));
                if (k == 0)
                    k = n;
                // "<!--x-->" gives k = 6 and greys places 2 to 7, so the outer brackets stay out
                // and p goes on at the second closing dash.
                Select(p, k);
                Style(0xC0C0C0, false, true);
                p = p + k;
            } else if (c == QStringLiteral("<")) {
                qsizetype s = Find(p, QStringLiteral(" "));
                qsizetype g = Find(p, QStringLiteral(">"));
                flag = true;
                if (s == 0)
                    s = n + 1;
                if (g == 0)
                    g = n + 1;
                // In "<b>" no space is found, so s = 4 gives way to g = 3: one letter turns blue,
                // p lands on ">" and no attributes are awaited.
                if (s > g) {
                    s = g;
                    flag = false;
                }
                if (s == n + 1)
                    s = n;
                Select(p, s - 2);
                Style(0xFF0000, true, false);
                p = p + s - 1;
            } else if (c == QStringLiteral(" ") && flag) {
                const qsizetype t = Find(p, QStringLiteral(">"));
                const QString before = t == 0 ? QString() : view.Text().mid(p - 1, t - 1);
                if (t == 0 || before.count(QLatin1Char(' ')) == before.size()) {
                    flag = false;
                    p = p + 1;
                } else {
                    qsizetype x = Find(p + 1, QStringLiteral(" "));
                    qsizetype y = Find(p + 1, QStringLiteral(">"));
                    qsizetype z = Find(p + 1, QStringLiteral("="));
                    if (x == 0)
                        x = n + 1;
                    if (y == 0)
                        y = n + 1;
                    if (z == 0)
                        z = n + 1;
                    qsizetype m = qMin(x, qMin(y, z));
                    flag = !(y < x && y < z);
                    if (m == n + 1)
                        m = n;
                    // m counts from p + 1, so m - 1 covers the name without its delimiter, and p +
                    // m is the delimiter itself. For " id=" m is 3 and two letters turn magenta.
                    Select(p, m - 1);
                    Style(0xFF00FF, false, false);
                    p = p + m;
                }
            } else if (c == QStringLiteral("=") && flag) {
                const qsizetype e = p;
                Select(e - 1, 1);
                view.SetSelColor(0x000000);
                const QString q = T(e + 1);
                p = e + 2;
                const bool quoted = q == QStringLiteral("\"") || q == QStringLiteral("'");
                qsizetype v = 0;
                qsizetype w = 0;
                if (quoted) {
                    qsizetype d = Find(p, QStringLiteral("\""));
                    qsizetype u = Find(p, QStringLiteral("'"));
                    // A quote in second place means a one-character value, as in a="b". The b is
                    // coloured here, and p moves past it so that the new search finds the closing
                    // quote at once.
                    if (d == 2 || u == 2) {
                        if (T(e + 3) == QStringLiteral("\"") || T(e + 4) == QStringLiteral("\"")) {
                            Select(e + 1, 1);
                            Style(0x0000FF, false, false);
                        }
                        p = e + 3;
                        d = Find(p, QStringLiteral("\""));
                        u = Find(p, QStringLiteral("'"));
                    }
                    v = d;
                    w = u;
                } else {
                    v = Find(p, QStringLiteral(" "));
                    w = Find(p, QStringLiteral(">"));
                }
                if (v == 0)
                    v = n + 1;
                if (w == 0)
                    w = n + 1;
                if (v > w)
                    v = w;
                if (v == n + 1)
                    v = n;
                // An unquoted value starts one place before p. In "<a x=12>" the "=" is at 5, p is
                // 7 and v is 2, so Select(5, 2) takes "12".
                if (quoted)
                    Select(p - 1, v - 1);
                else
                    Select(p - 2, v);
                Style(0x0000FF, false, false);
                p = p + v;
                // The closing test, literally.
                QString rest = view.Text().mid(p - 2);
                // rest begins at the closing quote or at the delimiter itself, so once spaces are
                // gone a ">" in first or second place means that the tag ends here.
                const qsizetype closer = rest.indexOf(QLatin1Char('>'));
                rest = closer < 0 ? QString() : rest.left(closer + 1);
                rest.remove(QLatin1Char(' '));
                flag = !(rest.mid(0, 1) == QStringLiteral(">") ||
                         rest.mid(1, 1) == QStringLiteral(">"));
                p = p - 1;
            } else if (flag) {
                p = p + 1;
                Select(p, 1);
                Style(0x000000, false, false);
            } else {
                qsizetype k = Find(p, QStringLiteral("<"));
                if (k == 0)
                    k = n;
                // When a "<" is found, the stretch includes it and p then stops on it.
                Select(p, k);
                Style(0x000000, false, false);
                p = p + k - 1;
            }
        }
        Select(n, 0);
    }

private:
    QString T(qsizetype q) { return view.Text().mid(q - 1, 1); }

    // Gives the place of s counted from q: 1 for a match at q itself, 0 for none or when q lies
    // past the end.
    qsizetype Find(qsizetype q, const QString& s) {
        const QString text = view.Text();
        if (q - 1 > text.size())
            return 0;
        const qsizetype at = text.indexOf(s, q - 1);
        return at < 0 ? 0 : at - (q - 1) + 1;
    }

    void Select(qsizetype s, qsizetype k) {
        view.SetSelStart(s);
        view.SetSelLength(k);
    }

    // Blue is in the high byte, so 0xFF0000 is blue and 0x0000FF is red.
    void Style(quint32 bgr, bool bold, bool italic) {
        view.SetSelColor(bgr);
        view.SetSelBold(bold);
        view.SetSelItalic(italic);
    }

    LiteralView& view;
};

} // namespace

void LiteralHighlight(LiteralView& view) {
    Literal(view).Run();
}
