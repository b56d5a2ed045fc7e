/*
 * Reads a CSV file row by row and stores each row as a new account or sub-account inside one
 * transaction. The header is matched to the level's columns first; then readRow fills a fresh
 * record and ChartOfAccounts::save applies the checks the dialogs use. Refusals are gathered over
 * the whole file, and a single one, or a read error, undoes every row.
 */
#include "accounts/ChartImport.h"

#include "common/AccountType.h"
#include "common/Echo.h"
#include "common/ImportFields.h"
#include "database/audit/AuditLog.h"

#include <QBuffer>

namespace kor {

using namespace Qt::StringLiterals;

namespace {

// With `required` set, gives the columns the header must have; otherwise all columns it may have.
QStringList columnsOf(ChartLevel level, bool required)
{
    if (level.isMain())
        return required ? QStringList{u"GLAccount"_s, u"AccountName"_s, u"AccountType"_s}
                        : QStringList{u"GLAccount"_s,        u"AccountName"_s, u"AccountType"_s,
                                      u"RetainedEarnings"_s, u"Suspended"_s,   u"Notes"_s};
    return required ? QStringList{u"SubAccount"_s, u"SubAccountName"_s}
                    : QStringList{u"SubAccount"_s, u"SubAccountName"_s, u"Suspended"_s};
}

// Reads one row into `rec`; the refusal's message, or empty. A cut name
// sets *warning.
QString readRow(const ImportColumns &columns, const CsvRow &row, ChartLevel level, Record &rec,
                QString *warning)
{
    if (QString no = columns.checkWidth(row); !no.isEmpty()) return no;
    const TableLayout &t = Database::layout(level.table());
    const QString codeColumn = level.isMain() ? QStringLiteral("GLAccount") : QStringLiteral("SubAccount");
    const QString nameColumn =
        level.isMain() ? QStringLiteral("AccountName") : QStringLiteral("SubAccountName");
    const QString code = columns.cell(row, codeColumn);
    if (QString no = checkImportCode(code, codeColumn, t.field(level.codeField())->size); !no.isEmpty())
        return no;
    // Not const, because a name too long for its field is shortened here and stored that way.
    QString name = columns.cell(row, nameColumn);
    if (QString no = fitImportName(name, nameColumn, t.field(level.nameField())->size, warning);
        !no.isEmpty())
        return no;
    rec.setValue(level.codeField(), code);
    rec.setValue(level.nameField(), name);
    const QString suspendedText = columns.cell(row, QStringLiteral("Suspended"));
    const std::optional<bool> suspended = readImportFlag(suspendedText);
    if (!suspended) return importFlagError(QStringLiteral("Suspended"), suspendedText);
    rec.setValue(u"Suspended", *suspended);
    // Sub-accounts have no type, RetainedEarnings or Notes, so their row is complete here.
    if (!level.isMain()) return {};

    const QString typeText = columns.cell(row, QStringLiteral("AccountType"));
    bool numeric = false;
    const int code5 = typeText.toInt(&numeric);
    // A number from 1 to 5 is taken as the code, other text is tried as a caption, so "1" and
    // "Asset" give the same type. "7" and "abc" are refused here. An empty cell or "0" leaves the
    // type unset, and save then refuses the row because the type must have a value.
    if (!typeText.isEmpty()) {
        const std::optional<int> byCaption = accountTypeCode(typeText);
        if (numeric && isValidAccountType(code5))
            rec.setValue(u"AccountType", code5);
        else if (byCaption)
            rec.setValue(u"AccountType", *byCaption);
        else if (!numeric || code5 != 0)
            return QStringLiteral(
                       "'%1' is not an account type (1-5 or Asset, Liability, Revenue, Expense, Equity)")
                .arg(echo(typeText));
    }
    // Whether the flag suits the account type is not tested here; validate refuses it for any type
    // but Equity when the row is saved.
    const QString retainedText = columns.cell(row, QStringLiteral("RetainedEarnings"));
    const std::optional<bool> retained = readImportFlag(retainedText);
    if (!retained) return importFlagError(QStringLiteral("RetainedEarnings"), retainedText);
    rec.setValue(u"RetainedEarnings", *retained);
    const QString notes = columns.rawCell(row, QStringLiteral("Notes"));
    if (!notes.isEmpty()) rec.setValue(u"Notes", notes);
    return {};
}

} // namespace

ChartImportResult importChart(Database &db, ChartLevel level, QIODevice &csv)
{
    ChartImportResult result;
    CsvStream rows(csv);
    CsvRow row;
    // next() returns false both at the end of the file and on a read error; error() tells the two
    // apart.
    if (!rows.next(row)) {
        result.fileError =
            rows.error().isEmpty() ? QStringLiteral("the file has no header row") : rows.error();
        return result;
    }
    ImportColumns columns;
    result.fileError = columns.read(row, columnsOf(level, false), columnsOf(level, true));
    if (!result.fileError.isEmpty()) return result;

    ChartOfAccounts chart(db);
    // Declared before the transaction and so destroyed after it: the audit scope still covers the
    // commit or rollback.
    AuditScope audit(db, QStringLiteral("Chart import"), QStringLiteral("GLAccnt"));
    Database::Transaction tx(db);
    while (rows.next(row)) {
        Record rec = chart.newRecord(level);
        QString warning;
        QString refusal = readRow(columns, row, level, rec, &warning);
        if (refusal.isEmpty()) {
            // No original record means an insert. Errors other than a duplicate key leave as
            // exceptions, and the transaction is then never committed.
            auto saved = chart.save(level, std::nullopt, rec);
            if (auto *no = std::get_if<ChartRefusal>(&saved)) refusal = no->message;
        }
        if (!refusal.isEmpty()) {
            result.refused.push_back({row.line, oneLine(refusal)});
            // Goes on after a refusal, so the user gets the refused rows in one pass.
            continue;
        }
        if (!warning.isEmpty()) result.warnings.push_back({row.line, warning});
        ++result.stored;
    }
    // The loop also ends when reading breaks off, and the rows before that point must not be kept
    // as if they were the whole file.
    if (!rows.error().isEmpty()) result.fileError = rows.error();
    if (!result.refused.empty() || !result.fileError.isEmpty()) {
        // Rows counted so far are about to be undone: with 10 rows and one refused, the count goes
        // from 9 back to 0.
        result.stored = 0;
        result.warnings.clear();
        return result; // the transaction rolls back: nothing of the file is kept
    }
    tx.commit();
    return result;
}

ChartImportResult importChart(Database &db, ChartLevel level, const QString &csvText)
{
    QByteArray bytes = csvText.toUtf8();
    // The buffer reads from `bytes` without owning it, so `bytes` has to outlive the import.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return importChart(db, level, buffer);
}

} // namespace kor
