// Anything that yields a report's pages one at a time, in order. Pages come
// out as they are laid out, so a long report never holds all its rows.
#pragma once

#include "reports/engine/Page.h"

namespace kor {

class PageProducer
{
public:
    virtual ~PageProducer() = default;
    // Lays out the next page into `page`; false when the report has ended.
    virtual bool nextPage(Page &page) = 0;
};

} // namespace kor
