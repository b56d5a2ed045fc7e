/*
 * Turns a statement definition into line-based text and back. Writing puts each line's ranges and
 * totals beneath it and names a total by its heading instead of its Seq. Reading attaches an
 * accounts or adds-into row to the last line read, and holds the named totals back until the whole
 * text is parsed, since a total may stand below the lines that add into it. Both directions look
 * headings up through totalsNamed, so a link to a heading shared by two totals is refused either
 * way. A refusal throws, so no partial definition is returned.
 */
#include "statements/StatementText.h"

#include "common/Echo.h"

#include <QStringList>
#include <algorithm>

namespace kor {

namespace {

// The keys are matched as exact prefixes, blanks included. A bare "Title:" without its blank is
// not a title row; it falls through to the line types and is refused there.
const QString TitleKey = QStringLiteral("Title: ");
const QString FormatKey = QStringLiteral("Format: ");
const QString AccountsKey = QStringLiteral("  Accounts: ");
const QString AddsIntoKey = QStringLiteral("  Adds into: ");
const QString RangeSeparator = QStringLiteral(" .. ");
// How a range is read: the two dots with or without blanks around them.
const QString RangeDots = QStringLiteral("..");

[[noreturn]] void fail(int lineNumber, const QString &message)
{
    // The message is filled in last, so a "%1" quoted from the text inside it is left as it
    // stands.
    throw StatementTextError(QStringLiteral("line %1: %2").arg(lineNumber).arg(message));
}

// The total lines whose heading is `heading`.
std::vector<const StatementLine *> totalsNamed(const StatementDefinition &def, const QString &heading)
{
    // The pointers lead into def.lines and hold only while that vector is unchanged. The match is
    // exact, including case.
    std::vector<const StatementLine *> found;
    for (const StatementLine &l : def.lines)
        if (isTotalType(l.type) && l.heading == heading) found.push_back(&l);
    return found;
}

// A link whose total is known only by name so far. It keeps the row's number so that a failure
// found after parsing can still point to it.
struct PendingLink
{
    int seq;
    QString total;
    int lineNumber;
};

} // namespace

QString writeStatementText(const StatementDefinition &def)
{
    QString text = TitleKey + def.title + QLatin1Char('\n') + FormatKey + def.format + QLatin1Char('\n');
    for (const StatementLine &line : def.lines) {
        text += line.type + QStringLiteral(": ") + line.heading + QLatin1Char('\n');
        for (const AccountRange &r : def.rangesOf(line.seq))
            text += AccountsKey + r.from + (r.to.isEmpty() ? QString() : RangeSeparator + r.to) +
                    QLatin1Char('\n');
        for (int total : def.totalsOf(line.seq)) {
            // Only a link the reader could resolve is written: the target has to exist and be a
            // total line.
            const StatementLine *target = def.lineBySeq(total);
            if (!target || !isTotalType(target->type))
                throw StatementTextError(
                    QStringLiteral("line '%1' adds into a line that is not a total").arg(line.heading));
            // The text carries no Seq, so the heading alone has to identify the total. Totals
            // sharing a heading do no harm as long as no line adds into them.
            if (totalsNamed(def, target->heading).size() != 1)
                throw StatementTextError(
                    QStringLiteral("two total lines are headed '%1'; give them different "
                                   "headings before exporting")
                        .arg(target->heading));
            text += AddsIntoKey + target->heading + QLatin1Char('\n');
        }
    }
    return text;
}

StatementDefinition readStatementText(const QString &text)
{
    StatementDefinition def;
    std::vector<PendingLink> links;
    bool haveTitle = false, haveFormat = false;
    const QStringList rows = text.split(QLatin1Char('\n'));
    for (int i = 0; i < rows.size(); ++i) {
        QString row = rows[i];
        // Every carriage return at a line's end belongs to the line end: one
        // kept in a heading would be written back as the line end and lost.
        while (row.endsWith(QLatin1Char('\r')))
            row.chop(1);
        // Counted from 1 over all rows. Blank rows and # remarks are skipped but still counted, so
        // messages match the line shown in a text editor.
        const int n = i + 1;
        if (row.trimmed().isEmpty() || row.startsWith(QLatin1Char('#'))) continue;
        // A line is one field's text: an escape, a bell or a NUL stored in a
        // heading or a title would reach every printout and screen.
        if (std::any_of(row.begin(), row.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
            fail(n, QStringLiteral("holds a control character"));
        if (row.startsWith(TitleKey)) {
            def.title = row.mid(TitleKey.size());
            haveTitle = true;
        } else if (row.startsWith(FormatKey)) {
            def.format = row.mid(FormatKey.size());
            if (!isColumnFormat(def.format))
                fail(n, QStringLiteral("unknown format '%1'").arg(echo(def.format)));
            haveFormat = true;
        } else if (row.startsWith(AccountsKey) || row.startsWith(AddsIntoKey)) {
            // These rows carry no reference of their own and belong to the last line read, so one
            // must exist and be a detail line.
            if (def.lines.empty() || !isDetailType(def.lines.back().type))
                fail(n, QStringLiteral("only a detail line has accounts and totals"));
            const int seq = def.lines.back().seq;
            if (row.startsWith(AddsIntoKey)) {
                // Kept by name, untrimmed, until all lines are known.
                links.push_back({seq, row.mid(AddsIntoKey.size()), n});
                continue;
            }
            const QString value = row.mid(AccountsKey.size());
            // Splits at the first two dots: "4000 .. 4999" gives 4000 and 4999, while "4000" has
            // no dots and leaves To empty.
            const qsizetype sep = value.indexOf(RangeDots);
            AccountRange range{sep < 0 ? value.trimmed() : value.left(sep).trimmed(),
                               sep < 0 ? QString() : value.mid(sep + RangeDots.size()).trimmed()};
            if (range.from.isEmpty()) fail(n, QStringLiteral("Field 'From Account' must have a value"));
            // "4000 .." is refused here; otherwise its empty To would pass for the single account
            // 4000.
            if (sep >= 0 && range.to.isEmpty())
                fail(n, QStringLiteral("the range '%1' has no last account").arg(echo(value.trimmed())));
            // Catches a second separator: "4000..4999..5999" leaves "4999..5999" as To.
            for (const QString &number : {range.from, range.to})
                if (number.contains(RangeDots))
                    fail(n, QStringLiteral("'%1' is not an account number or a range FROM .. TO")
                                .arg(echo(value.trimmed())));
            if (range.from.size() > 10 || range.to.size() > 10)
                fail(n, QStringLiteral("an account number has at most 10 characters"));
            // A From may occur once per line; a different line may use it again.
            const auto existing = def.rangesOf(seq);
            if (std::any_of(existing.begin(), existing.end(),
                            [&](const AccountRange &r) { return r.from == range.from; }))
                fail(n, QStringLiteral("'From Account' %1 has already been specified").arg(echo(range.from)));
            def.ranges.push_back({seq, range});
        } else {
            // The type ends at the first ": ", so a heading may contain another: "Total: Net:
            // after tax" is a Total headed "Net: after tax". Without ": ", a row such as
            // "Heading:" is a type with an empty heading, which keeps a line readable when its
            // trailing blank was stripped.
            const int colon = row.indexOf(QStringLiteral(": "));
            const QString type = colon < 0
                                     ? row.trimmed().chopped(row.trimmed().endsWith(QLatin1Char(':')) ? 1 : 0)
                                     : row.left(colon);
            if (!isLineType(type)) fail(n, QStringLiteral("expected a line type, found '%1'").arg(echo(row)));
            const QString heading = colon < 0 ? QString() : row.mid(colon + 2);
            if (heading.size() > 40) fail(n, QStringLiteral("a heading has at most 40 characters"));
            // Lines are only appended, so the count plus one is a free Seq, and LineNo gets the
            // same number.
            const int seq = int(def.lines.size()) + 1;
            def.lines.push_back({seq, seq, heading, type});
        }
    }
    if (!haveTitle || def.title.trimmed().isEmpty())
        throw StatementTextError(QStringLiteral("Field 'Statement Title' must have a value"));
    if (def.title.size() > 40) throw StatementTextError(QStringLiteral("a title has at most 40 characters"));
    if (!haveFormat) throw StatementTextError(QStringLiteral("Field 'Column Format' must have a value"));
    // All total lines are known by now, so each name can be turned into a Seq.
    for (const PendingLink &link : links) {
        const auto totals = totalsNamed(def, link.total);
        if (totals.empty())
            fail(link.lineNumber, QStringLiteral("no total line is headed '%1'").arg(echo(link.total)));
        if (totals.size() > 1)
            fail(link.lineNumber, QStringLiteral("two total lines are headed '%1'").arg(echo(link.total)));
        const int total = totals.front()->seq;
        // Links are added one by one, so a second row naming the same total finds the first one
        // here.
        const auto existing = def.totalsOf(link.seq);
        if (std::find(existing.begin(), existing.end(), total) != existing.end())
            fail(link.lineNumber, QStringLiteral("'Total' has already been specified"));
        def.links.push_back({link.seq, total});
    }
    return def;
}

} // namespace kor
