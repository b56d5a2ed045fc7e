#include "reports/engine/PreviewModel.h"

#include <algorithm>

namespace kor {

PreviewModel::PreviewModel(std::unique_ptr<ReportPages> pages, const QString &applicationTitle,
                           QObject *parent)
    : QObject(parent), m_pages(std::move(pages)), m_applicationTitle(applicationTitle)
{
}

PreviewModel::Placement PreviewModel::WindowPlacement(const QRect &screen, const QRect &workArea)
{
    if (screen.height() > 600) return {QSize(827, 630), std::nullopt};
    return {QSize(screen.width(), workArea.height()), workArea.topLeft()};
}

void PreviewModel::Show()
{
    m_zoom = 100;
    Go(1);
}

void PreviewModel::Go(int page)
{
    m_current = std::clamp(page, 1, std::max(PageCount(), 1));
    Q_EMIT Changed();
}

void PreviewModel::First()
{
    Go(1);
}

void PreviewModel::Previous()
{
    if (CanPrevious()) Go(m_current - 1);
}

void PreviewModel::Next()
{
    if (CanNext()) Go(m_current + 1);
}

void PreviewModel::Last()
{
    Go(PageCount());
}

void PreviewModel::SetZoom(int percent)
{
    const int snapped = (std::clamp(percent, MinZoom, MaxZoom) + ZoomStep / 2) / ZoomStep * ZoomStep;
    if (snapped == m_zoom) return;
    m_zoom = snapped;
    Q_EMIT Changed();
}

QString PreviewModel::PageIndicator() const
{
    return QStringLiteral("Page %1 of %2").arg(m_current).arg(std::max(PageCount(), 1));
}

bool PreviewModel::LayOutSlice(int milliseconds)
{
    if (IsComplete()) return false;
    if (m_pages->LayOutFor(milliseconds) > 0) Q_EMIT Changed();
    return !IsComplete();
}

void PreviewModel::Release()
{
    m_pages.reset();
    m_current = 1;
}

} // namespace kor
