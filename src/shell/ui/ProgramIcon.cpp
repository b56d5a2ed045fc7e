/*
 * Paints a small ledger page and gathers it at several sizes into one icon. Positions are
 * fractions of the requested size, so each size is drawn afresh rather than scaled from a picture.
 * The order of drawing matters, because later strokes cover earlier ones.
 */
#include "shell/ui/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace kor {

QPixmap programPixmap(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const QRectF page(s * 0.12, s * 0.06, s * 0.76, s * 0.88);
    QPainterPath outline;
    outline.addRoundedRect(page, s * 0.06, s * 0.06);
    p.fillPath(outline, QColor(0xfa, 0xfa, 0xf5));
    // The pen grows with the picture but stays at least one pixel wide: size 128 gives 4, while
    // size 16 would give 0.5 and is raised to 1.
    p.setPen(QPen(QColor(0x2e, 0x4a, 0x3a), qMax(1.0, s / 32)));
    p.drawPath(outline);
    // The band across the top, then the ruled lines and the amount column.
    p.save();
    // Without the clip the band's square corners would stick out past the rounded corners of the
    // page.
    p.setClipPath(outline);
    p.fillRect(QRectF(page.left(), page.top(), page.width(), s * 0.2), QColor(0x2f, 0x7d, 0x4f));
    p.restore();
    p.setPen(QPen(QColor(0x9a, 0xb8, 0xa6), qMax(1.0, s / 48)));
    for (int i = 0; i < 5; ++i) {
        const qreal y = page.top() + s * (0.34 + 0.12 * i);
        p.drawLine(QPointF(page.left() + s * 0.08, y), QPointF(page.right() - s * 0.08, y));
    }
    p.setPen(QPen(QColor(0xc0, 0x39, 0x2b), qMax(1.0, s / 48)));
    const qreal column = page.left() + page.width() * 0.62;
    p.drawLine(QPointF(column, page.top() + s * 0.26), QPointF(column, page.bottom() - s * 0.06));
    QFont font = p.font();
    font.setBold(true);
    // Cut to whole pixels: size 128 gives 20, size 16 gives 2.
    font.setPixelSize(int(s * 0.16));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(page.left(), page.top(), page.width(), s * 0.2), Qt::AlignCenter,
               QStringLiteral("KOR"));
    return pixmap;
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(programPixmap(size));
    return icon;
}

} // namespace kor
