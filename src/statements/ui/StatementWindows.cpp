/*
 * Supplies the functions through which the report selector edits, deletes, validates and previews
 * statements. Each works from the AreaEnvironment passed with the call. Editing, deleting and
 * previewing begin with allowed(), which also makes sure there is a database to work on. Only the
 * editor needs the AreaCommands as well, to report the id of a saved statement.
 */
#include "statements/ui/StatementWindows.h"

#include "reports/ui/ListReports.h"
#include "session/Access.h"
#include "session/EditError.h"
#include "session/ProgramTexts.h"
#include "statements/StatementStore.h"
#include "statements/ui/FStmtValidationDialog.h"
#include "statements/ui/FinancialStmtWindow.h"
#include "widgets/AreaCommands.h"
#include "widgets/FocusReturn.h"
#include "widgets/QtPrompts.h"

#include <QApplication>
#include <QScreen>

namespace kor {

namespace {

// The order matters: access is checked only once a company is known to be open.
bool allowed(AreaEnvironment &env)
{
    return env.companyOpen() && Access(env.context, env.prompts)
                                    .CheckAccess(QStringLiteral("GLReports"), QStringLiteral("GL Reports"));
}

void edit(AreaCommands &areas, AreaEnvironment &env, std::optional<int> stmtId)
{
    if (!allowed(env)) return;
    FinancialStmtWindow *window = nullptr;
    try {
        // The window deletes itself on closing, so the pointer is not kept. If the constructor
        // throws, there is no window to clean up.
        window = new FinancialStmtWindow(*env.context.database, stmtId, env.prompts, env.windows,
                                         env.scaleFactor, env.mainWindow);
    } catch (const std::exception &e) {
        env.prompts.error(programTitle(), QString::fromUtf8(e.what()));
        return;
    }
    // The callback is looked up when a statement is saved, so the selector may set or replace it
    // while the editor is open.
    window->onSaved = [&areas](int id) {
        if (areas.statements.saved) areas.statements.saved(id);
    };
    window->show();
}

bool remove(AreaEnvironment &env, int stmtId)
{
    if (!allowed(env)) return false;
    Database &db = *env.context.database;
    StatementStore store(db);
    const std::optional<Record> head = store.header(stmtId);
    if (!head) return false;
    if (env.prompts.question(Icon::Confirmation, programTitle(),
                             QStringLiteral("Delete statement '") + head->text(u"StmtTitle") +
                                 QStringLiteral("'?"),
                             Buttons::OkCancel, Answer::Cancel) != Answer::Ok)
        return false;
    // An owner made for this one deletion. Exceptions derived from std::exception are caught
    // below, so the release is reached after a failure too.
    const LockOwnerId owner = db.locks().newOwner();
    bool removed = false;
    try {
        removed =
            withEditError(env.prompts, QStringLiteral("tblFStmt"), [&] { store.remove(stmtId, owner); });
    } catch (const std::exception &e) {
        env.prompts.error(programTitle(), QString::fromUtf8(e.what()));
    }
    db.locks().releaseOwner(owner);
    return removed;
}

bool validate(AreaEnvironment &env, int stmtId)
{
    const StatementValidation result = validateStatement(*env.context.database, stmtId);
    if (result.passed()) return true;
    QWidget *over = QApplication::activeWindow() ? QApplication::activeWindow() : env.mainWindow;
    // Declared before the dialog, so it is destroyed after it.
    const FocusReturn back(over); // the selector, whether the statement is printed or not
    FStmtValidationDialog dialog(result, env.scaleFactor, over);
    if (over) {
        QRect frame(QPoint(), dialog.sizeHint());
        frame.moveCenter(over->frameGeometry().center());
        const QRect screen = over->screen()->availableGeometry();
        // Keeps the centred dialog on the screen. With a right edge of 1919 and a width of 600, a
        // left of 1500 becomes 1319. The left limit is applied last, so it wins if the dialog is
        // too wide.
        frame.moveLeft(std::max(screen.left(), std::min(frame.left(), screen.right() - frame.width())));
        frame.moveTop(std::max(screen.top(), std::min(frame.top(), screen.bottom() - frame.height())));
        dialog.move(frame.topLeft());
    }
    return dialog.exec() == QDialog::Accepted;
}

void preview(AreaEnvironment &env, const StatementRun &run)
{
    if (!allowed(env)) return;
    ReportSettings settings;
    showStatementReport(*env.context.database, run, env.context.companyName(), env.prompts, env.printing,
                        settings);
}

} // namespace

void registerStatementWindows(AreaCommands &areas)
{
    // The lambda holds a reference to the object it is stored in, so that object must stay in
    // place.
    areas.statements.edit = [&areas](AreaEnvironment &env, std::optional<int> stmtId) {
        edit(areas, env, stmtId);
    };
    areas.statements.remove = remove;
    areas.statements.validate = validate;
    areas.statements.preview = preview;
}

} // namespace kor
