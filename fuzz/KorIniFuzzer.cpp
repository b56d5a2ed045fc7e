// Kor.ini as any bytes: reading never fails, and a value written into it
// is read back as written, whatever the file held before.
#include "shell/KorIni.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kor.ini"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    kor::KorIni ini(path);
    (void)ini.readString(QStringLiteral("General"), QStringLiteral("RemoteHost"));
    (void)ini.readBool(QStringLiteral("General"), QStringLiteral("ConfirmExit"), true);
    for (const QString &key : ini.keys(QStringLiteral("Companies")))
        (void)ini.readString(QStringLiteral("Companies"), key);
    const QString value = QStringLiteral("/home/kor/Data 1");
    ini.writeString(QStringLiteral("General"), QStringLiteral("LastCompany"), value);
    if (ini.readString(QStringLiteral("General"), QStringLiteral("LastCompany")) != value) std::abort();
    return 0;
}
