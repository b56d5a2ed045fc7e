// The JV window's grid keys and header keys on a real widget (offscreen).
#include "../shell/ScriptedPrompts.h"
#include "CompanyFixture.h"

#include "journal/ui/JVWindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace kor::test {
namespace {

class JVWindowKeys : public CompanyFixture
{
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        company = make(u"Company", {{"CompanyNo", 1},
                                    {"CompanyName", "Test"},
                                    {"FiscalYear", 2004},
                                    {"DefaultPeriodPP", 5},
                                    {"DefaultPeriodYYYY", 2004}});
        db->insert(*company);
        for (int i = 1; i <= 2; ++i)
            db->insert(make(u"GLAccnt", {{"GLAccountID", i},
                                         {"GLAccount", QString::number(1000 * i)},
                                         {"AccountName", QStringLiteral("Account %1").arg(i)},
                                         {"AccountType", 1}}));
    }
    std::optional<Record> company;
    ScriptedPrompts prompts;
    WindowRegistry windows;
};

TEST_P(JVWindowKeys, GridKeys)
{
    auto *w = new JVWindow(*db, company, prompts, windows);
    EXPECT_TRUE(windows.find("frmJV"));
    w->model().startNew();
    std::vector<AccountSearchRequest> asked;
    w->model().setAccountSearch([&](const AccountSearchRequest &r) -> std::optional<QVariant> {
        asked.push_back(r);
        return QVariant(r.typed == "2" ? 2 : 1);
    });
    w->refresh();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTableView *grid = w->grid();
    grid->setFocus();

    QTest::keyClick(grid, Qt::Key_PageDown); // appends a line, Amount column
    ASSERT_EQ(w->model().lineCount(), 1);
    EXPECT_EQ(grid->currentIndex().column(), 0);
    QTest::keyClick(grid, Qt::Key_1); // opens the cell editor with the key
    QTest::keyClicks(QApplication::focusWidget(), "00");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // closes the editor
    QTest::keyClick(grid, Qt::Key_Return);                        // next column
    EXPECT_EQ(grid->currentIndex().column(), 1);
    EXPECT_EQ(w->model().line(0).amount, 1'000'000);

    QTest::keyClicks(grid, "1"); // typing in an account column opens the search with it
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].typed, "1");
    EXPECT_EQ(asked[0].level, 0);
    EXPECT_EQ(w->model().line(0).ids[0], QVariant(1));
    QTest::keyClick(grid, Qt::Key_Delete); // clears the account in GL Account
    EXPECT_TRUE(w->model().line(0).ids[0].isNull());
    QTest::keyClicks(grid, "1");

    for (int c = 1; c < JVColumnCount; ++c)
        QTest::keyClick(grid, Qt::Key_Return); // past Name: a new line
    ASSERT_EQ(w->model().lineCount(), 2);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(grid->currentIndex().column(), 0);
    EXPECT_EQ(db->recordCount(u"JVDet"), 1); // the first line is stored
    EXPECT_EQ(w->totalsLabel()->text(), "Debits: 100.00   Credits: 0.00   Diff: 100.00CR");

    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier); // Ctrl+Delete: the new line goes
    EXPECT_EQ(w->model().lineCount(), 1);
    QTest::keyClick(grid, Qt::Key_Insert, Qt::ControlModifier); // Ctrl+Insert: a new line
    EXPECT_EQ(w->model().lineCount(), 2);
    w->model().abandonLine();
    w->refresh();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier); // to the Description
    EXPECT_TRUE(w->descriptionBox()->hasFocus());

    // "+" in the date box moves the date a day on.
    w->model().setDate(QDate(2004, 3, 31));
    w->refresh();
    w->dateBox()->setFocus();
    QTest::keyClick(w->dateBox(), Qt::Key_Plus);
    EXPECT_EQ(w->model().header().date(u"TransDate"), QDate(2004, 4, 1));

    prompts.answers = {Answer::No}; // close with changes: No discards
    w->close();
    EXPECT_EQ(prompts.texts().back(), "Do you want to save changes?");
    QApplication::processEvents();
    EXPECT_EQ(db->recordCount(u"JVDet"), 0);
    EXPECT_FALSE(windows.find("frmJV"));
    EXPECT_EQ(prompts.unexpected, 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, JVWindowKeys, ::testing::Values(::kor::Backend::SQLite),
                         ::kor::test::backendName);

} // namespace
} // namespace kor::test
