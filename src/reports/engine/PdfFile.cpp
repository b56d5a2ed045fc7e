#include "reports/engine/PdfFile.h"

#include "common/SafeFiles.h"
#include "database/OutputFile.h"
#include "reports/engine/Rendering.h"

#include <QTemporaryDir>

namespace kor {

namespace {

template <typename Source> QString writeThroughTemporary(const QString &path, Source &source)
{
    if (QString no = companyFileRefusal(path); !no.isEmpty()) return no;
    // mkdtemp's folder is the program's alone: nothing in it can have been
    // placed by anyone else before the PDF writer opens its file there.
    QTemporaryDir drawn;
    if (!drawn.isValid()) return QStringLiteral("no temporary folder: %1").arg(drawn.errorString());
    const QString part = drawn.filePath(QStringLiteral("report.pdf"));
    if (!writePdf(part, source).isEmpty()) return QStringLiteral("the PDF could not be drawn");
    QFile pdf;
    if (QString no = openRegularFile(pdf, part); !no.isEmpty()) return no;
    return writeOutputFile(path, [&](QIODevice &out) { return copyDevice(pdf, out); });
}

} // namespace

QString writePdfFile(const QString &path, ReportPages &pages)
{
    return writeThroughTemporary(path, pages);
}

QString writePdfFile(const QString &path, PageProducer &producer)
{
    return writeThroughTemporary(path, producer);
}

} // namespace kor
