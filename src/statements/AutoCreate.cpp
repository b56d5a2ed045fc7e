/*
 * Lays out an income statement or balance sheet in memory from a sorted account list; the database
 * is only read, by readChart. Generator appends the lines, ranges and links, and two layout
 * functions call it in display order. Headings and details take Seq values counting up from 1,
 * while totals sit at the number of accounts plus 100 or more. Details can therefore be linked to
 * a total before its line is added.
 */
#include "statements/AutoCreate.h"

#include "database/Database.h"

#include <algorithm>

namespace kor {

std::vector<ChartAccount> readChart(Database &db)
{
    std::vector<ChartAccount> accounts;
    // A missing account type becomes 0, which neither layout asks for, so such an account gets no
    // line.
    for (const Record &r : db.select({.table = QStringLiteral("GLAccnt")}))
        accounts.push_back(
            {r.text(u"GLAccount"), r.text(u"AccountName"), r.integer(u"AccountType").value_or(0)});
    std::sort(accounts.begin(), accounts.end(), [](const ChartAccount &a, const ChartAccount &b) {
        return compareAccountNumbers(a.number, b.number) < 0;
    });
    return accounts;
}

namespace {

// Keeps references to the accounts and the definition, so both must outlive it. Line numbers
// advance with every line but m_seq only with headings and details, so a total's Seq does not
// follow from its position.
class Generator
{
public:
    Generator(const std::vector<ChartAccount> &accounts, StatementDefinition &def)
        : m_accounts(accounts), m_def(def), m_n(int(accounts.size()))
    {
    }

    int n() const { return m_n; }
    int seq() const { return m_seq; }
    int lineNo() const { return m_lineNo; }

    int heading(const QString &text) { return line(text, LineTypes::Heading, m_seq++); }
    // Leaves m_seq alone. With 20 accounts the balance sheet uses at most 28 Seq values for its 7
    // headings, the retained earnings line and the accounts, well below its first total at 120.
    void total(const QString &text, const QString &type, int offset) { line(text, type, m_n + offset); }
    int detail(const QString &text, const QString &type, std::initializer_list<int> totalOffsets)
    {
        const int seq = line(text, type, m_seq++);
        // With 20 accounts, offsets 100 and 102 link the line to totals 120 and 122.
        for (int offset : totalOffsets)
            m_def.links.push_back({seq, m_n + offset});
        return seq;
    }
    // One detail line per account of the type, each its own single-account range.
    void accountLines(int accountType, const QString &lineType, std::initializer_list<int> totalOffsets)
    {
        for (const ChartAccount &a : m_accounts) {
            if (a.type != accountType) continue;
            // The heading is cut to 40 characters. The empty upper end of the range below makes it
            // cover this account alone, as sumRanges reads it.
            const int seq = detail(a.name.left(40), lineType, totalOffsets);
            m_def.ranges.push_back({seq, {a.number, QString()}});
        }
    }
    // One range per account of the types, in account-number order.
    void rangesOf(int seq, std::initializer_list<int> accountTypes)
    {
        for (const ChartAccount &a : m_accounts)
            if (std::find(accountTypes.begin(), accountTypes.end(), a.type) != accountTypes.end())
                m_def.ranges.push_back({seq, {a.number, QString()}});
    }

private:
    int line(const QString &text, const QString &type, int seq)
    {
        m_def.lines.push_back({seq, m_lineNo++, text, type});
        return seq;
    }

    const std::vector<ChartAccount> &m_accounts;
    StatementDefinition &m_def;
    int m_n;
    int m_seq = 1;
    int m_lineNo = 1;
};

// Each account feeds its section total and also Net Income at offset 102, since totals are summed
// from details and not from other totals. A section without accounts still gets its heading and
// total.
void incomeStatement(Generator &g)
{
    g.heading(QStringLiteral("Revenue"));
    g.accountLines(3, LineTypes::DetailRevenue, {100, 102});
    g.total(QStringLiteral("Total Revenue"), LineTypes::TotalRevenue, 100);
    g.heading(QString());
    g.heading(QStringLiteral("Expenses"));
    g.accountLines(4, LineTypes::Detail, {101, 102});
    g.total(QStringLiteral("Total Expenses"), LineTypes::Total, 101);
    g.heading(QString());
    g.total(QStringLiteral("Net Income"), LineTypes::TotalRevenue, 102);
}

void balanceSheet(Generator &g)
{
    g.heading(QStringLiteral("ASSETS"));
    g.accountLines(1, LineTypes::Detail, {100});
    g.total(QStringLiteral("Total Assets"), LineTypes::Total, 100);
    g.heading(QString());
    g.heading(QString());
    g.heading(QStringLiteral("LIABILITIES & EQUITY"));
    g.heading(QStringLiteral("Liabilities"));
    g.accountLines(2, LineTypes::Detail, {101, 103});
    g.total(QStringLiteral("Total Liabilities"), LineTypes::Total, 101);
    g.heading(QString());
    g.heading(QStringLiteral("Equity"));
    // One line carries the whole year's result: its Seq is kept so that every account of types 3
    // and 4 can be attached to it as a range. It counts towards both the equity total and the
    // grand total.
    const int retained =
        g.detail(QStringLiteral("Retained Earnings Current Year"), LineTypes::Detail, {102, 103});
    g.rangesOf(retained, {3, 4});
    g.accountLines(5, LineTypes::Detail, {102, 103});
    g.total(QStringLiteral("Total Equity"), LineTypes::Total, 102);
    g.total(QStringLiteral("Total Liabilities & Equity"), LineTypes::Total, 103);
}

} // namespace

GeneratedStatement generateStatement(StatementKind kind, const QString &title, const QString &format,
                                     const std::vector<ChartAccount> &accounts)
{
    GeneratedStatement result;
    StatementDefinition &def = result.definition;
    Generator g(accounts, def);
    if (kind == StatementKind::IncomeStatement) {
        // The comparison is case-sensitive and looks at the start only: "Profit and Loss" stays,
        // "Net Income" is replaced.
        const bool keepTitle =
            title.startsWith(QStringLiteral("Income")) || title.startsWith(QStringLiteral("Profit"));
        def.title = keepTitle ? title : QStringLiteral("Income Statement");
        def.format = isIncomeStatementFormat(format) ? format : ColumnFormats::NetSimple;
        incomeStatement(g);
        // One past the highest total, so lines added later cannot reuse a Seq: 20 accounts give
        // 123 here and 124 for the balance sheet, whose last offset is 103.
        result.nextSeq = g.n() + 103;
    } else {
        def.title = title.startsWith(QStringLiteral("Balance")) ? title : QStringLiteral("Balance Sheet");
        def.format = isBalanceFormat(format) ? format : ColumnFormats::BalanceSimple;
        balanceSheet(g);
        result.nextSeq = g.n() + 104;
    }
    result.nextLineNo = g.lineNo();
    return result;
}

} // namespace kor
