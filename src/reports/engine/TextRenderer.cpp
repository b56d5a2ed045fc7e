#include "reports/engine/TextRenderer.h"

#include "reports/engine/PageProducer.h"
#include "reports/engine/ReportPages.h"

#include <QIODevice>

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>

namespace kor {

namespace {

struct LineKey
{
    qint64 top;  // quarter design units, so runs of one band share a line
    bool isRule; // a rule gets a line of its own above text at the same height
    auto operator<=>(const LineKey &) const = default;
};

// Places `text` starting at `column`, moving right past anything already on the line.
void Put(QString &line, qsizetype column, const QString &text)
{
    column = std::max<qsizetype>(column, 0);
    qsizetype used = line.size();
    while (used > 0 && line.at(used - 1) == QLatin1Char(' '))
        --used;
    bool overlaps = false;
    for (qsizetype i = column; i < std::min(used, column + text.size()); ++i)
        overlaps = overlaps || line.at(i) != QLatin1Char(' ');
    if (overlaps) column = used + 1;
    if (line.size() < column + text.size())
        line.append(QString(column + text.size() - line.size(), QLatin1Char(' ')));
    line.replace(column, text.size(), text);
}

} // namespace

QString RenderPageText(const Page &page)
{
    const double pitch = page.textPitch > 0 ? page.textPitch : 6.0;
    const double left = page.margins.left();
    auto toColumn = [&](double x) { return static_cast<qsizetype>(std::lround((x - left) / pitch)); };
    std::map<LineKey, QString> lines;

    for (const RuleRun &rule : page.rules) {
        const QChar fill = rule.rect.height() >= 2 ? QLatin1Char('=') : QLatin1Char('-');
        const qsizetype from = toColumn(rule.rect.left());
        const qsizetype length = std::max<qsizetype>(1, toColumn(rule.rect.right()) - from);
        Put(lines[{std::llround(rule.rect.top() * 4), true}], from, QString(length, fill));
    }
    // Runs of a line are placed left to right so a moved run pushes later ones on.
    std::vector<const TextRun *> runs;
    for (const TextRun &run : page.texts)
        runs.push_back(&run);
    std::stable_sort(runs.begin(), runs.end(),
                     [](const TextRun *a, const TextRun *b) { return a->rect.left() < b->rect.left(); });
    for (const TextRun *run : runs) {
        const qsizetype length = run->text.size();
        qsizetype column = toColumn(run->rect.left());
        if (run->align & Qt::AlignRight)
            column = std::max(column, toColumn(run->rect.right()) - length);
        else if (run->align & Qt::AlignHCenter)
            column = std::max(column, toColumn(run->rect.center().x()) - length / 2);
        Put(lines[{std::llround(run->rect.top() * 4), false}], column, run->text);
    }

    QString out;
    for (auto &[key, line] : lines) {
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        out += line + QLatin1Char('\n');
    }
    return out;
}

namespace {

void AppendPage(QString &out, const Page &page, PageSeparator separator)
{
    if (separator == PageSeparator::Banner)
        out += QStringLiteral("---- page %1 ----\n").arg(page.number);
    else if (page.number > 1)
        out += QLatin1Char('\f');
    out += RenderPageText(page);
}

} // namespace

QString RenderText(const std::vector<Page> &pages, PageSeparator separator)
{
    QString out;
    for (const Page &page : pages)
        AppendPage(out, page, separator);
    return out;
}

QString RenderText(ReportPages &pages, PageSeparator separator)
{
    pages.LayOutAll();
    QString out;
    for (int number = 1; number <= pages.PageCount(); ++number)
        AppendPage(out, pages.PageNumber(number), separator);
    return out;
}

bool WriteText(QIODevice &out, PageProducer &producer, PageSeparator separator)
{
    Page page;
    while (producer.NextPage(page)) {
        QString text;
        AppendPage(text, page, separator);
        if (out.write(text.toUtf8()) < 0) return false;
    }
    return true;
}

} // namespace kor
