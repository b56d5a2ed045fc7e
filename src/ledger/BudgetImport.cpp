/*
 * Imports budget records from CSV by filling in a BudgetAccountModel for each row, so the dialog's
 * own checks apply to the file. RowPrompts stands in for the user and keeps the message that would
 * have been shown. Rows are stored in savepoints inside one outer transaction, and that is
 * committed only when no row was refused and the file was readable to its end. Refused rows are
 * collected with their line numbers and reading goes on, so one run reports them together; a
 * failure of the store itself is thrown to the caller.
 */
#include "ledger/BudgetImport.h"

#include "common/CsvReader.h"
#include "common/Echo.h"
#include "common/ImportFields.h"
#include "common/Money.h"
#include "database/audit/AuditLog.h"
#include "ledger/BudgetAccountModel.h"

#include <QBuffer>
#include <QHash>

#include <optional>

namespace kor {

using namespace Qt::StringLiterals;

namespace {

// The dialog's boxes for one row: errors are kept as the row's refusal; a
// direction warning is answered OK only when warnings are accepted, and
// kept as the refusal otherwise.
class RowPrompts final : public Prompts
{
public:
    explicit RowPrompts(bool acceptWarnings) : m_acceptWarnings(acceptWarnings) {}
    QString refusal;

    void message(Icon, const QString &, const QString &text) override
    {
        // Only the first text is kept, so a later message cannot replace the first reason for the
        // refusal.
        if (refusal.isEmpty()) refusal = text;
    }
    Answer question(Icon, const QString &, const QString &text, Buttons) override
    {
        if (m_acceptWarnings) return Answer::Ok;
        if (refusal.isEmpty()) refusal = text;
        return Answer::Cancel;
    }

private:
    bool m_acceptWarnings;
};

QStringList knownColumns()
{
    QStringList known{u"GLAccount"_s, u"Sub1"_s, u"Sub2"_s, u"Sub3"_s, u"Year"_s, u"OpeningBal"_s};
    for (int p = 1; p <= 12; ++p)
        known << QStringLiteral("Amount%1").arg(p);
    return known;
}

// The years the dialog's two-digit year box can produce.
constexpr int FirstBudgetYear = 1950;
constexpr int LastBudgetYear = 2049;

} // namespace

BudgetImportResult importBudget(Database &db, QIODevice &csv, bool acceptWarnings)
{
    BudgetImportResult result;
    CsvStream stream(csv);
    ImportColumns columns;
    {
        CsvRow header;
        // next() returns false both for an empty file and for a read error; the error text tells
        // them apart.
        if (!stream.next(header)) {
            result.fileError =
                stream.error().isEmpty() ? QStringLiteral("the file has no header row") : stream.error();
            return result;
        }
        QStringList required = knownColumns();
        // The sub-account columns may be left out of the file; the account, year, opening balance
        // and twelve amounts need a column.
        required.removeIf([](const QString &name) { return name.startsWith(QLatin1String("Sub")); });
        result.fileError = columns.read(header, knownColumns(), required);
        if (!result.fileError.isEmpty()) return result;
    }

    // The rows go into one transaction as they are read; any refusal, or a
    // file that turns out unreadable further on, leaves it uncommitted.
    AuditScope audit(db, QStringLiteral("Budget import"), QStringLiteral("GLBudget"));
    Database::Transaction all(db);
    for (CsvRow row; stream.next(row);) {
        const auto field = [&](const QString &name) { return columns.cell(row, name); };
        const auto refuse = [&](const QString &message) {
            result.refused.push_back({row.line, oneLine(message)});
        };
        if (const QString wide = columns.checkWidth(row); !wide.isEmpty()) {
            refuse(wide);
            continue;
        }
        // Each row in its own savepoint: a refused store leaves the others intact.
        Database::Transaction one(db);
        // Made anew for each row so that no refusal carries over, and declared before the dialog,
        // which keeps a reference to it.
        RowPrompts prompts(acceptWarnings);
        BudgetAccountModel dialog(db, prompts, std::nullopt);
        // An empty account cell passes here, since a new record has no account either; dialog.ok()
        // then refuses it for having no account.
        if (!dialog.leaveAccountNumber(field(QStringLiteral("GLAccount")))) {
            refuse(prompts.refusal);
            continue;
        }
        bool ok = true;
        // Stops at the first unknown code, and the later steps also test ok, so a row is reported
        // once.
        for (int level = 1; level <= 3 && ok; ++level) {
            const QString code = field(QStringLiteral("Sub%1").arg(level));
            if (code.isEmpty()) continue;
            const auto sub =
                db.locate(QStringLiteral("GLAcSub%1").arg(level), {QStringLiteral("SubAccount")}, {code});
            if (!sub) {
                refuse(QStringLiteral("Subaccount %1 '%2' not found").arg(level).arg(echo(code)));
                ok = false;
            } else {
                dialog.setSubAccount(level, sub->integer(u"SubAccountID"));
            }
        }
        const QString yearText = field(QStringLiteral("Year"));
        bool yearOk = false;
        const int year = yearText.toInt(&yearOk);
        // The length is tested as well as the number: "24" is refused here, while "0024" has four
        // characters and falls to the range check below. An empty year is left for dialog.ok() to
        // refuse.
        if (ok && !yearText.isEmpty() && (!yearOk || yearText.size() != 4)) {
            refuse(QStringLiteral("Year '%1' is not a four-digit year").arg(echo(yearText)));
            ok = false;
        } else if (ok && yearOk && (year < FirstBudgetYear || year > LastBudgetYear)) {
            refuse(QStringLiteral("Year %1 is outside %2 to %3, the years a budget can have")
                       .arg(yearText)
                       .arg(FirstBudgetYear)
                       .arg(LastBudgetYear));
            ok = false;
        }
        if (ok && yearOk) dialog.setYear(year);
        for (int i = 0; i < 13 && ok; ++i) {
            const QString name = budgetAmountField(i);
            const QString text = field(name);
            if (text.isEmpty()) {
                // An empty cell means no amount, not zero.
                dialog.setAmount(i, std::nullopt);
                continue;
            }
            const auto parsed = readImportAmount(text, name);
            if (!parsed) {
                refuse(QStringLiteral("%1: %2").arg(name, parsed.error()));
                ok = false;
            } else {
                dialog.setAmount(i, *parsed);
            }
        }
        if (!ok) continue;
        if (!dialog.ok()) {
            // A disk or engine failure is no fault of the row: the import
            // ends, and nothing of it is kept.
            if (dialog.storeFailure()) throw *dialog.storeFailure();
            refuse(prompts.refusal);
            continue;
        }
        // Only closes the row's savepoint; the record lasts only if the outer transaction is
        // committed too.
        one.commit();
        ++result.records;
    }
    // The loop ends the same way at the end of the file and on a read error, so the error has to
    // be asked for before committing.
    result.fileError = stream.error();
    if (result.refused.empty() && result.fileError.isEmpty()) all.commit();
    // After refusals the count stays: with three good rows and one refused, records is 3 although
    // nothing was kept. An unreadable file reports 0.
    if (!result.fileError.isEmpty()) result.records = 0;
    return result;
}

BudgetImportResult importBudget(Database &db, const QString &csvText, bool acceptWarnings)
{
    QByteArray bytes = csvText.toUtf8();
    // The buffer reads from bytes without copying it, so bytes has to live until the import
    // returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return importBudget(db, buffer, acceptWarnings);
}

} // namespace kor
