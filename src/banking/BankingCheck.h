// What `kor check` finds wrong in the banking area's own tables: lines of a
// bank or statement that no longer exists, a statement whose line count no
// longer agrees, a cleared mark on a history record that is gone.
#pragma once

#include "database/Database.h"

#include <QStringList>

namespace kor {

QStringList checkBanking(Database &db);

} // namespace kor
