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

class Prompts
{
public:
    virtual ~Prompts() = default;
    // A box with one OK button.
    virtual void message(Icon icon, const QString &caption, const QString &text) = 0;
    virtual Answer question(Icon icon, const QString &caption, const QString &text, Buttons buttons) = 0;

    void error(const QString &caption, const QString &text) { message(Icon::Error, caption, text); }
    void warning(const QString &caption, const QString &text) { message(Icon::Warning, caption, text); }
    void information(const QString &caption, const QString &text)
    {
        message(Icon::Information, caption, text);
    }
};

} // namespace kor
