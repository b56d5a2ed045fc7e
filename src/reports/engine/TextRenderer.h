// Renders pages as plain text for the command line and for reference-file
// tests: each text run goes onto a character grid by its position, so columns
// line up; rules become lines of '-' (thin) or '=' (heavy).
#pragma once

#include "reports/engine/Page.h"

#include <QString>

class QIODevice;

#include <vector>

namespace kor {

class PageProducer;
class ReportPages;

enum class PageSeparator
{
    FormFeed, // "\f" between pages, what printers and pdftotext use
    Banner,   // a "---- page N ----" line before every page, easy to read in diffs
};

// Lines of one page: text runs sharing a top edge form one line, lines go in
// top-to-bottom order with no blank lines for vertical gaps. A column is
// `page.textPitch` design units wide, counted from the left margin. Figures
// (right-aligned runs) print whole: a figure wider than its box widens that
// column for the whole page. Other text is cut a space before the next run on
// its line; a run that would still overwrite or touch an earlier one moves
// right past it, so two runs never join. Trailing spaces are trimmed.
QString renderPageText(const Page &page);

QString renderText(const std::vector<Page> &pages, PageSeparator separator = PageSeparator::FormFeed);
// Every page of a report, laying out whatever is still missing first.
QString renderText(ReportPages &pages, PageSeparator separator = PageSeparator::FormFeed);
// Streams the pages straight from the layout to `out` as UTF-8, keeping none;
// false when writing failed.
bool writeText(QIODevice &out, PageProducer &producer, PageSeparator separator = PageSeparator::FormFeed);

} // namespace kor
