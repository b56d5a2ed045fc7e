// Small reports the tests lay out: a chart of accounts with wrapped notes, and
// JV lines grouped by voucher with group and report totals.
#pragma once

#include "reports/engine/BandLayout.h"
#include "reports/engine/ReportPages.h"
#include "reports/engine/ReportSettings.h"

#include <QDateTime>

#include <memory>
#include <vector>

namespace kor::test {

struct AccountRow
{
    QString number;
    QString name;
    QString type;
    QString notes;
};

struct JvLine
{
    int jv = 0;
    QString account;
    qint64 cents = 0;
};

// A page with tall top and bottom margins holds only a few rows, so paging
// shows in a short reference file.
PageSetup shortPage();
PageSetup letterPage();
PageSetup a4Page();

ReportDefinition<AccountRow> accountListReport(const PageSetup &page);
ReportDefinition<JvLine> jvLinesReport(const PageSetup &page);

std::vector<AccountRow> sampleAccounts(int count);

// Rows handed out one at a time from a vector; counts how many were pulled.
template <class Row> RowSource<Row> vectorSource(std::vector<Row> rows, int *pulled = nullptr)
{
    auto data = std::make_shared<std::vector<Row>>(std::move(rows));
    auto next = std::make_shared<size_t>(0);
    return [data, next, pulled](Row &row) {
        if (*next >= data->size()) return false;
        row = (*data)[(*next)++];
        if (pulled) ++*pulled;
        return true;
    };
}

template <class Row>
std::unique_ptr<ReportPages> pagesOf(ReportDefinition<Row> definition, std::vector<Row> rows)
{
    return std::make_unique<ReportPages>(
        std::make_unique<BandLayout<Row>>(std::move(definition), vectorSource(std::move(rows))));
}

template <class Row> std::vector<Page> layOutAll(ReportDefinition<Row> definition, std::vector<Row> rows)
{
    auto pages = pagesOf(std::move(definition), std::move(rows));
    pages->layOutAll();
    std::vector<Page> out;
    for (int number = 1; number <= pages->pageCount(); ++number)
        out.push_back(pages->pageNumber(number));
    return out;
}

// Settings that print the same on every machine: the C locale and a fixed
// moment of printing.
ReportSettings fixedSettings();
// Every page of the report as text, with the banner between pages.
QString textOf(std::unique_ptr<PageProducer> producer);

// Compares `text` with tests/reports/golden/<name>.txt. A missing or
// different file fails; KOR_UPDATE_GOLDEN=1 rewrites it instead.
void expectGolden(const QString &name, const QString &text);

} // namespace kor::test
