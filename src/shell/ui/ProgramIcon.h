// The program's icon, drawn rather than shipped as a picture file: a ledger
// page with a green band and ruled lines, at any size.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace kor {

QPixmap programPixmap(int size);
QIcon programIcon();

} // namespace kor
