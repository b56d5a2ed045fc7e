// The program-wide choices every report is laid out with: the paper, the
// scale of design positions, the locale of dates and amounts, and the time
// printed in the page footer.
#pragma once

#include <QDateTime>
#include <QLocale>

namespace kor {

// Whether the windows print on A4: set once at start from the default
// printer's paper (false when there is no printer); `kor` chooses per run.
inline bool &programPaperIsA4()
{
    static bool a4 = false;
    return a4;
}

struct ReportSettings
{
    // A4 instead of the designed US Letter.
    bool PrinterPaperIsA4 = programPaperIsA4();
    double ScaleFactor = 1.0;
    QLocale locale = QLocale::system();
    // "Printed at ..." in every page footer; fixed by tests.
    QDateTime printedAt = QDateTime::currentDateTime();
};

} // namespace kor
