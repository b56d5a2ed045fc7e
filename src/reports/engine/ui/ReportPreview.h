// Shows any report the engine lays out in the preview window: the one
// entry point every area's windows use, so printing needs no area of its own.
#pragma once

#include "reports/engine/PageProducer.h"

#include <QString>
#include <functional>
#include <memory>

namespace kor {

class Prompts;
class PrintingSystem;

// Any report: checks for a default printer, makes the report and shows it
// in the preview under `title` (the name Save as PDF proposes), returning
// when it closes; false when nothing was shown. A database failure while
// pages are laid out ends the report there and is told through `prompts`.
bool showReportPreview(Prompts &prompts, PrintingSystem &printing,
                       const std::function<std::unique_ptr<PageProducer>()> &make, const QString &title = {});

} // namespace kor
