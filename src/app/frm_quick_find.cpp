/*
 * Searches while the user types and lists the answer with the hit in bold. Each change of the text
 * goes through Typed() to the finder, whose Answered signal brings the rows to Show(), which
 * stores the answer and fills the list. Rows and list items share one order, so the number sent
 * with Chosen is also an index into Answer().rows. Enter() acts when the stored answer belongs to
 * the text in the field, and otherwise leaves enterPending for Show() to carry out.
 */
#include "frm_quick_find.h"

#include "find/text_fold.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Where a row's hit is in its text, for the delegate that marks it.
constexpr int kHitAtRole = Qt::UserRole + 1;
constexpr int kHitLengthRole = Qt::UserRole + 2;

// Paints a row as its text with the hit in bold.
class HitDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The style draws the row without its text, then the text goes over it in three pieces. For
    // "Blue car" with a hit at 5 of length 3 they are "Blue ", "car" and an empty one. A row
    // without a hit has 0 for both numbers, so its whole text lands in the third piece, in the
    // plain font.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        const int at = index.data(kHitAtRole).toInt();
        const int length = index.data(kHitLengthRole).toInt();
        opt.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
        painter->save();
        painter->setPen(opt.palette.color(
            opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        QFont bold = opt.font;
        bold.setBold(true);
        const QString parts[] = {text.left(at), text.mid(at, length), text.mid(at + length)};
        int x = area.left() + 2;
        for (int i = 0; i < 3; ++i) {
            const QFont& font = i == 1 && length > 0 ? bold : opt.font;
            painter->setFont(font);
            const QRect rect(x, area.top(), std::max(0, area.right() - x), area.height());
            painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              parts[i]);
            x += QFontMetrics(font).horizontalAdvance(parts[i]);
        }
        painter->restore();
    }
};

QString HitCount(int hits) {
    return hits == 1 ? QCoreApplication::translate("frmQuickFind", "1 hit")
                     : QCoreApplication::translate("frmQuickFind", "%1 hits").arg(hits);
}

} // namespace

frmQuickFind::frmQuickFind(const QuickFindIndex& index, QWidget* parent)
    : QWidget(parent, Qt::Tool), finder(index) {
    setObjectName(QStringLiteral("frmQuickFind"));
    setWindowTitle(QCoreApplication::translate("frmQuickFind", "Quick find"));
    setAccessibleName(QCoreApplication::translate("frmQuickFind", "Quick find"));
    resize(520, 360);

    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setAccessibleName(QCoreApplication::translate("frmQuickFind", "Find"));
    lstResults = new QListWidget(this);
    lstResults->setObjectName(QStringLiteral("lstResults"));
    lstResults->setAccessibleName(QCoreApplication::translate("frmQuickFind", "Results"));
    lstResults->setUniformItemSizes(true);
    lstResults->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keeps the keyboard focus in the text field when a row is clicked, so the arrow keys and
    // Enter still reach its event filter.
    lstResults->setFocusPolicy(Qt::NoFocus);
    lstResults->setItemDelegate(new HitDelegate(lstResults));
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtFind);
    layout->addWidget(lstResults);
    layout->addWidget(lblStatus);

    again.setInterval(250);
    again.setSingleShot(true);
    // Asks the finder directly instead of going through Typed(), which would drop an Enter still
    // waiting for its answer.
    connect(&again, &QTimer::timeout, this, [this] { finder.Ask(txtFind->text()); });
    connect(txtFind, &QLineEdit::textChanged, this, &frmQuickFind::Typed);
    connect(&finder, &QuickFinder::Answered, this, &frmQuickFind::Show);
    connect(lstResults, &QListWidget::itemActivated, this, [this] { Enter(); });
    txtFind->installEventFilter(this);
}

void frmQuickFind::Open() {
    // The first time over the top of the window it belongs to; after that
    // where the user left it.
    if (!placed && parentWidget()) {
        const QRect owner = parentWidget()->frameGeometry();
        move(owner.center().x() - width() / 2, owner.top() + owner.height() / 8);
        placed = true;
    }
    show();
    raise();
    activateWindow();
    txtFind->setFocus();
    txtFind->selectAll();
    // Selecting the text sends no textChanged, so the search is started by hand; the records may
    // have changed since the last showing.
    Typed();
}

void frmQuickFind::Typed() {
    // An Enter pressed for an earlier text must not act on the answer to this one.
    enterPending = false;
    finder.Ask(txtFind->text());
}

void frmQuickFind::Show(const QuickFindAnswer& a) {
    answer = a;
    lstResults->clear();
    for (const QuickFindRow& row : answer.rows) {
        QString text = row.displayName;
        int hitAt = 0;
        int hitLength = 0;
        if (row.kind != QuickFindRow::Kind::Text) {
            // The name holds the text: that is the hit to mark.
            hitAt = int(FoldText(row.displayName).indexOf(FoldText(answer.typed.simplified())));
            // A name without the text gives -1; the length has to be settled before the position
            // is raised to 0, or the row would get a mark at its start.
            hitLength = hitAt >= 0 ? int(answer.typed.simplified().size()) : 0;
            hitAt = std::max(hitAt, 0);
        }
        if (row.nameOnly)
            text +=
                QCoreApplication::translate("frmQuickFind", "  (too large, searched by name only)");
        // The count before the line, which the row may cut.
        if (row.hits > 0)
            text += QStringLiteral("  (") + HitCount(row.hits) + QLatin1Char(')');
        if (!row.line.isEmpty()) {
            text += QStringLiteral("  \u2014  ");
            if (row.kind == QuickFindRow::Kind::Text) {
                // The line begins where the text ends at this point, after the name, the count and
                // the dash. For "Car" with 2 hits that is 3 + 10 + 5 = 18, so a hit at 4 in the
                // line is marked at 22.
                hitAt = int(text.size() + row.lineHitAt);
                hitLength = int(row.lineHitLength);
            }
            text += row.line;
        }
        auto* item = new QListWidgetItem(text, lstResults);
        item->setData(kHitAtRole, hitAt);
        item->setData(kHitLengthRole, hitLength);
    }
    if (!answer.rows.empty())
        lstResults->setCurrentRow(0);
    QString status;
    if (answer.typed.trimmed().isEmpty())
        status = QString();
    else if (answer.total == 0)
        status = QCoreApplication::translate(
            "frmQuickFind", "No record found; Enter makes a new record of this name.");
    else if (answer.total > int(answer.rows.size()))
        status =
            QCoreApplication::translate("frmQuickFind", "%1 records found, the first %2 shown.")
                .arg(QString::number(answer.total), QString::number(answer.rows.size()));
    else
        status = answer.total == 1
                     ? QCoreApplication::translate("frmQuickFind", "1 record found.")
                     : QCoreApplication::translate("frmQuickFind", "%1 records found.")
                           .arg(answer.total);
    if (enterPending && Current()) {
        enterPending = false;
        Enter();
    }
    // Tested after Enter(), since a slot run by Chosen may have closed the window. A hidden window
    // does not start the timer again, so the repeated asking ends with it.
    if (!answer.complete && isVisible()) {
        status += QCoreApplication::translate(
            "frmQuickFind", " Still reading the records: these are the results so far.");
        again.start();
    }
    lblStatus->setText(status.trimmed());
}

void frmQuickFind::Enter() {
    // The answer of the text typed last decides; an older one may still be
    // on screen for a moment.
    if (!Current()) {
        enterPending = true;
        return;
    }
    if (answer.rows.empty()) {
        if (!answer.typed.trimmed().isEmpty())
            emit NoResult(answer.typed.trimmed());
        return;
    }
    // currentRow() is -1 when no row is current; the first row then stands in.
    emit Chosen(std::max(0, lstResults->currentRow()));
}

// Sees the keys before the text field does. Returning true ends their handling, so the arrows do
// not reach the field even when the list is empty.
bool frmQuickFind::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtFind && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int count = lstResults->count();
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (count > 0) {
                const int step = key->key() == Qt::Key_Up ? -1 : 1;
                // Stops at both ends instead of wrapping: with 5 rows, Down on row 4 gives 5, held
                // to 4, and Down with no current row goes from -1 to 0.
                lstResults->setCurrentRow(
                    std::clamp(lstResults->currentRow() + step, 0, count - 1));
            }
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Enter();
            return true;
        case Qt::Key_Escape:
            close();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Covers Esc when the key did not go to the text field, whose filter uses it up.
void frmQuickFind::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
