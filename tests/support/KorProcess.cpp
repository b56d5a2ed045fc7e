/*
 * Starts kor with the given arguments and null standard input, waits for its end, then returns its
 * exit code and both outputs as UTF-8 text.
 */
#include "KorProcess.h"

#include "TestSupport.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace kor::test {

KorRun runKor(const QStringList &args)
{
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(korExecutable(), args);
    EXPECT_TRUE(p.waitForFinished(240000)) << "kor " << args.join(u' ').toStdString();
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace kor::test
