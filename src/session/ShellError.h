// A refusal of the shell that the standard error box shows with its text.
#pragma once

#include <QString>
#include <stdexcept>

namespace kor {

class ShellError : public std::runtime_error
{
public:
    explicit ShellError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace kor
