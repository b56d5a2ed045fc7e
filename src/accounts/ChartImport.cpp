#include "accounts/ChartImport.h"

#include "common/AccountType.h"
#include "common/CsvReader.h"

#include <QHash>

namespace kor {

namespace {

std::optional<bool> parseFlag(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t.isEmpty() || t == QLatin1String("0") || t == QLatin1String("false") || t == QLatin1String("no"))
        return false;
    if (t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes")) return true;
    return std::nullopt;
}

QStringList columnsOf(ChartLevel level, bool required)
{
    if (level.isMain())
        return required ? QStringList{"GLAccount", "AccountName", "AccountType"}
                        : QStringList{"GLAccount",        "AccountName", "AccountType",
                                      "RetainedEarnings", "Suspended",   "Notes"};
    return required ? QStringList{"SubAccount", "SubAccountName"}
                    : QStringList{"SubAccount", "SubAccountName", "Suspended"};
}

} // namespace

ChartImportResult ImportChart(Database &db, ChartLevel level, const QString &csvText)
{
    ChartImportResult result;
    QString error;
    const std::vector<CsvRow> rows = ReadCsv(csvText, &error);
    if (!error.isEmpty()) {
        result.fileError = error;
        return result;
    }
    if (rows.empty()) {
        result.fileError = QStringLiteral("the file has no header row");
        return result;
    }
    QHash<QString, int> column; // canonical name -> position
    const QStringList known = columnsOf(level, false);
    for (int i = 0; i < rows.front().fields.size(); ++i) {
        const QString name = rows.front().fields[i].trimmed();
        const auto match = std::find_if(known.begin(), known.end(), [&](const QString &k) {
            return k.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (match == known.end()) {
            result.fileError =
                QStringLiteral("line 1: unknown column '%1' (columns: %2)").arg(name, known.join(", "));
            return result;
        }
        column.insert(*match, i);
    }
    for (const QString &required : columnsOf(level, true))
        if (!column.contains(required)) {
            result.fileError = QStringLiteral("line 1: the column '%1' is missing").arg(required);
            return result;
        }

    ChartOfAccounts chart(db);
    Database::Transaction tx(db);
    for (size_t r = 1; r < rows.size(); ++r) {
        const CsvRow &row = rows[r];
        auto cell = [&](const char *name) {
            const int i = column.value(QString::fromLatin1(name), -1);
            return i >= 0 ? row.fields.value(i) : QString();
        };
        Record rec = chart.newRecord(level);
        std::optional<QString> refusal;
        rec.setValue(level.codeField(), cell(level.isMain() ? "GLAccount" : "SubAccount").trimmed());
        rec.setValue(level.nameField(), cell(level.isMain() ? "AccountName" : "SubAccountName").trimmed());
        const std::optional<bool> suspended = parseFlag(cell("Suspended"));
        if (!suspended)
            refusal = QStringLiteral("'%1' is not a valid Suspended value (1/0, true/false, yes/no)")
                          .arg(cell("Suspended"));
        else
            rec.setValue(u"Suspended", *suspended);
        if (level.isMain() && !refusal) {
            const QString typeText = cell("AccountType").trimmed();
            bool numeric = false;
            const int code = typeText.toInt(&numeric);
            if (!typeText.isEmpty()) {
                const std::optional<int> byCaption = AccountTypeCode(typeText);
                if (numeric && IsValidAccountType(code))
                    rec.setValue(u"AccountType", code);
                else if (byCaption)
                    rec.setValue(u"AccountType", *byCaption);
                else if (!numeric || code != 0)
                    refusal = QStringLiteral("'%1' is not an account type (1-5 or Asset, Liability, Revenue, "
                                             "Expense, Equity)")
                                  .arg(typeText);
            }
            const std::optional<bool> retained = parseFlag(cell("RetainedEarnings"));
            if (!retained)
                refusal =
                    QStringLiteral("'%1' is not a valid RetainedEarnings value (1/0, true/false, yes/no)")
                        .arg(cell("RetainedEarnings"));
            else
                rec.setValue(u"RetainedEarnings", *retained);
            const QString notes = cell("Notes");
            if (!notes.isEmpty()) rec.setValue(u"Notes", notes);
        }
        if (!refusal) {
            auto saved = chart.save(level, std::nullopt, rec);
            if (auto *no = std::get_if<ChartRefusal>(&saved)) refusal = no->message;
        }
        if (refusal)
            result.refused.push_back({row.line, *refusal});
        else
            ++result.stored;
    }
    if (!result.refused.empty()) {
        result.stored = 0;
        return result; // the transaction rolls back: nothing of the file is kept
    }
    tx.commit();
    return result;
}

} // namespace kor
