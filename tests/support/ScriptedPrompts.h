// Prompts answered from a script; records every box shown so tests can
// assert the exact texts. A question nobody scripted is counted and cancelled.
#pragma once

#include "session/Prompts.h"

#include <QStringList>
#include <deque>
#include <optional>

namespace kor::test {

class ScriptedPrompts final : public Prompts
{
public:
    struct Shown
    {
        Icon icon;
        QString caption;
        QString text;
        // The button Enter presses; empty for a box with OK alone.
        std::optional<Answer> defaultAnswer;
    };
    std::deque<Answer> answers;
    std::vector<Shown> shown;
    int unexpected = 0;

    void message(Icon icon, const QString &caption, const QString &text) override
    {
        shown.push_back({icon, caption, text});
    }
    Answer question(Icon icon, const QString &caption, const QString &text, Buttons buttons) override
    {
        return question(icon, caption, text, buttons, firstButton(buttons));
    }
    Answer question(Icon icon, const QString &caption, const QString &text, Buttons,
                    Answer defaultAnswer) override
    {
        shown.push_back({icon, caption, text, defaultAnswer});
        if (answers.empty()) {
            ++unexpected;
            return Answer::Cancel;
        }
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    QStringList texts() const
    {
        QStringList list;
        for (const Shown &s : shown)
            list << s.text;
        return list;
    }
};

} // namespace kor::test
