// How window models talk to the user: message boxes and questions. The
// windowed program shows real boxes; tests answer from a script.
#pragma once

#include <QString>

namespace kor {

enum class Answer
{
    Ok,
    Cancel,
    Yes,
    No,
    Retry
};
// The first button of each set is the default unless a question names another.
enum class Buttons
{
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel,
    RetryCancel
};
enum class Icon
{
    Error,
    Warning,
    Information,
    Confirmation
};

// The button Enter presses when a question names no other.
constexpr Answer firstButton(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
    case Buttons::OkCancel:
        return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
        return Answer::Yes;
    case Buttons::RetryCancel:
        return Answer::Retry;
    }
    return Answer::Ok;
}

class Prompts
{
public:
    virtual ~Prompts() = default;
    // A box with one OK button.
    virtual void message(Icon icon, const QString &caption, const QString &text) = 0;
    // Enter presses the first of the buttons.
    virtual Answer question(Icon icon, const QString &caption, const QString &text, Buttons buttons) = 0;
    // The same question with Enter on `defaultAnswer`, for a question whose
    // safe answer is not the first button (Cancel before deleting data).
    // A front end that has no default button asks the plain question.
    virtual Answer question(Icon icon, const QString &caption, const QString &text, Buttons buttons,
                            Answer defaultAnswer)
    {
        (void)defaultAnswer;
        return question(icon, caption, text, buttons);
    }

    void error(const QString &caption, const QString &text) { message(Icon::Error, caption, text); }
    void warning(const QString &caption, const QString &text) { message(Icon::Warning, caption, text); }
    void information(const QString &caption, const QString &text)
    {
        message(Icon::Information, caption, text);
    }
};

} // namespace kor
