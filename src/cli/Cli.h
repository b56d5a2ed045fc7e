// The `kor` command-line tool: the program's operations for scripts and
// tests, over the same services as the windows. Exit codes: 0 success,
// 1 an operation failed (one line on stderr), 2 bad usage (usage on stderr).
#pragma once

#include <QStringList>
#include <QTextStream>

namespace kor {

int runCli(const QStringList &args, QTextStream &out, QTextStream &err);

} // namespace kor
