/*
 * Finds the field's size in the table layout, lets checkImportCode judge the text against it, and
 * throws any refusal it returns as a Failure.
 */
#include "cli/FieldText.h"

#include "cli/Commands.h"
#include "common/ImportFields.h"
#include "database/TableLayout.h"

namespace kor::cli {

void checkFieldText(const QString &text, QStringView table, QStringView field, const QString &label)
{
    const TableLayout *layout = findTable(table);
    const FieldDef *def = layout ? layout->field(field) : nullptr;
    Q_ASSERT(def);
    const QString refusal = checkImportCode(text, label, def ? def->size : int(text.size()));
    if (!refusal.isEmpty()) throw Failure{refusal};
}

} // namespace kor::cli
