// The `kor` command-line tool: the program's operations for scripts and
// tests, over the same services as the windows. Exit codes: 0 success,
// 1 an operation failed (one line on stderr), 2 bad usage (usage on stderr).
#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTextStream>

namespace kor {

int runCli(const QStringList &args, QTextStream &out, QTextStream &err);
// The arguments exactly as the system passed them (argv without the
// program's name), so that one that is not UTF-8 is known: a company
// folder named so is used by its bytes, any other such value is refused.
void setArgumentBytes(const QList<QByteArray> &argv);

} // namespace kor
