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

// Places `text` starting at `column`, moving right past anything already on
// the line; with `apart`, past anything it would touch as well, so two texts
// never join into one word.
void put(QString &line, qsizetype column, const QString &text, bool apart = false)
{
    column = std::max<qsizetype>(column, 0);
    qsizetype used = line.size();
    while (used > 0 && line.at(used - 1) == QLatin1Char(' '))
        --used;
    bool overlaps = false;
    for (qsizetype i = column; i < std::min(used, column + text.size()); ++i)
        overlaps = overlaps || line.at(i) != QLatin1Char(' ');
    if (apart && column > 0 && column <= used && line.at(column - 1) != QLatin1Char(' ')) overlaps = true;
    if (overlaps) column = used + 1;
    if (line.size() < column + text.size())
        line.append(QString(column + text.size() - line.size(), QLatin1Char(' ')));
    line.replace(column, text.size(), text);
}

} // namespace

namespace {

bool isFigure(const TextRun &run)
{
    return (run.align & Qt::AlignRight) != 0;
}

// A text run at its place on the character grid.
struct Placed
{
    qsizetype column;
    QString text;
    bool figure;
};

} // namespace

QString renderPageText(const Page &page)
{
    const double pitch = page.textPitch > 0 ? page.textPitch : 6.0;
    const double left = page.margins.left();
    auto gridColumn = [&](double x) { return static_cast<qsizetype>(std::lround((x - left) / pitch)); };

    // A figure wider than its box widens its column (with a space before it),
    // and everything right of the column moves right by as much, so figures
    // print whole and columns stay lined up down the page.
    std::map<std::pair<qsizetype, qsizetype>, qsizetype> widened; // (from, to) -> extra columns
    for (const TextRun &run : page.texts) {
        if (!isFigure(run)) continue;
        const qsizetype from = gridColumn(run.rect.left()), to = gridColumn(run.rect.right());
        const qsizetype extra = run.text.size() + 1 - (to - from);
        if (extra > 0) {
            qsizetype &slot = widened[{from, to}];
            slot = std::max(slot, extra);
        }
    }
    auto toColumn = [&](double x) {
        const qsizetype column = gridColumn(x);
        qsizetype shift = 0;
        for (const auto &[slot, extra] : widened)
            if (slot.second <= column) shift += extra;
        return column + shift;
    };

    std::map<LineKey, QString> lines;
    for (const RuleRun &rule : page.rules) {
        const QChar fill = rule.rect.height() >= 2 ? QLatin1Char('=') : QLatin1Char('-');
        const qsizetype from = toColumn(rule.rect.left());
        const qsizetype length = std::max<qsizetype>(1, toColumn(rule.rect.right()) - from);
        put(lines[{std::llround(rule.rect.top() * 4), true}], from, QString(length, fill));
    }
    std::map<qint64, std::vector<Placed>> textLines;
    for (const TextRun &run : page.texts) {
        const qsizetype length = run.text.size();
        qsizetype column = toColumn(run.rect.left());
        if (run.align & Qt::AlignRight)
            column = std::max(column, toColumn(run.rect.right()) - length);
        else if (run.align & Qt::AlignHCenter)
            column = std::max(column, toColumn(run.rect.center().x()) - length / 2);
        textLines[std::llround(run.rect.top() * 4)].push_back({column, run.text, isFigure(run)});
    }
    for (auto &[top, runs] : textLines) {
        // Left to right, so a run moved past an overlap pushes later ones on.
        std::stable_sort(runs.begin(), runs.end(),
                         [](const Placed &a, const Placed &b) { return a.column < b.column; });
        QString &line = lines[{top, false}];
        for (size_t i = 0; i < runs.size(); ++i) {
            Placed &run = runs[i];
            // Names are cut a space before the next run; figures never are.
            if (!run.figure)
                for (size_t j = i + 1; j < runs.size(); ++j)
                    if (runs[j].column > run.column) {
                        run.text.truncate(std::max<qsizetype>(0, runs[j].column - 1 - run.column));
                        break;
                    }
            if (!run.text.isEmpty()) put(line, run.column, run.text, true);
        }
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

void appendPage(QString &out, const Page &page, PageSeparator separator)
{
    if (separator == PageSeparator::Banner)
        out += QStringLiteral("---- page %1 ----\n").arg(page.number);
    else if (page.number > 1)
        out += QLatin1Char('\f');
    out += renderPageText(page);
}

} // namespace

QString renderText(const std::vector<Page> &pages, PageSeparator separator)
{
    QString out;
    for (const Page &page : pages)
        appendPage(out, page, separator);
    return out;
}

QString renderText(ReportPages &pages, PageSeparator separator)
{
    pages.layOutAll();
    QString out;
    for (int number = 1; number <= pages.pageCount(); ++number)
        appendPage(out, pages.pageNumber(number), separator);
    return out;
}

bool writeText(QIODevice &out, PageProducer &producer, PageSeparator separator)
{
    Page page;
    while (producer.nextPage(page)) {
        QString text;
        appendPage(text, page, separator);
        if (out.write(text.toUtf8()) < 0) return false;
    }
    return true;
}

} // namespace kor
