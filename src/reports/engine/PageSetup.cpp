/*
 * Works out sheet and content sizes from the current settings on every call.
 */
#include "reports/engine/PageSetup.h"

namespace kor {

QPageSize PageSetup::pageSize() const
{
    return QPageSize(PrinterPaperIsA4 ? QPageSize::A4 : QPageSize::Letter);
}

QSizeF PageSetup::paperSize() const
{
    const QSizeF inches = pageSize().size(QPageSize::Inch);
    QSizeF units(inches.width() * DesignUnitsPerInch, inches.height() * DesignUnitsPerInch);
    // Letter is 816 by 1056 units in portrait and 1056 by 816 in landscape.
    return orientation == QPageLayout::Landscape ? units.transposed() : units;
}

QRectF PageSetup::contentRect() const
{
    return QRectF(QPointF(0, 0), paperSize()).marginsRemoved(margins);
}

} // namespace kor
