// The one base of the program's errors. A refusal is something the user can
// act on (a lock held by another user, a field left empty, a file that is
// not a statement): its message is shown as written. A fault is the
// program's own (arithmetic past the money range where no check caught it):
// the front ends show it as an internal error. Each front end catches once,
// at its barrier; a place that expects an error catches it where it happens.
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace kor {

class Error : public std::exception
{
public:
    enum class Kind
    {
        Refusal,
        Fault
    };

    bool isRefusal() const noexcept { return m_kind == Kind::Refusal; }
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

protected:
    Error(Kind kind, QString message)
        : m_kind(kind), m_message(std::move(message)), m_utf8(m_message.toUtf8())
    {
    }

private:
    Kind m_kind;
    QString m_message;
    QByteArray m_utf8;
};

// A refusal of an area with no error type of its own.
class Refusal : public Error
{
public:
    explicit Refusal(QString message) : Error(Kind::Refusal, std::move(message)) {}
};

} // namespace kor
