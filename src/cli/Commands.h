// What every `kor` command gets to work with, and the table of commands
// that each area of the program fills from its own file.
#pragma once

#include "database/Database.h"

#include <QStringList>
#include <QTextStream>
#include <functional>
#include <map>
#include <memory>

namespace kor::cli {

// Bad arguments: the tool prints the message and the usage, exit code 2.
struct UsageError
{
    QString message;
};

// An operation that failed: one line on stderr, exit code 1.
struct Failure
{
    QString message;
};

struct Context
{
    QStringList args; // after the command word
    QTextStream &out;
    QTextStream &err;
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
// Opens the company, printing a warning when its folder cannot keep users apart.
std::unique_ptr<Database> openPlace(const Place &place, QTextStream &err);
// Refuses any argument left over.
void noMoreArguments(const QStringList &args);
// The value after `option` (removed with it), or empty when absent.
QString takeOption(QStringList &args, const QString &option);
bool takeFlag(QStringList &args, const QString &flag);
QString readTextFile(const QString &path);

struct Command
{
    std::function<int(Context &)> run;
    QString usage; // lines for the usage text
};
using CommandTable = std::map<QString, Command>;

void registerDatabaseCommands(CommandTable &table);
void registerAccountsCommands(CommandTable &table);
void registerJournalCommands(CommandTable &table);

} // namespace kor::cli
