// GL Totals: the period columns under each data choice, the row set with
// its sub-account texts, orders and filter, the window model's positioning
// and the export file.
#include "LedgerFixture.h"
#include "ScriptedPrompts.h"

#include "common/AmountFormatter.h"
#include "ledger/ExportFile.h"
#include "ledger/ExportName.h"
#include "ledger/GLTotalsExport.h"
#include "ledger/GLTotalsFilterModel.h"
#include "ledger/GLTotalsModel.h"

#include <QDir>
#include <QFile>

namespace kor::test {
namespace {

// Tests GL Totals from the calculation of a single row up to the window model. The first tests
// build rows or dialog models by hand and need no database; the suite on the fixture reads rows
// from the ledger and drives the model through sorting, filtering, searching and exporting.
// Amounts are given here as decimals and rounded to whole ten-thousandths, because a product such
// as 12.3456 * 10000 need not be exact in floating point. The model test is one sequence: its
// later expectations depend on the data choice, order, filter and message count left by the
// earlier steps.
std::optional<Money> m(double amount)
{
    return Money::fromUnits(qRound64(amount * 10000));
}

// Formats the first count periods, with "-" for an empty cell so that it can be told from a zero.
// The C locale keeps separators independent of the machine, and negative amounts end in CR. The
// count must not exceed the number of periods.
QStringList shown(const PeriodAmounts &periods, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << (periods[size_t(i)] ? AmountFormatter(QLocale::c()).cr(*periods[size_t(i)])
                                   : QStringLiteral("-"));
    return out;
}

TEST(TotalsColumns, DataChoicesFollowTheBalanceRule)
{
    struct Case
    {
        // Named in the trace, so a failure tells which case it belongs to.
        const char *what;
        int type;
        GLTotalsData data;
        std::optional<Money> opening;
        // Periods left out of the braces are empty, not zero.
        PeriodAmounts amounts;
        QStringList expected; // periods 1..4, "-" for an empty cell
    };
    // A balance runs on from the opening: 1000, then 1000 - 1500 = -500, repeated in later periods
    // without amounts. A zero balance is shown only where an amount exists: 5 - 5 gives 0.00 in
    // period 2, period 3 without an amount stays empty, and the posted 0 in period 4 shows 0.00
    // again. Under Auto, type 3 ignores its opening of 10, while type 1 shows 10 - 2 = 8 and 8 - 3
    // = 5.
    const Case cases[] = {
        {"balance from the opening balance",
         1,
         GLTotalsData::Balance,
         m(1000),
         {std::nullopt, m(-1500)},
         {"1,000.00", "500.00CR", "500.00CR", "500.00CR"}},
        {"nothing at all stays empty", 1, GLTotalsData::Balance, std::nullopt, {}, {"-", "-", "-", "-"}},
        {"a zero balance shows where an amount was posted",
         1,
         GLTotalsData::Balance,
         std::nullopt,
         {m(5), m(-5), std::nullopt, m(0)},
         {"5.00", "0.00", "-", "0.00"}},
        {"net change keeps empty cells",
         1,
         GLTotalsData::NetChange,
         m(1000),
         {std::nullopt, m(-1500)},
         {"-", "1,500.00CR", "-", "-"}},
        {"auto: revenue shows net change",
         3,
         GLTotalsData::Auto,
         m(10),
         {m(-2), m(-3)},
         {"2.00CR", "3.00CR", "-", "-"}},
        {"auto: expense shows net change",
         4,
         GLTotalsData::Auto,
         std::nullopt,
         {m(1.2345)},
         {"1.235", "-", "-", "-"}},
        {"auto: an asset shows balances",
         1,
         GLTotalsData::Auto,
         m(10),
         {m(-2), m(-3)},
         {"8.00", "5.00", "5.00", "5.00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GLTotalsRow row;
        row.AccountType = c.type;
        row.GLYear = 2004;
        row.OpeningBal = c.opening;
        row.Amount = c.amounts;
        EXPECT_EQ(shown(periodColumns(row, c.data), 4), c.expected);
    }
}

TEST(TotalsExport, SeparatorsQuotingAndPlainAmounts)
{
    GLTotalsRow row;
    row.GLAccount = QStringLiteral("4000");
    row.AccountName = QStringLiteral("Sales \"Retail\"");
    // Only the middle sub-account is set, so the export has to keep empty fields on both sides of
    // it.
    row.SubAccount = {QString(), QStringLiteral("B2"), QString()};
    row.SubAccountName = {QString(), QStringLiteral("Retail"), QString()};
    row.AccountType = 3;
    row.GLYear = 2004;
    row.Amount[0] = m(-1500);
    row.Amount[1] = m(12.3456);
    // Has neither year, opening balance nor amounts, to show that its line still has all its
    // fields.
    GLTotalsRow empty;
    empty.GLAccount = QStringLiteral("1500");
    empty.AccountName = QStringLiteral("Equipment");
    empty.AccountType = 1;

    const QStringList tabs = glTotalsExportLines({row, empty}, u'\t');
    ASSERT_EQ(tabs.size(), 3);
    // Four number fields, four names, type, year and opening balance make 11, and twelve periods
    // make 23.
    EXPECT_EQ(tabs[0].split(u'\t').size(), 23);
    EXPECT_TRUE(tabs[0].startsWith(QLatin1String("GLAccount\tSub1\tSub2\tSub3\tAccountName\tSub1Name")));
    EXPECT_TRUE(tabs[0].endsWith(QLatin1String("Period11\tPeriod12")));
    // Texts are quoted with inner quotes doubled, but empty texts, the type and the numbers stay
    // bare. Amounts have no grouping or CR and keep their four decimals, so 12.3456 is not rounded
    // as on screen.
    EXPECT_EQ(
        tabs[1],
        QStringLiteral("\"4000\"\t\t\"B2\"\t\t\"Sales \"\"Retail\"\"\"\t\t\"Retail\"\t\tRevenue\t2004\t\t-"
                       "1500\t12.3456\t\t\t\t\t\t\t\t\t\t"));
    // The two tabs after the type lead to the empty year and opening balance, and twelve more lead
    // to the empty periods.
    EXPECT_EQ(tabs[2], QStringLiteral("\"1500\"\t\t\t\t\"Equipment\"\t\t\t\tAsset\t\t") + QString(12, u'\t'));

    const QStringList commas = glTotalsExportLines({row}, u',');
    EXPECT_TRUE(commas[1].startsWith(
        QLatin1String("\"4000\",,\"B2\",,\"Sales \"\"Retail\"\"\",,\"Retail\",,Revenue,2004,,-1500,")));
}

// A name typed without an extension takes the type chosen in the save
// dialog, and with it the separator; a name with one keeps it.
TEST(TotalsExport, ANameWithoutExtensionTakesTheChosenType)
{
    const QString excel = QStringLiteral("Excel files (*.xls)"), text = QStringLiteral("Text files (*.txt)");
    // An empty filter counts as Excel. The typed .csv wins over the Excel filter and gives commas,
    // and the dot in the folder v1.2 is not taken for an extension.
    const struct
    {
        QString typed, filter, written;
        char16_t separator;
    } cases[] = {
        {"/tmp/totals", excel, "/tmp/totals.xls", u'\t'},
        {"/tmp/totals", text, "/tmp/totals.txt", u','},
        {"/tmp/totals", {}, "/tmp/totals.xls", u'\t'},
        {"/tmp/totals.csv", excel, "/tmp/totals.csv", u','},
        {"/tmp/v1.2/totals", excel, "/tmp/v1.2/totals.xls", u'\t'},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString(c.typed + " " + c.filter).toStdString());
        EXPECT_EQ(exportPathOfType(c.typed, c.filter), c.written);
        // The separator follows the final path, so the extension must be settled first.
        EXPECT_EQ(exportSeparator(exportPathOfType(c.typed, c.filter)), QChar(c.separator));
    }
}

TEST(TotalsFilterDialog, YearBoxRules)
{
    GLTotalsFilterModel dialog(2005);
    EXPECT_EQ(dialog.year().text(), QStringLiteral("<All>"));
    dialog.setAllYears(false);
    EXPECT_EQ(dialog.year().text(), QStringLiteral("2005"));
    dialog.setAllYears(true);
    // The first step out of all years lands on 2005 itself, not on 2006; only the next one counts
    // up.
    dialog.yearArrow(+1); // starts from the fiscal year
    EXPECT_FALSE(dialog.year().all());
    EXPECT_EQ(dialog.year().text(), QStringLiteral("2005"));
    dialog.yearArrow(+1);
    EXPECT_EQ(dialog.year().text(), QStringLiteral("2006"));

    // Marks the state that cancel returns to: no type, and the year 2006 reached above.
    dialog.shown();
    dialog.setType(4);
    dialog.year().typed(QString());
    dialog.cancel(); // back to what was shown
    EXPECT_EQ(dialog.type(), std::nullopt);
    EXPECT_EQ(dialog.year().text(), QStringLiteral("2006"));

    dialog.year().typed(QStringLiteral("20x4"));
    EXPECT_FALSE(dialog.ok().error.isEmpty());
    dialog.year().typed(QString()); // empty means all years
    // With the type already reset by cancel and the year empty, the filter restricts nothing and
    // so is not active.
    const GLTotalsFilterModel::Result all = dialog.ok();
    ASSERT_TRUE(all.filter);
    EXPECT_FALSE(all.filter->active());
    EXPECT_TRUE(dialog.year().all());

    // A fiscal year of 0 offers no starting point, so the box falls back to 1997.
    GLTotalsFilterModel noYear(0);
    noYear.setAllYears(false);
    EXPECT_EQ(noYear.year().text(), QStringLiteral("1997"));
}

class Totals : public LedgerFixture
{
};

// Puts each row into one string of number, name and year, so that a single comparison covers both
// content and order. A row without a year ends in a bare separator.
QStringList accounts(const std::vector<GLTotalsRow> &rows)
{
    QStringList out;
    for (const GLTotalsRow &r : rows)
        out << r.GLAccountwSubs() + u'|' + r.AccountNamewSubs() + u'|' +
                   (r.GLYear ? QString::number(*r.GLYear) : QString());
    return out;
}

TEST_P(Totals, RowsCarrySubAccountTextsInEitherOrder)
{
    // In the number a missing first sub-account leaves a blank, as in "4000- -B2", which keeps B2
    // in second place; the name simply skips it.
    EXPECT_EQ(accounts(readGLTotals(*db, {}, GLTotalsOrder::AccountNo)),
              (QStringList{"1000|Cash|2004", "1500|Equipment|", "4000- -B2|Sales \"Retail\" - Retail|2004",
                           "4000-A1-B2|Sales \"Retail\" - East - Retail|2004", "5100|Rent|2005"}));
    EXPECT_EQ(accounts(readGLTotals(*db, {}, GLTotalsOrder::Name)),
              (QStringList{"1000|Cash|2004", "1500|Equipment|", "5100|Rent|2005",
                           "4000- -B2|Sales \"Retail\" - Retail|2004",
                           "4000-A1-B2|Sales \"Retail\" - East - Retail|2004"}));
    // A year filter drops the account without rows; a type filter keeps it.
    EXPECT_EQ(accounts(readGLTotals(*db, {std::nullopt, 2005}, GLTotalsOrder::AccountNo)),
              QStringList{"5100|Rent|2005"});
    EXPECT_EQ(accounts(readGLTotals(*db, {1, std::nullopt}, GLTotalsOrder::AccountNo)),
              (QStringList{"1000|Cash|2004", "1500|Equipment|"}));
}

TEST_P(Totals, WindowModelKeepsPositionFindsAndExports)
{
    ScriptedPrompts prompts;
    GLTotalsModel model(*db, prompts);
    model.resetForOpening();
    EXPECT_EQ(model.caption(), QStringLiteral("GL Totals"));
    EXPECT_EQ(model.currentRow(), 0);
    // The column after the first period is period 2, where 1,000.00 - 1,500.00 leaves 500.00CR.
    EXPECT_EQ(model.index(0, GLTotalsModel::FirstPeriodColumn + 1).data().toString(),
              QStringLiteral("500.00CR"));

    model.setCurrentRow(3); // 4000-A1-B2
    model.chooseData(GLTotalsData::NetChange);
    EXPECT_EQ(model.currentRow(), 3);
    // Cash has no amount in period 1, so net change gives an invalid value where the balance
    // showed 1,000.00.
    EXPECT_EQ(model.index(0, GLTotalsModel::FirstPeriodColumn).data(), QVariant());
    // A new order moves the rows, and the position goes back to the first one, unlike after a new
    // data choice.
    model.setOrder(GLTotalsOrder::Name);
    EXPECT_EQ(model.currentRow(), 0);

    EXPECT_TRUE(model.foundAccount(3, QStringLiteral("Rent")));
    EXPECT_EQ(model.row(model.currentRow())->GLAccount, QStringLiteral("5100"));
    // Rent has totals in 2005 only, so this filter removes it, and the search below must fail
    // without moving the position.
    model.setFilter({std::nullopt, 2004});
    EXPECT_EQ(model.caption(), QStringLiteral("GL Totals (Filtered)"));
    const int before = model.currentRow();
    EXPECT_FALSE(model.foundAccount(3, QStringLiteral("Rent")));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("'Rent' not found in list"));
    EXPECT_EQ(model.currentRow(), before);

    const QString path = tmp.filePath(QStringLiteral("GLTotals.txt"));
    ASSERT_TRUE(model.exportFile(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 5); // header, three 2004 rows, after the last CR LF
    // Splitting at the line feed leaves the carriage return on the line.
    EXPECT_TRUE(lines[0].endsWith("Period12\r"));
    // The .txt extension gives commas. Opening balance and amounts are written as stored, so
    // period 1 is empty and period 2 is -1500.
    EXPECT_TRUE(lines[1].startsWith("\"1000\",,,,\"Cash\",,,,Asset,2004,1000,,-1500,"));

    EXPECT_FALSE(model.exportFile(tmp.filePath(QStringLiteral("no/such/folder/GLTotals.xls"))));
    EXPECT_EQ(prompts.shown.size(), 2u);

    // A company's own file, even through a link to its folder, is never an export's target.
    ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("co")));
    const QString lock = tmp.filePath(QStringLiteral("co/company.LCK"));
    QFile held(lock);
    ASSERT_TRUE(held.open(QIODevice::WriteOnly));
    held.write("held");
    held.close();
    // The link gives the file a second path, so comparing the typed path alone would not recognize
    // it.
    ASSERT_TRUE(QFile::link(tmp.filePath(QStringLiteral("co")), tmp.filePath(QStringLiteral("alias"))));
    EXPECT_FALSE(model.exportFile(tmp.filePath(QStringLiteral("alias/company.LCK"))));
    ASSERT_EQ(prompts.shown.size(), 3u);
    EXPECT_TRUE(prompts.shown[2].text.endsWith(QStringLiteral("it is a company's own file")));
    // The refusal has to come before the target is opened for writing, which would already have
    // emptied it.
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    EXPECT_EQ(held.readAll(), QByteArray("held"));
}

KOR_ON_BOTH_BACKENDS(Totals);

} // namespace
} // namespace kor::test
