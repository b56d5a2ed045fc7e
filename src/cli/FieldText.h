// A text given on the command line for a field of a table (a company name,
// an address line, a statement title). The windows let no one type past a
// field's length or type a control character; here such a text is refused
// with the field's label, never cut or stored as given.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace kor::cli {

// Throws Failure when `text` does not fit `table`.`field` whole or holds a
// control character (a newline, an escape, a NUL, ...).
void checkFieldText(const QString &text, QStringView table, QStringView field, const QString &label);

} // namespace kor::cli
