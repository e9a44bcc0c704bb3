/*
 * Lets code that asks the user run unattended, since every call returns at once without opening a
 * window.
 */
#pragma once

#include "platform/dialogs.h"

#include <deque>

// Answers every input box from a queue and every message with OK.
class QuietDialogs : public Dialogs {
public:
    // Answers leave from the front, in the order they were queued; once none is left, an input box
    // returns nullopt.
    std::deque<QString> inputs;
    MsgResult MessageBox(QWidget*, const QString&, const QString&, MsgIcon, MsgButtons) override {
        return MsgResult::Ok;
    }
    std::optional<QString> InputBox(QWidget*, const QString&, const QString&,
                                    const QString&) override {
        if (inputs.empty())
            return std::nullopt;
        QString text = inputs.front();
        inputs.pop_front();
        return text;
    }
    std::optional<QString> OpenFileDialog(QWidget*, const QString&, const QString&) override {
        return std::nullopt;
    }
};
