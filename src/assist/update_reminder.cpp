/*
 * Counts program starts in a two-line file and decides when a message about newer versions is due.
 * CheckUpdateReminder drives the rest: the file's bytes are parsed into a ReminderState,
 * DecideReminder turns it into a message and the next state, and that state is written back as
 * text. The file is the only memory between one start and the next.
 */
#include "update_reminder.h"

#include "assist/text_lines.h"
#include "assist/whole_number.h"
#include "platform/dialogs.h"
#include "platform/safe_file.h"
#include "platform/text_codec.h"
#include "product.h"

#include <QCoreApplication>

ReminderState ParseReminderState(QByteArrayView bytes) {
    const QStringList lines = SplitTextLines(DecodeText(bytes).text);
    ReminderState state;
    QString text;
    if (!lines.isEmpty())
        text = lines[0];
    state.counter = ToWholeNumber(text).value_or(state.counter);
    // A single line "7" still stands in the text here, so counter and interval both become 7, and
    // DecideReminder, finding 7 not below 7, gives a reminder.
    if (lines.size() > 1)
        text = lines[1];
    state.interval = ToWholeNumber(text).value_or(state.interval);
    return state;
}

ReminderDecision DecideReminder(ReminderState read) {
    ReminderDecision d;
    // With interval 10, counters 0 to 9 pass silently and are stored as 1 to 10; the start that
    // reads 10 reminds and stores 0. An empty file reads as 0 and 0, so it reminds at once and
    // stores 0 and 10. A counter of -1 means first use only with an interval of 0 or more.
    if (read.counter < read.interval) {
        if (read.counter == -1) {
            d.message = ReminderMessage::FirstUse;
            d.next.counter = 0;
        } else {
            // Cannot overflow: the counter is below the interval.
            d.next.counter = read.counter + 1;
        }
    } else {
        d.message = ReminderMessage::Reminder;
        d.next.counter = 0;
    }
    d.next.interval = read.interval < 1 ? 10 : read.interval;
    return d;
}

QByteArray ReminderStateText(ReminderState state) {
    return QByteArray::number(state.counter) + "\r\n" + QByteArray::number(state.interval) + "\r\n";
}

QString ReminderMessageText(ReminderMessage message) {
    const QString quotedTitle = QLatin1Char('"') + product::kTitle + QLatin1Char('"');
    QString first;
    switch (message) {
    case ReminderMessage::None:
        return {};
    case ReminderMessage::FirstUse:
        first = QCoreApplication::translate(
                    "UpdateReminder", "You are using %1 for the first time! Maybe there is already "
                                      "a newer version of the tool or of its components!")
                    .arg(quotedTitle);
        break;
    case ReminderMessage::Reminder:
        first = QCoreApplication::translate("UpdateReminder",
                                            "Maybe there is already a newer version of %1")
                    .arg(quotedTitle);
        break;
    }
    // arg() binds to this second text alone: its placeholders are filled before the two parts are
    // joined, so nothing in the first part is replaced.
    return first + QCoreApplication::translate("UpdateReminder",
                                               "\r\nActual version: %1\r\nThe latest version "
                                               "can be downloaded from %2")
                       .arg(product::VersionNumbers(), product::kDownloadAddress);
}

QString ReminderFilePath(const DataFolder& dataFolder) {
    return dataFolder.ProgFile(QStringLiteral("update.dat"));
}

void CheckUpdateReminder(const DataFolder& dataFolder, Dialogs& dialogs, QWidget* parent) {
    const QString path = ReminderFilePath(dataFolder);
    QByteArray bytes;
    if (!ReadRegularFile(path, bytes).ok())
        bytes.clear();
    const ReminderDecision decision = DecideReminder(ParseReminderState(bytes));
    if (decision.message != ReminderMessage::None) {
        dialogs.MessageBox(parent, ReminderMessageText(decision.message),
                           QCoreApplication::translate("UpdateReminder", "Updater"),
                           MsgIcon::Warning, MsgButtons::Ok);
    }
    // A file marked read-only is refused by the safe write and so stays as
    // its owner meant it, even for an administrator.
    WriteFileSafely(path, ReminderStateText(decision.next));
}
