// The JV list window on a real widget (offscreen): its first size.
#include "CompanyFixture.h"
#include "ScriptedPrompts.h"

#include "accounts/LookUps.h"
#include "journal/ui/JVListDialogs.h"
#include "journal/ui/JVListWindow.h"
#include "widgets/FirstSize.h"
#include "widgets/WindowPlacement.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <cmath>

namespace kor::test {
namespace {

class NoPrinter final : public PrintingSystem
{
public:
    std::optional<QString> currentPrinterName() override { return QString(); }
};

class JVListWindowTest : public CompanyFixture
{
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        if (!db) return;
        // More JVs than the first size shows, so the vertical scroll bar is
        // there; posted, so closing offers no posting.
        for (int id = 1; id <= 20; ++id)
            db->insert(
                make(u"JV", {{"JVID", id},
                             {"GLYear", 2004},
                             {"GLPeriod", 12},
                             {"JVNumber", 1000 + id},
                             {"Source", "GL"},
                             {"TransType", "JV"},
                             {"TransDate", QDate(2004, 12, 1)},
                             {"TransDescription", QStringLiteral("A fairly long description %1").arg(id)},
                             {"JVAmount", 123'456'789'0000LL},
                             {"Posted", true}}));
        context.database.reset(db.get()); // borrowed
        context.lookups = &lookups;
    }
    void TearDown() override
    {
        (void)context.database.release();
        CompanyFixture::TearDown();
    }
    ScriptedPrompts prompts;
    WindowRegistry windows;
    NoPrinter printing;
    CompanyContext context;
    LookUps lookups{context};
};

// The list opens as wide as its scaled columns, every column in view, and
// tall enough for twelve rows.
TEST_P(JVListWindowTest, OpensAsWideAsItsColumns)
{
    for (const double scale : {1.0, 1.5}) {
        auto *list = new JVListWindow(context, prompts, windows, printing, scale);
        list->showList();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
        QTableView *grid = list->grid();
        EXPECT_EQ(grid->columnWidth(JVListModel::DescriptionColumn), std::lround(240 * scale)) << scale;
        EXPECT_TRUE(grid->verticalScrollBar()->isVisible()) << scale;
        EXPECT_FALSE(grid->horizontalScrollBar()->isVisible()) << scale;
        EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width()) << scale;
        const QRect posted = grid->visualRect(grid->model()->index(0, JVListModel::PostedColumn));
        EXPECT_TRUE(grid->viewport()->rect().contains(posted)) << scale;
        EXPECT_EQ(grid->height(), gridHeightForRows(grid, 12)) << scale;
        delete list;
    }
    EXPECT_TRUE(prompts.shown.empty());
}

// The dialogs of the list show their whole captions, and the right-click
// menu has no item without a name.
TEST_P(JVListWindowTest, DialogsShowWholeCaptionsAndTheMenuIsLabelled)
{
    auto *list = new JVListWindow(context, prompts, windows, printing, 1.0);
    list->showList();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    for (const QAction *a : list->grid()->actions())
        EXPECT_FALSE(a->text().isEmpty());
    {
        JVsFindDialog find(list->model(), list);
        JVsPostDialog post(*context.database, prompts, windows, list);
        for (QDialog *dialog : {static_cast<QDialog *>(&find), static_cast<QDialog *>(&post)}) {
            dialog->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
            EXPECT_GE(dialog->width(), captionWidth(dialog)) << dialog->windowTitle().toStdString();
            dialog->hide();
        }
    }
    delete list;
}

INSTANTIATE_TEST_SUITE_P(Backends, JVListWindowTest, ::testing::Values(::kor::Backend::SQLite),
                         ::kor::test::backendName);

} // namespace
} // namespace kor::test
