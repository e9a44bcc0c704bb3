#pragma once

// app/: main.cpp, the splash and main windows, the sound, and the adapters
// that hand one room's objects to another. Uses every room.
//
// The main window's controls keep the names of the program's original
// design, and entries added since follow them; what each one is:
//
//   List1            the record list (left), one entry per file in Data
//   Line1            the vertical line between the list and the rest
//   Label1           the instruction text above the view
//   cmdOpen, cmdEnd  the Open and Exit buttons
//   txtMain          the document view: the open record, or the usage hint
//   tmrCheck         the ten-second tick that refreshes the record list
//   folderWatch      the watch of the records folder: outside changes at once
//   mnuDummy         the document pop-up menu (the view's right click):
//     mnuSave, mnuPrint, mnuBreaks   Save, Print, Breakrows (wrap lines)
//     mnuHighlight > mnuHTML         Highlight Code > HTML
//     mnuTips > mnuShow, mnuStartup  Tips > Show, Show at Startup
//     mnuAbout, mnuEnd               About, Exit
//     mnuSeperate, mnuSeperate2/3    separators
//   mnuList          the record list pop-up menu (the list's right click):
//     mnuAdd, mnuRemove              Add, Remove
//     mnuSearchForBeginning          Search for beginning
//     mnuSearchForCompleteEntry      Search for complete entry
//     mnuContinueSearchBeginning     Continue search (beginning), F3
//     mnuContinueSearchEntry         Continue search (entry), F4
//     mnuNew, mnuRename              New..., Rename...
//     mnuSearchInText                Search in text...
//     mnuCompare                     Compare... (a conflict copy and its record)
//     mnuQuickFind                   Quick find... (its own window)
//     mnuDummy2Sep, mnuDummy2Sep2/3  separators

#include "app/frm_quick_find.h"
#include "app/mod_sound.h"
#include "app/record_list_box.h"
#include "document/record_document.h"
#include "document/rich_text_box.h"
#include "find/quick_find_index.h"
#include "find/text_fold.h"
#include "journal/edit_journal.h"
#include "platform/browser.h"
#include "platform/button_colors.h"
#include "platform/dialogs.h"
#include "platform/printer.h"
#include "platform/settings_store.h"
#include "records/record_list_model.h"
#include "records/record_ops.h"
#include "records/record_search.h"
#include "records/record_store.h"
#include "records/record_text_search.h"
#include "watch/folder_watch.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <memory>

// What the main window is given to work with.
struct frmMainServices {
    Dialogs& dialogs;
    SettingsStore& settings;
    Printer& printer;
    Browser& browser;
    const modSound& sound;
    // The records and the program's own files (tips, reminder, click).
    DataFolder dataFolder;
};

// The main window: the record list, the document view, the two buttons and
// the two pop-up menus. It routes each event to the operation that owns it.
class frmMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMain(const frmMainServices& services);
    ~frmMain() override;

    // Controls.
    RecordListBox* List1 = nullptr;
    QFrame* Line1 = nullptr;
    QLabel* Label1 = nullptr;
    QToolButton* cmdOpen = nullptr;
    QToolButton* cmdEnd = nullptr;
    RichTextBox* txtMain = nullptr;
    QTimer* tmrCheck = nullptr;
    // Sees other programs' changes in the records folder the moment they
    // happen; the tick stays for folders that send no events (network
    // mounts).
    FolderWatch* folderWatch = nullptr;

    // Document pop-up menu and its entries.
    QMenu* mnuDummy = nullptr;
    QAction* mnuSave = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuBreaks = nullptr;
    QAction* mnuSeperate2 = nullptr;
    QMenu* mnuHighlight = nullptr;
    QAction* mnuHTML = nullptr;
    QAction* mnuSeperate = nullptr;
    QMenu* mnuTips = nullptr;
    QAction* mnuShow = nullptr;
    QAction* mnuStartup = nullptr;
    QAction* mnuSeperate3 = nullptr;
    QAction* mnuAbout = nullptr;
    QAction* mnuEnd = nullptr;

    // List pop-up menu and its entries.
    QMenu* mnuList = nullptr;
    QAction* mnuAdd = nullptr;
    QAction* mnuRemove = nullptr;
    QAction* mnuDummy2Sep = nullptr;
    QAction* mnuSearchForBeginning = nullptr;
    QAction* mnuSearchForCompleteEntry = nullptr;
    QAction* mnuDummy2Sep2 = nullptr;
    QAction* mnuContinueSearchBeginning = nullptr;
    QAction* mnuContinueSearchEntry = nullptr;
    // Beyond the original entries, after a separator of their own.
    QAction* mnuDummy2Sep3 = nullptr;
    QAction* mnuNew = nullptr;
    QAction* mnuRename = nullptr;
    QAction* mnuSearchInText = nullptr;
    QAction* mnuCompare = nullptr;
    QAction* mnuDummy2Sep4 = nullptr;
    QAction* mnuQuickFind = nullptr;

    // Ctrl+S, the document menu's Save from the keyboard; in no menu, so the
    // document menu stays as it is.
    QAction* keySave = nullptr;
    // Ctrl+Q, the exit path from the keyboard, as the Exit button takes it.
    QAction* keyQuit = nullptr;
    // Ctrl++ (or Ctrl+=), Ctrl+- and Ctrl+0 zoom the record's text; the zoom
    // is kept in the settings.
    QAction* keyZoomIn = nullptr;
    QAction* keyZoomOut = nullptr;
    QAction* keyZoomNormal = nullptr;

    bool activatedOnce = false;

    RecordStore& Records() { return *records; }
    RecordSearch& Search() { return *search; }
    RecordTextSearch& TextSearch() { return *textSearch; }
    RecordDocument& Document() { return *document; }
    EditJournal& Journal() { return *journal; }
    // The quick find index, started on first use or just after the window
    // shows; its window once opened.
    QuickFindIndex& QuickIndex();
    frmQuickFind* QuickFind() { return quickFind; }

    // Load, activation and the refresh tick.
    void Form_Load();
    void Form_Activate();
    // The splash's hand-over: the window shows, and its refresh tick starts.
    void ShowAfterSplash();
    void tmrCheck_Timer();
    // What the watch saw: the list follows, and so does the open record when
    // it is unmodified.
    void folderWatch_Changed(const FolderEvents& events);
    // The one exit path of the program. False when the program stays open
    // (the record could not be saved).
    bool ExitPath();
    // The session ends (a signal, a logout): the journal of the unsaved
    // changes is put on disk, and nothing is asked.
    bool EndSession();
    // How long the end of a session waits for the journal.
    static constexpr int kSessionEndMs = 200;

    // Pop-up rules; a menu is shown only on the right button.
    void List1_MouseDown(Qt::MouseButton button, QPoint globalPos);
    void txtMain_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint globalPos);

    // Hover colours of the two buttons.
    static QColor ButtonFaceColor() { return buttonColors::Face(); }
    static QColor HoverColor() { return buttonColors::Hover(); }

signals:
    // The records folder changed, by another program or by this one: the
    // names of the files added, removed and (seen by the watch only) written.
    // Emitted once the list shows it, from the watch's report or the tick.
    void recordFolderChanged(const FolderChanges& changes);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    void ShowError(const QString& intro, const FileError& error);
    void SetButtonColor(QToolButton* button, const QColor& color);
    void Zoom(int percent);

    // Handlers routed to the operations that own them.
    void cmdOpen_Click();
    void cmdEnd_Click();
    void List1_DblClick();
    void List1_Return();
    void List1_FunctionKey(int key);
    void txtMain_KeyDown(int key);
    void mnuSave_Click();
    void mnuPrint_Click();
    void mnuBreaks_Click();
    void mnuHTML_Click();
    void ShowTips();
    void mnuShow_Click();
    void mnuStartup_Click();
    void mnuAbout_Click();
    void mnuAdd_Click();
    void mnuRemove_Click();
    void mnuSearchForBeginning_Click();
    void mnuSearchForCompleteEntry_Click();
    void mnuContinueSearchBeginning_Click();
    void mnuContinueSearchEntry_Click();
    // `proposed`: the name the box starts with (Quick find's typed text).
    void mnuNew_Click(const QString& proposed = QString());
    void mnuRename_Click();
    void mnuSearchInText_Click();
    void mnuCompare_Click();
    void TextSearch_Finished(int row);
    void SelectTextHit();
    void mnuQuickFind_Click();
    void QuickFind_Chosen(int row);
    void QuickFind_NoResult(const QString& typed);
    // F3 (forward) or Shift+F3 after Quick find opened a result.
    void QuickStep(bool forward);
    // Opens the result `row` of the quick find being stepped through and
    // selects its first or last hit.
    void OpenQuickRow(int row, bool lastHit);
    void SelectQuickHit(int hit);
    void FollowList();
    void WatchRecordFolder();
    // The open record follows its file, unless the colouring is at work on
    // it, which then does it when it ends.
    void FollowOpenRecord();

    frmMainServices services;
    RecordListModel listModel;
    std::unique_ptr<RecordStore> records;
    std::unique_ptr<RecordOps> recordOps;
    std::unique_ptr<RecordSearch> search; // holds searchText and searchFrom
    std::unique_ptr<RecordTextSearch> textSearch;
    std::unique_ptr<RecordDocument> document;
    std::unique_ptr<EditJournal> journal;
    bool ending = false;
    // F3 continues the search in the text when that was the last search
    // started, the search for a beginning otherwise.
    bool textSearchLast = false;
    // F3 steps through the hits of Quick find's results while it was the
    // last search started.
    bool quickFindLast = false;
    std::unique_ptr<QuickFindIndex> quickIndex;
    QPointer<frmQuickFind> quickFind;
    struct QuickSteps {
        std::vector<QuickFindRow> rows;
        QStringList words;
        int row = -1;
        QString file; // the full path of the result opened
        std::vector<TextHit> hits;
        int hit = -1;
    } quickSteps;
    bool colouring = false;
    bool followWaiting = false;
};
