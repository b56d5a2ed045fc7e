// The Audit Trail window's model: newest first, paged as the grid scrolls,
// the typed filters (a bad one told and the list kept), the before/after of
// an entry, and the report over the same entries.
#include "CompanyFixture.h"
#include "ScriptedPrompts.h"

#include "audit/AuditTrailModel.h"
#include "audit/AuditTrailReport.h"
#include "reports/engine/TextRenderer.h"

#include <QBuffer>

namespace kor::test {
namespace {

// Writes accounts through the fixture's database and reads the audit entries those writes leave,
// once through the grid's model and once through the printed and CSV report. The tests store
// nothing but their accounts and one update, so the expected entry counts follow from those writes
// alone. ScriptedPrompts stands in for the message boxes and keeps what was shown, which lets a
// refused filter be told from one that finds no rows.
class AuditTrailList : public CompanyFixture
{
protected:
    void addAccounts(int count)
    {
        // Inserted in rising id order, so account N is also the Nth entry of the trail.
        for (int id = 1; id <= count; ++id)
            db->insert(make(u"GLAccnt", {{"GLAccountID", id},
                                         {"GLAccount", QStringLiteral("A%1").arg(id)},
                                         {"AccountName", QStringLiteral("Account %1").arg(id)},
                                         {"AccountType", 1}}));
    }
    ScriptedPrompts prompts;
};

TEST_P(AuditTrailList, PagesNewestFirstAndFiltersAsTyped)
{
    addAccounts(450);
    const Record first = *db->findByKey(u"GLAccnt", {1});
    Record renamed = first;
    renamed.setValue(u"AccountName", QStringLiteral("Cash"));
    // The update takes the old and the new record; they differ in AccountName alone, hence the
    // single change expected below.
    db->update(first, renamed);

    AuditTrailModel model(*db, prompts);
    EXPECT_EQ(model.rowCount(), 200); // a page, more on scrolling
    EXPECT_EQ(model.entry(0)->operation, "Account changed");
    while (model.canFetchMore({}))
        model.fetchMore({});
    // 450 inserts and one update make 451; a row lost or read twice between pages would show here.
    EXPECT_EQ(model.rowCount(), 451);
    EXPECT_EQ(model.entry(450)->seq, 1);

    const std::vector<AuditChange> changes = AuditTrailModel::changes(*model.entry(0));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].field, "AccountName");
    EXPECT_EQ(changes[0].before, "Account 1");
    EXPECT_EQ(changes[0].after, "Cash");

    struct Case
    {
        QString since, user, table, jv, period;
        int rows; // -1: refused with a message, the list kept
    };
    // "glaccnt" and the upper-cased user still find entries, so both filters ignore case. The 200
    // is one page of the matches, not their total.
    const std::vector<Case> cases = {
        {"2000-01-01", "", "glaccnt", "", "", 200},
        {"", "nobody", "", "", "", 0},
        {"", AuditLog::systemUser().toUpper(), "", "", "", 200},
        {"", "", "JV", "", "", 0},
        {"", "", "", "7", "3/2004", 0}, // no such JV
        {"yesterday", "", "", "", "", -1},
        {"", "", "", "7", "13/2004", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringList({c.since, c.user, c.table, c.jv, c.period}).join(u' ').toStdString());
        // Starting each case from the unfiltered first page gives a refused filter a known list of
        // 200 to keep.
        model.applyFilter({}, {}, {}, {}, {});
        prompts.shown.clear();
        const bool applied = model.applyFilter(c.since, c.user, c.table, c.jv, c.period);
        EXPECT_EQ(applied, c.rows >= 0);
        EXPECT_EQ(model.rowCount(), c.rows >= 0 ? c.rows : 200);
        EXPECT_EQ(prompts.shown.size(), c.rows >= 0 ? 0u : 1u);
    }
    // The model holds just 200 rows by now, so the 451 is counted over the stored trail.
    EXPECT_EQ(model.verify(), "The audit trail is whole: 451 entries.");
}

TEST_P(AuditTrailList, TheReportPrintsTheEntriesUnderTheFilter)
{
    addAccounts(2);
    AuditFilter filter;
    filter.table = QStringLiteral("GLAccnt");
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(writeText(out, *auditTrailReport(*db, filter, {})));
    const QString text = QString::fromUtf8(out.data());
    EXPECT_TRUE(text.contains(QLatin1String("Audit Trail")));
    EXPECT_TRUE(text.contains(QLatin1String("GLAccountID=2"))) << text.toStdString();
    // A missing text has index -1, which makes the check above for account 2 necessary.
    EXPECT_LT(text.indexOf(QLatin1String("GLAccountID=2")), text.indexOf(QLatin1String("GLAccountID=1")));
    CsvRows csv = auditTrailCsv(*db, filter);
    QStringList fields;
    ASSERT_TRUE(csv.next(fields));
    // The first CSV row is already an entry, not a header.
    EXPECT_EQ(fields.value(4), "Account added");
}

KOR_ON_BOTH_BACKENDS(AuditTrailList);

} // namespace
} // namespace kor::test
