// "Financial Statement Validation": the accounts a statement misses, counts
// twice or includes with the wrong type. OK prints anyway, Cancel stops.
#pragma once

#include "statements/StatementValidation.h"

#include <QDialog>

namespace kor {

class FStmtValidationDialog final : public QDialog
{
public:
    FStmtValidationDialog(const StatementValidation &result, double scaleFactor, QWidget *parent);
};

} // namespace kor
