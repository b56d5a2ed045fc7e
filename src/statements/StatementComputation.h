// A financial statement computed for one period of one year: for each line
// of the definition the period, year-to-date and balance figures of the
// actual and budget amounts, and the columns the format prints.
#pragma once

#include "common/Error.h"
#include "common/Money.h"
#include "session/StatementRun.h"

#include <array>
#include <optional>
#include <vector>

namespace kor {

class Database;

enum class StatementField
{
    ActChgThisMon,
    ActChgLastMon,
    ActChgThisMonLastYr,
    ActChgYTD,
    ActChgYTDLastYr,
    ActBalThisMon,
    ActBalThisMonLastYr,
    BudChgThisMon,
    BudChgYTD,
    BudBalThisMon,
    Variance1,
    Variance2,
};
inline constexpr int StatementFieldCount = 12;

struct StatementColumn
{
    StatementField field;
    QString caption;
};

// The printed columns of a format, in print order (one to six).
std::vector<StatementColumn> statementColumnsOf(const QString &format);

struct ComputedLine
{
    QString heading;
    QString type;
    // Empty for a heading line, and for the variances a format leaves out.
    std::array<std::optional<Money>, StatementFieldCount> fields;

    std::optional<Money> value(StatementField f) const { return fields[size_t(f)]; }
};

struct ComputedStatement
{
    QString title;
    QString format;
    QString periodLabel; // "Period: 03/2004"
    QString subAccountCaption;
    std::vector<StatementColumn> columns;
    std::vector<ComputedLine> lines; // LineNo order
};

// A figure of the statement that adds up past the largest amount a money
// field holds; the message names the line (or account) and the figure.
class StatementOverflowError : public Error
{
public:
    explicit StatementOverflowError(QString message) : Error(Kind::Refusal, std::move(message)) {}
};

// Reads the definition, the chart and each account's GLActual (and, for the
// budget formats, GLBudget) rows of the two years once, under the run's
// sub-account filter. Throws StatementOverflowError.
ComputedStatement computeStatement(Database &db, const StatementRun &run);

// "Period: " + the period in two digits + "/" + the year.
QString statementPeriodLabel(int period, int year);

} // namespace kor
