// The statement editor window on a real widget (offscreen): the type keys,
// PageDown, moving lines, and the properties shown only for detail lines.
#include "ScriptedPrompts.h"

#include "statements/StatementStore.h"
#include "statements/ui/FStmtValidationDialog.h"
#include "statements/ui/FinancialStmtWindow.h"
#include "statements/ui/StatementWindows.h"
#include "widgets/AreaCommands.h"
#include "widgets/QtPrompts.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace kor::test {
namespace {

// Sends real key presses to the window's grids and reads back cells, prompts and the stored
// statement. Each test gets a new company folder with one two-line statement, and its windows
// share the fixture's prompts and registry. Where window activation or a modal dialog is involved,
// the test waits for the event loop or sets a timer first, because the result is not there as soon
// as the call returns.
class StatementWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        db = Database::createFolder(tmp.filePath(QStringLiteral("Co")));
        StatementDefinition def;
        def.title = QStringLiteral("Small");
        def.format = ColumnFormats::NetSimple;
        def.lines = {{1, 1, "Revenue", LineTypes::Heading}, {2, 2, "Sales", LineTypes::DetailRevenue}};
        def.ranges = {{2, {"4000", "4999"}}};
        stmtId = StatementStore(*db).create(def);
    }

    // Fails on a cell that has no item, so it is only for cells the window has filled.
    QString cell(QTableWidget *grid, int row, int column) { return grid->item(row, column)->text(); }

    // Members are destroyed in reverse order, so db closes before tmp deletes the folder it lies
    // in.
    QTemporaryDir tmp;
    std::unique_ptr<Database> db;
    int stmtId = 0;
    ScriptedPrompts prompts;
    WindowRegistry windows;
};

TEST_F(StatementWindow, TypeKeysPageDownAndMoves)
{
    auto *w = new FinancialStmtWindow(*db, stmtId, prompts, windows, 1.0, nullptr);
    w->show();
    QApplication::setActiveWindow(w); // shortcuts reach only the active window
    QTableWidget *lines = w->linesGrid();
    lines->setFocus();
    // Column 0 is the heading and column 1 the type.
    lines->setCurrentCell(0, 1);
    // Pressing the letter again moves on to the next type that begins with it: from Heading to
    // Total, then to Total Revenue.
    QTest::keyClick(lines, Qt::Key_T);
    EXPECT_EQ(cell(lines, 0, 1), "Total");
    QTest::keyClick(lines, Qt::Key_T);
    EXPECT_EQ(cell(lines, 0, 1), "Total Revenue");
    QTest::keyClick(lines, Qt::Key_H);
    EXPECT_EQ(cell(lines, 0, 1), "Heading");

    // The detail line shows its ranges; it cannot become a heading while it has one.
    lines->setCurrentCell(1, 1);
    EXPECT_FALSE(w->rangesGrid()->isHidden());
    EXPECT_EQ(cell(w->rangesGrid(), 0, 0), "4000");
    QTest::keyClick(lines, Qt::Key_H);
    EXPECT_EQ(cell(lines, 1, 1), "Detail Revenue");
    EXPECT_EQ(prompts.texts(), QStringList({StatementMessages::DeletePropertiesFirst}));
    // Esc now undoes the refused change of the line, asking nothing.
    QTest::keyClick(lines, Qt::Key_Escape);
    // The key is spent on the line: the window stays open and no second message appears.
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(prompts.texts(), QStringList({StatementMessages::DeletePropertiesFirst}));
    EXPECT_EQ(cell(lines, 1, 1), "Detail Revenue");
    // The range is still there, but a change from one detail type to another is allowed with it.
    QTest::keyClick(lines, Qt::Key_D);
    EXPECT_EQ(cell(lines, 1, 1), "Detail");

    // From the last row, PageDown appends a line and makes it current.
    QTest::keyClick(lines, Qt::Key_PageDown);
    ASSERT_EQ(lines->rowCount(), 3);
    EXPECT_EQ(lines->currentRow(), 2);
    // Ctrl+U moves the current line up and the selection goes with it, so Sales is pushed down to
    // row 2.
    QTest::keyClick(lines, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(lines->currentRow(), 1);
    EXPECT_EQ(cell(lines, 2, 0), "Sales");

    // Takes the first combo box found in the window, so the test depends on that being the column
    // format.
    w->findChild<QComboBox *>()->setCurrentText(ColumnFormats::BalanceSimple);
    // The answer must be in place before close(), which asks its question during the call.
    prompts.answers = {Answer::No};
    w->close();
    EXPECT_EQ(prompts.texts().last(), "Do you want to save changes?");
    // No takes back everything since opening: the appended line, the move and the format.
    EXPECT_EQ(StatementStore(*db).load(stmtId).lines.size(), 2u);
    EXPECT_EQ(StatementStore(*db).load(stmtId).format, ColumnFormats::NetSimple);
}

// Cancelling the validation window gives the keyboard back to the window
// that asked for the check (the report selector), not to no window at all.
TEST_F(StatementWindow, CancelledValidationGivesTheFocusBack)
{
    Record account(Database::layout(u"GLAccnt"));
    account.setValue(QStringLiteral("GLAccountID"), 1);
    account.setValue(QStringLiteral("GLAccount"), QStringLiteral("3000"));
    account.setValue(QStringLiteral("AccountName"), QStringLiteral("Other Income"));
    account.setValue(QStringLiteral("AccountType"), 3);
    db->insert(account); // on no line of the statement: validation fails
    CompanyContext context;
    // The fixture's db remains the owner, so the context has to release the pointer before it is
    // destroyed; otherwise the database would be deleted twice.
    context.database.reset(db.get()); // borrowed
    AreaCommands areas;
    registerStatementWindows(areas);
    QWidget selector;
    auto *box = new QLineEdit(&selector);
    selector.show();
    selector.activateWindow();
    // Activation comes through the event loop, and a box can only hold the application's focus in
    // an active window, so this wait goes before setFocus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&selector));
    box->setFocus();
    QtPrintingSystem printers;
    AreaEnvironment env{context, false, prompts, windows, printers, nullptr};
    // Set before validate(), which does not return while its modal dialog is open. The timer fires
    // inside the dialog's own event loop and cancels it.
    QTimer::singleShot(50, [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) dialog->reject();
    });
    EXPECT_FALSE(areas.statements.validate(env, stmtId));
    EXPECT_TRUE(QTest::qWaitForWindowActive(&selector));
    EXPECT_EQ(QApplication::focusWidget(), box);
    (void)context.database.release();
}

// The validation window shows its column captions whole.
TEST_F(StatementWindow, ValidationWindowShowsWholeCaptions)
{
    StatementValidation result;
    result.caption = QStringLiteral("Financial Statement Validation: Small");
    // Only this list has an entry, yet the window shows a table for each of the three.
    result.missing = {{QStringLiteral("4000-AAAAA"), QStringLiteral("Sales"), QStringLiteral("Revenue")}};
    FStmtValidationDialog dialog(result, 1.0, nullptr);
    dialog.show();
    // The column widths are read only once the window has been laid out and shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const auto tables = dialog.findChildren<QTableWidget *>();
    ASSERT_EQ(tables.size(), 3);
    for (const QTableWidget *table : tables) {
        // The header and the cells can have different fonts, so the caption is measured with one
        // and the account number with the other.
        const QFontMetrics captions(table->horizontalHeader()->font());
        EXPECT_GT(table->columnWidth(0), captions.horizontalAdvance(QStringLiteral("Account no.")));
        EXPECT_GT(table->columnWidth(0),
                  table->fontMetrics().horizontalAdvance(QStringLiteral("4000-AAAAA")));
    }
}

} // namespace
} // namespace kor::test
