// The paper a report is laid out on: size, orientation and margins, all in
// design units of 96 per inch, the unit every band position is given in.
#pragma once

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

namespace kor {

inline constexpr double DesignUnitsPerInch = 96.0;
constexpr double inches(double inches)
{
    return inches * DesignUnitsPerInch;
}

enum class Orientation
{
    Portrait,
    Landscape
};
// The two sheets reports are designed on.
enum class Paper
{
    Letter,
    A4
};
// The sheet upright, in inches (A4 as the print system's table gives it).
QSizeF paperInches(Paper paper);

struct PageSetup
{
    Orientation orientation = Orientation::Portrait;
    // The program-wide A4 switch; otherwise reports are designed on US Letter.
    bool PrinterPaperIsA4 = false;
    QMarginsF margins{24, 24, 24, 24};
    // Element positions and band heights are multiplied by it (the screen's
    // pixels per inch / 96 when a report mimics screen scaling; 1 otherwise).
    double ScaleFactor = 1.0;
    // Design units per character cell when a page is rendered as plain text.
    double textPitch = 6.0;

    Paper paper() const { return PrinterPaperIsA4 ? Paper::A4 : Paper::Letter; }
    QSizeF paperSize() const;   // in design units, orientation applied
    QRectF contentRect() const; // paper minus margins
};

} // namespace kor
