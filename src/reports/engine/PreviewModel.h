// The report preview's behaviour without widgets: which page shows, the page
// indicator, zoom, which navigation commands are enabled, the window's size
// rule and the print dialog's starting choices. It owns the report's pages
// and lays them out in slices while the window already shows page 1.
#pragma once

#include "reports/engine/PrintPlan.h"
#include "reports/engine/ReportPages.h"

#include <QObject>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

namespace kor {

class PreviewModel : public QObject
{
    Q_OBJECT
public:
    static constexpr int MinZoom = 20;
    static constexpr int MaxZoom = 200;
    static constexpr int ZoomStep = 10;

    PreviewModel(std::unique_ptr<ReportPages> pages, const QString &applicationTitle,
                 QObject *parent = nullptr);

    QString caption() const { return m_applicationTitle + QStringLiteral(" Reports"); }
    // 827 x 630 on a screen more than 600 pixels high, placed by the window
    // system; otherwise the screen's width and the work area's height from
    // the work area's top-left corner.
    struct Placement
    {
        QSize size;
        std::optional<QPoint> topLeft;
        bool operator==(const Placement &) const = default;
    };
    static Placement windowPlacement(const QRect &screen, const QRect &workArea);

    void show(); // page 1 at 100 %
    void first();
    void previous();
    void next();
    void last();
    void setZoom(int percent); // clamped to 20..200, snapped to steps of 10

    bool canFirst() const { return m_current > 1; }
    bool canPrevious() const { return m_current > 1; }
    bool canNext() const { return m_current < pageCount(); }
    bool canLast() const { return m_current < pageCount(); }

    int currentPage() const { return m_current; }
    int pageCount() const { return m_pages ? m_pages->pageCount() : 0; }
    bool isComplete() const { return !m_pages || m_pages->isComplete(); }
    int zoom() const { return m_zoom; }
    QString pageIndicator() const;
    // False before the first page is laid out (and after Release).
    bool hasCurrentPage() const { return m_pages && m_current <= m_pages->pageCount(); }
    // The page on show; only when hasCurrentPage().
    Page currentPageData() const { return m_pages->pageNumber(m_current); }
    ReportPages *pagesOf() { return m_pages.get(); }

    // Lays out pages for about `milliseconds`; true while pages remain.
    bool layOutSlice(int milliseconds);
    PrintDialogSetup printSetup() const { return initialPrintSetup(pageCount()); }

    // Frees the report's pages and whatever the layout still held (rows, cursor).
    void release();
    bool isReleased() const { return !m_pages; }

Q_SIGNALS:
    void notifyChanged(); // page, count or zoom changed

private:
    void go(int page);

    std::unique_ptr<ReportPages> m_pages;
    QString m_applicationTitle;
    int m_current = 1;
    int m_zoom = 100;
};

} // namespace kor
