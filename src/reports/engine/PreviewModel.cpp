/*
 * Tracks the page and zoom on show while the report is still being laid out. Navigation goes
 * through go(), which clamps the page and signals the change; layOutSlice() is meant to be called
 * repeatedly until it returns false, and the page count grows as it runs.
 */
#include "reports/engine/PreviewModel.h"

#include <algorithm>

namespace kor {

PreviewModel::PreviewModel(std::unique_ptr<ReportPages> pages, const QString &applicationTitle,
                           QObject *parent)
    : QObject(parent), m_pages(std::move(pages)), m_applicationTitle(applicationTitle)
{
}

PreviewModel::Placement PreviewModel::windowPlacement(const QRect &screen, const QRect &workArea)
{
    if (screen.height() > 600) return {QSize(827, 630), std::nullopt};
    return {QSize(screen.width(), workArea.height()), workArea.topLeft()};
}

void PreviewModel::show()
{
    m_zoom = 100;
    go(1);
}

void PreviewModel::go(int page)
{
    // The upper bound is kept at 1 or more because std::clamp needs ordered bounds, so page 1 is
    // current even before any page exists.
    m_current = std::clamp(page, 1, std::max(pageCount(), 1));
    Q_EMIT notifyChanged();
}

void PreviewModel::first()
{
    go(1);
}

void PreviewModel::previous()
{
    if (canPrevious()) go(m_current - 1);
}

void PreviewModel::next()
{
    if (canNext()) go(m_current + 1);
}

void PreviewModel::last()
{
    // During layout this is the last page finished so far.
    go(pageCount());
}

void PreviewModel::setZoom(int percent)
{
    // Adding half a step before the integer division rounds to the nearest step: 44 becomes 40, 45
    // becomes 50.
    const int snapped = (std::clamp(percent, MinZoom, MaxZoom) + ZoomStep / 2) / ZoomStep * ZoomStep;
    if (snapped == m_zoom) return;
    m_zoom = snapped;
    Q_EMIT notifyChanged();
}

QString PreviewModel::pageIndicator() const
{
    return QStringLiteral("Page %1 of %2").arg(m_current).arg(std::max(pageCount(), 1));
}

bool PreviewModel::layOutSlice(int milliseconds)
{
    if (isComplete()) return false;
    if (m_pages->layOutFor(milliseconds) > 0) Q_EMIT notifyChanged();
    return !isComplete();
}

// Emits no signal; afterwards the page count is 0 and layOutSlice() returns false at once.
void PreviewModel::release()
{
    m_pages.reset();
    m_current = 1;
}

} // namespace kor
