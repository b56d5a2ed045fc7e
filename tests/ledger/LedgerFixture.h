// A small ledger on both backends: four accounts (one without totals), two
// sub-account codes, GLActual rows over two years and a handful of history
// records of every source, with the JVs some of them came from.
#pragma once

#include "BookBuilder.h"
#include "CompanyFixture.h"

namespace kor::test {

// Fills the test company's database with a fixed ledger whose figures the deriving suites compare
// against literally. SetUp runs the base class's set-up first, then writes accounts, sub-account
// codes, yearly totals, history and JVs through small helpers that work on the shared db. Totals
// and history are written independently and do not add up to each other, so changing an amount in
// one leaves the other as it was. Row counts, sums and sort orders expected in the tests depend on
// these values.
class LedgerFixture : public CompanyFixture
{
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // Without a database there is nothing to fill, and the inserts below would go through an
        // empty pointer.
        if (!db) return;
        account(1, "1000", "Cash", 1);
        account(2, "4000", "Sales \"Retail\"", 3);
        account(3, "5100", "Rent", 4);
        account(4, "1500", "Equipment", 1); // no totals, no history
        db->insert(
            make(u"GLAcSub1", {{"SubAccountID", 7}, {"SubAccount", "A1"}, {"SubAccountName", "East"}}));
        db->insert(
            make(u"GLAcSub2", {{"SubAccountID", 8}, {"SubAccount", "B2"}, {"SubAccountName", "Retail"}}));
        // 10000000 units are an opening balance of 1,000.00 and -15000000 are -1,500.00 in period
        // 2, so the balance is 1,000.00 in period 1 and -500.00 from period 2 on.
        actual(1, {}, {}, 2004, 10000000, {{2, -15000000}});
        // This row and the next share account, year and second sub-account; only the first
        // sub-account, null here and 7 there, keeps them apart.
        actual(2, {}, 8, 2004, {}, {{1, -2000000}, {3, -1000000}});
        actual(2, 7, 8, 2004, {}, {{1, -500000}});
        actual(3, {}, {}, 2005, {}, {{1, 1000000}});
        hist(1, 1, 2004, 3, "GL", "JV", 1001, QDate(2004, 3, 5), 150, "Deposit", 21);
        hist(2, 2, 2004, 3, "GL", "JV", 1001, QDate(2004, 3, 5), -150, "Deposit \"cash\", east", 21);
        // Has JV number 1002 but no JVID, so only year, period and number tie it to JV 22.
        hist(3, 3, 2004, 12, "GL", "JV", 1002, QDate(2004, 12, 31), 75, "Accrual", {});
        hist(4, 3, 2005, 1, "GL", "JVR", 1002, QDate(2005, 1, 1), -75, "Accrual reversed", {});
        hist(5, 2, 2005, 3, "AP", "Inv", 7, QDate(2005, 3, 2), -40, "Supplies", {});
        hist(6, 1, 2005, 3, "AR", "Pmt", 8, QDate(2005, 3, 9), 60, "Payment", {});
        jv(21, 2004, 3, 1001);
        jv(22, 2004, 12, 1002);
    }

    void account(int id, const char *number, const char *name, int type)
    {
        db->insert(make(u"GLAccnt", {{"GLAccountID", id},
                                     {"GLAccount", number},
                                     {"AccountName", QString::fromUtf8(name)},
                                     {"AccountType", type}}));
    }
    // Amounts in ten-thousandths by period number.
    void actual(int account, QVariant sub1, QVariant sub2, int year, QVariant opening,
                std::initializer_list<std::pair<int, qint64>> amounts)
    {
        Record r = make(u"GLActual", {{"GLAccountID", account},
                                      {"SubAccount1ID", sub1},
                                      {"SubAccount2ID", sub2},
                                      {"GLYear", year},
                                      {"ActualBudget", "A"},
                                      {"OpeningBal", opening}});
        // Periods not listed stay unset, which is different from a posted zero.
        for (const auto &[period, units] : amounts)
            r.setValue(QStringLiteral("Amount%1").arg(period), units);
        db->insert(r);
    }
    void hist(int id, int account, int year, int period, const char *source, const char *type, int jvNumber,
              QDate date, int whole, const char *description, QVariant jvId)
    {
        // Whole amounts become ten-thousandths, so 150 is stored as 1500000. Record 2 alone
        // carries a sub-account.
        db->insert(make(u"GLHist", {{"GLHistID", id},
                                    {"GLAccountID", account},
                                    {"SubAccount1ID", account == 2 && id == 2 ? QVariant(7) : QVariant()},
                                    {"GLYear", year},
                                    {"GLPeriod", period},
                                    {"Source", source},
                                    {"TransType", type},
                                    {"JVNumber", jvNumber},
                                    {"TransDate", date},
                                    {"Amount", qint64(whole) * 10000},
                                    {"TransDescription", description},
                                    {"JVID", jvId}}));
    }
    void jv(int id, int year, int period, int number)
    {
        // The period also serves as the month of the date, so it has to be 1 to 12.
        addJV(*db, {.id = id,
                    .year = year,
                    .period = period,
                    .number = number,
                    .date = QDate(year, period, 5),
                    .amount = 0});
    }
};

} // namespace kor::test
