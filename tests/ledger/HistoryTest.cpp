// GL History: the filter's selections (range, period, source, type), the
// filter dialog's rules, the JV of a line with the reversal rule, and the
// export.
#include "LedgerFixture.h"
#include "ScriptedPrompts.h"

#include "ledger/GLHistoryFilterModel.h"
#include "ledger/GLHistoryModel.h"

#include <QFile>

namespace kor::test {
namespace {

// Tests the GL History list and its filter dialog as models, without widgets, on six lines with
// GLHistID 1 to 6 from the fixture. A GLHistoryFilter links the two: the dialog model's ok()
// returns one, and the list model takes one through setFilter. Fields left unset do not restrict
// the list, and those that are set must all match. Tests that need other lines add them with hist
// before the model reads. Refusals are read from ScriptedPrompts, so the number of prompts matters
// as much as their text.
class History : public LedgerFixture
{
protected:
    // The GLHistIDs the list shows, in its order, read a page at a time.
    std::vector<int> idsOf(const GLHistoryFilter &filter)
    {
        ScriptedPrompts prompts;
        GLHistoryModel model(*db, prompts);
        model.setFilter(filter);
        // rowCount covers only the rows fetched so far, so all pages have to be loaded before the
        // ids are collected.
        while (model.canFetchMore())
            model.fetchMore();
        std::vector<int> ids;
        // A line without an id yields 0, which no expected list contains, so the comparison fails
        // instead of the read.
        for (int row = 0; row < model.rowCount(); ++row)
            ids.push_back(model.line(row)->integer(u"GLHistID").value_or(0));
        return ids;
    }
};

TEST_P(History, FiltersSelectNewestFirst)
{
    struct Case
    {
        const char *what;
        GLHistoryFilter filter;
        std::vector<int> ids;
    };
    // Builds a filter from the defaults and lets the lambda set just the fields that a case is
    // about.
    auto f = [](auto &&set) {
        GLHistoryFilter filter;
        set(filter);
        return filter;
    };
    const Case cases[] = {
        {"everything", {}, {6, 5, 4, 3, 2, 1}},
        {"year 2004, all periods", f([](auto &x) { x.year = 2004; }), {3, 2, 1}},
        {"period 3 of every year", f([](auto &x) { x.period = 3; }), {6, 5, 2, 1}},
        {"year and period", f([](auto &x) { x.year = 2005, x.period = 3; }), {6, 5}},
        {"expense accounts", f([](auto &x) { x.accountType = 4; }), {4, 3}},
        {"GL JVs include reversals", f([](auto &x) { x.source = HistorySource::GLJVs; }), {4, 3, 2, 1}},
        {"AP invoices only", f([](auto &x) { x.source = HistorySource::APInvoices; }), {5}},
        {"one account, every sub-account", GLHistoryFilter::forAccount(2, "4000", std::nullopt), {5, 2}},
        {"one account and year", GLHistoryFilter::forAccount(3, "5100", 2004), {3}},
        {"account, all years, period 1", f([](auto &x) { x.accountId = 3, x.period = 1; }), {4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(idsOf(c.filter), c.ids);
    }
}

TEST_P(History, TypeTestKeepsLinesOfAccountsNotInTheChart)
{
    hist(7, 99, 2005, 2, "GL", "JV", 1003, QDate(2005, 2, 1), 1, "Orphan", {});
    GLHistoryFilter revenue;
    revenue.accountType = 3;
    EXPECT_EQ(idsOf(revenue), (std::vector<int>{5, 7, 2}));
}

TEST_P(History, PagesReachEveryRecordOnce)
{
    // Thirty lines more than one page force at least a second fetch. Periods repeat every 12
    // lines, so many lines share a period and the paging has to tell them apart.
    for (int i = 0; i < GLHistoryModel::PageSize + 30; ++i)
        hist(100 + i, 1, 2006, 1 + i % 12, "GL", "JV", 2000 + i, QDate(2006, 1 + i % 12, 1 + i % 28), 1,
             "Bulk", {});
    GLHistoryFilter cash;
    cash.accountId = 1;
    cash.year = 2006;
    const std::vector<int> ids = idsOf(cash);
    EXPECT_EQ(ids.size(), size_t(GLHistoryModel::PageSize + 30));
    // The count alone could hide a line that was skipped while another came twice; as a set the
    // ids must still be as many.
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size());
}

TEST_P(History, JVOfALineByIdOrByPeriodWithTheReversalRule)
{
    ScriptedPrompts prompts;
    GLHistoryModel model(*db, prompts);
    model.ShowAllHistory();
    // Finds the row of a history id among the rows loaded, or -1, so the checks do not depend on
    // the sort order.
    auto rowOf = [&](int id) {
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.line(row)->integer(u"GLHistID") == id) return row;
        return -1;
    };
    EXPECT_EQ(model.jvToOpen(rowOf(1)), 21);                 // by JVID
    EXPECT_EQ(model.jvToOpen(rowOf(3)), 22);                 // by 12/2004 and number
    EXPECT_EQ(model.jvToOpen(rowOf(4)), 22);                 // a JVR of 1/2005 belongs to 12/2004
    EXPECT_EQ(model.jvToOpen(rowOf(5), true), std::nullopt); // Source: nothing for AP
    EXPECT_TRUE(prompts.shown.empty());
    // Without the Source flag the same AP line has its number 7 looked up as a JV of its period,
    // and the failure is told to the user. With the flag the answer was empty too, but silent.
    EXPECT_EQ(model.jvToOpen(rowOf(5)), std::nullopt); // no JV 7 in 3/2005
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, Icon::Information);
    EXPECT_EQ(prompts.shown[0].text,
              QStringLiteral("JV '7' not found...\rIt may have been deleted or purged."));
}

TEST_P(History, FilterDialogRules)
{
    ScriptedPrompts prompts;
    GLHistoryFilterModel dialog(*db, prompts, 2005);
    // Part of a number finds no account; only the complete 5100 does.
    EXPECT_FALSE(dialog.accountNoTyped(QStringLiteral("51")));
    EXPECT_EQ(dialog.accountNoTyped(QStringLiteral("5100"))->name, QStringLiteral("Rent"));
    dialog.chooseType(4); // a type clears the account
    EXPECT_EQ(dialog.accountId(), std::nullopt);
    EXPECT_TRUE(dialog.accountNo().isEmpty());
    // Typing alone is not the end of the entry. Leaving the box makes the account count and clears
    // the type chosen before.
    dialog.accountNoTyped(QStringLiteral("5100"));
    EXPECT_TRUE(dialog.leaveAccountNo()); // an account clears the type
    EXPECT_EQ(dialog.type(), std::nullopt);
    EXPECT_EQ(dialog.accountId(), 3);

    dialog.setAllPeriods(false);
    EXPECT_EQ(dialog.period().text(), QStringLiteral("1"));
    // The first step down lands on 2005, the year given to the constructor, and not on 2004.
    dialog.yearArrow(-1);
    EXPECT_EQ(dialog.year().text(), QStringLiteral("2005"));
    const std::optional<GLHistoryFilter> f = dialog.ok();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->accountId, 3);
    EXPECT_EQ(f->year, 2005);
    EXPECT_EQ(f->period, 1);
    EXPECT_TRUE(prompts.shown.empty());

    dialog.shown();
    dialog.accountNoTyped(QStringLiteral("9999"));
    EXPECT_FALSE(dialog.ok());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("Account no. '9999' not found"));
    // Cancel drops the unknown number and brings back the account that was in force when the
    // dialog was shown.
    dialog.cancel();
    EXPECT_EQ(dialog.accountNo(), QStringLiteral("5100"));
    EXPECT_EQ(dialog.accountId(), 3);

    dialog.period().typed(QStringLiteral("13"));
    EXPECT_FALSE(dialog.ok());
    EXPECT_EQ(prompts.shown.size(), 2u);
    // Reset also discards the refused period 13, so the next OK succeeds and returns a filter that
    // restricts nothing.
    dialog.reset();
    const std::optional<GLHistoryFilter> none = dialog.ok();
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->active());
}

TEST_P(History, ExportWritesTheListWithQuotedTexts)
{
    ScriptedPrompts prompts;
    GLHistoryModel model(*db, prompts);
    model.ShowAccountHistory(2, QStringLiteral("4000"));
    EXPECT_EQ(model.caption(), QStringLiteral("GL History (Filtered)"));
    const QString path = tmp.filePath(QStringLiteral("GLHistory.txt"));
    ASSERT_TRUE(model.exportFile(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each line ends in CR LF, the last one too, so the split leaves an empty piece at the end:
    // header, two lines and that piece make 4.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines[0],
              QStringLiteral("GLAccount,Sub1,Sub2,Sub3,AccountName,Sub1Name,Sub2Name,Sub3Name,GLYear,"
                             "Period,Source,JV no.,Date,Amount,Description"));
    // The export writes dates in the short format of the system's locale, so the expected text is
    // built the same way and not written out.
    const QString date = QLocale::system().toString(QDate(2004, 3, 5), QLocale::ShortFormat);
    // Texts are quoted and their inner quotes doubled, which also protects the comma in the
    // description. Numbers and empty fields stay bare. This is the older line; the AP invoice
    // comes before it.
    EXPECT_EQ(lines[2],
              QStringLiteral("\"4000\",\"A1\",,,\"Sales \"\"Retail\"\"\",\"East\",,,2004,3,\"GL JV\",1001,") +
                  date + QStringLiteral(",-150,\"Deposit \"\"cash\"\", east\""));
    EXPECT_TRUE(lines[1].contains(QLatin1String(",\"AP Inv\",7,"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[3].isEmpty());
}

KOR_ON_BOTH_BACKENDS(History);

} // namespace
} // namespace kor::test
