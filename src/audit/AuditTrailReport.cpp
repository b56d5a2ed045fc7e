/*
 * Produces the filtered trail in two forms, as laid-out pages and as CSV rows. Both open an
 * AuditEntryStream and pull one entry from it for each row asked for, so the trail is not held in
 * memory as a whole. The page form copies entries into AuditRow texts that a band definition
 * places in columns. The CSV form returns its heading with a function that fills the fields of the
 * next line. The database has to stay open until the last row has been drawn.
 */
#include "audit/AuditTrailReport.h"

#include "reports/engine/BandLayout.h"
#include "reports/engine/ReportPage.h"

namespace kor {

namespace {

// One printed line, already as text. The entry's program is left out here but is part of the CSV.
struct AuditRow
{
    QString entry, at, user, operation, table, key, changes;
};

ReportDefinition<AuditRow> definition(const ReportSettings &settings)
{
    ReportDefinition<AuditRow> def;
    applySettings(def, settings, Orientation::Landscape);
    const double width = def.contentWidth();
    def.title =
        Band<AuditRow>(32).label({0, 0, width, 26}, ReportFont::boldFont(16), QStringLiteral("Audit Trail"));
    // Left edge and width of each column, with a gap of 6 between neighbours: Key starts at 366
    // and is 96 wide, so it ends at 462 and Changes starts at 468. Changes takes whatever width is
    // left on the landscape page.
    const std::vector<ReportColumn> columns = {{QStringLiteral("Entry"), 0, 36, Qt::AlignRight},
                                               {QStringLiteral("Time (UTC)"), 42, 96},
                                               {QStringLiteral("User"), 144, 60},
                                               {QStringLiteral("Operation"), 210, 96},
                                               {QStringLiteral("Table"), 312, 48},
                                               {QStringLiteral("Key"), 366, 96},
                                               {QStringLiteral("Changes"), 468, width - 468}};
    def.columnHeader = columnHeaderBetweenRules<AuditRow>(columns, width, RuleWeight::Heavy);
    const ReportFont font = ReportFont::regular(8);
    // Runs parallel to the columns above; the loop pairs them by position, so a column added or
    // moved there needs the same change here.
    const std::vector<QString AuditRow::*> fields = {&AuditRow::entry,     &AuditRow::at,    &AuditRow::user,
                                                     &AuditRow::operation, &AuditRow::table, &AuditRow::key,
                                                     &AuditRow::changes};
    Band<AuditRow> detail(14);
    // Only Key and Changes, at positions 5 and 6, wrap their text, as their length varies most
    // with the record.
    for (size_t i = 0; i < columns.size(); ++i)
        detail.field({columns[i].left, 1, columns[i].width, 13}, font, fields[i], columns[i].align,
                     /*wordWrap*/ i >= 5);
    def.details.push_back(detail);
    def.pageFooter = standardPageFooter<AuditRow>(width);
    return def;
}

// The order has to match the eight CSV headings in auditTrailCsv.
QStringList fieldsOf(const AuditEntry &e)
{
    return {QString::number(e.seq), e.at, e.user, e.program, e.operation, e.table, e.key, e.details};
}

} // namespace

std::unique_ptr<PageProducer> auditTrailReport(Database &db, const AuditFilter &filter,
                                               const ReportSettings &settings)
{
    // Shared ownership keeps the stream alive after this function returns, and every copy of the
    // source function reads on from the same position.
    auto entries = std::make_shared<AuditEntryStream>(db, filter);
    auto source = [entries](AuditRow &row) {
        AuditEntry e;
        if (!entries->next(e)) return false;
        // Positional, so it depends on the member order of AuditRow. The Changes column gets the
        // entry's details as stored, not the field list the window shows.
        row = {QString::number(e.seq), e.at, e.user, e.operation, e.table, e.key, e.details};
        return true;
    };
    return std::make_unique<BandLayout<AuditRow>>(definition(settings), std::move(source));
}

CsvRows auditTrailCsv(Database &db, const AuditFilter &filter)
{
    auto entries = std::make_shared<AuditEntryStream>(db, filter);
    return {{QStringLiteral("Entry"), QStringLiteral("Time (UTC)"), QStringLiteral("User"),
             QStringLiteral("Program"), QStringLiteral("Operation"), QStringLiteral("Table"),
             QStringLiteral("Key"), QStringLiteral("Changes")},
            [entries](QStringList &fields) {
                AuditEntry e;
                if (!entries->next(e)) return false;
                fields = fieldsOf(e);
                return true;
            }};
}

} // namespace kor
