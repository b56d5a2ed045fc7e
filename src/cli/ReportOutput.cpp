/*
 * Writes a finished report to one file in the form that the file's suffix asks for. The suffix is
 * checked once while the options are read and again when the report is written, and that second
 * look decides which of the report's two factories runs. Wrong command lines leave as UsageError,
 * failed writes as Failure, and the success line is printed only after the write has returned no
 * error.
 */
#include "cli/ReportOutput.h"

#include "database/OutputFile.h"
#include "reports/engine/PdfFile.h"
#include "reports/engine/TextRenderer.h"

#include <QDir>
#include <QFileInfo>

namespace kor::cli {

namespace {

// Counts the pages that pass through on their way to a file.
class CountingProducer final : public PageProducer
{
public:
    explicit CountingProducer(PageProducer &inner) : m_inner(inner) {}
    bool nextPage(Page &page) override
    {
        // The call that finds no further page returns before the increment, so three pages and an
        // end count as 3.
        if (!m_inner.nextPage(page)) return false;
        ++m_pages;
        return true;
    }
    int pagesOf() const { return m_pages; }

private:
    PageProducer &m_inner;
    int m_pages = 0;
};

enum class OutputKind
{
    Pdf,
    Text,
    Csv
};

OutputKind kindOf(const QString &path)
{
    // Only the part after the last dot counts, in either case: "may.2004.PDF" gives "pdf". A name
    // without a dot gives an empty suffix and ends in the throw.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf")) return OutputKind::Pdf;
    if (suffix == QLatin1String("txt")) return OutputKind::Text;
    if (suffix == QLatin1String("csv")) return OutputKind::Csv;
    throw UsageError{QStringLiteral("--out must name a .pdf, .txt or .csv file")};
}

Failure cannotWrite(const QString &path, const QString &reason)
{
    return Failure{QStringLiteral("cannot write '%1': %2").arg(path, reason)};
}

void writeCsvFile(CsvRows rows, const QString &path, Context &c)
{
    qint64 count = 0;
    const QString error = writeOutputFile(path, [&](QIODevice &file) {
        // A negative count means failure, and the comparison below turns it into the false that
        // writeOutputFile expects.
        count = writeCsv(file, rows);
        return count >= 0;
    });
    if (!error.isEmpty()) throw cannotWrite(path, error);
    c.out << "Wrote " << count << " row(s) to " << QDir::toNativeSeparators(path) << '\n';
}

// Pages go straight from the layout into the file, none kept.
void writePages(PageProducer &producer, const QString &path, Context &c)
{
    CountingProducer counted(producer);
    // CSV has been dealt with in writeReport, so whatever is not text here is PDF.
    const QString error =
        kindOf(path) == OutputKind::Text
            ? writeOutputFile(path, [&](QIODevice &file) { return writeText(file, counted); })
            : writePdfFile(path, counted);
    if (!error.isEmpty()) throw cannotWrite(path, error);
    c.out << "Wrote " << counted.pagesOf() << " page(s) to " << QDir::toNativeSeparators(path) << '\n';
}

} // namespace

QString takeReportOut(QStringList &args)
{
    const QString out = takeOption(args, QStringLiteral("--out"));
    if (out.isEmpty()) throw UsageError{QStringLiteral("--out FILE is required")};
    // Called only for its throw; the kind itself is worked out again in writeReport.
    kindOf(out);
    return out;
}

ReportSettings takeReportSettings(QStringList &args)
{
    ReportSettings settings;
    settings.PrinterPaperIsA4 = takeFlag(args, QStringLiteral("--a4"));
    return settings;
}

void writeReport(const ReportForms &report, const QString &path, Context &c)
{
    if (kindOf(path) == OutputKind::Csv) return writeCsvFile(report.csv(), path, c);
    const std::unique_ptr<PageProducer> pages = report.pages();
    if (!pages) throw Failure{QStringLiteral("nothing to write to '%1'").arg(path)};
    writePages(*pages, path, c);
}

} // namespace kor::cli
