// Typed and imported amounts: any text either parses or gives an error
// message, and an amount read back from its exact text is the same amount.
#include "common/ImportFields.h"
#include "common/Money.h"

#include <QLocale>
#include <cstdlib>

namespace {

void roundTrip(const kor::ParseResult<std::optional<kor::Money>> &r)
{
    if (!r.ok()) {
        if (r.error().isEmpty()) std::abort(); // a refusal always says why
        return;
    }
    if (!r.value()) return;
    const auto again = kor::Money::parse(r.value()->toExactString(), QLocale::c());
    if (!again.ok() || !again.value() || again.value()->units() != r.value()->units()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    static const QLocale german(QLocale::German, QLocale::Germany);
    roundTrip(kor::Money::parse(text, QLocale::c()));
    roundTrip(kor::Money::parse(text, german));
    const auto imported = kor::readImportAmount(text);
    if (!imported.ok() && imported.error().isEmpty()) std::abort();
    return 0;
}
