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

    QString Caption() const { return m_applicationTitle + QStringLiteral(" Reports"); }
    // 827 x 630 on a screen more than 600 pixels high, placed by the window
    // system; otherwise the screen's width and the work area's height from
    // the work area's top-left corner.
    struct Placement
    {
        QSize size;
        std::optional<QPoint> topLeft;
        bool operator==(const Placement &) const = default;
    };
    static Placement WindowPlacement(const QRect &screen, const QRect &workArea);

    void Show(); // page 1 at 100 %
    void First();
    void Previous();
    void Next();
    void Last();
    void SetZoom(int percent); // clamped to 20..200, snapped to steps of 10

    bool CanFirst() const { return m_current > 1; }
    bool CanPrevious() const { return m_current > 1; }
    bool CanNext() const { return m_current < PageCount(); }
    bool CanLast() const { return m_current < PageCount(); }

    int CurrentPage() const { return m_current; }
    int PageCount() const { return m_pages ? m_pages->PageCount() : 0; }
    bool IsComplete() const { return !m_pages || m_pages->IsComplete(); }
    int Zoom() const { return m_zoom; }
    QString PageIndicator() const;
    // False before the first page is laid out (and after Release).
    bool HasCurrentPage() const { return m_pages && m_current <= m_pages->PageCount(); }
    // The page on show; only when HasCurrentPage().
    Page CurrentPageData() const { return m_pages->PageNumber(m_current); }
    ReportPages *Pages() { return m_pages.get(); }

    // Lays out pages for about `milliseconds`; true while pages remain.
    bool LayOutSlice(int milliseconds);
    PrintDialogSetup PrintSetup() const { return InitialPrintSetup(PageCount()); }

    // Frees the report's pages and whatever the layout still held (rows, cursor).
    void Release();
    bool IsReleased() const { return !m_pages; }

Q_SIGNALS:
    void Changed(); // page, count or zoom changed

private:
    void Go(int page);

    std::unique_ptr<ReportPages> m_pages;
    QString m_applicationTitle;
    int m_current = 1;
    int m_zoom = 100;
};

} // namespace kor
