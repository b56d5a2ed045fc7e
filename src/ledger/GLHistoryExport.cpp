/*
 * Exports history lines as delimited text without holding them all: writeExportFile() asks for one
 * line at a time, and the source given to it selects further records only when its page is used
 * up. The header and line functions each build fifteen fields, and their order has to stay the
 * same in both.
 */
#include "ledger/GLHistoryExport.h"

#include "common/ExportText.h"
#include "common/Money.h"
#include "common/SourceType.h"
#include "database/StoredMoney.h"
#include "ledger/AccountTexts.h"
#include "ledger/ExportFile.h"
#include "ledger/GLHistoryFilter.h"

namespace kor {

QString glHistoryExportHeader(QChar separator)
{
    return QStringList{
        QStringLiteral("GLAccount"), QStringLiteral("Sub1"),        QStringLiteral("Sub2"),
        QStringLiteral("Sub3"),      QStringLiteral("AccountName"), QStringLiteral("Sub1Name"),
        QStringLiteral("Sub2Name"),  QStringLiteral("Sub3Name"),    QStringLiteral("GLYear"),
        QStringLiteral("Period"),    QStringLiteral("Source"),      QStringLiteral("JV no."),
        QStringLiteral("Date"),      QStringLiteral("Amount"),      QStringLiteral("Description")}
        .join(separator);
}

QString glHistoryExportLine(const Record &line, AccountTexts &texts, QChar separator, const QLocale &locale)
{
    // A line without an account is looked up as account 0.
    const int account = line.integer(u"GLAccountID").value_or(0);
    const std::optional<int> subs[3] = {line.integer(u"SubAccount1ID"), line.integer(u"SubAccount2ID"),
                                        line.integer(u"SubAccount3ID")};
    // An absent number gives an empty field, not 0, so the columns after it keep their place.
    auto whole = [&](QStringView field) {
        const std::optional<int> v = line.integer(field);
        return v ? QString::number(*v) : QString();
    };
    QStringList fields{QuoteExportText(texts.accountNo(account))};
    for (int level = 1; level <= 3; ++level)
        fields << QuoteExportText(texts.subAccountNo(level, subs[level - 1]));
    fields << QuoteExportText(texts.accountName(account));
    for (int level = 1; level <= 3; ++level)
        fields << QuoteExportText(texts.subAccountName(level, subs[level - 1]));
    const std::optional<Money> amount = readAmount(line, u"Amount");
    const QDate date = line.date(u"TransDate");
    fields << whole(u"GLYear") << whole(u"GLPeriod")
           << QuoteExportText(SourceType(line.text(u"Source"), line.text(u"TransType"))) << whole(u"JVNumber")
           << (date.isValid() ? locale.toString(date, QLocale::ShortFormat) : QString())
           << (amount ? amount->toPlainString() : QString())
           << QuoteExportText(line.text(u"TransDescription"));
    return fields.join(separator);
}

void writeGLHistoryExport(Database &db, const GLHistoryFilter &filter, AccountTexts &texts,
                          const QString &path)
{
    const QChar separator = exportSeparator(path);
    Selection s = filter.selection();
    s.limit = 2000;
    std::vector<Record> page;
    size_t next = 0;
    bool header = true, exhausted = false;
    writeExportFile(path, [&](QString &out) {
        // The header goes out before the first select, so an export without matching records still
        // contains it.
        if (header) {
            header = false;
            out = glHistoryExportHeader(separator);
            return true;
        }
        if (next >= page.size()) {
            if (exhausted) return false;
            // The last record must be taken before page is replaced, as the next select continues
            // after it. On the first pass page is empty and the filter's own selection stands.
            if (!page.empty()) s.after = page.back();
            page = db.select(s);
            next = 0;
            // With 4000 records both pages are full, so a third select comes back empty and ends
            // the export; with 2500 the second page of 500 already settles it.
            exhausted = int(page.size()) < s.limit;
            if (page.empty()) return false;
        }
        out = glHistoryExportLine(page[next++], texts, separator);
        return true;
    });
}

} // namespace kor
