// Renders pages as plain text for the command line and for reference-file
// tests: each text run goes onto a character grid by its position, so columns
// line up; rules become lines of '-' (thin) or '=' (heavy).
#pragma once

#include "reports/engine/Page.h"

#include <QString>

#include <vector>

namespace kor {

enum class PageSeparator {
    FormFeed, // "\f" between pages, what printers and pdftotext use
    Banner,   // a "---- page N ----" line before every page, easy to read in diffs
};

// Lines of one page: text runs sharing a top edge form one line, lines go in
// top-to-bottom order with no blank lines for vertical gaps. A column is
// `page.textPitch` design units wide, counted from the left margin. A run
// that would overwrite an earlier one on its line moves right past it, so no
// text is ever lost. Trailing spaces are trimmed.
QString RenderPageText(const Page &page);

QString RenderText(const std::vector<Page> &pages, PageSeparator separator = PageSeparator::FormFeed);

} // namespace kor
