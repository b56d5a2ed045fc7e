// A refusal of the banking area that the user can act on; the standard error
// box (or kor's one line) shows its text.
#pragma once

#include <QString>
#include <stdexcept>

namespace kor {

class BankingError : public std::runtime_error
{
public:
    explicit BankingError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace kor
