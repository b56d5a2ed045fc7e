// The help pages: one HTML file per topic number in the help folder, opened
// in the desktop's browser.
#pragma once

#include <QString>
#include <functional>

class QUrl;

namespace kor {

class Prompts;

// The folder holding the pages: "help" beside the program, else the
// installed share folder, else the one of the source tree the program was
// built from.
QString helpFolder();
// Opens topic `topic` (0: the contents page) with `open` (the desktop's
// handler by default). When there is no page, or nothing to show it, an
// information box says so and names the page's file, so the user can open
// it some other way. False then.
bool openHelpTopic(int topic, Prompts &prompts, const std::function<bool(const QUrl &)> &open);
// The same with message boxes and the desktop's handler.
bool openHelpTopic(int topic);

} // namespace kor
