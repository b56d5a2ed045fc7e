// kor create, kor tables: company databases themselves.
#include "cli/Commands.h"
#include "database/KorTables.h"

#include <QDir>

namespace kor::cli {

namespace {

// The place is the sole argument; anything left over is refused before a database is created.
int create(Context &c)
{
    const Place p = takeNewPlace(c.args);
    noMoreArguments(c.args);
    // The database returned by createServer is not kept: its message needs just the names in
    // p.location, while the folder's message asks the database for its location.
    if (p.server) {
        Database::createServer(p.location);
        c.out << "Created company database '" << p.location.database << "' on " << p.location.host << "\n";
    } else {
        auto db = Database::createFolder(p.folder);
        c.out << "Created company in " << QDir::toNativeSeparators(db->location()) << "\n";
    }
    return 0;
}

int tables(Context &c)
{
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);
    auto db = openPlace(p, c);
    for (const auto tables : {companyTables(), korTables()})
        for (const TableLayout &t : tables) {
            // recordCount is asked just for tables that exist; the others print "missing" in its
            // place. A missing table is information here, not an error, so the exit code stays 0.
            const bool exists = db->tableExists(t.name);
            c.out << t.name << '\t'
                  << (exists ? QString::number(db->recordCount(t.name)) : QStringLiteral("missing")) << '\n';
        }
    return 0;
}

} // namespace

void registerDatabaseCommands(CommandTable &table)
{
    table[QStringLiteral("create")] = {
        create,
        QStringLiteral("  create DIR                create a company in folder DIR (parents created)\n"
                       "  create --server HOST NAME create a company in database NAME on HOST\n")};
    table[QStringLiteral("tables")] = {
        tables, QStringLiteral(
                    "  tables DIR                the company tables (the suite's 54, then Kor's own) with\n"
                    "                            their record counts\n")};
}

} // namespace kor::cli
