#include "journal/JVRules.h"

#include "common/Period.h"

namespace kor {

PeriodRules PeriodRules::fromCompany(const std::optional<Record> &company)
{
    PeriodRules r;
    if (!company) return r;
    auto value = [&](const char16_t *field) { return company->integer(QStringView(field)).value_or(0); };
    r.fiscalYear = value(u"FiscalYear");
    r.allowedFrom = PeriodKey(value(u"EPeriodFromYYYY"), value(u"EPeriodFromPP"));
    r.allowedTo = PeriodKey(value(u"EPeriodToYYYY"), value(u"EPeriodToPP"));
    r.warnFrom = PeriodKey(value(u"WPeriodFromYYYY"), value(u"WPeriodFromPP"));
    r.warnTo = PeriodKey(value(u"WPeriodToYYYY"), value(u"WPeriodToPP"));
    return r;
}

QString JVWarningText()
{
    return QStringLiteral("GL Period is not within expected range \ras defined by \"Your Company\".");
}

JVCheckResult CheckJVHeader(const PeriodRules &rules, int year, int period, qint64 debit, qint64 credit,
                            bool warningAccepted)
{
    const int key = PeriodKey(year, period);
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
    if (!warningAccepted && (key < rules.warnFrom || (rules.warnTo > 0 && rules.warnTo < key)))
        return {JVCheck::Warning, JVWarningText(), QStringLiteral("Period")};
    if (debit + credit != 0)
        return {JVCheck::Refused, QStringLiteral("Debits and Credits are out of balance"),
                QStringLiteral("Grid")};
    if (debit == 0)
        return {JVCheck::Refused, QStringLiteral("GL Amounts have not been entered"), QStringLiteral("Grid")};
    return {};
}

JVNumbers AllocateJVNumbers(Database &db, int count)
{
    auto nextNumber = [](int n) { return n < 1001 || n > 10000000 ? 1001 : n; };
    const Record before = db.allocate(
        u"JVCtl", [](Record &) {},
        [&](Record &r) {
            r.setValue(u"NextJVID", r.integer(u"NextJVID").value_or(0) + count);
            int number = r.integer(u"NextJVNumber").value_or(0);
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

QString CheckLineAccount(Database &db, int level, const QVariant &id)
{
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
