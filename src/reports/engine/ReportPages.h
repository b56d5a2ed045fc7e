// The page store of one report run: pages laid out so far, kept (they are
// small display lists), and the producer that lays out the rest on request.
#pragma once

#include "reports/engine/PageProducer.h"

#include <memory>
#include <vector>

namespace kor {

class ReportPages
{
public:
    explicit ReportPages(std::unique_ptr<PageProducer> producer);

    // Lays out up to `maxPages` more pages; returns how many were added.
    int LayOutMore(int maxPages);
    // Lays out pages until `milliseconds` have passed (at least one page).
    int LayOutFor(int milliseconds);
    void LayOutAll();

    bool IsComplete() const { return !m_producer; }
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    const Page &PageAt(int index) const { return m_pages.at(static_cast<size_t>(index)); }
    const std::vector<Page> &Pages() const { return m_pages; }

private:
    std::unique_ptr<PageProducer> m_producer; // released once the last page is out
    std::vector<Page> m_pages;
};

} // namespace kor
