// Where `kor report ...` writes a report: --out FILE.pdf gets the pages as
// PDF, .txt their text, .csv the report's lines as CSV. Shared by every
// file of report commands.
#pragma once

#include "cli/Commands.h"
#include "reports/engine/CsvRows.h"
#include "reports/engine/PageProducer.h"
#include "reports/engine/ReportSettings.h"

#include <functional>
#include <memory>

namespace kor::cli {

// Takes --out FILE (required; .pdf, .txt or .csv).
QString takeReportOut(QStringList &args);
// Takes --a4.
ReportSettings takeReportSettings(QStringList &args);

// A report in both forms; only the one the file asks for is made.
struct ReportForms
{
    std::function<std::unique_ptr<PageProducer>()> pages;
    std::function<CsvRows()> csv;
};
// Writes the file whole or not at all (an earlier file stays as it was on
// failure) and says what was written.
void writeReport(const ReportForms &report, const QString &path, Context &c);

// What a report kind makes once its own options are read and the company is
// open; it may print to `c` first (a statement's failed validation).
using MakeReport = std::function<ReportForms(Database &db, const ReportSettings &settings, Context &c)>;

// One `kor report KIND`: the right it needs (a Users field, and the area's
// name the refusal gives) and how it reads its own options. Every kind runs
// through the same steps: --out and --a4, its options, the company, the
// right, the file.
struct ReportKind
{
    QString right;
    QString area;
    std::function<MakeReport(QStringList &args)> takeOptions;
};

// The kinds that live beside their area's other commands; ReportCommands.cpp
// holds the one table of every kind.
ReportKind totalsReportKind();
ReportKind historyReportKind();
ReportKind statementReportKind();
ReportKind bankBookReportKind();
ReportKind bankRecReportKind();

} // namespace kor::cli
