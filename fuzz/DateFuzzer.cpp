// Typed dates in three locales' orders: any text either gives a valid date
// or an error message.
#include "common/Dates.h"

#include <QLocale>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    static const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                                      QLocale(QLocale::English, QLocale::UnitedKingdom),
                                      QLocale(QLocale::German, QLocale::Germany)};
    for (const QLocale &locale : locales) {
        const auto r = kor::ParseEnteredDate(text, locale);
        if (r.ok() ? !r.value().isValid() : r.error().isEmpty()) std::abort();
    }
    return 0;
}
