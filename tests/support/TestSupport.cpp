/*
 * Takes server and snapshot settings from the environment afresh on every call, while the tool's
 * path is fixed at compile time.
 */
#include "TestSupport.h"

#include <QWidget>

#include <QAtomicInt>
#include <QCoreApplication>
#include <QRandomGenerator>

namespace kor::test {

bool postgresAvailable()
{
    return !qEnvironmentVariableIsEmpty("PGHOST");
}

bool postgresRequired()
{
    // Exactly "1" counts; "true" or unset does not.
    return qEnvironmentVariable("KOR_REQUIRE_PG") == QLatin1String("1");
}

QString postgresHost()
{
    return qEnvironmentVariable("PGHOST");
}

QString uniqueDatabaseName(const QString &prefix)
{
    // Separates calls within one process, as the pid separates processes: kor_t_4121_0_83127, then
    // kor_t_4121_1_552.
    static QAtomicInt counter;
    return QStringLiteral("%1_%2_%3_%4")
        .arg(prefix.toLower())
        .arg(QCoreApplication::applicationPid())
        .arg(counter.fetchAndAddRelaxed(1))
        .arg(QRandomGenerator::global()->bounded(1000000));
}

QString korExecutable()
{
    return QStringLiteral(KOR_CLI_PATH);
}

void saveSnapshot(QWidget *window, const QString &name)
{
    // The directory must already exist, since save() creates none.
    if (const QString dir = qEnvironmentVariable("KOR_SNAPSHOTS"); !dir.isEmpty())
        window->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

} // namespace kor::test
