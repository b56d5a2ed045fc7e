// A report's pages as a PDF file at a name the user chose. The PDF is
// drawn into a private temporary folder first and then written through the
// one output writer, so a company's own file is refused and an earlier
// file stays byte-identical when drawing or writing fails.
#pragma once

#include <QString>

namespace kor {

class PageProducer;
class ReportPages;

// Empty on success, else the reason the file was not written ("it is a
// company's own file", the system's reason).
QString writePdfFile(const QString &path, ReportPages &pages);
QString writePdfFile(const QString &path, PageProducer &producer);

} // namespace kor
