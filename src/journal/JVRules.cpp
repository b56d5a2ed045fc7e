/*
 * Decides whether a JV may be saved, and under which ID and number. The checks hand back a message
 * and leave the asking to the caller. Numbers come in two steps: allocateJVNumbers draws them from
 * the shared JVCtl record, then claim fits a drawn number to the period it is used in. Both wrap
 * through nextNumber.
 */
#include "journal/JVRules.h"

#include "common/Period.h"

namespace kor {

using namespace Qt::StringLiterals;

PeriodRules PeriodRules::fromCompany(const std::optional<Record> &company)
{
    PeriodRules r;
    // Without a company record the fiscal year stays 0, and checkJVHeader then refuses every JV.
    if (!company) return r;
    auto value = [&](const char16_t *field) { return company->integer(QStringView(field)).value_or(0); };
    r.fiscalYear = value(u"FiscalYear");
    r.allowedFrom = PeriodKey(value(u"EPeriodFromYYYY"), value(u"EPeriodFromPP"));
    r.allowedTo = PeriodKey(value(u"EPeriodToYYYY"), value(u"EPeriodToPP"));
    r.warnFrom = PeriodKey(value(u"WPeriodFromYYYY"), value(u"WPeriodFromPP"));
    r.warnTo = PeriodKey(value(u"WPeriodToYYYY"), value(u"WPeriodToPP"));
    return r;
}

QString jvWarningText()
{
    return QStringLiteral("GL Period is not within expected range \ras defined by \"Your Company\".");
}

JVCheckResult checkJVReversal(int year, int period, bool autoReverse)
{
    // Period 11/9999 still passes, as its reversal falls in 12/9999.
    if (autoReverse && year >= 9999 && period >= 12)
        return {JVCheck::Refused,
                QStringLiteral("An Auto-Reverse JV of period 12/9999 would be reversed in year 10000"),
                QStringLiteral("Period")};
    return {};
}

JVCheckResult checkJVHeader(const PeriodRules &rules, int year, int period, Money debit, Money credit,
                            bool warningAccepted)
{
    const int key = PeriodKey(year, period);
    // Comes before the year comparison, which would find no ordinary year prior to a fiscal year
    // of 0.
    if (rules.fiscalYear == 0)
        return {JVCheck::Refused,
                QStringLiteral("Current fiscal year is not yet defined...\rSee \"Your Company\""),
                QStringLiteral("Period")};
    if (year < rules.fiscalYear)
        return {JVCheck::Refused,
                QStringLiteral("GL Period is prior to current fiscal year \ras defined by \"Your Company\""),
                QStringLiteral("Period")};
    if (key < rules.allowedFrom || (rules.allowedTo > 0 && rules.allowedTo < key))
        return {JVCheck::Refused,
                QStringLiteral("GL Period is not within allowed range \ras defined by \"Your Company\""),
                QStringLiteral("Period")};
    // Returns before the balance is looked at, so here an unbalanced JV is refused only on the
    // second pass.
    if (!warningAccepted && (key < rules.warnFrom || (rules.warnTo > 0 && rules.warnTo < key)))
        return {JVCheck::Warning, jvWarningText(), QStringLiteral("Period")};
    if (!(debit + credit).isZero())
        return {JVCheck::Refused, QStringLiteral("Debits and Credits are out of balance"),
                QStringLiteral("Grid")};
    // The sum is zero by now, so a zero debit means a zero credit too: 100 and -100 pass, 0 and 0
    // stop here.
    if (debit.isZero())
        return {JVCheck::Refused, QStringLiteral("GL Amounts have not been entered"), QStringLiteral("Grid")};
    return {};
}

namespace {

int nextNumber(int n)
{
    // A number in range comes back unchanged, so callers add the 1 themselves: 10000000 stays,
    // 10000001 becomes 1001.
    return n < 1001 || n > 10000000 ? 1001 : n;
}

} // namespace

int FreeJVNumbers::claim(int year, int period, int drawn)
{
    auto highest = m_highest.find({year, period});
    if (highest == m_highest.end()) {
        const auto rows =
            m_db.query(QStringLiteral("SELECT max(JVNumber) FROM JV WHERE GLYear = :y AND GLPeriod = :p"),
                       {{QStringLiteral("y"), year}, {QStringLiteral("p"), period}});
        // A period without JVs has a null maximum, which reads as 0.
        highest = m_highest.emplace(std::pair{year, period}, rows.empty() ? 0 : rows.front().value(0).toInt())
                      .first;
    }
    int number = drawn;
    // With 1500 the highest, 1501 is taken at once; 1001 is looked up, then 1002 and so on until
    // one is free. That search sees only stored JVs.
    if (number <= highest->second) {
        for (int tries = 0;
             m_db.locate(u"JV", {u"GLYear"_s, u"GLPeriod"_s, u"JVNumber"_s}, {year, period, number});
             ++tries) {
            // The range holds 9999000 numbers, so by now each has been tried.
            if (tries > 10000000)
                throw DbError(
                    DbErrorKind::Other,
                    QStringLiteral("Every JV number of period %1/%2 is in use.").arg(period).arg(year),
                    QStringLiteral("JV"));
            number = nextNumber(number + 1);
        }
    }
    highest->second = std::max(highest->second, number);
    return number;
}

JVNumbers allocateJVNumbers(Database &db, int count)
{
    const Record before = db.allocate(
        u"JVCtl", [](Record &) {},
        [&](Record &r) {
            r.setValue(u"NextJVID", r.integer(u"NextJVID").value_or(0) + count);
            int number = r.integer(u"NextJVNumber").value_or(0);
            // Must step just as the loop below that hands the numbers out. From 9999999 with a
            // count of 3, the JVs get 9999999, 10000000 and 1001, and 1002 is stored.
            for (int i = 0; i < count; ++i)
                number = nextNumber(number) + 1;
            r.setValue(u"NextJVNumber", number);
        });
    JVNumbers out;
    out.firstJvId = before.integer(u"NextJVID").value_or(0);
    int number = before.integer(u"NextJVNumber").value_or(0);
    for (int i = 0; i < count; ++i) {
        number = nextNumber(number);
        out.jvNumbers.push_back(number++);
    }
    return out;
}

QString checkLineAccount(Database &db, int level, const QVariant &id)
{
    // An empty or 0 ID passes at every level; posting later refuses a line whose account is 0.
    if (id.isNull() || id.toInt() == 0) return {};
    const QString table = level == 0 ? QStringLiteral("GLAccnt") : QStringLiteral("GLAcSub%1").arg(level);
    const QString idField = level == 0 ? QStringLiteral("GLAccountID") : QStringLiteral("SubAccountID");
    const std::optional<Record> r = db.locate(table, {idField}, {id});
    if (!r)
        return level == 0
                   ? QStringLiteral(
                         "GL Account not found...\rSelect a different account or press Esc to undo")
                   : QStringLiteral(
                         "Subaccount not found...\rSelect a different subaccount or press Esc to undo");
    if (r->boolean(u"Suspended"))
        return level == 0 ? QStringLiteral("GL Account has been suspended")
                          : QStringLiteral("Subaccount has been suspended");
    return {};
}

} // namespace kor
