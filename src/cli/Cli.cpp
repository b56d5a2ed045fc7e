#include "cli/Cli.h"

#include "accounts/ChartImport.h"
#include "common/AccountType.h"
#include "database/Database.h"

#include <QFile>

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
  accounts import DIR FILE.csv
                            add accounts; columns GLAccount, AccountName,
                            AccountType, optional RetainedEarnings, Suspended, Notes
  accounts list DIR [--level N]
                            accounts (or sub-accounts of level N) in number order
  subaccounts import DIR --level N FILE.csv
                            add sub-accounts; columns SubAccount, SubAccountName,
                            optional Suspended

DIR may also be --server HOST NAME wherever a company is named.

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

std::unique_ptr<Database> openPlace(const Place &p, QTextStream &err)
{
    auto db = p.server ? Database::openServer(p.location) : Database::openFolder(p.folder);
    if (!db->sharingWarning().isEmpty())
        err << "kor: warning: " << db->sharingWarning() << '\n';
    return db;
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
    auto db = openPlace(p, c.err);
    for (const TableLayout &t : companyTables()) {
        const bool exists = db->tableExists(t.name);
        c.out << t.name << '\t' << (exists ? QString::number(db->recordCount(t.name)) : QStringLiteral("missing"))
              << '\n';
    }
    return 0;
}

int takeLevel(QStringList &args, bool required)
{
    const qsizetype at = args.indexOf(QStringLiteral("--level"));
    if (at < 0) {
        if (required)
            throw UsageError{QStringLiteral("--level N is required (1, 2 or 3)")};
        return 0;
    }
    bool ok = false;
    const int level = args.value(at + 1).toInt(&ok);
    if (!ok || level < 1 || level > 3)
        throw UsageError{QStringLiteral("--level takes 1, 2 or 3")};
    args.remove(at, 2);
    return level;
}

QString readTextFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(DbErrorKind::Other, QStringLiteral("cannot read '%1': %2").arg(path, f.errorString()));
    return QString::fromUtf8(f.readAll());
}

int importChart(Context &c, int level)
{
    const Place p = takePlace(c.args);
    if (c.args.size() != 1)
        throw UsageError{c.args.isEmpty() ? QStringLiteral("missing FILE.csv")
                                          : QStringLiteral("unexpected argument '%1'").arg(c.args.value(1))};
    const QString file = c.args.first();
    const QString text = readTextFile(file);
    auto db = openPlace(p, c.err);
    const ChartImportResult r = ImportChart(*db, ChartLevel{level}, text);
    if (!r.fileError.isEmpty()) {
        c.err << "kor: " << file << ": " << r.fileError << '\n';
        return 1;
    }
    if (!r.refused.empty()) {
        for (const ImportRefusal &no : r.refused)
            c.err << file << ':' << no.line << ": " << no.message << '\n';
        c.err << "kor: nothing was imported (" << r.refused.size() << " refused row"
              << (r.refused.size() == 1 ? "" : "s") << ")\n";
        return 1;
    }
    c.out << "Imported " << r.stored << (level ? " sub-account" : " account") << (r.stored == 1 ? "" : "s") << '\n';
    return 0;
}

int cmdAccounts(Context &c)
{
    const QString action = c.args.isEmpty() ? QString() : c.args.takeFirst();
    if (action == QLatin1String("import")) {
        if (c.args.contains(QStringLiteral("--level")))
            throw UsageError{QStringLiteral("use 'kor subaccounts import' for sub-accounts")};
        return importChart(c, 0);
    }
    if (action != QLatin1String("list"))
        throw UsageError{QStringLiteral("accounts takes 'import' or 'list'")};
    const int level = takeLevel(c.args, false);
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);
    auto db = openPlace(p, c.err);
    const ChartLevel chart{level};
    db->forEach(Selection{.table = chart.table(), .index = chart.codeField()}, [&](const Record &r) {
        QStringList flags;
        if (chart.isMain() && r.boolean(u"RetainedEarnings"))
            flags << QStringLiteral("retained-earnings");
        if (r.boolean(u"Suspended"))
            flags << QStringLiteral("suspended");
        c.out << r.text(chart.codeField()) << '\t' << r.text(chart.nameField());
        if (chart.isMain())
            c.out << '\t' << AccountTypeCaption(r.integer(u"AccountType").value_or(0));
        c.out << '\t' << flags.join(u',') << '\n';
        return true;
    });
    return 0;
}

int cmdSubaccounts(Context &c)
{
    const QString action = c.args.isEmpty() ? QString() : c.args.takeFirst();
    if (action != QLatin1String("import"))
        throw UsageError{QStringLiteral("subaccounts takes 'import'")};
    return importChart(c, takeLevel(c.args, true));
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
        {QStringLiteral("accounts"), cmdAccounts},
        {QStringLiteral("subaccounts"), cmdSubaccounts},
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
