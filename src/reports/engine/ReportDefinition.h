// A band report over rows of type Row: page setup and the bands of the title,
// column header, groups, detail, summary and page footer. Reports of the
// program build one of these and hand it, with a row source, to BandLayout.
#pragma once

#include "reports/engine/Band.h"
#include "reports/engine/PageSetup.h"

#include <QDateTime>
#include <QLocale>

#include <functional>
#include <vector>

namespace kor {

// Consecutive rows with the same key form a group: its header prints before
// the group's first row, its footer after the group's last row.
template <class Row> struct Group
{
    std::function<QString(const Row &)> key;
    Band<Row> header;
    Band<Row> footer;
    // Called with the group's first row before its header: reset group totals here.
    std::function<void(const Row &)> onStart;
    // Printed, with the group's first row, at the top of every further page
    // the group runs onto ("1000 Cash (continued)"); none when empty.
    Band<Row> continued;
};

template <class Row> struct ReportDefinition
{
    PageSetup page;
    QDateTime printedAt = QDateTime::currentDateTime();
    QLocale locale = QLocale::system();

    Band<Row> title;                // first page only
    Band<Row> columnHeader;         // every page, below the title on the first
    std::vector<Group<Row>> groups; // outermost first
    std::vector<Band<Row>> details; // each row prints every detail band whose printIf agrees
    Band<Row> summary;              // after the last row (and group footers)
    Band<Row> pageFooter;           // at the foot of every page

    // Called for each row before its detail bands: accumulate totals here.
    std::function<void(const Row &)> onRow;

    QString printedAtText() const
    {
        return locale.toString(printedAt.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
               locale.toString(printedAt.time(), QLocale::ShortFormat);
    }

    double contentWidth() const { return page.contentRect().width() / page.ScaleFactor; }
};

// The footer every report of the program prints: a rule across the page,
// "Printed at " with the date and time at the left, "Page " n at the right.
template <class Row>
Band<Row> standardPageFooter(double contentWidth, RuleWeight weight = RuleWeight::Thin,
                             const ReportFont &font = ReportFont::regular(8))
{
    Band<Row> band(18);
    band.rule(0, 0, contentWidth, weight);
    band.computed(QRectF(0, 4, contentWidth / 2, 14), font, [](const BandContext<Row> &c) -> QString {
        return QStringLiteral("Printed at ") + c.printedAt;
    });
    band.computed(
        QRectF(contentWidth / 2, 4, contentWidth / 2, 14), font,
        [](const BandContext<Row> &c) -> QString {
            return QStringLiteral("Page ") + QString::number(c.pageNumber);
        },
        Qt::AlignRight);
    return band;
}

// A column of a report's column header and detail band.
struct ReportColumn
{
    QString caption;
    double left = 0;
    double width = 0;
    Qt::Alignment align = Qt::AlignLeft;
};

// The column header most reports print: bold captions between two rules.
template <class Row>
Band<Row> columnHeaderBetweenRules(const std::vector<ReportColumn> &columns, double contentWidth,
                                   RuleWeight weight = RuleWeight::Heavy,
                                   const ReportFont &font = ReportFont::boldFont(8))
{
    Band<Row> band(22);
    band.rule(0, 1, contentWidth, weight);
    for (const ReportColumn &column : columns)
        band.label(QRectF(column.left, 5, column.width, 13), font, column.caption, column.align);
    band.rule(0, 19, contentWidth, weight);
    return band;
}

} // namespace kor
