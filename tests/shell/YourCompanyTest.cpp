/*
 * Drives the company form on both database backends through typed years, saving, year-end, closing
 * and edit conflicts. Setup opens a company and inserts its record, and each test then builds the
 * form from the session context. Edits stay in the form's own record until a save succeeds, so the
 * tests compare form.record() with the context's company to tell typed values from stored ones.
 * The fixture's prompts are shared by a whole test: answers are queued before a call, and messages
 * pile up until the test clears them.
 */
#include "shell/YourCompany.h"
#include "ShellCompanyFixture.h"

using namespace kor;
using namespace kor::test;

namespace {

class YourCompanyTest : public ShellCompanyFixture
{
protected:
    void SetUp() override
    {
        ShellCompanyFixture::SetUp();
        // A skip or fatal failure in the base setup returns from that function alone, so without
        // this check the lines below would use a session that may not have been set up.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(session->OpenCompany("Acme", path));
        Record company = newCompanyRecord(2008);
        company.setValue(u"CompanyName", "Acme");
        session->context().database->insert(company);
    }
    // Stores one voucher in period 1 of 2008, which is enough for a later fiscal year to be
    // refused when typed.
    void addJv()
    {
        Record jv(Database::layout(u"JV"));
        jv.setValue(u"JVID", 1);
        jv.setValue(u"GLYear", 2008);
        jv.setValue(u"GLPeriod", 1);
        session->context().database->insert(jv);
    }
};

TEST_P(YourCompanyTest, TwoDigitYearsAndTheirRefusals)
{
    YourCompany form(session->context(), prompts);
    EXPECT_EQ(YourCompany::editText(2008), "08");
    struct Case
    {
        const char16_t *field;
        QString typed;
        QVariant stored;
        QString message;
    };
    // The cases share one form and run in order, so each starts from what the last one left: the
    // refused "100" keeps the 1950 stored just before it. The century turns between 49 and 50,
    // with "49" giving 2049 and "50" giving 1950. An empty text is accepted and clears the year.
    const Case cases[] = {
        {u"FiscalYear", "08", 2008, {}},
        {u"FiscalYear", "50", 1950, {}},
        {u"FiscalYear", "100", 1950, "Current Fiscal Year invalid...\rEnter year as 2 digits"},
        {u"EPeriodToYYYY", "-1", QVariant(), "Error After Period invalid...\rEnter year as 2 digits"},
        {u"WPeriodFromYYYY", "49", 2049, {}},
        {u"WPeriodFromYYYY", "", QVariant(), {}},
    };
    for (const Case &c : cases) {
        // Without this, messages from earlier cases would still be in the exact list compared
        // below.
        prompts.shown.clear();
        EXPECT_EQ(form.typeYear(c.field, c.typed), c.message.isEmpty()) << c.typed.toStdString();
        EXPECT_EQ(form.record().value(c.field), c.stored) << c.typed.toStdString();
        EXPECT_EQ(prompts.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
    // 1950 is inside the allowed range; 1988 is not.
    form.setField(u"FiscalYear", 1988);
    EXPECT_FALSE(form.ok());
    EXPECT_EQ(prompts.texts().last(), "Fiscal Year must be between 1989 and 2050");
    EXPECT_EQ(form.focus(), YourCompany::Focus::FiscalYear);
    // 1989 is the lowest year accepted. Setting it clears the year refusal, so the next ok() gets
    // as far as the missing company name.
    form.setField(u"FiscalYear", 1989);
    form.setField(u"CompanyName", QVariant());
    EXPECT_FALSE(form.ok());
    EXPECT_EQ(prompts.texts().last(), "Field 'Company Name' must have a value");
    form.setField(u"CompanyName", "Acme Renamed");
    EXPECT_TRUE(form.ok());
    EXPECT_EQ(session->context().companyName(), "Acme Renamed");
    EXPECT_EQ(session->context().company->integer(u"FiscalYear"), 1989);
}

TEST_P(YourCompanyTest, FiscalYearMovesForwardOnlyByYearEndOnceEntriesExist)
{
    // The voucher is in place before the form is built, so the form meets a company that already
    // has entries.
    addJv();
    YourCompany form(session->context(), prompts);
    // "09" means 2009, one year past the stored 2008. The refusal leaves the form's year as it
    // was.
    EXPECT_FALSE(form.typeYear(u"FiscalYear", "09"));
    EXPECT_EQ(prompts.texts(),
              QStringList{"Fiscal Year cannot be changed forward by typing here...\rJournal "
                          "Voucher(s) exist.\rPress Esc to undo.\rUse the Year-End button to move "
                          "the year forward"});
    EXPECT_EQ(form.record().integer(u"FiscalYear"), 2008);
    EXPECT_TRUE(form.typeYear(u"FiscalYear", "07")); // backwards is always accepted
    // The form holds 2007 at this point, so "08" moves forward from the typed value and is still
    // accepted: the limit is not measured from the last typed year.
    EXPECT_TRUE(form.typeYear(u"FiscalYear", "08"));

    // Year-end: saves first, asks, then moves every bound to period 1 of 2009.
    form.setField(u"WPeriodFromYYYY", 2008);
    // Period 3 differs from the expected 1, so the check below shows that year-end really resets
    // the period and does more than raise the year.
    form.setField(u"WPeriodFromPP", 3);
    form.setField(u"DefaultPeriodYYYY", 2008);
    prompts.shown.clear();
    // The first Yes agrees to save the pending changes, the second to close 2008.
    prompts.answers = {Answer::Yes, Answer::Yes};
    form.yearEnd([] { return true; });
    EXPECT_EQ(prompts.texts().at(0), "Changes must be saved before year-end can proceed...\rSave now?");
    EXPECT_EQ(prompts.texts().at(1),
              "Year End: Permanently close 2008?\r\rGL balances have been carried forward, "
              "etc. so you can now print financial statements for 2009.  You can leave 2008 "
              "open if there will be more transactions.");
    const Record &r = form.record();
    EXPECT_EQ(r.integer(u"FiscalYear"), 2009);
    EXPECT_EQ(r.integer(u"DefaultPeriodYYYY"), 2009);
    EXPECT_FALSE(r.integer(u"DefaultPeriodPP")); // an empty default period stays empty
    // Each name is a prefix plus a suffix, so WPeriodFrom gives WPeriodFromYYYY and WPeriodFromPP.
    // All four bounds end at period 1 of 2009, including those the test never set.
    for (const char16_t *bound : {u"WPeriodFrom", u"WPeriodTo", u"EPeriodFrom", u"EPeriodTo"}) {
        EXPECT_EQ(r.integer(QString(QString::fromUtf16(bound) + "YYYY")), 2009);
        EXPECT_EQ(r.integer(QString(QString::fromUtf16(bound) + "PP")), 1);
    }
    EXPECT_TRUE(form.editing()); // still unsaved
    // The save that year-end asked for ran before the year moved, so the stored company still has
    // 2008 while the form shows 2009.
    EXPECT_EQ(session->context().company->integer(u"FiscalYear"), 2008);

    // Closing with changes asks; Cancel stays, No discards.
    prompts.answers = {Answer::Cancel, Answer::No};
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.close());
    EXPECT_EQ(prompts.texts().last(), "Do you want to save changes?");
}

TEST_P(YourCompanyTest, ALockedOrChangedRecordGoesThroughEditError)
{
    Database &db = *session->context().database;
    YourCompany form(session->context(), prompts);
    int rereads = 0;
    form.onReread = [&] { ++rereads; };
    form.setField(u"Phone", "555-0100");

    // Another window holds the record: Yes tries again, No gives up and keeps the typing.
    const LockOwnerId other = db.locks().newOwner();
    db.beginEdit(*session->context().company, other);
    prompts.answers = {Answer::Yes, Answer::No};
    EXPECT_FALSE(form.ok());
    // The same question appears twice, once for the first attempt and once for the retry after
    // Yes.
    EXPECT_EQ(prompts.texts(), QStringList(2, "The 'tblCompany' record you are trying to edit or delete is "
                                              "currently locked. Do you want to try again?"));
    EXPECT_EQ(form.record().text(u"Phone"), "555-0100");
    // If the lock stayed, the next ok() would meet it again and never reach the changed-record
    // case.
    db.locks().releaseOwner(other);

    // Someone else stored it meanwhile: the stored record replaces the typing.
    Record changed = *db.first(Selection{.table = "Company"});
    changed.setValue(u"CompanyName", "Acme Elsewhere");
    // The update goes straight to the database, so the form still holds the record it read earlier
    // and finds the difference when it saves.
    db.update(*db.first(Selection{.table = "Company"}), changed);
    prompts.shown.clear();
    EXPECT_FALSE(form.ok());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "A record you are trying to edit or delete on 'tblCompany' has been "
                                     "changed or deleted since last retrieved.\rData will now be refreshed.");
    EXPECT_EQ(rereads, 1);
    EXPECT_EQ(form.record().text(u"CompanyName"), "Acme Elsewhere");
    // The typed phone number was never stored, so rereading the record drops it.
    EXPECT_EQ(form.record().text(u"Phone"), "");
    EXPECT_FALSE(form.editing());
}

// Tests declared with TEST_P run only once their suite is instantiated, which is done here.
KOR_SHELL_ON_BOTH_BACKENDS(YourCompanyTest);

} // namespace
