#pragma once

#include "platform/dialogs.h"

#include <QList>
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <utility>

// A Dialogs that records every question and answers from a prepared script.
// A question with no prepared answer gets OK, No or Cancel (whichever goes
// on least) and is still recorded, so a test can tell that it was asked.
class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { Message, Input, OpenFile };
    struct Question {
        Kind kind = Kind::Message;
        QString text;  // message text, input prompt or dialog title
        QString title; // message/input caption; the filter for OpenFile
        MsgIcon icon = MsgIcon::None;
        MsgButtons buttons = MsgButtons::Ok;
        QString proposed; // the text an input box starts with
    };

    QList<Question> asked;
    std::deque<MsgResult> messageAnswers;
    std::deque<std::optional<QString>> inputAnswers;
    std::deque<std::optional<QString>> fileAnswers;
    // Runs once as the next message box opens, before it is answered: the
    // folder can change and the refresh tick can run while a box waits.
    std::function<void()> whileNextMessage;
    // The same for the next input box.
    std::function<void()> whileNextInput;

    // An unanswered box is cancelled.
    static std::optional<QString> Take(std::deque<std::optional<QString>>& answers) {
        if (answers.empty())
            return std::nullopt;
        const bool given = answers.front().has_value();
        const QString text = given ? *answers.front() : QString();
        answers.pop_front();
        if (!given)
            return std::nullopt;
        return text;
    }

    MsgResult MessageBox(QWidget*, const QString& text, const QString& title, MsgIcon icon,
                         MsgButtons buttons) override {
        asked.append({Kind::Message, text, title, icon, buttons, {}});
        if (whileNextMessage)
            std::exchange(whileNextMessage, nullptr)();
        if (!messageAnswers.empty()) {
            const MsgResult r = messageAnswers.front();
            messageAnswers.pop_front();
            return r;
        }
        switch (buttons) {
        case MsgButtons::YesNo:
        case MsgButtons::YesNoDefaultNo:
            return MsgResult::No;
        case MsgButtons::YesNoCancel:
            return MsgResult::Cancel;
        case MsgButtons::Ok:
            break;
        }
        return MsgResult::Ok;
    }
    std::optional<QString> InputBox(QWidget*, const QString& prompt, const QString& title,
                                    const QString& proposed) override {
        asked.append({Kind::Input, prompt, title, MsgIcon::None, MsgButtons::Ok, proposed});
        if (whileNextInput)
            std::exchange(whileNextInput, nullptr)();
        return Take(inputAnswers);
    }
    std::optional<QString> OpenFileDialog(QWidget*, const QString& title,
                                          const QString& filter) override {
        asked.append({Kind::OpenFile, title, filter, MsgIcon::None, MsgButtons::Ok, {}});
        return Take(fileAnswers);
    }
};
