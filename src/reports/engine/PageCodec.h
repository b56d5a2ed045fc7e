// Packs a laid-out page into a compressed byte string and back. The preview
// keeps every page of a report; packed, a page of a long listing costs a few
// kilobytes instead of tens, so even very long reports stay previewable.
#pragma once

#include "reports/engine/Page.h"

#include <QByteArray>

#include <memory>

namespace kor {

// Keeps one compressor for a whole report: setting up a fresh one for each
// page would cost more than the packing itself.
class PagePacker
{
public:
    PagePacker();
    ~PagePacker();
    PagePacker(const PagePacker &) = delete;
    PagePacker &operator=(const PagePacker &) = delete;

    QByteArray pack(const Page &page);

private:
    struct Stream;
    std::unique_ptr<Stream> m_stream;
    QByteArray m_raw;
};

QByteArray packPage(const Page &page);
// An empty page when `packed` is damaged.
Page unpackPage(const QByteArray &packed);

} // namespace kor
