// The statement editor's model with scripted answers, on both engines:
// editing rules and their messages, line moves, AutoCreate with an exact
// Cancel, a new statement discarded silently, and the header lock.
#include "StatementFixture.h"

#include "ScriptedPrompts.h"
#include "statements/StatementEditorModel.h"
#include "statements/StatementValidation.h"

namespace kor::test {
namespace {

// Drives the editor model by row index and compares what it answers with what the tables then
// hold. Tests store the small statement or open a new one, make changes, and read the result back
// as text, often before ok(), because edits show in the database while the editor is still open
// and cancel() has to put the old rows back. ScriptedPrompts supplies the answers and records the
// messages, so a silent refusal can be told from an announced one.
class StatementEditor : public StatementFixture
{
protected:
    void SetUp() override
    {
        StatementFixture::SetUp();
        // The base SetUp can leave db empty, and addAccount dereferences it, so the chart is
        // skipped then.
        if (!db) return;
        addAccount(1, "1000", "Bank", 1);
        addAccount(2, "3000", "Retained Earnings", 5);
        addAccount(3, "4000", "Sales", 3);
        addAccount(4, "5000", "Rent", 4);
    }

    std::unique_ptr<StatementEditorModel> editor(Database &on, ScriptedPrompts &prompts)
    {
        // Each model gets its own lock owner, taken from the database it works on, so two models
        // made here hold locks separately.
        return std::make_unique<StatementEditorModel>(on, prompts, on.locks().newOwner());
    }

    // Lines, ranges and links of the stored statement as one comparable text.
    QString stored(int stmtId)
    {
        // Reads through a new store on each call, so the text shows the tables and not the model's
        // own copy.
        const StatementDefinition d = StatementStore(*db).loadBody(stmtId);
        QStringList out;
        for (const StatementLine &l : d.lines) {
            QStringList parts{QString::number(l.lineNo), QString::number(l.seq), l.heading, l.type};
            for (const AccountRange &r : d.rangesOf(l.seq))
                parts << r.from + QStringLiteral("..") + r.to;
            for (int t : d.totalsOf(l.seq))
                parts << QStringLiteral("->%1").arg(t);
            // Sales of the small statement reads "2|2|Sales|Detail Revenue|4000..4999|->4". An
            // empty To leaves the dots bare, as in "5000..".
            out << parts.join(u'|');
        }
        return out.join(u'\n');
    }

    // A stored statement: a heading, two detail lines and a total.
    int smallStatement()
    {
        StatementDefinition def;
        def.title = QStringLiteral("Small");
        def.format = ColumnFormats::NetSimple;
        // Each line opens with lineNo, then seq. Ranges and links refer to seq, while the model's
        // methods take a row counted from 0, so Sales is row 1 with seq 2.
        def.lines = {{1, 1, "Revenue", LineTypes::Heading},
                     {2, 2, "Sales", LineTypes::DetailRevenue},
                     {3, 3, "Rent", LineTypes::Detail},
                     {4, 4, "Net", LineTypes::TotalRevenue}};
        // An empty To means the single account 5000. In the links below, the first number is the
        // detail's seq and the second the total's.
        def.ranges = {{2, {"4000", "4999"}}, {3, {"5000", ""}}};
        def.links = {{2, 4}, {3, 4}};
        return store(def);
    }
};

TEST_P(StatementEditor, LineRulesAndTheirMessages)
{
    ScriptedPrompts prompts;
    auto e = editor(*db, prompts);
    e->open(smallStatement());

    EXPECT_FALSE(e->setLineType(1, "Subtotal"));
    EXPECT_FALSE(e->setLineType(1, LineTypes::Heading)); // still has a range and a link
    // Esc then undoes that line's refused change, once, and only on that line.
    EXPECT_FALSE(e->undoRefusedLine(0));
    EXPECT_TRUE(e->undoRefusedLine(1));
    EXPECT_FALSE(e->undoRefusedLine(1));
    EXPECT_EQ(e->lines()[1].type, LineTypes::DetailRevenue);
    EXPECT_TRUE(e->setLineType(1, LineTypes::Detail)); // detail to detail always
    EXPECT_FALSE(e->addRange(1, {"4000", "4100"}));    // same From twice on a line
    EXPECT_FALSE(e->addRange(1, {"", "4100"}));
    EXPECT_TRUE(e->addRange(2, {"4000", ""})); // the same From on another line is fine
    // The first argument is a row and the second a seq: row 1 is Sales, 4 is the seq of "Net".
    EXPECT_FALSE(e->addLink(1, 4));            // linked twice
    EXPECT_FALSE(e->addLink(1, 0));            // no total chosen: silently nothing
    // The messages come in the order of the refused calls. The failed undoRefusedLine calls and
    // the link to 0 add none.
    EXPECT_EQ(prompts.texts(),
              QStringList({StatementMessages::ChooseFromList, StatementMessages::DeletePropertiesFirst,
                           StatementMessages::FromAccountTwice, StatementMessages::FromAccountRequired,
                           StatementMessages::TotalTwice}));

    // With its range and its link gone, the line has no properties left, so the change to Heading
    // refused above is accepted.
    EXPECT_TRUE(e->deleteRange(1, "4000"));
    EXPECT_TRUE(e->deleteLink(1, 4));
    EXPECT_TRUE(e->setLineType(1, LineTypes::Heading));
    const auto newRow = e->appendLine("New", "Total");
    ASSERT_TRUE(newRow);
    EXPECT_TRUE(e->setLineType(*newRow, LineTypes::Heading)); // a new line may take any type
    // The stored seqs end at 4, so the appended line takes 5, both as seq and as line number.
    EXPECT_EQ(e->lines().back().seq, 5);
    EXPECT_EQ(e->lines().back().lineNo, 5);
}

TEST_P(StatementEditor, DeletingATotalRemovesTheLinksIntoIt)
{
    ScriptedPrompts prompts;
    auto e = editor(*db, prompts);
    const int id = smallStatement();
    e->open(id);
    const auto total2 = e->appendLine("Other", LineTypes::Total);
    ASSERT_TRUE(total2);
    // appendLine answers a row but addLink wants the total's seq, so it is looked up: row 4 has
    // seq 5. Sales now adds into both totals.
    ASSERT_TRUE(e->addLink(1, e->lines()[size_t(*total2)].seq));
    ASSERT_TRUE(e->deleteLine(3)); // "Net"
    // Sales keeps its link to 5 and Rent loses its only one. Line number 4 stays unused: the lines
    // below a deleted one are not renumbered.
    EXPECT_EQ(stored(id),
              "1|1|Revenue|Heading\n2|2|Sales|Detail Revenue|4000..4999|->5\n3|3|Rent|Detail|5000..\n"
              "5|5|Other|Total");
    EXPECT_EQ(e->totalChoices().size(), 1u);
}

TEST_P(StatementEditor, MovingSwapsLineNumbersAndStopsAtTheEnds)
{
    ScriptedPrompts prompts;
    auto e = editor(*db, prompts);
    const int id = smallStatement();
    e->open(id);
    const QString before = stored(id);
    // At either end a move answers the row it was given and writes nothing.
    EXPECT_EQ(e->moveUp(0), 0);
    EXPECT_EQ(e->moveDown(3), 3);
    EXPECT_EQ(stored(id), before);
    EXPECT_EQ(e->moveUp(2), 1);
    EXPECT_EQ(e->lines()[1].heading, "Rent");
    EXPECT_EQ(stored(id),
              "1|1|Revenue|Heading\n2|3|Rent|Detail|5000..|->4\n3|2|Sales|Detail Revenue|4000..4999|->4\n"
              "4|4|Net|Total Revenue");
    e->cancel();
    EXPECT_EQ(stored(id), before);
}

TEST_P(StatementEditor, CancelAfterAutoCreateTwiceRestoresExactly)
{
    const int id = smallStatement();
    const QString before = stored(id);
    ScriptedPrompts prompts;
    // One Ok for each run, since replacing existing lines asks first.
    prompts.answers = {Answer::Ok, Answer::Ok};
    auto e = editor(*db, prompts);
    e->open(id);
    ASSERT_TRUE(e->autoCreate(StatementKind::BalanceSheet));
    const QString first = stored(id);
    ASSERT_TRUE(e->autoCreate(StatementKind::BalanceSheet));
    // The second run replaces the lines of the first and numbers them afresh, so even the seqs are
    // equal.
    EXPECT_EQ(stored(id), first);
    EXPECT_EQ(e->title(), "Balance Sheet");
    EXPECT_EQ(e->format(), "Balance: Simple");
    // With four accounts the totals start at seq 104. Four totals use 104 to 107, which leaves 108
    // as the next one.
    EXPECT_EQ(e->nextSeq(), 4 + 104);
    EXPECT_EQ(prompts.texts(),
              QStringList({StatementMessages::AutoCreateReplaces, StatementMessages::AutoCreateReplaces}));
    e->cancel();
    EXPECT_EQ(stored(id), before);
    EXPECT_EQ(StatementStore(*db).header(id)->text(u"StmtTitle"), "Small");

    // A previously empty statement goes back to no lines; a generated one validates clean.
    ScriptedPrompts quiet;
    auto empty = editor(*db, quiet);
    empty->openNew();
    ASSERT_TRUE(empty->setTitle("Profit and Loss"));
    ASSERT_TRUE(empty->autoCreate(StatementKind::IncomeStatement));
    ASSERT_TRUE(empty->ok());
    EXPECT_TRUE(validateStatement(*db, empty->stmtId()).passed());
    auto again = editor(*db, quiet);
    again->open(empty->stmtId());
    quiet.answers = {Answer::Ok};
    ASSERT_TRUE(again->autoCreate(StatementKind::BalanceSheet));
    again->cancel();
    // The nine are three lines for revenue, a blank, three for expenses, a blank and Net Income,
    // so cancel brought back the income statement.
    EXPECT_EQ(StatementStore(*db).load(empty->stmtId()).lines.size(), 9u);
    // The only prompt came from replacing those nine lines; AutoCreate on the new statement
    // without lines asked nothing.
    EXPECT_TRUE(quiet.texts().size() == 1);
}

TEST_P(StatementEditor, NewStatementClosedUntouchedIsDiscardedSilently)
{
    ScriptedPrompts prompts;
    auto e = editor(*db, prompts);
    e->openNew();
    // Numbering starts at 0 in a fresh company, so 0 is a real StmtID and cannot stand for "none".
    EXPECT_EQ(e->stmtId(), 0);
    ASSERT_TRUE(e->appendLine("Orphan", LineTypes::Heading));
    EXPECT_TRUE(e->requestClose());
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(db->recordCount(u"FStmt"), 0);
    EXPECT_EQ(db->recordCount(u"FStmtLin"), 0);

    auto next = editor(*db, prompts);
    next->openNew(); // the discarded number stays used
    EXPECT_EQ(next->stmtId(), 1);
    ASSERT_TRUE(next->setTitle("Mine"));
    prompts.answers = {Answer::Yes};
    EXPECT_FALSE(next->requestClose()); // Yes, but the format is missing: the window stays
    EXPECT_EQ(prompts.texts().last(), "Field 'Column Format' must have a value");
    ASSERT_TRUE(next->setFormat(ColumnFormats::BalanceSimple));
    EXPECT_TRUE(next->ok());
    EXPECT_TRUE(next->headerStored());
    EXPECT_EQ(StatementStore(*db).list().size(), 1u);
}

TEST_P(StatementEditor, TheHeaderLockKeepsASecondEditorOut)
{
    const int id = smallStatement();
    ScriptedPrompts first, second;
    auto a = editor(*db, first);
    a->open(id);
    ASSERT_TRUE(a->setTitle("Changed"));

    auto otherDb = openAgain();
    auto b = editor(*otherDb, second);
    b->open(id);
    second.answers = {Answer::No};
    // The first editor changed only the title, yet a line is refused here: the header lock covers
    // the whole statement.
    EXPECT_FALSE(b->setLineHeading(0, "Sneaky"));
    EXPECT_EQ(second.shown.size(), 1u);
    EXPECT_EQ(StatementStore(*db).loadBody(id).lines[0].heading, "Revenue");

    // Once the first editor saved, the second is told the statement changed
    // and sees the new title; its next change goes through.
    ASSERT_TRUE(a->ok());
    EXPECT_FALSE(b->setLineHeading(0, "Now mine"));
    EXPECT_EQ(second.shown.size(), 2u);
    EXPECT_EQ(b->title(), "Changed");
    EXPECT_TRUE(b->setLineHeading(0, "Now mine"));
    EXPECT_EQ(second.shown.size(), 2u);
}

TEST_P(StatementEditor, LinesNumberFromOneAgainAfterAllWereDeleted)
{
    const int id = smallStatement();
    ScriptedPrompts prompts;
    {
        auto e = editor(*db, prompts);
        e->open(id);
        // Rows move up after a deletion, so row 0 is the next to go. The assertion also ends the
        // loop if a deletion is refused.
        while (!e->lines().empty())
            ASSERT_TRUE(e->deleteLine(0));
        ASSERT_TRUE(e->ok());
    }
    auto e = editor(*db, prompts);
    e->open(id);
    ASSERT_TRUE(e->appendLine("First", LineTypes::Heading));
    // Numbers follow from the lines that remain, so an emptied statement starts at 1 again and not
    // at 5.
    EXPECT_EQ(stored(id), "1|1|First|Heading");
}

KOR_ON_BOTH_BACKENDS(StatementEditor);

} // namespace
} // namespace kor::test
