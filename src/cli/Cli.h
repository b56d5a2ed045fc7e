// The `kor` command-line tool: the program's operations for scripts and
// tests, over the same services as the windows. Exit codes: 0 success,
// 1 an operation failed (one line on stderr), 2 bad usage (usage on stderr).
#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTextStream>

#include <functional>

namespace kor {

int runCli(const QStringList &args, QTextStream &out, QTextStream &err);
// kor's one barrier around a command: a usage error prints its message and
// `usage`, exit 2; a refusal its message as written, exit 1; a fault (or any
// other exception) "internal error: ...", exit 1. Each is one line after
// "kor COMMAND: ".
int runAtBarrier(const QString &command, QTextStream &err, const QString &usage,
                 const std::function<int()> &run);
// The arguments exactly as the system passed them (argv without the
// program's name), so that one that is not UTF-8 is known: a company
// folder named so is used by its bytes, any other such value is refused.
void setArgumentBytes(const QList<QByteArray> &argv);

} // namespace kor
