// The page setup the program's own reports share: the designed US Letter or
// A4 by the program's switch, the scale factor, the locale and the time
// printed in the footer.
#pragma once

#include "reports/engine/ReportDefinition.h"
#include "reports/engine/ReportSettings.h"

namespace kor {

template <class Row>
void applySettings(ReportDefinition<Row> &def, const ReportSettings &settings, Orientation orientation)
{
    def.page.orientation = orientation;
    def.page.PrinterPaperIsA4 = settings.PrinterPaperIsA4;
    def.page.ScaleFactor = settings.ScaleFactor;
    def.locale = settings.locale;
    def.printedAt = settings.printedAt;
}

} // namespace kor
