// The help pages: one HTML file per topic number in the help folder, opened
// in the desktop's browser.
#pragma once

#include <QString>

namespace kor {

// The folder holding the pages: "help" beside the program, else the one of
// the source tree the program was built from.
QString HelpFolder();
// Opens topic `topic` (0: the contents page); false when there is no page.
bool OpenHelpTopic(int topic);

} // namespace kor
