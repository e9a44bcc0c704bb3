#pragma once

#include "platform/data_folder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class Dialogs;
class QWidget;

// The reminder counts the program's starts in Prog/update.dat: the
// first line is the start counter (-1 in the copy installed with the
// program, for a first use), the second the number of silent starts
// between two messages.
struct ReminderState {
    qint32 counter = 0;
    qint32 interval = 0;
    friend bool operator==(const ReminderState&, const ReminderState&) = default;
};

enum class ReminderMessage { None, FirstUse, Reminder };

struct ReminderDecision {
    ReminderMessage message = ReminderMessage::None;
    ReminderState next;
};

// The state as the file's bytes give it. Both lines are read in turn into
// one text, so a missing second line leaves the first one's text for the
// interval; a line that is no whole number leaves its value at 0.
ReminderState ParseReminderState(QByteArrayView bytes);

// Decides on the values as read; only then is an interval below 1 replaced
// by 10 for the file.
ReminderDecision DecideReminder(ReminderState read);

// The file's new content: both numbers in decimal, each ended by CR LF.
QByteArray ReminderStateText(ReminderState state);

QString ReminderMessageText(ReminderMessage message);

QString ReminderFilePath(const DataFolder& dataFolder);

// Runs once per start: reads the state file, shows the message that is due
// (title "Updater") and rewrites the file. It never fails towards its
// caller: a file that cannot be read counts as empty, one that cannot be
// written stays as it is, and neither is reported.
void CheckUpdateReminder(const DataFolder& dataFolder, Dialogs& dialogs, QWidget* parent);
