/*
 * Converts sheet sizes from inches to design units: Letter is 816 by 1056 upright, 1056 by 816 in
 * landscape, and 24-unit margins leave 768 by 1008 upright.
 */
#include "reports/engine/PageSetup.h"

namespace kor {

QSizeF paperInches(Paper paper)
{
    return paper == Paper::A4 ? QSizeF(8.27, 11.69) : QSizeF(8.5, 11);
}

QSizeF PageSetup::paperSize() const
{
    const QSizeF inches = paperInches(paper());
    QSizeF units(inches.width() * DesignUnitsPerInch, inches.height() * DesignUnitsPerInch);
    return orientation == Orientation::Landscape ? units.transposed() : units;
}

QRectF PageSetup::contentRect() const
{
    return QRectF(QPointF(0, 0), paperSize()).marginsRemoved(margins);
}

} // namespace kor
