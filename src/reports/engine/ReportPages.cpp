/*
 * Pulls pages from the producer on demand and keeps each one packed. The producer pointer doubles
 * as the completion flag, since it is reset when NextPage returns false.
 */
#include "reports/engine/ReportPages.h"

#include "reports/engine/PageCodec.h"

#include <QElapsedTimer>

namespace kor {

ReportPages::ReportPages(std::unique_ptr<PageProducer> producer) : m_producer(std::move(producer)) {}

int ReportPages::LayOutMore(int maxPages)
{
    int added = 0;
    // When exactly maxPages pages were left, the producer stays until a later call finds no more.
    while (m_producer && added < maxPages) {
        Page page;
        if (!m_producer->NextPage(page)) {
            m_producer.reset(); // the row source and its cursor go with it
            break;
        }
        m_pages.push_back(m_packer.Pack(page));
        ++added;
    }
    return added;
}

int ReportPages::LayOutFor(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    int added = 0;
    do {
        added += LayOutMore(1);
    } while (m_producer && clock.elapsed() < milliseconds);
    return added;
}

void ReportPages::LayOutAll()
{
    while (m_producer)
        LayOutMore(64);
}

Page ReportPages::PageNumber(int number) const
{
    // Unpacks anew on each call; at() throws for a number outside the stored pages, 0 included.
    return UnpackPage(m_pages.at(static_cast<size_t>(number - 1)));
}

} // namespace kor
