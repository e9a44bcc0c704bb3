#pragma once

#include "platform/dialogs.h"

#include <QList>
#include <QString>
#include <deque>
#include <optional>

// A Dialogs that records every question and answers from a prepared script.
// A question with no prepared answer gets OK / No / Cancel and is still
// recorded, so a test can tell that it was asked.
class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { Message, Input, OpenFile };
    struct Question {
        Kind kind = Kind::Message;
        QString text;  // message text, input prompt or dialog title
        QString title; // message/input caption; the filter for OpenFile
        MsgIcon icon = MsgIcon::None;
        MsgButtons buttons = MsgButtons::Ok;
    };

    QList<Question> asked;
    std::deque<MsgResult> messageAnswers;
    std::deque<std::optional<QString>> inputAnswers;
    std::deque<std::optional<QString>> fileAnswers;

    // The next prepared answer, or nothing. Built from the text, not copied
    // as an optional: GCC 12 warns falsely that a copied one may be
    // uninitialized.
    static std::optional<QString> TakeAnswer(std::deque<std::optional<QString>>& answers) {
        if (answers.empty() || !answers.front()) {
            if (!answers.empty())
                answers.pop_front();
            return std::nullopt;
        }
        const QString text = *answers.front();
        answers.pop_front();
        return text;
    }

    MsgResult MessageBox(QWidget*, const QString& text, const QString& title, MsgIcon icon,
                         MsgButtons buttons) override {
        asked.append({Kind::Message, text, title, icon, buttons});
        if (!messageAnswers.empty()) {
            const MsgResult r = messageAnswers.front();
            messageAnswers.pop_front();
            return r;
        }
        return buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Ok;
    }
    std::optional<QString> InputBox(QWidget*, const QString& prompt,
                                    const QString& title) override {
        asked.append({Kind::Input, prompt, title, MsgIcon::None, MsgButtons::Ok});
        return TakeAnswer(inputAnswers);
    }
    std::optional<QString> OpenFileDialog(QWidget*, const QString& title,
                                          const QString& filter) override {
        asked.append({Kind::OpenFile, title, filter, MsgIcon::None, MsgButtons::Ok});
        return TakeAnswer(fileAnswers);
    }
};
