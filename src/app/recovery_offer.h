#pragma once

#include "platform/dialogs.h"

#include <QDateTime>
#include <QString>

class EditJournal;
class RecordDocument;
class RichTextBox;
class QWidget;

// What the start offers of the unsaved changes an earlier run left behind.
struct RecoveryPlace {
    Dialogs& dialogs;
    QWidget* parent;
    // The journals' folder and the records folder whose journals are offered.
    QString journals;
    QString records;
    RecordDocument& document;
    RichTextBox& view;
    EditJournal& journal;
    QDateTime now;
};

// For each journal left behind by a run that ended without saving, asks
// whether to recover its changes. Recover opens the record with the changes,
// marked modified, and nothing is written to it; a record changed since (or
// gone) gets the recovered text as a new record instead. Discard keeps the
// journal 7 days. True when a record was written, so the list is read again.
bool OfferRecovery(const RecoveryPlace& place);
