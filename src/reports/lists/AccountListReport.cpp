/*
 * Lists the accounts of GLAccnt as a paged report or as CSV rows. Both ways build their selection
 * with accountsSelection(), so the same view gives the same filter and order, and both pull one
 * record per call from a RecordStream. The stream sits behind a shared pointer, so copies of a
 * source continue one common read.
 */
#include "reports/lists/AccountListReport.h"

#include "common/AccountType.h"
#include "reports/engine/BandLayout.h"
#include "reports/engine/RecordStream.h"
#include "reports/engine/ReportPage.h"

namespace kor {

namespace {

struct AccountListRow
{
    QString number, name, type, notes;
};

ReportDefinition<AccountListRow> definition(const ReportSettings &settings)
{
    ReportDefinition<AccountListRow> def;
    applySettings(def, settings, Orientation::Portrait);
    const double width = def.contentWidth();
    def.title = Band<AccountListRow>(32).label({0, 0, width, 26}, ReportFont::boldFont(16),
                                               QStringLiteral("GL Accounts"));
    // The captions and the detail fields take their edges from this one list, so a column moved
    // here moves in both. Notes come last and get the width left over from 426 on.
    const std::vector<ReportColumn> columns = {{QStringLiteral("Account no."), 0, 72},
                                               {QStringLiteral("Name"), 78, 264},
                                               {QStringLiteral("Type"), 348, 72},
                                               {QStringLiteral("Notes"), 426, width - 426}};
    def.columnHeader = columnHeaderBetweenRules<AccountListRow>(columns, width, RuleWeight::Heavy);

    const ReportFont font = ReportFont::regular(8);
    Band<AccountListRow> detail(14);
    detail.field({columns[0].left, 1, columns[0].width, 13}, font, &AccountListRow::number)
        .field({columns[1].left, 1, columns[1].width, 13}, font, &AccountListRow::name)
        .field({columns[2].left, 1, columns[2].width, 13}, font, &AccountListRow::type)
        .field({columns[3].left, 1, columns[3].width, 13}, font, &AccountListRow::notes, Qt::AlignLeft,
               /*wordWrap*/ true);
    def.details.push_back(detail);
    def.pageFooter = standardPageFooter<AccountListRow>(width);
    return def;
}

// An empty index falls back to the report's default order. The filter and its parameters come from
// the same view and must be passed on together, since the parameters belong to that filter's text.
Selection accountsSelection(const ListOrderFilter &view)
{
    return Selection{.table = QStringLiteral("GLAccnt"),
                     .index =
                         view.index.isEmpty() ? QString::fromLatin1(AccountListDefaultIndex) : view.index,
                     .filter = view.filter,
                     .filterParams = view.filterParams};
}

} // namespace

std::unique_ptr<PageProducer> accountListReport(Database &db, const ListOrderFilter &view,
                                                const ReportSettings &settings)
{
    auto records = std::make_shared<RecordStream>(db, accountsSelection(view));
    auto source = [records](AccountListRow &row) {
        // A fresh record for each call, and each of the four fields is set below, so nothing
        // carries over from the account before.
        Record r;
        if (!records->next(r)) return false;
        row.number = r.text(u"GLAccount");
        row.name = r.text(u"AccountName");
        // An account without a type is captioned as type 0; the CSV does the same.
        row.type = accountTypeCaption(r.integer(u"AccountType").value_or(0));
        row.notes = r.text(u"Notes");
        return true;
    };
    return std::make_unique<BandLayout<AccountListRow>>(definition(settings), std::move(source));
}

CsvRows accountListCsv(Database &db, const ListOrderFilter &view)
{
    auto records = std::make_shared<RecordStream>(db, accountsSelection(view));
    return {{QStringLiteral("Account no."), QStringLiteral("Name"), QStringLiteral("Type"),
             QStringLiteral("Notes")},
            [records](QStringList &fields) {
                Record r;
                if (!records->next(r)) return false;
                // The fields follow the header by position, so a column added to one must be added
                // at the same place in the other.
                fields << r.text(u"GLAccount") << r.text(u"AccountName")
                       << accountTypeCaption(r.integer(u"AccountType").value_or(0)) << r.text(u"Notes");
                return true;
            }};
}

} // namespace kor
