// The JV window's grid keys and header keys on a real widget (offscreen).
#include "BookBuilder.h"
#include "CompanyFixture.h"
#include "ScriptedPrompts.h"

#include "accounts/LookUps.h"
#include "journal/ui/CalendarDialog.h"
#include "journal/ui/JVCellDelegate.h"
#include "journal/ui/JVWindow.h"
#include "widgets/FirstSize.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace kor::test {
namespace {

class JVWindowKeys : public CompanyFixture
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
        for (int i = 1; i <= 2; ++i)
            db->insert(make(u"GLAccnt", {{"GLAccountID", i},
                                         {"GLAccount", QString::number(1000 * i)},
                                         {"AccountName", QStringLiteral("Account %1").arg(i)},
                                         {"AccountType", 1}}));
        context.database.reset(db.get()); // borrowed for the shared lookups
    }
    void TearDown() override
    {
        (void)context.database.release();
        CompanyFixture::TearDown();
    }
    JVWindow *open() { return new JVWindow(*db, company, prompts, windows, lookups); }
    std::optional<Record> company;
    ScriptedPrompts prompts;
    WindowRegistry windows;
    CompanyContext context;
    LookUps lookups{context};
};

TEST_P(JVWindowKeys, GridKeys)
{
    auto *w = open();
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
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // takes it, next column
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

// A bookkeeper types a whole JV without the mouse. Every key goes to
// whatever widget has the focus, as a real keyboard's would, so a key that
// moves the focus away from the grid or is eaten on its way shows here.
// Tab walks a line's cells, then on to the next line; past the last cell of
// the last line it leaves the grid (never round the same line again).
TEST_P(JVWindowKeys, TabLeavesTheLastCellOfALine)
{
    auto *w = open();
    w->model().startNew();
    w->model().setAccountSearch([](const AccountSearchRequest &) -> std::optional<QVariant> { return 1; });
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTableView *grid = w->grid();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_PageDown);
    QTest::keyClicks(grid, "100");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(grid, "1");
    QTest::keyClick(grid, Qt::Key_PageDown);
    QTest::keyClicks(grid, "100");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(grid, "1");
    ASSERT_EQ(w->model().lineCount(), 2);
    grid->setCurrentIndex(grid->model()->index(0, 0));
    for (int c = 1; c < JVColumnCount; ++c) {
        QTest::keyClick(grid, Qt::Key_Tab);
        EXPECT_EQ(grid->currentIndex(), grid->model()->index(0, c));
    }
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, 0));
    grid->setCurrentIndex(grid->model()->index(1, JVColumnCount - 1));
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_FALSE(grid->hasFocus());
    EXPECT_FALSE(grid->isAncestorOf(QApplication::focusWidget()));
    w->model().abandonLine();
    prompts.answers = {Answer::No};
    w->close();
}

TEST_P(JVWindowKeys, TypingLinesWithoutTheMouse)
{
    auto *w = open();
    w->model().startNew();
    std::vector<AccountSearchRequest> asked;
    w->model().setAccountSearch([&](const AccountSearchRequest &r) -> std::optional<QVariant> {
        asked.push_back(r);
        return QVariant(r.typed == "2" ? 2 : 1);
    });
    w->refresh();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Each key to the widget that has the focus when it is pressed.
    const auto type = [](const char *text) {
        for (const char *c = text; *c; ++c)
            QTest::keyClicks(QApplication::focusWidget(), QString(QLatin1Char(*c)));
    };
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    QTableView *grid = w->grid();
    const auto at = [grid] {
        return std::make_pair(grid->currentIndex().row(), grid->currentIndex().column());
    };

    w->descriptionBox()->setFocus();
    type("Rent");
    press(Qt::Key_PageDown); // from the header into a first line
    ASSERT_EQ(w->model().lineCount(), 1);
    EXPECT_EQ(at(), std::make_pair(0, 0));
    EXPECT_EQ(w->model().header().text(u"TransDescription"), "Rent");

    // amount, Enter, account, Enter to the end of the line, and again.
    const std::pair<const char *, const char *> lines[] = {{"100", "1"}, {"-100", "2"}};
    for (int row = 0; row < 2; ++row) {
        type(lines[row].first);
        press(Qt::Key_Return); // takes the amount and moves on in one key
        EXPECT_EQ(at(), std::make_pair(row, 1));
        EXPECT_EQ(QApplication::focusWidget(), grid);
        type(lines[row].second); // opens the search with the typed key
        ASSERT_EQ(asked.size(), size_t(row + 1));
        EXPECT_EQ(asked.back().typed, lines[row].second);
        EXPECT_EQ(asked.back().level, 0);
        for (int c = 1; c < JVColumnCount; ++c)
            press(Qt::Key_Return);
        EXPECT_EQ(at(), std::make_pair(row + 1, 0));
    }
    EXPECT_EQ(w->model().line(0).amount, 1'000'000);
    EXPECT_EQ(w->model().line(1).amount, -1'000'000);
    EXPECT_EQ(w->model().line(1).ids[0], QVariant(2));
    EXPECT_EQ(db->recordCount(u"JVDet"), 2);
    EXPECT_EQ(w->totalsLabel()->text(), "Debits: 100.00   Credits: 100.00CR");

    // A refused amount keeps its editor open with the text to correct.
    type("12x");
    press(Qt::Key_Return);
    ASSERT_EQ(prompts.shown.size(), 1u);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    EXPECT_TRUE(grid->isAncestorOf(editor));
    EXPECT_EQ(editor->text(), "12x");
    EXPECT_EQ(at(), std::make_pair(2, 0));
    editor->selectAll();
    type("5");
    press(Qt::Key_Return);
    EXPECT_EQ(w->model().line(2).amount, 50'000);
    EXPECT_EQ(at(), std::make_pair(2, 1));
    type("2");

    // Page Down in the header goes to the first line; in the grid it adds one.
    w->descriptionBox()->setFocus();
    press(Qt::Key_PageDown);
    EXPECT_EQ(at(), std::make_pair(0, 0));
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(w->model().lineCount(), 3);
    EXPECT_EQ(db->recordCount(u"JVDet"), 3); // leaving the grid stored the third line

    w->model().cancel();
    delete w;
    EXPECT_EQ(prompts.unexpected, 0);
}

// A click on an account cell, on its button or beside it, opens that
// column's search once; the Amount column has none.
TEST_P(JVWindowKeys, ClickOpensAccountSearch)
{
    auto *w = open();
    w->model().startNew();
    std::vector<AccountSearchRequest> asked;
    w->model().setAccountSearch([&](const AccountSearchRequest &r) -> std::optional<QVariant> {
        asked.push_back(r);
        return std::nullopt;
    });
    ASSERT_EQ(w->model().appendLine(), 0);
    w->refresh();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTableView *grid = w->grid();
    const auto click = [&](int column, bool onButton, bool twice = false) {
        const QRect cell = grid->visualRect(grid->model()->index(0, column));
        const QPoint at = onButton ? JVCellDelegate::buttonRect(cell).center() : cell.center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        if (twice) QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    };

    const struct
    {
        int column;
        bool onButton, twice;
        int level;
        bool byName;
    } cases[] = {{1, true, false, 0, false},
                 {3, false, false, 2, false},
                 {5, true, false, 0, true},
                 {2, false, true, 1, false}};
    for (const auto &c : cases) {
        asked.clear();
        click(c.column, c.onButton, c.twice);
        ASSERT_EQ(asked.size(), 1u) << "column " << c.column;
        EXPECT_EQ(asked[0].level, c.level);
        EXPECT_EQ(asked[0].byName, c.byName);
        EXPECT_TRUE(asked[0].typed.isEmpty());
    }
    asked.clear();
    click(0, false);
    EXPECT_TRUE(asked.empty());

    w->model().cancel();
    delete w;
}

// The date is typed through the fixed mask in the locale's order and shows
// as "dd mmm yy" otherwise; the window opens with ten grid lines and a
// double-click on the bottom panel brings that size back.
TEST_P(JVWindowKeys, DateMaskAndFirstSize)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); // month/day/year
    EXPECT_EQ(dateEntryMask(), "00/00/00;_");
    EXPECT_EQ(dateEntryText(QDate(2004, 3, 5), QLocale(QLocale::English, QLocale::UnitedKingdom)),
              "05/03/04");

    auto *w = open();
    w->model().startNew();
    ASSERT_TRUE(w->model().setDate(QDate(2004, 3, 31)));
    w->refresh();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QLineEdit *date = w->dateBox();
    EXPECT_EQ(date->text(), "31 Mar 04");
    EXPECT_TRUE(date->inputMask().isEmpty());

    date->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(date->inputMask(), "00/00/00;_");
    EXPECT_EQ(date->text(), "03/31/04");
    QTest::keyClick(date, Qt::Key_Minus); // a day back, shown in the mask
    EXPECT_EQ(date->text(), "03/30/04");
    date->selectAll();
    QTest::keyClicks(date, "040504"); // the literals are stepped over
    EXPECT_EQ(date->displayText(), "04/05/04");
    w->descriptionBox()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w->model().header().date(u"TransDate"), QDate(2004, 4, 5));
    EXPECT_EQ(date->text(), "05 Apr 04");

    date->setFocus();
    QApplication::processEvents();
    date->selectAll();
    QTest::keyClicks(date, "1332"); // month 13: the typed text is refused as it parses
    w->descriptionBox()->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.texts().back(), "'13/32/' is not a valid date");
    EXPECT_EQ(w->model().header().date(u"TransDate"), QDate(2004, 4, 5));

    // Ten lines of the grid, and the first size back after a resize.
    QTableView *grid = w->grid();
    EXPECT_EQ(grid->height(), gridHeightForRows(grid, 10));
    // The Name column has room for a name, not what the others leave of 640 pixels.
    EXPECT_GE(grid->columnWidth(JVColumnCount - 1), 220);
    // And the window opens whole on the screen.
    EXPECT_TRUE(w->screen()->availableGeometry().contains(w->frameGeometry()));
    const QSize first = w->size();
    EXPECT_EQ(w->firstSize().size(), first);
    w->resize(first + QSize(80, 120));
    QTest::mouseDClick(w->bottomPanel(), Qt::LeftButton);
    EXPECT_EQ(w->size(), first);

    w->model().cancel();
    delete w;
    QLocale::setDefault(before);
}

// The date picker takes the arrow keys from its first key: the day grid has
// the focus when it opens.
TEST_P(JVWindowKeys, CalendarArrowsFromTheFirstKey)
{
    CalendarDialog calendar;
    bool daysFocused = false;
    QTimer poll; // once the dialog is active, the keys go where its focus is
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!calendar.isActiveWindow()) return;
        poll.stop();
        QWidget *focus = QApplication::focusWidget();
        daysFocused = focus && calendar.calendar()->isAncestorOf(focus);
        QTest::keyClick(focus, Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    poll.start(10);
    QTimer::singleShot(5000, &calendar, &QDialog::reject); // fails rather than hangs
    const std::optional<QDate> picked = calendar.pick("Transaction Date", QDate(2004, 3, 5), nullptr);
    EXPECT_TRUE(daysFocused);
    EXPECT_EQ(picked, QDate(2004, 3, 13));
}

// Lines start from the keyboard wherever the user is (Enter after the
// description, typing into the empty grid), and a new line left untouched
// goes away without a word however it is left.
TEST_P(JVWindowKeys, StartingAndLeavingLines)
{
    auto *w = open();
    w->model().startNew();
    w->model().setAccountSearch([](const AccountSearchRequest &) -> std::optional<QVariant> { return 1; });
    w->refresh();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTableView *grid = w->grid();
    const auto type = [](const QString &text) { // each key where the focus is then
        for (const QChar c : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    };
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    const auto at = [grid] {
        return std::make_pair(grid->currentIndex().row(), grid->currentIndex().column());
    };

    w->descriptionBox()->setFocus();
    type("Rent");
    press(Qt::Key_Return); // from the last header field into line 1
    ASSERT_EQ(w->model().lineCount(), 1);
    EXPECT_EQ(at(), std::make_pair(0, 0));
    EXPECT_EQ(QApplication::focusWidget(), grid);
    w->descriptionBox()->setFocus(); // leaving the untouched line drops it
    QApplication::processEvents();
    EXPECT_EQ(w->model().lineCount(), 0);
    EXPECT_EQ(w->model().header().text(u"TransDescription"), "Rent");

    grid->setFocus(); // an empty grid: typing starts line 1 with the key
    type("100");
    ASSERT_EQ(w->model().lineCount(), 1);
    EXPECT_EQ(at(), std::make_pair(0, 0));
    press(Qt::Key_Return);
    EXPECT_EQ(w->model().line(0).amount, 1'000'000);
    type("1");
    for (int c = 1; c < JVColumnCount; ++c)
        press(Qt::Key_Return); // past Name: a new line 2
    ASSERT_EQ(w->model().lineCount(), 2);
    press(Qt::Key_Up); // leaves line 2 untouched
    QApplication::processEvents();
    EXPECT_EQ(w->model().lineCount(), 1);
    EXPECT_EQ(at(), std::make_pair(0, 0));
    press(Qt::Key_PageDown);
    press(Qt::Key_PageDown); // the untouched line 2 gives way to another
    EXPECT_EQ(w->model().lineCount(), 2);
    EXPECT_EQ(db->recordCount(u"JVDet"), 1);
    EXPECT_TRUE(prompts.shown.empty()) << prompts.texts().join("|").toStdString();

    w->model().cancel();
    delete w;
    EXPECT_EQ(prompts.unexpected, 0);
}

// A posted JV refuses the first key typed in any field with the posted
// message and keeps every field as it was.
TEST_P(JVWindowKeys, PostedJVRefusesTyping)
{
    addJV(*db,
          {.id = 40,
           .period = 3,
           .number = 1005,
           .date = QDate(2004, 3, 9),
           .description = "Payroll",
           .amount = 700'000,
           .posted = true},
          {{1, 700'000}, {2, -700'000}});
    auto *w = open();
    w->model().openExisting(40);
    w->refresh();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    const Record before = w->model().header();

    for (QWidget *field : std::initializer_list<QWidget *>{w->periodBox(), w->yearBox(), w->dateBox(),
                                                           w->numberBox(), w->descriptionBox(), w->grid()}) {
        SCOPED_TRACE(field->metaObject()->className());
        prompts.shown.clear();
        field->setFocus();
        QApplication::processEvents();
        QTest::keyClicks(field, "1");
        QTest::keyClick(field, Qt::Key_Backspace);
        ASSERT_EQ(prompts.shown.size(), 2u) << prompts.texts().join("|").toStdString();
        EXPECT_TRUE(prompts.texts().front().startsWith("Posted JVs cannot be changed...\r\r"));
    }
    w->descriptionBox()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(prompts.shown.size(), 2u); // leaving the fields said nothing more
    for (const char16_t *f : {u"GLPeriod", u"GLYear", u"TransDate", u"JVNumber", u"TransDescription"})
        EXPECT_EQ(w->model().header().value(f), before.value(f));
    EXPECT_EQ(w->periodBox()->text(), "3");
    EXPECT_EQ(w->numberBox()->text(), "1005");
    EXPECT_EQ(w->descriptionBox()->text(), "Payroll");
    EXPECT_EQ(w->model().lineCount(), 2);

    // The header does not shift when POSTED shows: the Date box of a new JV
    // of the same size is where the posted one's is.
    auto *fresh = open();
    fresh->model().startNew();
    fresh->refresh();
    fresh->resize(w->size());
    fresh->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fresh));
    EXPECT_EQ(fresh->dateBox()->mapTo(fresh, QPoint()), w->dateBox()->mapTo(w, QPoint()));
    // A five-character sub-account code fits beside the cell's button.
    QTableView *grid = fresh->grid();
    const int code = grid->fontMetrics().horizontalAdvance("WWWWW");
    for (int c = 2; c <= 4; ++c) {
        const QRect cell(0, 0, grid->columnWidth(c), grid->verticalHeader()->defaultSectionSize());
        EXPECT_GE(cell.width() - JVCellDelegate::buttonRect(cell).width(), code + 4) << c;
    }
    fresh->model().cancel();
    delete fresh;
    delete w;
}

INSTANTIATE_TEST_SUITE_P(Backends, JVWindowKeys, ::testing::Values(::kor::Backend::SQLite),
                         ::kor::test::backendName);

} // namespace
} // namespace kor::test
