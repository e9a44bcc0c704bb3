/*
 * Lets the user compare a record with its conflict copy, merge the two and save the result over
 * the record. Start runs a CompareJob; Compared takes its result in the window's thread, and
 * ShowDocuments hands the three texts to the views one by one before it enables the controls. From
 * then on the merge object and the merged view hold the same text and must change together:
 * TakeCurrent goes from merge to view, MergedChanged from view to merge. SaveMerged writes the
 * merge and, once that worked, disposes of the copy.
 */
#include "frm_compare.h"

#include "document/record_file.h"
#include "platform/file_names.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <cerrno>
#include <unistd.h>

namespace {

const char* const kSaveIntro =
    QT_TRANSLATE_NOOP("frmCompare", "An error occurred while saving the file:");

QString Quoted(const QString& path) {
    return QLatin1Char('"') + ShownFileName(LastPathPart(path)) + QLatin1Char('"');
}

// Both values go into one arg() call, which fills the placeholders in a single pass, so a file
// name that contains "%2" is shown as it is.
QString SideLabel(const QString& path, const QDateTime& modified) {
    return QCoreApplication::translate("frmCompare", "%1\nmodified %2")
        .arg(ShownFileName(LastPathPart(path)),
             modified.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// The stretches one side of the changes covers.
std::vector<DiffPane::Stretch> Stretches(const std::vector<LineChange>& changes, bool left) {
    // Each change gives one stretch on each side, also where that side has no lines; the pane
    // draws such a count of 0 as a bar.
    std::vector<DiffPane::Stretch> stretches;
    stretches.reserve(changes.size());
    for (const LineChange& c : changes)
        stretches.push_back(left ? DiffPane::Stretch{c.leftStart, c.leftCount}
                                 : DiffPane::Stretch{c.rightStart, c.rightCount});
    return stretches;
}

QPushButton* MakeButton(const QString& caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Return belongs to the merged text, never to a button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The parameters bear the members' names and are moved from in the initialisers, so the paths must
// be reached through this-> here and in the body; the plain names would mean the emptied
// parameters.
frmCompare::frmCompare(Dialogs& dialogs, QString recordPath, QString copyPath, TrashFn trash,
                       QWidget* parent, CompareLimits limits)
    : QDialog(parent), dialogs(dialogs), recordPath(std::move(recordPath)),
      copyPath(std::move(copyPath)), trash(std::move(trash)), limits(limits),
      job(std::make_unique<CompareJob>(this->recordPath, this->copyPath, limits)) {
    setObjectName(QStringLiteral("frmCompare"));
    setWindowTitle(QCoreApplication::translate("frmCompare", "Compare - %1")
                       .arg(ShownFileName(LastPathPart(this->recordPath))));
    resize(900, 700);

    // Only the names are known yet; Compared adds the modification times once the files have been
    // read.
    lblLeft = new QLabel(ShownFileName(LastPathPart(this->recordPath)), this);
    lblRight = new QLabel(ShownFileName(LastPathPart(this->copyPath)), this);
    txtLeft = new DiffPane(this);
    txtRight = new DiffPane(this);
    txtLeft->setObjectName(QStringLiteral("txtLeft"));
    txtRight->setObjectName(QStringLiteral("txtRight"));
    txtLeft->setAccessibleName(QCoreApplication::translate("frmCompare", "Record"));
    txtRight->setAccessibleName(QCoreApplication::translate("frmCompare", "Conflict copy"));
    lblStatus = new QLabel(QCoreApplication::translate("frmCompare", "Comparing..."), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    cmdPrevious =
        MakeButton(QCoreApplication::translate("frmCompare", "&Previous"), "cmdPrevious", this);
    cmdNext = MakeButton(QCoreApplication::translate("frmCompare", "&Next"), "cmdNext", this);
    cmdLeft = MakeButton(QCoreApplication::translate("frmCompare", "Take &left"), "cmdLeft", this);
    cmdRight =
        MakeButton(QCoreApplication::translate("frmCompare", "Take &right"), "cmdRight", this);
    cmdBoth = MakeButton(QCoreApplication::translate("frmCompare", "Take &both"), "cmdBoth", this);
    cmdSave =
        MakeButton(QCoreApplication::translate("frmCompare", "&Save merged"), "cmdSave", this);
    cmdClose = MakeButton(QCoreApplication::translate("frmCompare", "&Close"), "cmdClose", this);
    cmdPrevious->setToolTip(QStringLiteral("Shift+F8"));
    cmdNext->setToolTip(QStringLiteral("F8"));
    auto* mergedLabel =
        new QLabel(QCoreApplication::translate("frmCompare", "&Merged text:"), this);
    txtMerged = new QPlainTextEdit(this);
    txtMerged->setObjectName(QStringLiteral("txtMerged"));
    txtMerged->setAccessibleName(QCoreApplication::translate("frmCompare", "Merged text"));
    txtMerged->setLineWrapMode(QPlainTextEdit::NoWrap);
    mergedLabel->setBuddy(txtMerged);

    auto* labels = new QHBoxLayout;
    labels->addWidget(lblLeft, 1);
    labels->addWidget(lblRight, 1);
    auto* sides = new QHBoxLayout;
    sides->addWidget(txtLeft);
    sides->addWidget(txtRight);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdPrevious, cmdNext, cmdLeft, cmdRight, cmdBoth})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(labels);
    layout->addLayout(sides, 3);
    layout->addWidget(lblStatus);
    layout->addLayout(buttons);
    layout->addWidget(mergedLabel);
    layout->addWidget(txtMerged, 2);

    // There is nothing to step through, take or save until ShowDocuments has finished. Close stays
    // enabled, so a running comparison can be left.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdPrevious, cmdNext, cmdLeft, cmdRight,
                                                      cmdBoth, cmdSave, txtMerged})
        w->setEnabled(false);
    // The number may run off either end; GoToDifference clamps it.
    connect(cmdPrevious, &QPushButton::clicked, this, [this] { GoToDifference(current - 1); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { GoToDifference(current + 1); });
    connect(cmdLeft, &QPushButton::clicked, this, [this] { TakeCurrent(Take::Left); });
    connect(cmdRight, &QPushButton::clicked, this, [this] { TakeCurrent(Take::Right); });
    connect(cmdBoth, &QPushButton::clicked, this, [this] { TakeCurrent(Take::Both); });
    connect(cmdSave, &QPushButton::clicked, this, &frmCompare::SaveMerged);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Destroying the job cancels the comparison and waits for the worker, whose callback still uses
// this window.
frmCompare::~frmCompare() = default;

void frmCompare::Start() {
    // The callback runs on the worker, where no widget may be touched. The queued call posts
    // Compared to the window's own thread. Start is meant for one call, as Compared gives the job
    // up.
    job->Start(
        [this] { QMetaObject::invokeMethod(this, &frmCompare::Compared, Qt::QueuedConnection); });
}

void frmCompare::Refuse(const QString& text) {
    dialogs.MessageBox(this, text, QStringLiteral("Notelode"), MsgIcon::Warning, MsgButtons::Ok);
    reject();
}

void frmCompare::Compared() {
    // The job is gone after the first pass, so a repeated call does nothing.
    if (!job || !job->IsReady())
        return;
    // Take joins the worker before the job is destroyed, and the result from here on belongs to
    // the window's thread alone.
    result = job->Take();
    job.reset();
    switch (result.outcome) {
    case CompareResult::Outcome::TooLarge:
        Refuse(QCoreApplication::translate("frmCompare",
                                           "The record %1 is too large to compare: it has %2 MB, "
                                           "and Compare takes records of up to %3 MB.")
                   .arg(Quoted(result.problemPath), QString::number(result.problemSize >> 20),
                        QString::number(limits.maxFileBytes >> 20)));
        return;
    case CompareResult::Outcome::LineTooLong:
        Refuse(QCoreApplication::translate("frmCompare",
                                           "The record %1 has a line too long to compare: it has "
                                           "%2 characters, and Compare shows lines of up to %3.")
                   .arg(Quoted(result.problemPath), QString::number(result.problemSize),
                        QString::number(limits.maxLineLength)));
        return;
    case CompareResult::Outcome::Failed:
        dialogs.MessageBox(this,
                           ErrorLayoutText(QCoreApplication::translate(
                                               "frmCompare", "An error occurred while comparing:"),
                                           result.error.number, result.error.description),
                           QCoreApplication::translate("frmCompare", "error"), MsgIcon::Error,
                           MsgButtons::Ok);
        reject();
        return;
    case CompareResult::Outcome::Compared:
        break;
    }
    // One side that cannot be shown exactly is enough to refuse: the merge is built from both
    // texts, and saving it would write the inexact text back.
    for (const CompareSide* side : {&result.left, &result.right}) {
        if (!side->cannotHold.isEmpty()) {
            Refuse(QCoreApplication::translate("frmCompare",
                                               "The record %1 holds %2, which Notelode cannot "
                                               "show exactly, so it cannot be compared.")
                       .arg(Quoted(side->path), side->cannotHold));
            return;
        }
    }
    lblLeft->setText(SideLabel(result.left.path, result.left.modified));
    lblRight->setText(SideLabel(result.right.path, result.right.modified));
    // With this window as the timer's context, the call is dropped if the window goes away first.
    QTimer::singleShot(5, this, [this] { ShowDocuments(0); });
}

// Steps 0 to 2 each put one document into its view and schedule the next step; step 3 finds all
// three in place, sets the marks, connects the signals and opens the controls. The signals have to
// wait for that last step because setDocument replaces the document they are connected to.
void frmCompare::ShowDocuments(int step) {
    // The documents come built and need only the views' layout, which takes
    // each one a moment: one at a time, each after a short timer rather than
    // at once, so the window's own events and paints come in between.
    const std::pair<QPlainTextEdit*, std::unique_ptr<QTextDocument>*> views[] = {
        {txtLeft, &result.leftText},
        {txtRight, &result.rightText},
        {txtMerged, &result.mergedText}};
    if (step < 3) {
        // Ownership passes from the result to the view as parent. Setting the parent needs both in
        // the same thread, which holds because the job moved the documents to the thread that
        // called Start.
        QTextDocument* taken = views[step].second->release();
        taken->setParent(views[step].first);
        // QPlainTextEdit accepts only a document with this kind of layout, so it is set before the
        // document is handed over.
        taken->setDocumentLayout(new QPlainTextDocumentLayout(taken));
        applying = true;
        views[step].first->setDocument(taken);
        applying = false;
        QTimer::singleShot(5, this, [this, step] { ShowDocuments(step + 1); });
        return;
    }
    const QColor base = txtLeft->palette().color(QPalette::Base);
    txtLeft->SetMarks(Stretches(result.changes, true), std::move(result.leftWords),
                      MarkColour(Mark::LeftLine, base), MarkColour(Mark::LeftWord, base));
    txtRight->SetMarks(Stretches(result.changes, false), std::move(result.rightWords),
                       MarkColour(Mark::RightLine, base), MarkColour(Mark::RightWord, base));
    // The result gives up its merge and changes here. The changes are kept after painting is set
    // up because FollowScroll needs them to match lines.
    merge = std::move(result.merge);
    changes = std::move(result.changes);
    result.changes.clear();
    connect(txtLeft->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int line) { FollowScroll(true, line); });
    connect(txtRight->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int line) { FollowScroll(false, line); });
    // characterCount includes the end of the last paragraph: "ab", a line break and "cd" count 6,
    // while the merged text has 5 characters.
    mergedLength = txtMerged->document()->characterCount() - 1;
    connect(txtMerged->document(), &QTextDocument::contentsChange, this,
            &frmCompare::MergedChanged);
    // From here on MergedChanged passes edits to the merge, and SaveMerged and F8 respond.
    compared = true;
    for (QWidget* w : std::initializer_list<QWidget*>{cmdPrevious, cmdNext, cmdLeft, cmdRight,
                                                      cmdBoth, cmdSave, txtMerged})
        w->setEnabled(true);
    GoToDifference(0);
}

// Carries an edit made in the merged view, typing as well as undo, over to the merge. It skips
// changes the window makes itself while applying is set, since the merge already has those.
void frmCompare::MergedChanged(int position, int removed, int added) {
    if (applying || !compared)
        return;
    QTextDocument* doc = txtMerged->document();
    const qsizetype length = doc->characterCount() - 1;
    // The document may report more than it changed, and counts its last
    // paragraph's end, which the merged text does not have.
    const qsizetype gone = std::clamp<qsizetype>(removed, 0, mergedLength - position);
    // The inserted length follows from the text lengths, not from the reported count. With 10
    // characters before, all replaced by 3, the document may report 11 removed at position 0: gone
    // is clamped to 10 and come is 3 - (10 - 10) = 3. Typing one character gives 11 - (10 - 0) =
    // 1.
    const qsizetype come = length - (mergedLength - gone);
    (void)added;
    QTextCursor cursor(doc);
    cursor.setPosition(position);
    cursor.setPosition(int(position + come), QTextCursor::KeepAnchor);
    QString typed = cursor.selectedText();
    // A cursor's selection separates paragraphs with U+2029, whereas the merge works with LF. Both
    // are one character, so positions stay the same.
    typed.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    merge.Edit(position, gone, typed);
    // The next change is measured against this length; left stale, it would make the derived
    // counts wrong.
    mergedLength = length;
    UpdateStatus();
}

// Makes a difference the current one and shows it in all three views. With three differences,
// asking for number 3 from the last one (2) clamps to 2, so stepping past an end stays there.
// Without differences current is -1 and both frames are removed.
void frmCompare::GoToDifference(int difference) {
    const std::vector<int> differences = merge.Differences();
    if (differences.empty()) {
        current = -1;
        txtLeft->SetCurrent(0, -1);
        txtRight->SetCurrent(0, -1);
        UpdateStatus();
        return;
    }
    current = std::clamp(difference, 0, int(differences.size()) - 1);
    // Differences lists indexes into the merge's pieces, so a difference number has to be
    // translated before it is used on Pieces or StartOf.
    const int pieceIndex = differences[size_t(current)];
    const MergeText::Piece& piece = merge.Pieces()[size_t(pieceIndex)];
    txtLeft->SetCurrent(piece.leftLine, piece.leftCount);
    txtRight->SetCurrent(piece.rightLine, piece.rightCount);
    QTextCursor cursor(txtMerged->document());
    cursor.setPosition(int(merge.StartOf(pieceIndex)));
    txtMerged->setTextCursor(cursor);
    txtMerged->centerCursor();
    UpdateStatus();
}

void frmCompare::TakeCurrent(Take take) {
    const std::vector<int> differences = merge.Differences();
    // Covers both a current of -1 and a number beyond the list as it is now.
    if (current < 0 || size_t(current) >= differences.size())
        return;
    const int pieceIndex = differences[size_t(current)];
    // The merge changes first and reports where the old text lay and how long it was. The view
    // still holds that old text, so exactly this range is selected and replaced by the piece's new
    // text.
    const MergeText::Replaced replaced = merge.TakeSide(pieceIndex, take);
    QTextCursor cursor(txtMerged->document());
    cursor.setPosition(int(replaced.start));
    cursor.setPosition(int(replaced.start + replaced.removed), QTextCursor::KeepAnchor);
    // Without the flag MergedChanged would pass the replacement to the merge a second time, as if
    // the user had typed it.
    applying = true;
    cursor.insertText(merge.Pieces()[size_t(pieceIndex)].Text());
    applying = false;
    // MergedChanged was skipped, so the length it measures against is brought up to date here.
    mergedLength = txtMerged->document()->characterCount() - 1;
    UpdateStatus();
}

void frmCompare::UpdateStatus() {
    const std::vector<int> differences = merge.Differences();
    // The current difference's stretch of the merged text is shaded, so a
    // side taken shows where it went.
    QList<QTextEdit::ExtraSelection> shaded;
    if (current >= 0 && size_t(current) < differences.size()) {
        const int pieceIndex = differences[size_t(current)];
        const qsizetype start = merge.StartOf(pieceIndex);
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(txtMerged->document());
        selection.cursor.setPosition(int(start));
        // A piece whose text is empty gives an empty selection, and nothing is shaded.
        selection.cursor.setPosition(int(start + merge.Pieces()[size_t(pieceIndex)].Text().size()),
                                     QTextCursor::KeepAnchor);
        selection.format.setBackground(
            MarkColour(Mark::Current, txtMerged->palette().color(QPalette::Base)));
        shaded.append(selection);
    }
    // The list replaces the earlier shading, so an empty one removes it.
    txtMerged->setExtraSelections(shaded);
    if (differences.empty()) {
        lblStatus->setText(
            QCoreApplication::translate("frmCompare", "The two texts are the same."));
        return;
    }
    // Indexed by the piece's take value, so the order of these words must match the order of that
    // enumeration.
    static const char* const kTaken[] = {
        QT_TRANSLATE_NOOP("frmCompare", "left"), QT_TRANSLATE_NOOP("frmCompare", "right"),
        QT_TRANSLATE_NOOP("frmCompare", "both"), QT_TRANSLATE_NOOP("frmCompare", "edited")};
    const MergeText::Piece& piece =
        merge.Pieces()[size_t(differences[size_t(std::max(current, 0))])];
    // current counts from 0 and the user from 1; a current of -1 is shown as the first difference.
    lblStatus->setText(
        QCoreApplication::translate("frmCompare", "Difference %1 of %2: %3")
            .arg(QString::number(std::max(current, 0) + 1), QString::number(differences.size()),
                 QCoreApplication::translate("frmCompare", kTaken[int(piece.take)])));
}

// Saves the merged text over the record and returns true only when that was done. Each pass of the
// loop asks about a foreign change if there is one, keeps what the record held, and writes under
// the condition that the file is still as last seen. A refusal or an error leaves the window open
// with the merge intact, so the user can try again.
bool frmCompare::SaveMerged() {
    if (!compared)
        return false;
    QString text = merge.RecordText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // Someone else's change is never overwritten without being named: not
    // one made since the comparison, nor one made while the question waited.
    RecordChange change = CheckRecordFile(recordPath, result.left.stamp);
    FileStamp expected = result.left.stamp;
    FileError error;
    // Goes round again only when the write reports that the file changed in the meantime; any
    // other outcome leaves the loop.
    for (;;) {
        if (change != RecordChange::Unchanged) {
            // The stamp is taken before the question, so the answer applies to this state of the
            // file and to no later one.
            expected = StampRecordFile(recordPath);
            change = expected.exists ? RecordChange::Changed : RecordChange::Gone;
            const QString what =
                change == RecordChange::Gone
                    ? QCoreApplication::translate("frmCompare",
                                                  "The record %1 was changed outside Notelode: "
                                                  "its file is gone.")
                    : QCoreApplication::translate("frmCompare",
                                                  "The record %1 was changed outside Notelode "
                                                  "since it was compared.");
            // Anything but Yes saves nothing.
            if (dialogs.MessageBox(this,
                                   what.arg(Quoted(recordPath)) +
                                       QCoreApplication::translate(
                                           "frmCompare", "\r\n\r\nYes: replace it with the "
                                                         "merged text.\r\nNo: save nothing."),
                                   QCoreApplication::translate("frmCompare", "sure?"),
                                   MsgIcon::Warning, MsgButtons::YesNo) != MsgResult::Yes)
                return false;
        }
        // A link put in the place of a plain record is replaced, never
        // written through to a file outside the folder.
        const WriteMode mode = change == RecordChange::Unchanged || result.left.stamp.isLink
                                   ? WriteMode::FollowLink
                                   : WriteMode::ReplaceLink;
        // What the record held goes to the trash, as Save keeps it: the
        // version another program wrote, or the formatting a plain save drops.
        if (change != RecordChange::Unchanged) {
            // Reached after a Yes to the question above. If the trash cannot take the other
            // version, the user is asked once more before it is lost.
            if (!KeptBeforeOverwrite(QCoreApplication::translate("frmCompare", "The record %1")
                                         .arg(Quoted(recordPath)),
                                     mode == WriteMode::FollowLink,
                                     QCoreApplication::translate(
                                         "frmCompare", "Replace it with the merged text anyway? "
                                                       "Its other version is then lost for good.")))
                return false;
        } else if (result.left.formatted &&
                   !KeptBeforeOverwrite(
                       QCoreApplication::translate("frmCompare",
                                                   "The formatted original of the record %1")
                           .arg(Quoted(recordPath)),
                       true,
                       QCoreApplication::translate("frmCompare",
                                                   "Save the merged text as plain text anyway? Its "
                                                   "formatting is then lost for good."))) {
            return false;
        }
        WriteRules rules;
        rules.newFileMode = NewFileMode(result.left.stamp);
        // Tells the write whether the file is still what the user agreed to replace. If it was
        // gone at that time, it must still be gone: a file that has appeared since counts as a
        // change. The path and stamp are captured by value, so this test keeps the state of its
        // own pass.
        rules.stillAsSeen = [path = recordPath, expected] {
            const RecordChange now = CheckRecordFile(path, expected);
            return now == (expected.exists ? RecordChange::Unchanged : RecordChange::Gone);
        };
        error = WriteRecordFile(recordPath, text, result.left.encoding, &result.left.stamp, mode,
                                result.left.lineEnd, rules);
        if (error.number != kErrChangedMeanwhile)
            break;
        // Sends the next pass into the question, where a new stamp decides between changed and
        // gone.
        change = RecordChange::Changed;
    }
    if (!error.ok()) {
        dialogs.MessageBox(this,
                           ErrorLayoutText(QCoreApplication::translate("frmCompare", kSaveIntro),
                                           error.number, error.description),
                           QCoreApplication::translate("frmCompare", "error"), MsgIcon::Error,
                           MsgButtons::Ok);
        return false;
    }
    // Only after the write has succeeded: until then the copy may be the only place that holds its
    // text.
    MoveCopyAway();
    emit merged();
    accept();
    return true;
}

void frmCompare::FollowScroll(bool fromLeft, int line) {
    // Setting the other bar's value makes it report a change as well, which would come back here
    // and could move the view the user is scrolling. The flag stops that echo.
    if (scrolling)
        return;
    // A view without wrapping scrolls by lines: its scroll value is its top line.
    scrolling = true;
    (fromLeft ? txtRight : txtLeft)
        ->verticalScrollBar()
        ->setValue(CorrespondingLine(changes, line, fromLeft));
    scrolling = false;
}

bool frmCompare::KeptBeforeOverwrite(const QString& what, bool followLink, const QString& action) {
    const TrashResult kept = KeepInTrash(recordPath, followLink);
    // The question comes only when the trash did not take the file. True means that the overwrite
    // may go ahead, either way.
    return kept.moved() || AskToGoOnWithoutTrash(dialogs, this, what, kept, action);
}

// Runs when the record is already saved, so a problem here is shown to the user but does not undo
// the save or keep the window open.
void frmCompare::MoveCopyAway() {
    // The copy goes only as it was compared: a copy changed meanwhile holds
    // text nobody has seen.
    switch (CheckRecordFile(copyPath, result.right.stamp)) {
    case RecordChange::Gone:
        return;
    case RecordChange::Changed:
        dialogs.MessageBox(this,
                           QCoreApplication::translate("frmCompare",
                                                       "The copy %1 was changed outside Notelode "
                                                       "since it was compared, so it stays where "
                                                       "it is.")
                               .arg(Quoted(copyPath)),
                           QStringLiteral("Notelode"), MsgIcon::Information, MsgButtons::Ok);
        return;
    case RecordChange::Unchanged:
        break;
    }
    // A trash function given to the constructor takes precedence over the standard one.
    const TrashResult trashed = trash ? trash(copyPath) : MoveToTrash(copyPath);
    if (trashed.moved())
        return;
    // No trash takes it: deleting it is the user's call, and No keeps it.
    if (AskToGoOnWithoutTrash(
            dialogs, this,
            QCoreApplication::translate("frmCompare", "The copy %1").arg(Quoted(copyPath)), trashed,
            QCoreApplication::translate("frmCompare", "Delete it for good?")) &&
        ::unlink(NativeFileName(copyPath).constData()) != 0) {
        // Reached only after the user agreed to delete and unlink failed. errno is read first,
        // before another call can overwrite it.
        const FileError error = FileErrorFromErrno(errno, copyPath);
        dialogs.MessageBox(this,
                           ErrorLayoutText(QCoreApplication::translate(
                                               "frmCompare", "An error occured while deleting "
                                                             "the copy:"),
                                           error.number, error.description),
                           QCoreApplication::translate("frmCompare", "error"), MsgIcon::Error,
                           MsgButtons::Ok);
    }
}

void frmCompare::keyPressEvent(QKeyEvent* event) {
    // Before the comparison is shown F8 goes to QDialog like other keys. Afterwards it is consumed
    // here even with other modifiers, which then do nothing.
    if (event->key() == Qt::Key_F8 && compared) {
        if (event->modifiers() == Qt::NoModifier)
            GoToDifference(current + 1);
        else if (event->modifiers() == Qt::ShiftModifier)
            GoToDifference(current - 1);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
