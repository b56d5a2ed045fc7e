// The reconciliation actions of `kor bank`.
#pragma once

#include "cli/Commands.h"

namespace kor::cli {

int bankReconcile(Context &c);
int bankUnreconcile(Context &c);

} // namespace kor::cli
