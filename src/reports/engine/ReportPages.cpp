/*
 * Pulls pages from a producer in steps the caller chooses and keeps them packed; a null producer
 * marks the report as complete.
 */
#include "reports/engine/ReportPages.h"

#include "reports/engine/PageCodec.h"

#include <QElapsedTimer>

namespace kor {

ReportPages::ReportPages(std::unique_ptr<PageProducer> producer) : m_producer(std::move(producer)) {}

int ReportPages::layOutMore(int maxPages)
{
    int added = 0;
    while (m_producer && added < maxPages) {
        Page page;
        if (!m_producer->nextPage(page)) {
            m_producer.reset(); // the row source and its cursor go with it
            break;
        }
        m_pages.push_back(m_packer.pack(page));
        ++added;
    }
    return added;
}

int ReportPages::layOutFor(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    int added = 0;
    do {
        added += layOutMore(1);
    } while (m_producer && clock.elapsed() < milliseconds);
    return added;
}

void ReportPages::layOutAll()
{
    while (m_producer)
        layOutMore(64);
}

Page ReportPages::pageNumber(int number) const
{
    // Number 0 wraps to a huge index, so at() throws, as it does beyond the last page laid out.
    return unpackPage(m_pages.at(static_cast<size_t>(number - 1)));
}

} // namespace kor
