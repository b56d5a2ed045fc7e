// What every `kor` command gets to work with, and the table of commands
// that each area of the program fills from its own file.
#pragma once

#include "common/Error.h"
#include "common/Period.h"
#include "database/Database.h"
#include "ledger/BudgetRows.h"
#include "session/Prompts.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace kor::cli {

// Bad arguments: the tool prints the message and the usage, exit code 2.
class UsageError : public Error
{
public:
    explicit UsageError(QString message) : Error(Kind::Refusal, std::move(message)) {}
};

// An operation that failed: one line on stderr, exit code 1.
class Failure : public Error
{
public:
    explicit Failure(QString message) : Error(Kind::Refusal, std::move(message)) {}
};

// A window model's boxes on the command line: an error becomes the
// command's one line on stderr (the first refusal fails the command), a
// question nobody can answer fails it too, and the rest is not shown.
class CliPrompts final : public Prompts
{
public:
    void message(Icon icon, const QString &caption, const QString &text) override;
    Answer question(Icon icon, const QString &caption, const QString &text, Buttons buttons) override;
    // A warning that offers OK and Cancel is answered OK (--accept-warnings).
    bool acceptWarnings = false;
};

struct Context
{
    QStringList args; // after the command word
    QTextStream &out;
    QTextStream &err;
    QStringList login; // "--user NAME" when given
};

// "DIR" or "--server HOST NAME": where a command's company lives.
struct Place
{
    bool server = false;
    QString folder;
    ServerLocation location;
};

// Takes the company's place from the front of the arguments.
Place takePlace(QStringList &args);
// Refuses an argument that was not UTF-8 (its text is not what was
// typed); returns it otherwise. `what` names it in the refusal.
QString utf8Argument(const QString &value, const QString &what);
// The same for a command that creates the company: a folder whose name is
// not UTF-8 is created first, under exactly its bytes.
Place takeNewPlace(QStringList &args);
// Opens the company, printing a warning when its folder cannot keep users
// apart. When the company has users, the command's user must log in and
// hold `right` (a Users field such as "JVs"; none for commands every user
// may run), refused with the windows' texts for the `area`.
std::unique_ptr<Database> openPlace(const Place &place, Context &c, const QString &right = {},
                                    const QString &area = {},
                                    Database::Opening opening = Database::Opening::ForUse);
// The same without the login, for commands that log in themselves.
std::unique_ptr<Database> openPlaceUnchecked(const Place &place, QTextStream &err,
                                             Database::Opening opening = Database::Opening::ForUse);
// Refuses any argument left over.
void noMoreArguments(const QStringList &args);
// The value after `option` (removed with it), or empty when absent.
QString takeOption(QStringList &args, const QString &option);
bool takeFlag(QStringList &args, const QString &flag);
// An input file opened for reading: a regular file whose name was typed
// in UTF-8; a Failure naming it when it cannot be.
std::unique_ptr<QFile> openInputFile(const QString &path);
// The one FILE.csv an import names, after its options were taken.
QString takeImportFile(QStringList &args);
// An import that refused rows stored nothing: lists each as FILE:LINE:
// message, says so, and gives the exit code 1.
template <class Refusal>
int reportRefusedImport(const QString &file, const std::vector<Refusal> &refused, Context &c)
{
    for (const Refusal &no : refused)
        c.err << file << ':' << no.line << ": " << no.message << '\n';
    c.err << "kor: nothing was imported (" << refused.size() << " refusal" << (refused.size() == 1 ? "" : "s")
          << ")\n";
    return 1;
}

// P/YYYY, as --period takes it; a usage error naming the text otherwise.
FiscalPeriod parsePeriod(const QString &text);
// The required "--period P/YYYY".
FiscalPeriod takePeriod(QStringList &args);

// "--jv NUMBER --period P/YYYY": one JV, named as the JV list names it.
struct JVAddress
{
    int number = 0;
    FiscalPeriod period;
};
// Takes both options; a missing or malformed one is a usage error.
JVAddress takeJVAddress(QStringList &args);
// The JV at the address; a failure naming it when there is none.
Record findJV(Database &db, const JVAddress &address);

// The GL Budget list's --type and --year, and its --order.
BudgetListFilter takeBudgetFilter(QStringList &args);
BudgetOrder takeBudgetOrder(QStringList &args);

struct Command
{
    std::function<int(Context &)> run;
    QString usage; // lines for the usage text
};
using CommandTable = std::map<QString, Command>;

void registerDatabaseCommands(CommandTable &table);
void registerAccountsCommands(CommandTable &table);
void registerCompanyDataCommands(CommandTable &table);
void registerJournalCommands(CommandTable &table);
void registerShellCommands(CommandTable &table);
void registerReportCommands(CommandTable &table);
void registerLedgerCommands(CommandTable &table);
void registerYearEndCommands(CommandTable &table);
void registerBudgetCommands(CommandTable &table);
void registerStatementCommands(CommandTable &table);
void registerAuditCommands(CommandTable &table);
void registerBankCommands(CommandTable &table);
void registerGlanceCommands(CommandTable &table);

// When the company has users: takes --user NAME from `login`, reads the
// password from KOR_PASSWORD or standard input, verifies it, and checks
// `right` when one is given. Throws Failure with the windows' refusal texts.
void requireCliLogin(Database &db, QStringList login, const QString &right = {}, const QString &area = {});

} // namespace kor::cli
