#pragma once

#include "compare/text_diff.h"

#include <QColor>
#include <QPlainTextEdit>
#include <unordered_map>
#include <vector>

// The marks' colours, tints of the background they lie on: pale on a light
// palette, deep on a dark one, so the palette's text reads on each.
enum class Mark { LeftLine, LeftWord, RightLine, RightWord, Current };
QColor MarkColour(Mark mark, const QColor& background);

// One side of a comparison: its text, read-only, with the changed lines
// marked, the words that differ inside them marked more strongly, and the
// current difference framed. Only the lines in view are painted, so marks on
// a text of millions of lines cost nothing until they are shown.
class DiffPane : public QPlainTextEdit {
    Q_OBJECT
public:
    struct Stretch {
        int first = 0;
        int count = 0; // 0: the other side has lines here that this one has not
    };

    explicit DiffPane(QWidget* parent = nullptr);

    // The changed stretches in order, and the words that differ by line.
    void SetMarks(std::vector<Stretch> stretches,
                  std::unordered_map<int, std::vector<CharSpan>> words, QColor line, QColor word);
    // Frames these lines as the current difference and scrolls them into
    // view; a count of -1 frames nothing.
    void SetCurrent(int first, int count);
    Stretch Current() const { return current; }
    // Whether the line is marked as changed, for tests.
    bool LineChanged(int line) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Stretch> stretches;
    std::unordered_map<int, std::vector<CharSpan>> words;
    QColor lineColour;
    QColor wordColour;
    Stretch current{0, -1};
};
