// The program-wide choices every report is laid out with: the paper, the
// scale of design positions, the locale of dates and amounts, and the time
// printed in the page footer.
#pragma once

#include <QDateTime>
#include <QLocale>

namespace kor {

struct ReportSettings
{
    // A4 instead of the designed US Letter.
    bool PrinterPaperIsA4 = false;
    double ScaleFactor = 1.0;
    QLocale locale = QLocale::system();
    // "Printed at ..." in every page footer; fixed by tests.
    QDateTime printedAt = QDateTime::currentDateTime();
};

} // namespace kor
