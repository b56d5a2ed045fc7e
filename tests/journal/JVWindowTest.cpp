// The JV window's behaviour through its model, with scripted answers: number
// allocation, entry, totals, the save checks, Cancel, refusals, unposting.
#include "BookBuilder.h"
#include "CompanyFixture.h"
#include "ScriptedPrompts.h"

#include "accounts/LookUps.h"
#include "journal/JVListModel.h"
#include "journal/JVPosting.h"
#include "journal/JVWindowModel.h"
#include "journal/LedgerCheck.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace kor::test {
namespace {

class JVWindow : public CompanyFixture
{
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        if (!db) return;
        company = make(u"Company", {{"CompanyNo", 1},
                                    {"CompanyName", "Test"},
                                    {"FiscalYear", 2004},
                                    {"DefaultPeriodPP", 5},
                                    {"DefaultPeriodYYYY", 2004}});
        db->insert(*company);
        for (int i = 1; i <= 3; ++i)
            db->insert(make(u"GLAccnt", {{"GLAccountID", i},
                                         {"GLAccount", QString::number(1000 * i)},
                                         {"AccountName", QStringLiteral("Account %1").arg(i)},
                                         {"AccountType", 1},
                                         {"Suspended", i == 3}}));
        db->insert(make(u"GLAcSub1", {{"SubAccountID", 7}, {"SubAccount", "E"}, {"SubAccountName", "East"}}));
        owner = db->locks().newOwner();
        // The shared lookups read through a context that borrows the
        // fixture's database.
        context.database.reset(db.get());
    }
    void TearDown() override
    {
        (void)context.database.release();
        CompanyFixture::TearDown();
    }

    std::unique_ptr<JVWindowModel> window()
    {
        auto w = std::make_unique<JVWindowModel>(*db, company, prompts, owner, lookups);
        w->onFocus = [this](JVFocus f) { focus = f; };
        return w;
    }

    // Types a line: amount in whole units, account, optional sub-account 1.
    static void typeLine(JVWindowModel &w, qint64 amount, int account, QVariant sub1 = {})
    {
        const int row = w.appendLine();
        ASSERT_GE(row, 0);
        ASSERT_TRUE(w.setAmountText(row, QString::number(amount)));
        ASSERT_TRUE(w.setAccountId(row, 0, account));
        if (!sub1.isNull()) {
            ASSERT_TRUE(w.setAccountId(row, 1, sub1));
        }
        ASSERT_TRUE(w.storeLine());
    }

    std::vector<Record> storedLines(int jvId)
    {
        return db->select({.table = "JVDet", .rangeFrom = {jvId}, .rangeTo = {jvId}});
    }

    std::optional<Record> company;
    ScriptedPrompts prompts;
    LockOwnerId owner = 0;
    std::optional<JVFocus> focus;
    CompanyContext context;
    LookUps lookups{context};
};

TEST_P(JVWindow, NewJVDefaultsTotalsAndSave)
{
    auto w = window();
    w->startNew();
    EXPECT_EQ(w->jvId(), 0);
    EXPECT_EQ(w->header().integer(u"JVNumber"), 1001);
    EXPECT_EQ(w->header().integer(u"GLPeriod"), 5);
    EXPECT_EQ(w->header().integer(u"GLYear"), 2004);
    EXPECT_EQ(w->header().date(u"TransDate"), QDate::currentDate());
    EXPECT_EQ(w->header().text(u"Source"), "GL");
    EXPECT_EQ(w->caption(), "New Journal Voucher");
    EXPECT_EQ(w->totalsText(), "Debits: 0.00   Credits: 0.00");

    typeLine(*w, 100, 1, 7);
    // Lines are stored as they are typed, before the header.
    EXPECT_EQ(storedLines(0).size(), 1u);
    typeLine(*w, -60, 2);
    EXPECT_EQ(w->totalsText(), "Debits: 100.00   Credits: 60.00CR   Diff: 40.00CR");
    EXPECT_EQ(w->cellText(0, JVColumn::Name), "Account 1 - East");
    EXPECT_EQ(w->cellText(0, JVColumn::Sub1), "E");
    EXPECT_EQ(w->cellText(1, JVColumn::Amount), "60.00CR");

    ASSERT_TRUE(w->setDescription("Rent"));
    EXPECT_EQ(w->caption(), "JV 1001");
    EXPECT_FALSE(w->ok());
    EXPECT_EQ(prompts.texts().back(), "Debits and Credits are out of balance");
    EXPECT_EQ(focus, JVFocus::Grid);

    // Changing a line from -60 to -100 moves the difference into the credits.
    ASSERT_TRUE(w->setAmountText(1, "-100"));
    ASSERT_TRUE(w->storeLine());
    EXPECT_EQ(w->totalsText(), "Debits: 100.00   Credits: 100.00CR");
    int shownInList = -1;
    w->onShowInList = [&](int id) { shownInList = id; };
    EXPECT_TRUE(w->ok());
    EXPECT_EQ(shownInList, 0);
    const auto jv = db->findByKey(u"JV", {0});
    ASSERT_TRUE(jv);
    EXPECT_EQ(jv->units(u"JVAmount"), 1'000'000);
    EXPECT_FALSE(jv->boolean(u"Posted"));
    EXPECT_EQ(prompts.unexpected, 0);
}

// The running totals hold up to the largest amount; a line that would take
// them beyond it is refused where it is typed and nothing changes.
TEST_P(JVWindow, TotalsBeyondTheLargestAmountAreRefusedWhereTyped)
{
    auto w = window();
    w->startNew();
    const struct
    {
        const char *typed;
        bool accepted;
        qint64 debit;
    } cases[] = {
        {"922,337,203,685,477.5807", true, std::numeric_limits<qint64>::max()},  // the largest amount
        {"922,337,203,685,477.5808", false, std::numeric_limits<qint64>::max()}, // one beyond: not an amount
        {"0.0001", false, std::numeric_limits<qint64>::max()},                   // the total would pass it
        {"-922,337,203,685,477.5807", true, std::numeric_limits<qint64>::max()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const size_t shown = prompts.shown.size();
        const int row = w->appendLine();
        ASSERT_GE(row, 0);
        EXPECT_EQ(w->setAmountText(row, QString::fromLatin1(c.typed)), c.accepted);
        if (c.accepted) {
            ASSERT_TRUE(w->setAccountId(row, 0, 1));
            ASSERT_TRUE(w->storeLine());
        } else {
            EXPECT_EQ(prompts.shown.size(), shown + 1);
            w->abandonLine();
        }
        EXPECT_EQ(w->debitTotal().units(), c.debit);
    }
    EXPECT_EQ(w->creditTotal().units(), -std::numeric_limits<qint64>::max());
    EXPECT_FALSE(w->totalsText().contains(QLatin1String("Diff"))) << w->totalsText().toStdString();
}

TEST_P(JVWindow, LineChecksInOrder)
{
    auto w = window();
    w->startNew();
    const int row = w->appendLine();
    ASSERT_TRUE(w->setAmountText(row, "5"));
    // Cancel having the focus: not stored and nothing said.
    EXPECT_FALSE(w->storeLine(true));
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_FALSE(w->storeLine());
    EXPECT_EQ(prompts.texts().back(),
              "Field 'GL Account' must have a value...\rMake changes or press Esc to undo");
    EXPECT_EQ(focus, JVFocus::GLAccountCell);
    // IDs that vanished between being set and the store.
    w->setAccountId(row, 0, 1);
    db->execute("DELETE FROM GLAccnt WHERE GLAccountID = 1");
    EXPECT_FALSE(w->storeLine());
    EXPECT_EQ(prompts.texts().back(), "GL Account not found...\rMake changes or press Esc to undo");
    w->setAccountId(row, 0, 2);
    w->setAccountId(row, 1, 7);
    db->execute("DELETE FROM GLAcSub1");
    EXPECT_FALSE(w->storeLine());
    EXPECT_EQ(prompts.texts().back(), "Subaccount 1 not found...\rMake changes or press Esc to undo");
    EXPECT_EQ(focus, JVFocus::Sub1Cell);
    // Setting an ID is checked at once.
    EXPECT_FALSE(w->setAccountId(row, 0, 3));
    EXPECT_EQ(prompts.texts().back(), "GL Account has been suspended");
    EXPECT_FALSE(w->setAccountId(row, 2, 9));
    EXPECT_EQ(prompts.texts().back(),
              "Subaccount not found...\rSelect a different subaccount or press Esc to undo");
    // Delete in the Name cell clears all four IDs; Esc drops the new line.
    ASSERT_TRUE(w->clearCell(row, JVColumn::Name));
    EXPECT_TRUE(w->line(row).ids[0].isNull());
    w->abandonLine();
    EXPECT_EQ(w->lineCount(), 0);
    EXPECT_TRUE(storedLines(0).empty());
}

TEST_P(JVWindow, HeaderEntry)
{
    auto w = window();
    w->startNew();
    struct
    {
        QString typed;
        std::optional<int> year;
        QString message;
    } years[] = {{"49", 2049, {}},
                 {"50", 1950, {}},
                 {"04", 2004, {}},
                 {"", std::nullopt, {}},
                 {"100", {}, "Period invalid...\rEnter year as 2 digits"},
                 {"x", {}, "'x' is not a valid integer value"}};
    for (const auto &c : years) {
        prompts.shown.clear();
        const bool taken = w->setYearText(c.typed);
        EXPECT_EQ(taken, c.message.isEmpty()) << c.typed.toStdString();
        if (taken)
            EXPECT_EQ(w->header().integer(u"GLYear"), c.year);
        else
            EXPECT_EQ(prompts.texts().value(0), c.message);
    }
    w->setYearText("04");
    EXPECT_EQ(w->yearText(true), "04");
    EXPECT_EQ(w->yearText(false), "2004");
    EXPECT_FALSE(w->setPeriodText("13"));

    ASSERT_TRUE(w->setDate(QDate(2004, 2, 28)));
    w->stepDate(1);
    w->stepDate(1);
    EXPECT_EQ(w->header().date(u"TransDate"), QDate(2004, 3, 1));
    w->stepDate(-1);
    EXPECT_EQ(w->header().date(u"TransDate"), QDate(2004, 2, 29));
    EXPECT_FALSE(w->setDateText("not a date"));
}

TEST_P(JVWindow, PeriodChecksAndWarningQuestion)
{
    db->execute("UPDATE Company SET WPeriodFromYYYY = 2004, WPeriodFromPP = 6");
    company = db->findByKey(u"Company", {1});
    auto w = window();
    w->startNew();
    typeLine(*w, 100, 1);
    typeLine(*w, -100, 2);
    w->setDescription("Accrual");
    w->setPeriodText("12");
    w->setYearText("03");
    EXPECT_FALSE(w->ok());
    EXPECT_EQ(prompts.texts().back(),
              "GL Period is prior to current fiscal year \ras defined by \"Your Company\"");
    EXPECT_EQ(focus, JVFocus::Period);

    w->setYearText("04");
    w->setPeriodText("5"); // before the warning window
    prompts.answers = {Answer::Cancel};
    EXPECT_FALSE(w->ok());
    EXPECT_EQ(prompts.shown.back().caption, "Warning");
    EXPECT_EQ(prompts.shown.back().defaultAnswer, Answer::Cancel);
    EXPECT_EQ(w->state(), JVWindowModel::State::Inserting);
    prompts.answers = {Answer::Ok};
    EXPECT_TRUE(w->ok());
    EXPECT_TRUE(db->findByKey(u"JV", {0}));

    // A number already used in the period is reported at the number.
    auto second = window();
    second->startNew();
    typeLine(*second, 1, 1);
    typeLine(*second, -1, 2);
    second->setDescription("Twin");
    second->setJVNumberText("1001");
    second->setPeriodText("7");
    EXPECT_TRUE(second->ok()); // same number, another period
    auto third = window();
    third->startNew();
    typeLine(*third, 1, 1);
    typeLine(*third, -1, 2);
    third->setDescription("Clash");
    third->setJVNumberText("1001");
    third->setPeriodText("7");
    EXPECT_FALSE(third->ok());
    EXPECT_EQ(prompts.texts().back(), "JV no. already exists for this period");
    EXPECT_EQ(focus, JVFocus::JVNumber);
    // Empty amounts: refused.
    auto empty = window();
    empty->startNew();
    empty->setDescription("Nothing");
    empty->setPeriodText("7");
    EXPECT_FALSE(empty->ok());
    EXPECT_EQ(prompts.texts().back(), "GL Amounts have not been entered");
}

TEST_P(JVWindow, CancelRestoresLinesExactly)
{
    {
        auto w = window();
        w->startNew();
        typeLine(*w, 50, 1, 7);
        typeLine(*w, 25, 2);
        typeLine(*w, -75, 1);
        w->setDescription("Original");
        ASSERT_TRUE(w->ok());
    }
    const auto before = storedLines(0);
    auto w = window();
    w->openExisting(0);
    EXPECT_EQ(w->totalsText(), "Debits: 75.00   Credits: 75.00CR");
    ASSERT_TRUE(w->setAmountText(0, "-20")); // 50 -> -20
    ASSERT_TRUE(w->storeLine());
    EXPECT_EQ(w->debitTotal(), Money::fromUnits(250'000));
    EXPECT_EQ(w->creditTotal(), Money::fromUnits(-950'000));
    ASSERT_TRUE(w->deleteLine(1));
    typeLine(*w, 9, 2);
    EXPECT_EQ(w->line(2).seq, 4); // the next line number after the largest
    w->setDescription("Changed");
    w->cancel();
    const auto after = storedLines(0);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_TRUE(after[i].sameValues(before[i])) << after[i].firstDifference(before[i]).toStdString();
    EXPECT_EQ(db->findByKey(u"JV", {0})->text(u"TransDescription"), "Original");

    // A new JV's lines go with Cancel; its number is not handed out again.
    auto fresh = window();
    fresh->startNew();
    const int id = fresh->jvId();
    typeLine(*fresh, 10, 1);
    fresh->cancel();
    EXPECT_TRUE(storedLines(id).empty());
    auto next = window();
    next->startNew();
    EXPECT_EQ(next->header().integer(u"JVNumber"), 1003);
}

TEST_P(JVWindow, CloseWithChanges)
{
    auto w = window();
    w->startNew();
    EXPECT_TRUE(w->requestClose()); // a new, unchanged JV goes silently
    EXPECT_TRUE(prompts.shown.empty());

    auto typed = window();
    typed->startNew();
    typeLine(*typed, 10, 1);
    prompts.answers = {Answer::Cancel};
    EXPECT_FALSE(typed->requestClose());
    EXPECT_EQ(prompts.texts().back(), "Do you want to save changes?");
    prompts.answers = {Answer::No};
    EXPECT_TRUE(typed->requestClose());
    EXPECT_TRUE(storedLines(typed->jvId()).empty());
}

TEST_P(JVWindow, PostedAndPayablesJVsAreReadOnlyAndUnpostRuns)
{
    {
        auto w = window();
        w->startNew();
        typeLine(*w, 500, 1);
        typeLine(*w, -500, 2);
        w->setDescription("Year end accrual");
        w->setPeriodText("12");
        w->setAutoReverse(true);
        ASSERT_TRUE(w->ok());
    }
    ASSERT_EQ(JVPosting(*db, owner).postAll(nullptr).posted, 1);

    auto w = window();
    w->openExisting(0);
    EXPECT_TRUE(w->postedLabelVisible());
    EXPECT_TRUE(w->unpostEnabled());
    EXPECT_FALSE(w->setDescription("x"));
    EXPECT_TRUE(prompts.texts().back().startsWith("Posted JVs cannot be changed...\r\r"));
    EXPECT_EQ(w->appendLine(), -1);

    prompts.answers = {Answer::No};
    w->unpost();
    EXPECT_TRUE(w->posted());
    prompts.answers = {Answer::Yes};
    int shownInList = -1;
    w->onShowInList = [&](int id) { shownInList = id; };
    w->unpost();
    EXPECT_FALSE(w->posted());
    EXPECT_EQ(shownInList, 0);
    EXPECT_EQ(db->recordCount(u"GLHist"), 0);
    EXPECT_TRUE(checkLedger(*db).isEmpty());
    EXPECT_TRUE(w->setDescription("Now editable"));
    w->cancel();

    // Another user's GLActual lock: Retry asked, Cancel ends with the lock error.
    JVPosting(*db, owner).postAll(nullptr);
    auto other = openAgain();
    const LockOwnerId otherOwner = other->locks().newOwner();
    other->lockTable(u"GLActual", otherOwner);
    auto again = window();
    again->openExisting(0);
    prompts.shown.clear();
    prompts.answers = {Answer::Yes, Answer::Retry, Answer::Cancel};
    again->unpost();
    EXPECT_TRUE(again->posted());
    ASSERT_GE(prompts.shown.size(), 4u);
    EXPECT_EQ(prompts.shown[1].text, JVPosting::lockActualMessage());
    EXPECT_EQ(prompts.shown[2].text, JVPosting::lockActualMessage());
    EXPECT_EQ(prompts.shown[3].icon, Icon::Error);
    other->unlockTable(u"GLActual", otherOwner);

    // A closed year or an AP JV: the button is off; AP JVs refuse changes.
    db->execute("UPDATE Company SET FiscalYear = 2005");
    EXPECT_FALSE(again->unpostEnabled());
    db->insert(make(u"Vendor", {{"VendorID", 4}, {"VendorNo", "V4"}, {"VendorName", "Acme"}}));
    db->insert(make(u"JV", {{"JVID", 50},
                            {"GLYear", 2004},
                            {"GLPeriod", 1},
                            {"JVNumber", 9},
                            {"Source", "AP"},
                            {"TransType", "Inv"},
                            {"TransDate", QDate(2004, 1, 1)},
                            {"TransDescription", "Invoice 12"},
                            {"VendorID", 4},
                            {"Posted", false}}));
    auto ap = window();
    ap->openExisting(50);
    EXPECT_EQ(ap->descriptionDisplay(), "Invoice 12 for Acme (V4)");
    EXPECT_FALSE(ap->setPeriodText("2"));
    EXPECT_EQ(prompts.texts().back(), "JVs created by AP or AR cannot be changed.");
}

TEST_P(JVWindow, CopyMakesAnUnsavedJVThatCancelTakesBack)
{
    addJV(*db,
          {.id = 40,
           .period = 3,
           .number = 1005,
           .date = QDate(2004, 3, 9),
           .description = "Payroll",
           .amount = 700'000,
           .posted = true,
           .autoReverse = true},
          {{.account = 1, .amount = 700'000, .seq = 2},
           {.account = 2, .amount = -700'000, .subAccount1 = 7, .seq = 5}});
    auto w = window();
    w->startCopy(40);
    EXPECT_EQ(w->caption(), "New (copied) Journal Voucher");
    EXPECT_EQ(w->header().integer(u"GLPeriod"), 5); // the default period, not the source's
    EXPECT_EQ(w->header().date(u"TransDate"), QDate::currentDate());
    EXPECT_TRUE(w->header().boolean(u"AutoReverse"));
    EXPECT_FALSE(w->posted());
    EXPECT_EQ(w->nextSeq(), 6);
    // The copied lines wait for OK, which stores them with the header.
    EXPECT_TRUE(storedLines(w->jvId()).empty());
    ASSERT_EQ(w->lineCount(), 2);
    EXPECT_EQ(w->line(1).seq, 5);
    EXPECT_EQ(w->line(1).ids[1].toInt(), 7);
    EXPECT_EQ(w->totalsText(), "Debits: 70.00   Credits: 70.00CR");
    EXPECT_FALSE(w->requestClose()); // scripted Cancel: a copied JV counts as changed
    w->cancel();
    EXPECT_TRUE(storedLines(w->jvId()).empty());

    // A copy whose first line is changed and second deleted before OK: the
    // totals follow, and OK stores the header with exactly the lines shown.
    auto saved = window();
    saved->startCopy(40);
    ASSERT_TRUE(saved->setAmountText(0, "30"));
    ASSERT_TRUE(saved->storeLine());
    ASSERT_TRUE(saved->deleteLine(1));
    EXPECT_TRUE(saved->totalsText().startsWith(QLatin1String("Debits: 30.00 ")) &&
                saved->totalsText().endsWith(QLatin1String("Diff: 30.00CR")))
        << saved->totalsText().toStdString();
    typeLine(*saved, -30, 2);
    ASSERT_TRUE(saved->ok());
    const auto lines = storedLines(saved->jvId());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].units(u"GLAmount"), 300'000);
    EXPECT_EQ(lines[1].integer(u"Seq"), 6);
    EXPECT_EQ(db->findByKey(u"JV", {saved->jvId()})->units(u"JVAmount"), 300'000);
}

// The period is checked again where the JV is stored, against the company
// as it is then: a year closed by another user since this window read the
// settings refuses the save, and nothing is stored.
TEST_P(JVWindow, SaveRefusesAYearClosedSinceTheWindowReadTheSettings)
{
    auto w = window();
    w->startNew();
    ASSERT_TRUE(w->setDescription("Late"));
    typeLine(*w, 10, 1);
    typeLine(*w, -10, 2);
    {
        auto other = openAgain();
        Record closed = *company;
        closed.setValue(u"FiscalYear", 2005);
        other->update(*company, closed);
    }
    EXPECT_FALSE(w->ok());
    EXPECT_EQ(prompts.texts().back(),
              "GL Period is prior to current fiscal year \ras defined by \"Your Company\"");
    EXPECT_EQ(focus, JVFocus::Period);
    EXPECT_FALSE(db->findByKey(u"JV", {w->jvId()}));
}

// Ends every server connection of the company (data and locks), as a
// server restart does, from a connection of its own.
void dropServerConnections(const ServerLocation &server, const QString &database)
{
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("terminator"));
        admin.setHostName(server.host);
        admin.setDatabaseName(QStringLiteral("postgres"));
        ASSERT_TRUE(admin.open()) << admin.lastError().text().toStdString();
        QSqlQuery q(admin);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                          "WHERE lower(datname) = lower('%1')")
                               .arg(database)))
            << q.lastError().text().toStdString();
        // Ending a session is a signal: wait until each has gone.
        for (int i = 0; i < 100; ++i) {
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE lower(datname) = "
                                              "lower('%1')")
                                   .arg(database)));
            if (q.next() && q.value(0).toInt() == 0) break;
            QThread::msleep(50);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("terminator"));
}

// The server's sessions ended under open windows (a restart): once the
// server is back the next refresh and the next save work without reopening
// the company, the edited JV's record lock held again.
TEST_P(JVWindow, AfterALostServerTheNextRefreshAndSaveWork)
{
    if (GetParam() != Backend::PostgreSQL) GTEST_SKIP() << "server mode only";
    addJV(*db,
          {.id = 40,
           .period = 5,
           .number = 1005,
           .date = QDate(2004, 5, 9),
           .description = "Rent",
           .amount = 700'000,
           .posted = false,
           .autoReverse = false},
          {{1, 700'000}, {2, -700'000}});
    JVListModel list(*db, prompts, db->locks().newOwner());
    list.reload();
    ASSERT_EQ(list.rowCount(), 1);
    auto w = window();
    w->openExisting(40);
    ASSERT_TRUE(w->setDescription(QStringLiteral("Rent, May"))); // holds the JV's record lock

    dropServerConnections(server, db->location());
    // The session sees the server's goodbye before it sends anything, so the
    // next refresh connects again at once.
    list.reload();
    EXPECT_TRUE(prompts.shown.empty()) << prompts.texts().join(u'|').toStdString();
    EXPECT_EQ(list.rowCount(), 1);
    // The lock taken back is the server's again: another user cannot take it.
    auto other = openAgain();
    EXPECT_THROW(other->beginEdit(*other->findByKey(u"JV", {40}), other->locks().newOwner()), DbError);
    EXPECT_TRUE(w->ok()) << prompts.texts().join(u'|').toStdString();
    EXPECT_EQ(db->findByKey(u"JV", {40})->text(u"TransDescription"), "Rent, May");
    EXPECT_TRUE(checkLedger(*db).isEmpty());
}

// A lock lost with the server and taken by another user meanwhile is not
// taken back behind that user's back: the save meets a locked record, the
// JV stays unchanged, and once the other user lets go the save works.
TEST_P(JVWindow, ALockTakenByAnotherUserWhileTheServerWasGoneIsNotAssumedHeld)
{
    if (GetParam() != Backend::PostgreSQL) GTEST_SKIP() << "server mode only";
    addJV(*db, {.id = 40,
                .period = 5,
                .number = 1005,
                .date = QDate(2004, 5, 9),
                .description = "Rent",
                .amount = 700'000,
                .posted = false,
                .autoReverse = false});
    auto w = window();
    w->openExisting(40);
    ASSERT_TRUE(w->setDescription(QStringLiteral("Rent, May")));
    dropServerConnections(server, db->location());
    auto other = openAgain();
    const LockOwnerId otherOwner = other->locks().newOwner();
    other->beginEdit(*other->findByKey(u"JV", {40}), otherOwner);
    EXPECT_FALSE(w->ok());
    EXPECT_TRUE(prompts.texts().join(u'|').contains(QLatin1String("is currently locked")))
        << prompts.texts().join(u'|').toStdString();
    EXPECT_EQ(other->findByKey(u"JV", {40})->text(u"TransDescription"), "Rent");
    // Once the other user lets go, the session takes its locks back.
    other->endEdit(*other->findByKey(u"JV", {40}), otherOwner);
    EXPECT_TRUE(w->ok()) << prompts.texts().join(u'|').toStdString();
    EXPECT_EQ(db->findByKey(u"JV", {40})->text(u"TransDescription"), "Rent, May");
}

KOR_ON_BOTH_BACKENDS(JVWindow);

} // namespace
} // namespace kor::test
