// Statement definition files as any text: read, or refused with a message;
// a definition that was read writes a text that reads back to the same.
#include "statements/StatementText.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString written;
    try {
        written = kor::writeStatementText(kor::readStatementText(text));
    } catch (const kor::StatementTextError &e) {
        if (*e.what() == '\0') std::abort();
        return 0;
    }
    if (kor::writeStatementText(kor::readStatementText(written)) != written) std::abort();
    return 0;
}
