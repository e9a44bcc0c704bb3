#pragma once

#include "compare/compare_job.h"
#include "compare/diff_pane.h"
#include "compare/merge_text.h"
#include "platform/dialogs.h"
#include "platform/trash.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <memory>

// The Compare window: a record on the left, a conflict copy of it on the
// right, the differences marked, and beneath them the merged text, which a
// difference at a time takes the left side, the right side or both, and
// which can be edited as it stands. "Save merged" writes it to the record
// (asking first when the record changed since it was compared, and keeping
// what it replaces in the trash as Save does) and moves the copy to the
// trash; closing without it changes no file.
//
// Keys: F8 and Shift+F8 go to the next and the previous difference;
// Alt+L, Alt+R and Alt+B take the left side, the right side or both.
class frmCompare : public QDialog {
    Q_OBJECT
public:
    // Moves a file to the desktop's trash (MoveToTrash, which tests watch).
    using TrashFn = std::function<TrashResult(const QString& path)>;

    frmCompare(Dialogs& dialogs, QString recordPath, QString copyPath, TrashFn trash,
               QWidget* parent = nullptr, CompareLimits limits = {});
    ~frmCompare() override;

    // Starts reading and comparing on the worker; the window answers meanwhile.
    void Start();
    bool IsCompared() const { return compared; }

    DiffPane* txtLeft = nullptr;
    DiffPane* txtRight = nullptr;
    QPlainTextEdit* txtMerged = nullptr;
    QLabel* lblLeft = nullptr;
    QLabel* lblRight = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdLeft = nullptr;
    QPushButton* cmdRight = nullptr;
    QPushButton* cmdBoth = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClose = nullptr;

    const MergeText& Merge() const { return merge; }
    // The difference shown, counted from 0 among the differences; -1: none.
    int CurrentDifference() const { return current; }
    void GoToDifference(int difference);
    void TakeCurrent(Take take);
    // False when nothing was written (refused, failed or not asked for).
    bool SaveMerged();

signals:
    // The record was written, and the copy maybe moved away.
    void merged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Compared();
    void ShowDocuments(int step);
    void MergedChanged(int position, int removed, int added);
    void UpdateStatus();
    void Refuse(const QString& text);
    // Before the record is replaced: what it held goes to the trash first,
    // or the user agrees to go on without. False: stop, nothing written.
    bool KeptBeforeOverwrite(const QString& what, bool followLink, const QString& action);
    void MoveCopyAway();
    // One side scrolled: the other follows to the lines that stand there.
    void FollowScroll(bool fromLeft, int line);

    Dialogs& dialogs;
    const QString recordPath;
    const QString copyPath;
    TrashFn trash;
    const CompareLimits limits;
    std::unique_ptr<CompareJob> job;
    CompareResult result;
    MergeText merge;
    // The changes, for the two sides to scroll together.
    std::vector<LineChange> changes;
    bool scrolling = false;
    bool compared = false;
    // A change the window makes itself, not one typed.
    bool applying = false;
    qsizetype mergedLength = 0;
    int current = -1;
};
