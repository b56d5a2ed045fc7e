/*
 * Defines two small reports with their page setups and sample rows, and turns finished reports
 * into text that is compared with reference files. The definitions only describe bands, fields and
 * totals; rows reach them later, when a layout is built from a definition and a row source. Both
 * definitions and the shared settings use the C locale and one fixed printing time, so the text
 * doesn't depend on the machine or the day. From there textOf() renders a producer's pages and
 * expectGolden() compares such text or rewrites the reference.
 */
#include "ReportFixtures.h"

#include "reports/engine/TextRenderer.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

namespace kor::test {

namespace {

const QDateTime PrintedAt(QDate(2008, 5, 1), QTime(14, 30));

// Works in whole cents to avoid rounding. The sign is taken off before dividing, because the
// remainder of a negative number would be negative too: 123456 gives "1234.56" and -5 gives
// "(0.05)".
QString money(qint64 cents)
{
    const QString digits = QString::number(std::abs(cents) / 100) + QLatin1Char('.') +
                           QStringLiteral("%1").arg(std::abs(cents) % 100, 2, 10, QLatin1Char('0'));
    return cents < 0 ? QLatin1Char('(') + digits + QLatin1Char(')') : digits;
}

} // namespace

PageSetup letterPage()
{
    return PageSetup{};
}

PageSetup a4Page()
{
    PageSetup page;
    page.PrinterPaperIsA4 = true;
    return page;
}

PageSetup shortPage()
{
    PageSetup page;
    // The margins are given as left, top, right and bottom, so 400 and 450 are the ones that
    // squeeze the height.
    page.margins = QMarginsF(24, 400, 24, 450);
    return page;
}

ReportDefinition<AccountRow> accountListReport(const PageSetup &page)
{
    ReportDefinition<AccountRow> def;
    def.page = page;
    def.printedAt = PrintedAt;
    def.locale = QLocale::c();
    // Taken after def.page is set, because the usable width depends on the page.
    const double width = def.contentWidth();
    def.title = Band<AccountRow>(30).label({0, 0, width, 26}, ReportFont::boldFont(16),
                                           QStringLiteral("GL Accounts"));
    // Each heading's left edge and width are repeated by the detail fields below, for example 96
    // and 200 for the name. Nothing ties the two together, so a column has to be moved in both
    // places.
    def.columnHeader = columnHeaderBetweenRules<AccountRow>({{QStringLiteral("Account no."), 0, 90},
                                                             {QStringLiteral("Name"), 96, 200},
                                                             {QStringLiteral("Type"), 300, 70},
                                                             {QStringLiteral("Notes"), 376, 250}},
                                                            width);
    Band<AccountRow> detail(14);
    const ReportFont font = ReportFont::regular(8);
    detail.field({0, 1, 90, 13}, font, &AccountRow::number);
    detail.field({96, 1, 200, 13}, font, &AccountRow::name);
    detail.field({300, 1, 70, 13}, font, &AccountRow::type);
    // The last argument is what lets long notes wrap; the other fields leave it out.
    detail.field({376, 1, 250, 13}, font, &AccountRow::notes, Qt::AlignLeft, true);
    def.details.push_back(detail);
    def.pageFooter = standardPageFooter<AccountRow>(width);
    return def;
}

ReportDefinition<JvLine> jvLinesReport(const PageSetup &page)
{
    ReportDefinition<JvLine> def;
    def.page = page;
    def.printedAt = PrintedAt;
    def.locale = QLocale::c();
    const double width = def.contentWidth();
    const ReportFont font = ReportFont::regular(8);
    // Totals live with the report and are read by the footers' texts.
    struct Totals
    {
        qint64 group = 0, report = 0;
        int lines = 0;
    };
    // The callbacks outlive this function, so they share the totals through a copied pointer.
    // Copies of the definition share them too, and nothing sets the report total back to zero, so
    // each layout needs a freshly built definition.
    auto totals = std::make_shared<Totals>();
    def.title =
        Band<JvLine>(30).label({0, 0, width, 26}, ReportFont::boldFont(16), QStringLiteral("JV Lines"));
    def.columnHeader = columnHeaderBetweenRules<JvLine>(
        {{QStringLiteral("Account no."), 20, 100}, {QStringLiteral("Amount"), 200, 100, Qt::AlignRight}},
        width, RuleWeight::Thin);
    Group<JvLine> byJv;
    byJv.key = [](const JvLine &line) { return QString::number(line.jv); };
    byJv.onStart = [totals](const JvLine &) { totals->group = 0; };
    byJv.header =
        Band<JvLine>(16).field({0, 2, 200, 13}, ReportFont::boldFont(8), [](const JvLine &line) -> QString {
            return QStringLiteral("JV: ") + QString::number(line.jv);
        });
    byJv.footer = Band<JvLine>(20);
    // The rule runs from 220 to 300 and so ends at the right edge of the amount column, which
    // starts at 200 and is 100 wide.
    byJv.footer.rule(220, 1, 80).label({20, 5, 100, 13}, ReportFont::boldFont(8), QStringLiteral("Totals:"));
    // The text is worked out when the footer is placed. Formatting the total here, while the
    // definition is being built, would fix it at 0.00.
    byJv.footer.computed(
        {200, 5, 100, 13}, font, [totals](const BandContext<JvLine> &) { return money(totals->group); },
        Qt::AlignRight);
    def.groups.push_back(byJv);
    // Feeds both totals from the same row, while onStart above clears just the group's. Lines of
    // 1000 and -250 cents in one JV show as 7.50 in its footer.
    def.onRow = [totals](const JvLine &line) {
        totals->group += line.cents;
        totals->report += line.cents;
        ++totals->lines;
    };
    def.details.push_back(Band<JvLine>(14)
                              .field({20, 1, 100, 13}, font, &JvLine::account)
                              .field(
                                  {200, 1, 100, 13}, font,
                                  [](const JvLine &line) { return money(line.cents); }, Qt::AlignRight));
    def.summary = Band<JvLine>(20);
    // A report without rows prints no totals band at all.
    def.summary.printIf = [](const BandContext<JvLine> &c) { return c.rowCount > 0; };
    def.summary.rule(220, 1, 80, RuleWeight::Heavy)
        .label({0, 5, 120, 13}, ReportFont::boldFont(8), QStringLiteral("Report Totals:"));
    def.summary.computed(
        {200, 5, 100, 13}, font,
        [totals](const BandContext<JvLine> &c) -> QString {
            return money(totals->report) + QStringLiteral(" in %1 lines").arg(c.rowCount);
        },
        Qt::AlignRight);
    def.pageFooter = standardPageFooter<JvLine>(width);
    return def;
}

// The rows follow from the index alone, so a longer list starts with the same rows as a shorter
// one. Index 6 gives number 1060, "Account 7" and type Liability, since 6 % 5 is 1; notes stay
// empty.
std::vector<AccountRow> sampleAccounts(int count)
{
    static const char *types[] = {"Asset", "Liability", "Revenue", "Expense", "Equity"};
    std::vector<AccountRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({QString::number(1000 + i * 10), QStringLiteral("Account %1").arg(i + 1),
                        QString::fromLatin1(types[i % 5]), QString()});
    return rows;
}

void expectGolden(const QString &name, const QString &text)
{
    const QString path = QStringLiteral(KOR_REPORTS_GOLDEN_DIR "/") + name + QStringLiteral(".txt");
    QFile file(path);
    // In this mode the file is replaced and nothing is compared, so the test passes with whatever
    // the report now prints.
    if (qEnvironmentVariable("KOR_UPDATE_GOLDEN") == QLatin1String("1")) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(text.toUtf8());
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly))
        << "missing reference file " << path.toStdString()
        << "; create it with KOR_UPDATE_GOLDEN=1 and review it before committing";
    const QString expected = QString::fromUtf8(file.readAll());
    if (expected == text) return;
    const QStringList want = expected.split(QLatin1Char('\n'));
    const QStringList got = text.split(QLatin1Char('\n'));
    qsizetype line = 0;
    while (line < want.size() && line < got.size() && want[line] == got[line])
        ++line;
    ADD_FAILURE() << "output differs from " << path.toStdString() << " at line " << line + 1
                  << "\n  expected: " << want.value(line).toStdString()
                  << "\n  actual:   " << got.value(line).toStdString() << "\nwhole output:\n"
                  << text.toStdString()
                  << "\n(run with KOR_UPDATE_GOLDEN=1 to accept it, then read the diff)";
}

ReportSettings fixedSettings()
{
    ReportSettings settings;
    settings.locale = QLocale::c();
    // The same moment as PrintedAt above, written out again; change both together, or the two
    // kinds of report will show different times.
    settings.printedAt = QDateTime(QDate(2008, 5, 1), QTime(14, 30));
    return settings;
}

// Takes over the producer, which lives just as long as the pages in this call; the returned text
// doesn't depend on either.
QString textOf(std::unique_ptr<PageProducer> producer)
{
    ReportPages pages(std::move(producer));
    return renderText(pages, PageSeparator::Banner);
}

} // namespace kor::test
