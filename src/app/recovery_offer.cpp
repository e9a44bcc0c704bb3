/*
 * Asks about each readable journal of unsaved edits and carries out the answer. OfferRecovery
 * takes the journals one at a time: the first accepted one whose record is unchanged is opened in
 * the view, its edits are replayed there and the running journal takes over its file. The view
 * holds one record, so other accepted journals have their text rebuilt off screen and written as
 * new records. Journals that are refused or cannot be applied are discarded. The steps share one
 * RecoveryPlace, whose single `now` serves them all.
 */
#include "recovery_offer.h"

#include "document/record_document.h"
#include "document/rich_text_box.h"
#include "journal/edit_journal.h"
#include "journal/journal_recovery.h"
#include "platform/file_names.h"

#include <QCoreApplication>
#include <QTextDocument>

namespace {

const QString kTitle = QStringLiteral("Notelode");

// Only the last part of the path goes into the messages, so the user sees the record's name
// without its folder.
QString Quoted(const QString& path) {
    return QLatin1Char('"') + ShownFileName(LastPathPart(path)) + QLatin1Char('"');
}

QString KeptText(const QString& journals) {
    return QCoreApplication::translate("RecoveryOffer", "The journal is kept for 7 days in %1.")
        .arg(DiscardedFolder(journals));
}

void Tell(const RecoveryPlace& place, const QString& text, MsgIcon icon) {
    place.dialogs.MessageBox(place.parent, text, kTitle, icon, MsgButtons::Ok);
}

// The question for one journal; Yes recovers.
QString Question(const LeftJournal& left, RecordChange change, const QDateTime& now) {
    const QDateTime last = left.LastChange();
    // The name, date and time go in through a single arg call. Chained calls would search the
    // inserted name again, so a record called "50%2" would have part of its name replaced by the
    // date.
    QString text = QCoreApplication::translate(
                       "RecoveryOffer", "Notelode ended without saving the changes to the record "
                                        "%1, last changed on %2 at %3.\r\n\r\nDo you want to "
                                        "recover the unsaved changes?")
                       .arg(Quoted(left.RecordPath()), last.toString(QStringLiteral("yyyy-MM-dd")),
                            last.toString(QStringLiteral("HH:mm")));
    if (left.CutShort())
        text += QCoreApplication::translate(
            "RecoveryOffer", "\r\n\r\nThe end of the journal of the changes is damaged: "
                             "every change before the damage is recovered.");
    if (change == RecordChange::Changed)
        text += QCoreApplication::translate(
                    "RecoveryOffer", "\r\n\r\nThe record was changed outside Notelode since: "
                                     "your text becomes the new record %1 beside it.")
                    .arg(Quoted(RecoveredFilePath(left.RecordPath(), now)));
    else if (change == RecordChange::Gone)
        text += QCoreApplication::translate(
            "RecoveryOffer", "\r\n\r\nThe record's file is gone: your text becomes a new "
                             "record under its name.");
    text += QCoreApplication::translate("RecoveryOffer",
                                        "\r\n\r\nYes: recover the changes.\r\nNo: discard them.");
    return text;
}

// The recovered text of a record that another journal's record occupies in
// the view, or that changed or went: read afresh (when the edits need it)
// and written as a record of its own.
bool WriteApart(const RecoveryPlace& place, LeftJournal& left, RecordChange change) {
    QString text;
    // A journal that stands alone is replayed on an empty document and needs no record file. This
    // is the only way to recover text once the record has changed or gone, and OfferRecovery lets
    // no other journal get here in that case.
    if (left.StandsAlone()) {
        QTextDocument doc;
        ReplayEdits(doc, left.Content());
        text = DocumentText(doc);
    } else {
        // The record is loaded into a box that is never shown, so whatever the view holds stays as
        // it is. False means that the file could not be read or the edits did not fit; nothing has
        // been written by then, and the caller discards the journal.
        RichTextBox scratch;
        if (!LoadRecordInto(scratch, left.RecordPath()).ok() ||
            !ReplayEdits(*scratch.document(), left.Content()))
            return false;
        text = DocumentText(*scratch.document());
    }
    // The name really used comes back in `written`, and the closing message shows that one, not
    // the name worked out for the question.
    QString written;
    const FileError error = WriteRecoveredRecord(
        left.Content().header, change == RecordChange::Gone, text, place.now, written);
    if (!error.ok()) {
        // The journal stays where it is: the next start offers it again.
        Tell(place,
             ErrorLayoutText(
                 QCoreApplication::translate("RecoveryOffer",
                                             "An error occurred while saving the recovered text:"),
                 error.number, error.description),
             MsgIcon::Error);
        return true;
    }
    // The journal goes only after the new record is written; removed earlier, a failed write would
    // take the last copy of the edits with it.
    left.Remove();
    Tell(place,
         QCoreApplication::translate("RecoveryOffer", "The recovered text is in the new record %1.")
             .arg(Quoted(written)),
         MsgIcon::Information);
    return true;
}

// Opens the record and applies the changes in the view, which goes on
// writing the same journal.
bool OpenRecovered(const RecoveryPlace& place, LeftJournal& left) {
    place.document.Open(left.RecordPath());
    place.view.FinishLoading();
    // Success is judged by what the document now holds: another path means that the record did not
    // open. False makes OfferRecovery try WriteApart instead.
    if (place.document.OpenedFile() != left.RecordPath() || place.document.IsReadOnly())
        return false;
    // A failed replay may leave the view with some of the edits, hence the second Open before
    // giving up.
    if (!ReplayEdits(*place.view.document(), left.Content())) {
        // The record as read again is not the one the edits were made in.
        place.document.Open(left.RecordPath());
        return false;
    }
    // The caret where opening puts it.
    place.view.SetSelStart(0);
    // Adopt comes last, after every step that can fail. Until then `left` still has its
    // descriptor, so a false return leaves OfferRecovery a journal it can write apart or discard.
    place.document.EditTracking();
    place.journal.Adopt(left.TakeDescriptor(), left.Path(), left.Content().validBytes);
    return true;
}

} // namespace

bool OfferRecovery(const RecoveryPlace& place) {
    RemoveOldDiscarded(place.journals, place.now);
    QStringList unreadable;
    std::vector<LeftJournal> left =
        FindLeftJournals(place.journals, place.records, place.now, unreadable);
    if (!unreadable.isEmpty())
        Tell(place,
             QCoreApplication::translate("RecoveryOffer",
                                         "Notelode found journals of unsaved changes that it "
                                         "cannot read:\r\n\r\n%1\r\n\r\n%2")
                 .arg(unreadable.join(QStringLiteral("\r\n")), KeptText(place.journals)),
             MsgIcon::Warning);
    bool wrote = false;
    bool opened = false;
    for (LeftJournal& journal : left) {
        const RecordChange change = journal.Change();
        // Edits that need the original text have nothing to be applied to once the file differs or
        // is missing, so the user is told and not asked.
        if (change != RecordChange::Unchanged && !journal.StandsAlone()) {
            Tell(place,
                 QCoreApplication::translate(
                     "RecoveryOffer", "Notelode ended without saving the changes to the record "
                                      "%1, but the record's file was changed or removed since, "
                                      "and the changes cannot be applied to it.\r\n\r\n%2")
                     .arg(Quoted(journal.RecordPath()), KeptText(place.journals)),
                 MsgIcon::Warning);
            journal.Discard(place.now);
            continue;
        }
        // Any answer other than Yes counts as a refusal, and the journal is discarded, not deleted
        // outright.
        if (place.dialogs.MessageBox(place.parent, Question(journal, change, place.now), kTitle,
                                     MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes) {
            journal.Discard(place.now);
            continue;
        }
        // OpenRecovered stands last because it changes the view; the tests before it keep it from
        // running once a record is open there. With two unchanged records both answered Yes, the
        // first opens in the view and the second goes to WriteApart. A failed opening falls
        // through to WriteApart too.
        if (change == RecordChange::Unchanged && !opened && OpenRecovered(place, journal)) {
            opened = true;
            continue;
        }
        if (!WriteApart(place, journal, change)) {
            Tell(place,
                 QCoreApplication::translate("RecoveryOffer",
                                             "The changes to the record %1 do not fit its text "
                                             "as it is now.\r\n\r\n%2")
                     .arg(Quoted(journal.RecordPath()), KeptText(place.journals)),
                 MsgIcon::Warning);
            journal.Discard(place.now);
            continue;
        }
        wrote = true;
    }
    // A recovery in the view alone leaves this false, since it adds no file to the list.
    return wrote;
}
