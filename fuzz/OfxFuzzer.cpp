// OFX and QFX files through libofx, any bytes at all: a statement whose every
// line has a date, or a refusal that says why, and never a crash of ours.
// libofx reads files by name, so each input is written to one first.
#include "banking/StatementReaders.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.ofx"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    try {
        const kor::ParsedStatement s = kor::readOfx(path);
        for (const kor::BankStatementLine &line : s.lines)
            if (!line.date.isValid()) std::abort();
    } catch (const kor::StatementFileError &e) {
        if (e.message().isEmpty()) std::abort();
    }
    return 0;
}
