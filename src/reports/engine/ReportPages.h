// The page store of one report run: the pages laid out so far, kept packed,
// and the producer that lays out the rest on request.
#pragma once

#include "reports/engine/PageCodec.h"
#include "reports/engine/PageProducer.h"

#include <QByteArray>

#include <algorithm>
#include <memory>
#include <vector>

namespace kor {

class ReportPages
{
public:
    explicit ReportPages(std::unique_ptr<PageProducer> producer);

    // Lays out up to `maxPages` more pages; returns how many were added.
    int layOutMore(int maxPages);
    // Lays out pages until `milliseconds` have passed (at least one page).
    int layOutFor(int milliseconds);
    void layOutAll();

    bool isComplete() const { return !m_producer; }
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    // Page `number` (1-based), unpacked.
    Page pageNumber(int number) const;

private:
    std::unique_ptr<PageProducer> m_producer; // released once the last page is out
    PagePacker m_packer;
    std::vector<QByteArray> m_pages;
};

// Kept pages [first, last] (1-based, inclusive) yielded again in order, for
// anything that draws a run of them (a printer, a PDF file).
class KeptPages final : public PageProducer
{
public:
    KeptPages(const ReportPages &pages, int first, int last)
        : m_pages(pages), m_next(std::max(first, 1)), m_last(std::min(last, pages.pageCount()))
    {
    }
    bool nextPage(Page &page) override
    {
        if (m_next > m_last) return false;
        page = m_pages.pageNumber(m_next++);
        return true;
    }

private:
    const ReportPages &m_pages;
    int m_next;
    int m_last;
};

} // namespace kor
