// Year-end closing beside writers of JVs, on both engines: the close, the
// check for unposted JVs and the carry-forward hold the JV table against
// imports, the JV window and posting; a JV checked before its year closed is
// refused where it is stored; and `kor check` finds a carry-forward that no
// longer equals the year it closed.
#include "BookBuilder.h"
#include "CompanyFixture.h"
#include "ScriptedPrompts.h"

#include "journal/JVImport.h"
#include "journal/JVPosting.h"
#include "journal/LedgerCheck.h"
#include "ledger/YearEnd.h"
#include "shell/YourCompany.h"

#include <QBuffer>

namespace kor::test {
namespace {

constexpr qint64 kUnit = 10000;

// A CSV file that runs `atFirstEnd` when the import's first reading (the
// checks) reaches its end, and `atRewind` when the import goes back to the
// start to store what it checked: the two moments a year-end elsewhere
// could slip in.
class StagedFile : public QBuffer
{
public:
    std::function<void()> atFirstEnd;
    std::function<void()> atRewind;

    bool atEnd() const override
    {
        const bool end = QBuffer::atEnd();
        if (end) const_cast<StagedFile *>(this)->reachedEnd();
        return end;
    }
    bool seek(qint64 pos) override
    {
        if (pos == 0 && pos != this->pos() && atRewind) std::exchange(atRewind, nullptr)();
        return QBuffer::seek(pos);
    }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        const qint64 n = QBuffer::readData(data, max);
        if (n == 0) reachedEnd();
        return n;
    }

private:
    void reachedEnd()
    {
        if (atFirstEnd) std::exchange(atFirstEnd, nullptr)();
    }
};

class YearEndRace : public CompanyFixture
{
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        if (!db) return;
        db->insert(make(u"Company", {{"CompanyNo", 1}, {"CompanyName", "Race"}, {"FiscalYear", 2008}}));
        const struct
        {
            int id;
            const char *number;
            int type;
        } chart[] = {{1, "1000", 1}, {3, "4000", 3}, {5, "3900", 5}};
        for (const auto &a : chart)
            db->insert(make(u"GLAccnt", {{"GLAccountID", a.id},
                                         {"GLAccount", a.number},
                                         {"AccountName", a.number},
                                         {"AccountType", a.type},
                                         {"RetainedEarnings", a.type == 5}}));
    }

    // `count` balanced JVs of `period`/2008, a cash sale each.
    static QByteArray jvFile(int count, int period = 3)
    {
        QByteArray csv = "JV,Period,Year,Date,Description,GLAccount,Amount\n";
        for (int i = 1; i <= count; ++i) {
            const QByteArray head = QByteArray::number(i) + ',' + QByteArray::number(period) +
                                    ",2008,2008-0" + QByteArray::number(period) + "-01,Sale,";
            csv += head + "1000,100\n" + head + "4000,-100\n";
        }
        return csv;
    }

    JVImportResult import(StagedFile &file, const QByteArray &csv)
    {
        file.setData(csv);
        file.open(QIODevice::ReadOnly);
        return importJVs(*db, file, false);
    }

    // Closes 2008 as another user does it from the company window: the
    // record with the next year stored through the year-end. Returns the
    // boxes shown (empty when closed).
    QStringList closeAsAnotherUser()
    {
        CompanyContext other;
        other.database = openAgain();
        ScriptedPrompts prompts;
        prompts.answers = {Answer::Yes}; // "Permanently close 2008?"
        YourCompany form(other, prompts);
        form.closeYear = [&](int year, const std::function<void()> &store) {
            return closeFiscalYear(*other.database, year, store);
        };
        form.yearEnd([] { return true; });
        if (form.ok()) return {};
        QStringList texts = prompts.texts();
        texts.removeFirst(); // the question
        return texts;
    }

    int fiscalYear() { return *db->findByKey(u"Company", {1})->integer(u"FiscalYear"); }
    qint64 jvsOf(int year)
    {
        return db->recordCount(u"JV", QStringLiteral("GLYear = :y"), {{QStringLiteral("y"), year}});
    }
    std::optional<qint64> opening(int account, int year)
    {
        const auto r = db->locate(
            u"GLActual", {"GLAccountID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID", "GLYear"},
            {account, QVariant(), QVariant(), QVariant(), year});
        return r ? r->units(u"OpeningBal") : std::nullopt;
    }
    void post() { JVPosting(*db, db->locks().newOwner()).postAll(nullptr); }
};

// The year closes after the import checked its JVs and before it stores
// them: the import reads the settings again inside its storing transaction
// and refuses every JV with the usual message; nothing lands in 2008.
TEST_P(YearEndRace, ImportRefusesJVsOfAYearClosedAfterItsChecks)
{
    StagedFile first;
    ASSERT_EQ(import(first, jvFile(1)).jvs, 1);
    post();
    QStringList closing{QStringLiteral("not run")};
    StagedFile file;
    file.atFirstEnd = [&] { closing = closeAsAnotherUser(); };
    const JVImportResult r = import(file, jvFile(50));
    EXPECT_EQ(closing, QStringList{}); // the close went through first
    EXPECT_EQ(fiscalYear(), 2009);
    EXPECT_EQ(r.jvs, 0);
    ASSERT_FALSE(r.refused.empty());
    EXPECT_EQ(r.refused.front().line, 2);
    EXPECT_TRUE(
        r.refused.front().message.startsWith(QLatin1String("GL Period is prior to current fiscal year")))
        << r.refused.front().message.toStdString();
    EXPECT_EQ(jvsOf(2008), 1);
    EXPECT_EQ(opening(1, 2009), 100 * kUnit);
    EXPECT_EQ(opening(5, 2009), -100 * kUnit);
    EXPECT_EQ(checkLedger(*db), QStringList{});
}

// The year-end is asked for while the import stores: it cannot have the JV
// table, changes nothing, and afterwards refuses for the imported JVs.
TEST_P(YearEndRace, YearEndWaitsOutAnImportUnderWay)
{
    QStringList closing;
    StagedFile file;
    file.atRewind = [&] { closing = closeAsAnotherUser(); };
    EXPECT_EQ(import(file, jvFile(20)).jvs, 20);
    ASSERT_EQ(closing.size(), 1);
    EXPECT_TRUE(closing[0].contains(QLatin1String("JV"))) << closing[0].toStdString();
    EXPECT_EQ(fiscalYear(), 2008);
    EXPECT_FALSE(opening(1, 2009));

    EXPECT_EQ(closeAsAnotherUser(),
              QStringList{"Unable to run year-end...\rUnposted JVs exist for year to be closed"});
    EXPECT_EQ(fiscalYear(), 2008);
    post();
    EXPECT_EQ(closeAsAnotherUser(), QStringList{});
    EXPECT_EQ(fiscalYear(), 2009);
    EXPECT_EQ(opening(1, 2009), 2000 * kUnit);
    EXPECT_EQ(checkLedger(*db), QStringList{});
}

// The company window's close is stored with a fresh carry-forward: a JV
// posted after the Year-End dialog ran is carried too, and one imported but
// not posted refuses the close.
TEST_P(YearEndRace, WindowCloseCarriesForwardAgainWhenStored)
{
    CompanyContext context;
    context.database = openAgain();
    ScriptedPrompts prompts;
    prompts.answers = {Answer::Yes};
    YourCompany form(context, prompts);
    form.closeYear = [&](int year, const std::function<void()> &store) {
        return closeFiscalYear(*context.database, year, store);
    };
    form.yearEnd([&] {
        YearEnd dialog(*context.database, context.database->locks().newOwner());
        dialog.lock();
        dialog.run(2008);
        return true;
    });
    StagedFile late;
    ASSERT_EQ(import(late, jvFile(2)).jvs, 2);
    EXPECT_FALSE(form.ok());
    EXPECT_EQ(prompts.texts().back(), "Unable to run year-end...\rUnposted JVs exist for year to be closed");
    EXPECT_EQ(fiscalYear(), 2008);

    post();
    EXPECT_TRUE(form.ok());
    EXPECT_EQ(fiscalYear(), 2009);
    EXPECT_EQ(opening(1, 2009), 200 * kUnit);
    EXPECT_EQ(opening(5, 2009), -200 * kUnit);
    EXPECT_EQ(checkLedger(*db), QStringList{});
}

// A JV of a closed year that reached the table anyway (another program, an
// older version) is left unposted and named; the ledger stays as closed.
TEST_P(YearEndRace, PostingRefusesAJVOfAClosedYear)
{
    StagedFile file;
    ASSERT_EQ(import(file, jvFile(1)).jvs, 1);
    post();
    ASSERT_EQ(closeAsAnotherUser(), QStringList{});
    addJV(*db,
          {.id = 900,
           .year = 2008,
           .period = 12,
           .number = 9001,
           .date = QDate(2008, 12, 31),
           .amount = 50 * kUnit,
           .posted = false},
          {{1, 50 * kUnit}, {3, -50 * kUnit}});
    const PostingResult r = JVPosting(*db, db->locks().newOwner()).postAll(nullptr);
    EXPECT_EQ(r.posted, 0);
    ASSERT_EQ(r.notPosted.size(), 1u);
    EXPECT_EQ(r.notPosted[0].jv, "JV 9001 (12/2008)");
    EXPECT_EQ(r.notPosted[0].reason, "its year 2008 is closed (the fiscal year is 2009)");
    EXPECT_FALSE(db->findByKey(u"JV", {900})->boolean(u"Posted"));
    EXPECT_EQ(checkLedger(*db), QStringList{});
}

// What posting into a closed year leaves behind (totals and history moved
// together, so only the carry-forward tells): a balance-sheet account's
// opening no longer equals its closing, and a revenue account's change
// shows on the retained earnings account. An open year is never compared.
TEST_P(YearEndRace, CheckFindsACarryForwardThatNoLongerEqualsTheClosedYear)
{
    StagedFile file;
    ASSERT_EQ(import(file, jvFile(1)).jvs, 1);
    post();
    ASSERT_EQ(closeAsAnotherUser(), QStringList{});
    ASSERT_EQ(checkLedger(*db), QStringList{});
    // Behind the program's back: 5.00 more of each side in period 3 of 2008.
    for (const auto &[account, amount] : {std::pair{1, 5 * kUnit}, std::pair{3, -5 * kUnit}}) {
        db->execute(QStringLiteral("UPDATE GLActual SET Amount3 = Amount3 + :a WHERE GLAccountID = :id AND "
                                   "GLYear = 2008"),
                    {{QStringLiteral("a"), amount}, {QStringLiteral("id"), account}});
        db->insert(make(u"GLHist", {{"GLAccountID", account},
                                    {"GLYear", 2008},
                                    {"GLPeriod", 3},
                                    {"Source", "GL"},
                                    {"TransType", "JV"},
                                    {"JVNumber", 9001},
                                    {"TransDate", QDate(2008, 3, 1)},
                                    {"TransDescription", "Behind the back"},
                                    {"Amount", amount}}));
    }
    EXPECT_EQ(checkLedger(*db),
              (QStringList{"account 1/-/-/-: opening balance of 2009 is 100, but 2008 closed at 105 "
                           "(carry-forward)",
                           "account 5/-/-/-: opening balance of 2009 is -100, but 2008 closed at -105 "
                           "(carry-forward)"}));
    // The same figures in the open year are no carry-forward of anything.
    db->execute(QStringLiteral("UPDATE Company SET FiscalYear = 2008"));
    EXPECT_EQ(checkLedger(*db), QStringList{});
}

KOR_ON_BOTH_BACKENDS(YearEndRace);

} // namespace
} // namespace kor::test
