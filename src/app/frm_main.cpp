#include "frm_main.h"

#include "app/mod_vars.h"
#include "app/pictures.h"
#include "app/popup_rules.h"
#include "app/record_colouring.h"
#include "app/record_text.h"
#include "app/recovery_offer.h"
#include "assist/frm_about.h"
#include "assist/frm_tip.h"
#include "assist/tip_setting.h"
#include "assist/update_reminder.h"
#include "compare/frm_compare.h"
#include "find/quick_find_steps.h"
#include "platform/data_folder.h"
#include "platform/file_names.h"
#include "platform/twips.h"
#include "product.h"
#include "records/conflict_names.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QStyle>

namespace {

constexpr int kClientWidth = 8880;
constexpr int kClientHeight = 6900;

const char* const kDesignHint = QT_TRANSLATE_NOOP(
    "frmMain",
    "Rightclick on this textbox to get a popup menu with additional options / features.");
// Where the view's zoom is kept, beside the tips setting.
const QString kZoomSection = QStringLiteral("Options");
const QString kZoomKey = QStringLiteral("Zoom");
const char* const kUsageHint = QT_TRANSLATE_NOOP(
    "frmMain", "\r\nRightclick on the listbox to get a popup menu with features\r\n"
               "which pertain the list.");

QAction* AddEntry(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

QAction* AddSeparator(QMenu* menu, const char* name) {
    QAction* action = menu->addSeparator();
    action->setObjectName(QLatin1String(name));
    return action;
}

} // namespace

frmMain::frmMain(const frmMainServices& s) : QWidget(nullptr), services(s) {
    EnsurePicturesLoaded();
    setObjectName(QStringLiteral("frmMain"));
    setFont(WindowsDialogFont());
    setWindowTitle(QCoreApplication::translate("frmMain", "Notelode --- ") +
                   product::Translated(product::kAuthorCredit));
    setWindowIcon(QIcon(QStringLiteral(":/notelode/notelode.png")));
    // A normal window with a minimize button and no maximize button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(Twips(kClientWidth), Twips(kClientHeight));
    setMouseTracking(true);

    BuildControls();
    BuildMenus();

    records = std::make_unique<RecordStore>(services.dataFolder.Records(), listModel,
                                            *List1->selectionModel());
    // Where the records are kept, for whoever wonders which folder it is.
    List1->setToolTip(ShownFileName(QDir::toNativeSeparators(services.dataFolder.Records())));
    recordOps = std::make_unique<RecordOps>(*records, services.dialogs, this);
    search = std::make_unique<RecordSearch>(*records, services.dialogs, this);
    textSearch =
        std::make_unique<RecordTextSearch>(*records, services.dialogs, &RecordTextPieces, this);
    connect(textSearch.get(), &RecordTextSearch::Finished, this, &frmMain::TextSearch_Finished);
    document = std::make_unique<RecordDocument>(
        *txtMain, services.dialogs, [this] { services.sound.PlaySoundFile(kClickSound); }, this);

    // Every edit of the open record goes to the journal until it is saved
    // or dropped.
    journal = std::make_unique<EditJournal>(
        JournalFolder(),
        [this] {
            JournalHeader record;
            if (!document->IsReadOnly()) {
                record.recordPath = document->OpenedFile();
                record.stamp = document->Stamp();
                record.encoding = document->SaveEncoding();
                record.lineEnd = document->SaveLineEnd();
            }
            return record;
        },
        [this](const QString& message) {
            // Never from inside the key that found the failure.
            QTimer::singleShot(0, this, [this, message] {
                services.dialogs.MessageBox(this, message, QStringLiteral("Notelode"),
                                            MsgIcon::Warning, MsgButtons::Ok);
            });
        });
    connect(txtMain, &RichTextBox::textEdited, this, [this](int position, int removed, int added) {
        journal->Edited(*txtMain->document(), position, removed, added);
    });
    connect(txtMain, &RichTextBox::recordLoaded, this, [this] { journal->RecordRead(); });
    connect(document.get(), &RecordDocument::modifiedChanged, this, [this](bool modified) {
        if (!modified)
            journal->End();
    });
    // The quick find index follows every change of the list, and reads again
    // a record the program has just written.
    connect(&listModel, &QAbstractItemModel::modelReset, this, &frmMain::FollowList);
    connect(&listModel, &QAbstractItemModel::rowsRemoved, this, &frmMain::FollowList);
    connect(&listModel, &QAbstractItemModel::rowsInserted, this, &frmMain::FollowList);
    // Files the watch saw written keep their names: they are read again.
    // Those added or removed come through the list.
    connect(this, &frmMain::recordFolderChanged, this, [this](const FolderChanges& changes) {
        if (quickIndex) {
            for (const QString& name : changes.changed)
                quickIndex->Reread(name);
        }
    });
    connect(document.get(), &RecordDocument::modifiedChanged, this, [this](bool modified) {
        const QString prefix = records->RecordFolderPath() + QLatin1Char('/');
        if (!modified && quickIndex && document->OpenedFile().startsWith(prefix))
            quickIndex->Reread(document->OpenedFile().mid(prefix.size()));
    });
}

frmMain::~frmMain() {
    // The quick find window asks the index, which goes with the members,
    // before the children are deleted.
    delete quickFind;
}

void frmMain::BuildControls() {
    List1 = new RecordListBox(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(TwipsRect(0, 0, 2775, 6885));
    List1->setModel(&listModel);
    List1->setAccessibleName(QCoreApplication::translate("frmMain", "Records"));

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::VLine);
    Line1->setFrameShadow(QFrame::Plain);
    Line1->setGeometry(Twips(2880) - 1, 0, 2, Twips(6960));
    Line1->setAccessibleName(QCoreApplication::translate("frmMain", "Separator"));
    // A drawn line, not a control of its own: moves over it are moves over
    // the window's surface.
    Line1->setAttribute(Qt::WA_TransparentForMouseEvents);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(TwipsRect(3000, 120, 3015, 615));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setText(QCoreApplication::translate(
        "frmMain", "Choose a file from the list on the left side and click the \"Open\" button "
                   "(alternative: Return or doublecklick on the list item)."));
    Label1->setAccessibleName(Label1->text());

    auto makeButton = [this](const char* name, const QString& caption, const QString& picture,
                             const QString& accessible, const QRect& rect) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setIcon(QIcon(picture));
        b->setIconSize(QSize(24, 24));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setGeometry(rect);
        b->setAutoFillBackground(true);
        b->setMouseTracking(true);
        b->setFocusPolicy(Qt::StrongFocus);
        b->setAccessibleName(accessible);
        b->installEventFilter(this);
        SetButtonColor(b, ButtonFaceColor());
        return b;
    };
    cmdOpen =
        makeButton("cmdOpen", QCoreApplication::translate("frmMain", "&Open"),
                   QStringLiteral(":/notelode/open.png"),
                   QCoreApplication::translate("frmMain", "Open"), TwipsRect(6120, 120, 1215, 615));
    cmdEnd =
        makeButton("cmdEnd", QCoreApplication::translate("frmMain", "&Exit"),
                   QStringLiteral(":/notelode/exit.png"),
                   QCoreApplication::translate("frmMain", "Exit"), TwipsRect(7560, 120, 1215, 615));

    txtMain = new RichTextBox(this);
    txtMain->setObjectName(QStringLiteral("txtMain"));
    txtMain->setGeometry(TwipsRect(3000, 840, 5895, 6015));
    txtMain->setAccessibleName(QCoreApplication::translate("frmMain", "Document"));
    txtMain->SetText(QCoreApplication::translate("frmMain", kDesignHint));

    tmrCheck = new QTimer(this);
    tmrCheck->setObjectName(QStringLiteral("tmrCheck"));
    tmrCheck->setInterval(10000);

    folderWatch = new FolderWatch(this);
    folderWatch->setObjectName(QStringLiteral("folderWatch"));

    setTabOrder(List1, txtMain);
    setTabOrder(txtMain, cmdOpen);
    setTabOrder(cmdOpen, cmdEnd);
    List1->setFocus();

    List1->installEventFilter(this);
    txtMain->installEventFilter(this);

    connect(cmdOpen, &QToolButton::clicked, this, &frmMain::cmdOpen_Click);
    connect(cmdEnd, &QToolButton::clicked, this, &frmMain::cmdEnd_Click);
    connect(List1, &RecordListBox::DblClick, this, &frmMain::List1_DblClick);
    connect(List1, &RecordListBox::ReturnPressed, this, &frmMain::List1_Return);
    connect(List1, &RecordListBox::FunctionKeyPressed, this, &frmMain::List1_FunctionKey);
    // Shift+F3 steps back through Quick find's hits; otherwise it is F3.
    connect(List1, &RecordListBox::ShiftF3Pressed, this, [this] {
        if (quickFindLast)
            QuickStep(false);
        else
            List1_FunctionKey(Qt::Key_F3);
    });
    connect(List1, &RecordListBox::MouseDown, this, &frmMain::List1_MouseDown);
    connect(txtMain, &RichTextBox::KeyDown, this, &frmMain::txtMain_KeyDown);
    // Dropped or mouse-pasted text is an edit too; without this it would be
    // lost at exit without the save question.
    connect(txtMain, &RichTextBox::EditedWithoutKey, this, [this] { document->EditTracking(); });
    connect(txtMain, &RichTextBox::MouseDown, this, &frmMain::txtMain_MouseDown);
    connect(tmrCheck, &QTimer::timeout, this, &frmMain::tmrCheck_Timer);
    connect(folderWatch, &FolderWatch::Changed, this, &frmMain::folderWatch_Changed);
    // The selection a search or Remove sets is always brought into view.
    connect(List1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    List1->scrollTo(current);
            });
}

void frmMain::BuildMenus() {
    mnuDummy = new QMenu(QStringLiteral("Dummy"), this);
    mnuDummy->setObjectName(QStringLiteral("mnuDummy"));
    mnuDummy->setAccessibleName(QCoreApplication::translate("frmMain", "Document menu"));
    mnuSave = AddEntry(mnuDummy, "mnuSave", QCoreApplication::translate("frmMain", "&Save"));
    mnuPrint = AddEntry(mnuDummy, "mnuPrint", QCoreApplication::translate("frmMain", "&Print"));
    mnuBreaks =
        AddEntry(mnuDummy, "mnuBreaks", QCoreApplication::translate("frmMain", "&Breakrows"));
    mnuBreaks->setCheckable(true);
    mnuSeperate2 = AddSeparator(mnuDummy, "mnuSeperate2");
    mnuHighlight = mnuDummy->addMenu(QCoreApplication::translate("frmMain", "&Highlight Code"));
    mnuHighlight->setObjectName(QStringLiteral("mnuHighlight"));
    mnuHTML = AddEntry(mnuHighlight, "mnuHTML", QCoreApplication::translate("frmMain", "&HTML"));
    mnuSeperate = AddSeparator(mnuDummy, "mnuSeperate");
    mnuTips = mnuDummy->addMenu(QCoreApplication::translate("frmMain", "&Tips"));
    mnuTips->setObjectName(QStringLiteral("mnuTips"));
    mnuShow = AddEntry(mnuTips, "mnuShow", QCoreApplication::translate("frmMain", "&Show"));
    mnuStartup =
        AddEntry(mnuTips, "mnuStartup", QCoreApplication::translate("frmMain", "Show at Start&up"));
    mnuStartup->setCheckable(true);
    mnuSeperate3 = AddSeparator(mnuDummy, "mnuSeperate3");
    mnuAbout = AddEntry(mnuDummy, "mnuAbout", QCoreApplication::translate("frmMain", "&About"));
    mnuEnd = AddEntry(mnuDummy, "mnuEnd", QCoreApplication::translate("frmMain", "&Exit"));

    mnuList = new QMenu(QStringLiteral("Dummy2"), this);
    mnuList->setObjectName(QStringLiteral("mnuList"));
    mnuList->setAccessibleName(QCoreApplication::translate("frmMain", "Record list menu"));
    mnuAdd = AddEntry(mnuList, "mnuAdd", QCoreApplication::translate("frmMain", "&Add"));
    mnuRemove = AddEntry(mnuList, "mnuRemove", QCoreApplication::translate("frmMain", "&Remove"));
    mnuDummy2Sep = AddSeparator(mnuList, "mnuDummy2Sep");
    mnuSearchForBeginning =
        AddEntry(mnuList, "mnuSearchForBeginning",
                 QCoreApplication::translate("frmMain", "Search for &beginning"));
    mnuSearchForCompleteEntry =
        AddEntry(mnuList, "mnuSearchForCompleteEntry",
                 QCoreApplication::translate("frmMain", "Search for complete &entry"));
    mnuDummy2Sep2 = AddSeparator(mnuList, "mnuDummy2Sep2");
    mnuContinueSearchBeginning =
        AddEntry(mnuList, "mnuContinueSearchBeginning",
                 QCoreApplication::translate("frmMain", "Continue search (beginning)"));
    mnuContinueSearchEntry =
        AddEntry(mnuList, "mnuContinueSearchEntry",
                 QCoreApplication::translate("frmMain", "Continue search (entry)"));
    // The keys are shown in the menu; the record list handles them itself.
    mnuContinueSearchBeginning->setShortcut(QKeySequence(Qt::Key_F3));
    mnuContinueSearchEntry->setShortcut(QKeySequence(Qt::Key_F4));
    for (QAction* a : {mnuContinueSearchBeginning, mnuContinueSearchEntry}) {
        a->setShortcutContext(Qt::WidgetShortcut);
        a->setShortcutVisibleInContextMenu(true);
    }

    mnuDummy2Sep3 = AddSeparator(mnuList, "mnuDummy2Sep3");
    mnuNew = AddEntry(mnuList, "mnuNew", QCoreApplication::translate("frmMain", "&New..."));
    mnuRename =
        AddEntry(mnuList, "mnuRename", QCoreApplication::translate("frmMain", "Rena&me..."));
    mnuSearchInText = AddEntry(mnuList, "mnuSearchInText",
                               QCoreApplication::translate("frmMain", "Search in te&xt..."));
    mnuCompare =
        AddEntry(mnuList, "mnuCompare", QCoreApplication::translate("frmMain", "&Compare..."));
    mnuDummy2Sep4 = AddSeparator(mnuList, "mnuDummy2Sep4");
    mnuQuickFind =
        AddEntry(mnuList, "mnuQuickFind", QCoreApplication::translate("frmMain", "&Quick find..."));
    // Ctrl+O, as Ctrl+K deletes to the end of the line in the view.
    mnuQuickFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    // Ctrl+N and Ctrl+F work anywhere in the window; F2 renames in the list,
    // which handles it as it handles F3 and F4.
    mnuNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuRename->setShortcut(QKeySequence(Qt::Key_F2));
    mnuRename->setShortcutContext(Qt::WidgetShortcut);
    mnuSearchInText->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    keySave = new QAction(this);
    keySave->setObjectName(QStringLiteral("keySave"));
    keySave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    keyQuit = new QAction(this);
    keyQuit->setObjectName(QStringLiteral("keyQuit"));
    keyQuit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    keyZoomIn = new QAction(this);
    keyZoomIn->setObjectName(QStringLiteral("keyZoomIn"));
    keyZoomIn->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    keyZoomOut = new QAction(this);
    keyZoomOut->setObjectName(QStringLiteral("keyZoomOut"));
    keyZoomOut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    keyZoomNormal = new QAction(this);
    keyZoomNormal->setObjectName(QStringLiteral("keyZoomNormal"));
    keyZoomNormal->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    keyHelp = new QAction(this);
    keyHelp->setObjectName(QStringLiteral("keyHelp"));
    keyHelp->setShortcut(QKeySequence(Qt::Key_F1));
    userGuidePage = UserGuidePage(QCoreApplication::applicationDirPath());
    for (QAction* a : {mnuNew, mnuRename, mnuSearchInText, mnuQuickFind})
        a->setShortcutVisibleInContextMenu(true);
    for (QAction* a : {mnuNew, mnuSearchInText, mnuQuickFind, keySave, keyQuit, keyZoomIn,
                       keyZoomOut, keyZoomNormal, keyHelp}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }

    connect(mnuSave, &QAction::triggered, this, &frmMain::mnuSave_Click);
    connect(mnuPrint, &QAction::triggered, this, &frmMain::mnuPrint_Click);
    connect(mnuBreaks, &QAction::triggered, this, &frmMain::mnuBreaks_Click);
    connect(mnuHTML, &QAction::triggered, this, &frmMain::mnuHTML_Click);
    connect(mnuShow, &QAction::triggered, this, &frmMain::mnuShow_Click);
    connect(mnuStartup, &QAction::triggered, this, &frmMain::mnuStartup_Click);
    connect(mnuAbout, &QAction::triggered, this, &frmMain::mnuAbout_Click);
    connect(mnuEnd, &QAction::triggered, this, &frmMain::ExitPath);
    connect(mnuAdd, &QAction::triggered, this, &frmMain::mnuAdd_Click);
    connect(mnuRemove, &QAction::triggered, this, &frmMain::mnuRemove_Click);
    connect(mnuSearchForBeginning, &QAction::triggered, this,
            &frmMain::mnuSearchForBeginning_Click);
    connect(mnuSearchForCompleteEntry, &QAction::triggered, this,
            &frmMain::mnuSearchForCompleteEntry_Click);
    connect(mnuContinueSearchBeginning, &QAction::triggered, this,
            &frmMain::mnuContinueSearchBeginning_Click);
    connect(mnuContinueSearchEntry, &QAction::triggered, this,
            &frmMain::mnuContinueSearchEntry_Click);
    connect(mnuNew, &QAction::triggered, this, [this] { mnuNew_Click(); });
    connect(mnuRename, &QAction::triggered, this, &frmMain::mnuRename_Click);
    connect(mnuSearchInText, &QAction::triggered, this, &frmMain::mnuSearchInText_Click);
    connect(mnuCompare, &QAction::triggered, this, &frmMain::mnuCompare_Click);
    connect(keySave, &QAction::triggered, this, &frmMain::mnuSave_Click);
    connect(mnuQuickFind, &QAction::triggered, this, &frmMain::mnuQuickFind_Click);
    connect(keyQuit, &QAction::triggered, this, &frmMain::ExitPath);
    connect(keyHelp, &QAction::triggered, this, &frmMain::ShowUserGuide);
    connect(keyZoomIn, &QAction::triggered, this,
            [this] { Zoom(RichTextBox::ZoomStep(txtMain->Zoom(), 1)); });
    connect(keyZoomOut, &QAction::triggered, this,
            [this] { Zoom(RichTextBox::ZoomStep(txtMain->Zoom(), -1)); });
    connect(keyZoomNormal, &QAction::triggered, this, [this] { Zoom(RichTextBox::kZoomNormal); });
    connect(txtMain, &RichTextBox::zoomedByWheel, this, &frmMain::Zoom);
}

void frmMain::ShowError(const QString& intro, const FileError& error) {
    services.dialogs.MessageBox(this, ErrorLayoutText(intro, error.number, error.description),
                                QCoreApplication::translate("frmMain", "error"), MsgIcon::Error,
                                MsgButtons::Ok);
}

// ---- Load, activation, refresh, exit ---------------------------------------

void frmMain::Form_Load() {
    RemoveStaleTemporaries({services.dataFolder.Records(), services.dataFolder.ProgFolder()},
                           QDateTime::currentDateTime());
    // Watched before it is read, so that nothing arriving meanwhile is missed.
    WatchRecordFolder();
    const FileError error = records->LoadRecordList();
    if (!error.ok()) {
        ShowError(QCoreApplication::translate(
                      "frmMain", "An error occured while loading the files into the list:"),
                  error);
        return;
    }
    if (OfferRecovery({services.dialogs, this, JournalFolder(), services.dataFolder.Records(),
                       *document, *txtMain, *journal, QDateTime::currentDateTime()}))
        records->RefreshRecordList();
    CheckUpdateReminder(services.dataFolder, services.dialogs, this);

    // A record recovered above is open; the hint is for an empty view.
    if (document->OpenedFile().isEmpty())
        txtMain->SetText(txtMain->Text() + QCoreApplication::translate("frmMain", kUsageHint));
    // The zoom the user chose last time; anything else read there is none.
    bool isNumber = false;
    const int zoom =
        services.settings.GetSetting(kZoomSection, kZoomKey, QString::number(txtMain->Zoom()))
            .toInt(&isNumber);
    if (isNumber)
        txtMain->SetZoom(zoom);
}

void frmMain::Zoom(int percent) {
    txtMain->SetZoom(percent);
    services.settings.SaveSetting(kZoomSection, kZoomKey, QString::number(txtMain->Zoom()));
}

void frmMain::Form_Activate() {
    if (activatedOnce)
        return;
    // Set before the tips window opens: its closing activates this window
    // again, and that activation must not open a second one.
    activatedOnce = true;
    ShowTips();
}

void frmMain::ShowAfterSplash() {
    show();
    activateWindow();
    tmrCheck->start();
    // Quick find's index is read once the window is up, never before.
    QTimer::singleShot(0, this, [this] { QuickIndex(); });
}

void frmMain::WatchRecordFolder() {
    folderWatch->Watch(services.dataFolder.Records());
}

void frmMain::tmrCheck_Timer() {
    // A folder that came back (or was never there) is watched from now on;
    // what happened before is in the listing read below.
    if (!folderWatch->IsWatching())
        WatchRecordFolder();
    // A record folder that went away leaves the list as it was; the next
    // tick tries again.
    FolderChanges changes;
    records->RefreshRecordList(&changes);
    FollowOpenRecord();
    if (!changes.IsEmpty())
        emit recordFolderChanged(changes);
    // A record changed outside the program keeps its name, so the list
    // stays; the tick has its text looked at again (the watch reports such
    // changes at once, but not on every kind of folder).
    if (quickIndex)
        quickIndex->Recheck();
}

void frmMain::folderWatch_Changed(const FolderEvents& events) {
    // Hidden names alone (a sync engine's or this program's temporaries
    // being written) change no record: the rename that ends them names the
    // record itself.
    QStringList written;
    for (const QString& name : events.names) {
        if (!name.startsWith(QLatin1Char('.')))
            written.append(name);
    }
    if (written.isEmpty() && !events.overflowed)
        return;
    // The folder is read again only when it may hold other files now: a
    // record written in place or replaced through a rename (a save, here or
    // on another machine) leaves the list as it is without a look.
    const bool listingMayDiffer =
        events.overflowed || records->MayHaveChanged(events.arrived, events.left);
    FolderChanges changes;
    // A folder that went away leaves the list as it was, and tells nothing.
    if (listingMayDiffer && !records->FollowFolder(&changes).ok())
        return;
    // Written and listed before and after: its content changed. (Sets, for
    // a first sync's thousands of names.)
    const QSet<QString> addedOrRemoved =
        QSet<QString>(changes.added.begin(), changes.added.end()) +
        QSet<QString>(changes.removed.begin(), changes.removed.end());
    for (const QString& name : std::as_const(written)) {
        if (!addedOrRemoved.contains(name) && records->Lists(name))
            changes.changed.append(name);
    }
    changes.changed.sort();
    const QString openedName = LastPathPart(document->OpenedFile());
    if (events.overflowed || written.contains(openedName))
        FollowOpenRecord();
    // Too many events to tell which: every record is looked at again.
    if (events.overflowed && quickIndex)
        quickIndex->Recheck();
    if (!changes.IsEmpty())
        emit recordFolderChanged(changes);
}

bool frmMain::ExitPath() {
    if (ending)
        return true;
    services.sound.PlaySoundFile(kClickSound);
    if (document->IsModified()) {
        // A record that could not be written keeps the program open with
        // the text as it is, so nothing the user typed is lost.
        if (!document->Save())
            return false;
        // Cleared before the unload, whatever the answer: the close request
        // that the unload raises then asks nothing, so one exit asks once.
        document->DropChanges();
    }

    ending = true;
    tmrCheck->stop();
    folderWatch->blockSignals(true);
    close();
    QCoreApplication::quit();
    return true;
}

bool frmMain::EndSession() {
    ending = true;
    tmrCheck->stop();
    // Keys typed into a record still loading become its edits, and the
    // journal's, first.
    if (txtMain->HasHeldKeys())
        txtMain->FinishLoading();
    return journal->Flush(kSessionEndMs);
}

void frmMain::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible()) {
        // The tips window is modal; open it once this activation is handled.
        QTimer::singleShot(0, this, &frmMain::Form_Activate);
    }
}

void frmMain::closeEvent(QCloseEvent* event) {
    if (ExitPath())
        event->accept();
    else
        event->ignore();
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The window keeps its size; while minimized there is nothing to keep.
    if (!isMinimized() && size() != QSize(Twips(kClientWidth), Twips(kClientHeight)))
        resize(Twips(kClientWidth), Twips(kClientHeight));
}

// ---- Keys and mouse ----------------------------------------------------------

void frmMain::keyPressEvent(QKeyEvent* event) {
    // Open is the default button: Return clicks it unless the focus is on
    // the other button, which takes the key itself.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (focusWidget() == cmdEnd)
            cmdEnd->click();
        else
            cmdOpen->click();
        event->accept();
        return;
    }
    // The searches' next steps, from wherever the keyboard is: the list
    // takes them itself, and in the view, whose text they are no key of,
    // they arrive here. Ctrl+F works from the view, and so must its F3.
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::ShiftModifier && quickFindLast) {
        QuickStep(false);
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_F3 || event->key() == Qt::Key_F4) &&
        event->modifiers() == Qt::NoModifier) {
        List1_FunctionKey(event->key());
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmMain::SetButtonColor(QToolButton* button, const QColor& color) {
    QPalette pal = button->palette();
    pal.setColor(QPalette::Button, color);
    pal.setColor(QPalette::Window, color);
    pal.setColor(QPalette::ButtonText, buttonColors::TextOn(color));
    button->setPalette(pal);
}

namespace {

// The keys that open a pop-up menu from the keyboard on every desktop.
bool IsMenuKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return (key->key() == Qt::Key_Menu && key->modifiers() == Qt::NoModifier) ||
           (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
}

} // namespace

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    // Without a mouse the two pop-up menus are reached with the menu key,
    // shown where the keyboard is: at the current entry, at the caret.
    if (watched == List1 && IsMenuKey(event)) {
        const QRect entry = List1->visualRect(List1->currentIndex());
        List1_MouseDown(Qt::RightButton, List1->viewport()->mapToGlobal(entry.bottomLeft()));
        return true;
    }
    if (watched == txtMain && IsMenuKey(event)) {
        // Opening the menu edits nothing, so unlike the view's keys it
        // leaves the record as it was: Exit must not ask about it.
        txtMain_MouseDown(Qt::RightButton, {},
                          txtMain->viewport()->mapToGlobal(txtMain->cursorRect().bottomLeft()));
        return true;
    }
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        if (watched == cmdOpen)
            SetButtonColor(cmdOpen, HoverColor());
        else if (watched == cmdEnd)
            SetButtonColor(cmdEnd, HoverColor());
    }
    return QWidget::eventFilter(watched, event);
}

void frmMain::mouseMoveEvent(QMouseEvent* event) {
    // Only the window's bare surface resets the buttons: moves over a label
    // arrive here too, and those must leave the colours alone.
    if (!childAt(event->position().toPoint())) {
        SetButtonColor(cmdOpen, ButtonFaceColor());
        SetButtonColor(cmdEnd, ButtonFaceColor());
    }
    QWidget::mouseMoveEvent(event);
}

void frmMain::List1_MouseDown(Qt::MouseButton button, QPoint globalPos) {
    if (button != Qt::RightButton)
        return;
    mnuRemove->setEnabled(ListPopupRemoveEnabled(records->Count()));
    mnuCompare->setEnabled(
        ConflictPairFor(records->Entries(), records->SelectedIndex()).has_value());
    mnuList->exec(globalPos);
}

void frmMain::txtMain_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint globalPos) {
    const DocumentMenuState state = DocumentPopupRule(
        document->OpenedFile(), document->IsModified(),
        services.settings.GetSetting(tipSetting::kSection, tipSetting::kKey, tipSetting::kDefault),
        txtMain->document()->isEmpty());
    mnuSave->setEnabled(state.saveEnabled);
    mnuStartup->setChecked(state.startupChecked);
    mnuPrint->setEnabled(state.printEnabled);
    mnuHighlight->setEnabled(state.printEnabled);
    if (button == Qt::RightButton)
        mnuDummy->exec(globalPos);
}

// ---- Record document ---------------------------------------------------------

void frmMain::cmdOpen_Click() {
    // The selection is read only after the save question: the refresh tick
    // may rebuild the list while it waits.
    if (document->ConfirmLeave())
        document->Open(records->EntryFullPath(records->SelectedIndex()));
    SelectTextHit();
}

void frmMain::cmdEnd_Click() {
    ExitPath();
}

void frmMain::List1_DblClick() {
    cmdOpen_Click();
}

void frmMain::List1_Return() {
    cmdOpen_Click();
}

void frmMain::txtMain_KeyDown(int key) {
    if (ViewKeyMarksModified(key))
        document->EditTracking();
}

void frmMain::mnuSave_Click() {
    document->Save();
}

void frmMain::mnuPrint_Click() {
    document->Print(services.printer);
}

void frmMain::mnuBreaks_Click() {
    // The entry is checkable: the trigger has already inverted the mark.
    document->Breakrows(mnuBreaks->isChecked());
}

// ---- HTML colouring -----------------------------------------------------------

void frmMain::mnuHTML_Click() {
    // The colouring lets the event loop run while it works through the
    // view's document, which must stay the one it started on: a change of
    // the record's file seen meanwhile is followed once it is done.
    colouring = true;
    HighlightHtml(*txtMain, services.dialogs, this);
    colouring = false;
    if (followWaiting)
        FollowOpenRecord();
}

void frmMain::FollowOpenRecord() {
    followWaiting = colouring;
    if (!colouring)
        document->FollowOutsideChange();
}

// ---- Tips and About -------------------------------------------------------------

void frmMain::ShowTips() {
    frmTip tips(services.settings, services.dataFolder, this);
    // When tips at startup are off, the window closes itself during its load
    // and is never shown.
    if (tips.Form_Load(modVars::tipsRequested))
        tips.exec();
}

void frmMain::mnuShow_Click() {
    modVars::tipsRequested = true;
    ShowTips();
}

void frmMain::mnuStartup_Click() {
    // The entry is checkable, so triggering it has already inverted its
    // check mark; what is left is to store the new state.
    services.settings.SaveSetting(tipSetting::kSection, tipSetting::kKey,
                                  mnuStartup->isChecked() ? tipSetting::kOn : tipSetting::kOff);
}

void frmMain::mnuAbout_Click() {
    frmAbout about(
        services.dialogs, services.browser, [this] { services.sound.PlaySoundFile(kClickSound); },
        this);
    about.Form_Load();
    about.exec();
}

void frmMain::ShowUserGuide() {
    if (!QFileInfo(userGuidePage).isFile()) {
        services.dialogs.MessageBox(this,
                                    tr("The page on using Notelode is not installed:\n%1")
                                        .arg(QDir::toNativeSeparators(userGuidePage)),
                                    QStringLiteral("error"), MsgIcon::Error, MsgButtons::Ok);
        return;
    }
    if (!services.browser.OpenUrl(QUrl::fromLocalFile(userGuidePage))) {
        services.dialogs.MessageBox(
            this, QStringLiteral("An error occured while opening your default browser."),
            QStringLiteral("error"), MsgIcon::Error, MsgButtons::Ok);
    }
}

// ---- Adding, removing and searching records -------------------------------------

void frmMain::mnuAdd_Click() {
    recordOps->Add();
    // A copy may replace a record of the same name, which the list keeps.
    if (quickIndex)
        quickIndex->Recheck();
}

void frmMain::mnuRemove_Click() {
    recordOps->Remove();
}

namespace {

// A hit is brought into view even when it is the entry already selected,
// which the list's own current-changed scrolling would not do.
void ShowHit(QListView* list, int hit) {
    if (hit >= 0)
        list->scrollTo(list->currentIndex());
}

} // namespace

void frmMain::mnuSearchForBeginning_Click() {
    textSearchLast = false;
    quickFindLast = false;
    ShowHit(List1, search->SearchFor(SearchMatch::Beginning));
}

void frmMain::mnuSearchForCompleteEntry_Click() {
    textSearchLast = false;
    quickFindLast = false;
    ShowHit(List1, search->SearchFor(SearchMatch::Entry));
}

void frmMain::List1_FunctionKey(int key) {
    if (key == Qt::Key_F3 && quickFindLast)
        QuickStep(true);
    else if (key == Qt::Key_F3 && textSearchLast)
        textSearch->ContinueSearch();
    else if (key == Qt::Key_F3)
        mnuContinueSearchBeginning_Click();
    else if (key == Qt::Key_F2)
        mnuRename_Click();
    else if (key == Qt::Key_F4)
        mnuContinueSearchEntry_Click();
    else if (key == Qt::Key_Delete && ListPopupRemoveEnabled(records->Count()))
        mnuRemove_Click();
}

void frmMain::mnuContinueSearchBeginning_Click() {
    ShowHit(List1, search->ContinueSearch(SearchMatch::Beginning));
}

void frmMain::mnuContinueSearchEntry_Click() {
    ShowHit(List1, search->ContinueSearch(SearchMatch::Entry));
}

// ---- New, Rename and the search in the records' text ---------------------------

void frmMain::mnuNew_Click(const QString& proposed) {
    // The new record opens the way any record does, so a modified one is
    // offered for saving first.
    if (!recordOps->New(proposed))
        return;
    cmdOpen_Click();
    // It is empty and open: what the user types next is its text, not a
    // search in the list the name was asked from.
    if (document->OpenedFile() == records->EntryFullPath(records->SelectedIndex()))
        txtMain->setFocus();
}

void frmMain::mnuRename_Click() {
    if (const std::optional<RecordOps::Renamed> renamed = recordOps->Rename()) {
        document->FollowRename(renamed->from, renamed->to);
        if (document->OpenedFile() == renamed->to)
            journal->Renamed(renamed->to);
    }
}

void frmMain::mnuSearchInText_Click() {
    textSearchLast = true;
    quickFindLast = false;
    textSearch->SearchFor();
}

void frmMain::TextSearch_Finished(int row) {
    ShowHit(List1, row);
}

void frmMain::SelectTextHit() {
    const QString hitFile = textSearch->HitFileName();
    if (!textSearchLast || hitFile.isEmpty() ||
        document->OpenedFile() != records->RecordFolderPath() + QLatin1Char('/') + hitFile)
        return;
    const QString text = textSearch->SearchText();
    const qsizetype at = FindInText(txtMain->Text(), text);
    if (at < 0)
        return;
    txtMain->SetSelStart(at);
    txtMain->SetSelLength(text.size());
    txtMain->ensureCursorVisible();
}

// ---- Compare: a conflict copy and its record ------------------------------------

void frmMain::mnuCompare_Click() {
    const std::optional<ConflictPair> pair =
        ConflictPairFor(records->Entries(), records->SelectedIndex());
    if (!pair)
        return;
    const QString folder = records->RecordFolderPath() + QLatin1Char('/');
    // The merged copy goes to the desktop's trash, as Remove's record does.
    auto* compare = new frmCompare(services.dialogs, folder + pair->recordFile,
                                   folder + pair->copyFile, &MoveToTrash, this);
    compare->setAttribute(Qt::WA_DeleteOnClose);
    // The copy went, and the record's file is new.
    connect(compare, &frmCompare::merged, this, [this] { records->RefreshRecordList(); });
    // The record's text is the merged one now.
    connect(compare, &frmCompare::merged, this, [this, file = pair->recordFile] {
        if (quickIndex)
            quickIndex->Reread(file);
    });
    compare->open();
    compare->Start();
}

// ---- Quick find -------------------------------------------------------------------

QuickFindIndex& frmMain::QuickIndex() {
    if (!quickIndex) {
        quickIndex = std::make_unique<QuickFindIndex>(records->RecordFolderPath(), &RecordText);
        quickIndex->Follow(records->Entries());
    }
    return *quickIndex;
}

void frmMain::FollowList() {
    if (quickIndex)
        quickIndex->Follow(records->Entries());
}

void frmMain::mnuQuickFind_Click() {
    if (!quickFind) {
        quickFind = new frmQuickFind(QuickIndex(), this);
        connect(quickFind, &frmQuickFind::Chosen, this, &frmMain::QuickFind_Chosen);
        connect(quickFind, &frmQuickFind::NoResult, this, &frmMain::QuickFind_NoResult);
    }
    quickFind->Open();
}

void frmMain::QuickFind_Chosen(int row) {
    const QuickFindAnswer& answer = quickFind->Answer();
    if (row < 0 || row >= int(answer.rows.size()))
        return;
    quickFindLast = true;
    textSearchLast = false;
    quickSteps = {};
    quickSteps.rows = answer.rows;
    quickSteps.words = FoldedWords(answer.typed);
    quickFind->close();
    OpenQuickRow(row, false);
}

void frmMain::QuickFind_NoResult(const QString& typed) {
    quickFind->close();
    mnuNew_Click(typed);
}

void frmMain::OpenQuickRow(int row, bool lastHit) {
    quickSteps.row = row;
    quickSteps.hits.clear();
    quickSteps.hit = -1;
    const int listRow = records->RowOfFile(quickSteps.rows[size_t(row)].fileName);
    if (listRow < 0)
        return; // gone since the answer was given
    records->Select(listRow);
    ShowHit(List1, listRow);
    cmdOpen_Click();
    const QString path =
        records->RecordFolderPath() + QLatin1Char('/') + quickSteps.rows[size_t(row)].fileName;
    // The save question may have been answered with Cancel: nothing opened.
    if (document->OpenedFile() != path)
        return;
    quickSteps.file = path;
    quickSteps.hits = FindHits(txtMain->Text(), quickSteps.words);
    if (!quickSteps.hits.empty())
        SelectQuickHit(lastHit ? int(quickSteps.hits.size()) - 1 : 0);
}

void frmMain::SelectQuickHit(int hit) {
    quickSteps.hit = hit;
    const TextHit& at = quickSteps.hits[size_t(hit)];
    txtMain->SetSelStart(at.at);
    txtMain->SetSelLength(at.length);
    txtMain->ensureCursorVisible();
}

void frmMain::QuickStep(bool forward) {
    if (quickSteps.rows.empty())
        return;
    // In the record opened, the hits are found again in the view as it is
    // now (it may have been edited) and the step goes on from the caret.
    int hit = -1;
    if (document->OpenedFile() == quickSteps.file) {
        quickSteps.hits = FindHits(txtMain->Text(), quickSteps.words);
        const qsizetype caret = txtMain->SelStart();
        const auto& hits = quickSteps.hits;
        hit = forward ? int(std::count_if(hits.begin(), hits.end(),
                                          [&](const TextHit& h) { return h.at <= caret; })) -
                            1
                      : int(std::count_if(hits.begin(), hits.end(),
                                          [&](const TextHit& h) { return h.at < caret; }));
    } else {
        quickSteps.hits.clear();
    }
    const QuickFindStep step = NextQuickFindStep(int(quickSteps.rows.size()), quickSteps.row,
                                                 int(quickSteps.hits.size()), hit, forward);
    switch (step.action) {
    case QuickFindStep::Action::None:
        break;
    case QuickFindStep::Action::SelectHit:
        SelectQuickHit(step.hit);
        break;
    case QuickFindStep::Action::OpenRow:
        OpenQuickRow(step.row, step.lastHit);
        break;
    }
}
