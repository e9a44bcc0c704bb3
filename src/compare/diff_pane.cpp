/*
 * Shows one side of a comparison as read-only text with coloured marks behind it. SetMarks stores
 * the changed stretches and word spans, SetCurrent picks the framed difference and scrolls to it,
 * and both ask for a repaint. paintEvent then draws the marks for the lines in view and lets the
 * base class put the text on top. The stretches must be in line order, since painting searches
 * them by halves.
 */
#include "diff_pane.h"

#include "platform/contrast.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

QColor MarkColour(Mark mark, const QColor& background) {
    const bool dark = IsDarkBackground(background);
    switch (mark) {
    case Mark::LeftLine:
        return dark ? QColor(80, 36, 36) : QColor(255, 224, 224);
    case Mark::LeftWord:
        return dark ? QColor(130, 48, 48) : QColor(255, 176, 176);
    case Mark::RightLine:
        return dark ? QColor(30, 70, 30) : QColor(220, 248, 220);
    case Mark::RightWord:
        return dark ? QColor(40, 110, 40) : QColor(160, 230, 160);
    case Mark::Current:
        return dark ? QColor(90, 80, 20) : QColor(255, 248, 200);
    }
    return background;
}

DiffPane::DiffPane(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // The caret stays visible so the keyboard can move through the text.
    setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
}

void DiffPane::SetMarks(std::vector<Stretch> s, std::unordered_map<int, std::vector<CharSpan>> w,
                        QColor line, QColor word) {
    stretches = std::move(s);
    words = std::move(w);
    lineColour = line;
    wordColour = word;
    // The old frame's line numbers belong to the old marks, so it is dropped.
    current = {0, -1};
    viewport()->update();
}

void DiffPane::SetCurrent(int first, int count) {
    current = {first, count};
    if (count >= 0) {
        const QTextBlock block = document()->findBlockByNumber(first);
        // A difference after this side's last line has no block of its own; the last block is
        // shown instead.
        QTextCursor cursor(block.isValid() ? block : document()->lastBlock());
        setTextCursor(cursor);
        centerCursor();
    }
    viewport()->update();
}

bool DiffPane::LineChanged(int line) const {
    // A stretch covers first up to but not including first + count, so one with count 0 matches no
    // line.
    return std::any_of(stretches.begin(), stretches.end(), [line](const Stretch& s) {
        return line >= s.first && line < s.first + s.count;
    });
}

void DiffPane::paintEvent(QPaintEvent* event) {
    {
        // The inner scope ends this painter before the base class opens its own on the same
        // viewport.
        QPainter painter(viewport());
        const QPointF offset = contentOffset();
        const int width = viewport()->width();
        QTextBlock block = firstVisibleBlock();
        const int firstLine = block.blockNumber();
        // The first stretch that may reach the lines in view.
        auto it = std::lower_bound(
            stretches.begin(), stretches.end(), firstLine,
            [](const Stretch& s, int line) { return s.first + std::max(s.count, 1) <= line; });
        while (block.isValid()) {
            const QRectF rect = blockBoundingGeometry(block).translated(offset);
            if (rect.top() > event->rect().bottom())
                break;
            const int line = block.blockNumber();
            while (it != stretches.end() && it->first + std::max(it->count, 1) <= line)
                ++it;
            for (auto s = it; s != stretches.end() && s->first <= line; ++s) {
                if (s->count == 0) {
                    // Lines only the other side has: a bar where they would go.
                    painter.fillRect(QRectF(0, rect.top() - 1, width, 3), lineColour.darker(150));
                } else if (line < s->first + s->count) {
                    painter.fillRect(QRectF(0, rect.top(), width, rect.height()), lineColour);
                    if (const auto w = words.find(line); w != words.end() && block.layout()) {
                        // Where the view draws the line: its layout's place
                        // moved by the scroll.
                        const QTextLine textLine = block.layout()->lineAt(0);
                        const qreal left = offset.x() + block.layout()->position().x();
                        for (const CharSpan& span : w->second) {
                            const qreal x1 = left + textLine.cursorToX(span.start);
                            // An empty span has both ends at the same place; the minimum width of
                            // 2 below still makes it visible.
                            const qreal x2 = left + textLine.cursorToX(span.start + span.length);
                            painter.fillRect(
                                QRectF(x1, rect.top(), std::max(x2 - x1, 2.0), rect.height()),
                                wordColour);
                        }
                    }
                }
            }
            if (current.count >= 0) {
                painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
                if (line == current.first)
                    painter.drawLine(QPointF(0, rect.top()), QPointF(width, rect.top()));
                if (current.count > 0 && line == current.first + current.count - 1)
                    painter.drawLine(QPointF(0, rect.bottom()), QPointF(width, rect.bottom()));
            }
            block = block.next();
        }
    }
    QPlainTextEdit::paintEvent(event);
}
