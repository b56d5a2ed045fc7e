#include "cli/Cli.h"

#include "database/Database.h"

#include <QDir>
#include <functional>
#include <map>

namespace kor {

namespace {

const char *const kVersion = "2008.5";

const char *const kUsage = R"(Usage: kor COMMAND [ARGUMENTS]

Commands:
  --version                 print the version
  --help                    print this text
  create DIR                create a company in folder DIR (parents created)
  create --server HOST NAME create a company in database NAME on server HOST
  tables DIR                list the company tables with their record counts
  tables --server HOST NAME

Server connections take port, user and password from the standard
PostgreSQL environment (PGPORT, PGUSER, PGPASSWORD), service and password files.
)";

struct UsageError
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

Place takePlace(QStringList &args)
{
    Place p;
    if (!args.isEmpty() && args.first() == QLatin1String("--server")) {
        if (args.size() < 3)
            throw UsageError{QStringLiteral("--server needs HOST and NAME")};
        p.server = true;
        p.location = {args[1], args[2]};
        args.remove(0, 3);
        return p;
    }
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--")))
        throw UsageError{QStringLiteral("missing company folder")};
    p.folder = args.takeFirst();
    return p;
}

void noMoreArguments(const QStringList &args)
{
    if (!args.isEmpty())
        throw UsageError{QStringLiteral("unexpected argument '%1'").arg(args.first())};
}

std::unique_ptr<Database> openPlace(const Place &p)
{
    return p.server ? Database::openServer(p.location) : Database::openFolder(p.folder);
}

int cmdCreate(Context &c)
{
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);
    if (p.server) {
        Database::createServer(p.location);
        c.out << "Created company database '" << p.location.database << "' on " << p.location.host << "\n";
    } else {
        auto db = Database::createFolder(p.folder);
        c.out << "Created company in " << QDir::toNativeSeparators(db->location()) << "\n";
    }
    return 0;
}

int cmdTables(Context &c)
{
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);
    auto db = openPlace(p);
    for (const TableLayout &t : companyTables()) {
        const bool exists = db->tableExists(t.name);
        c.out << t.name << '\t' << (exists ? QString::number(db->recordCount(t.name)) : QStringLiteral("missing"))
              << '\n';
    }
    return 0;
}

} // namespace

int runCli(const QStringList &argsIn, QTextStream &out, QTextStream &err)
{
    QStringList args = argsIn;
    if (args.isEmpty()) {
        err << kUsage;
        return 2;
    }
    const QString command = args.takeFirst();
    if (command == QLatin1String("--version")) {
        out << kVersion << '\n';
        return 0;
    }
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        out << kUsage;
        return 0;
    }
    static const std::map<QString, std::function<int(Context &)>> commands{
        {QStringLiteral("create"), cmdCreate},
        {QStringLiteral("tables"), cmdTables},
    };
    const auto it = commands.find(command);
    if (it == commands.end()) {
        err << "kor: unknown command '" << command << "'\n\n" << kUsage;
        return 2;
    }
    Context context{args, out, err};
    try {
        return it->second(context);
    } catch (const UsageError &e) {
        err << "kor " << command << ": " << e.message << "\n\n" << kUsage;
        return 2;
    } catch (const DbError &e) {
        err << "kor " << command << ": " << e.message() << '\n';
        return 1;
    }
}

} // namespace kor
