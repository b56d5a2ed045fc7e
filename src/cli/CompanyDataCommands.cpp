// kor sample, kor backup, kor pack, kor import: whole-company data operations.
#include "cli/Commands.h"

#include "common/Echo.h"
#include "companydata/CompanyBackup.h"
#include "companydata/CompanyDataError.h"
#include "companydata/CompanyPack.h"
#include "companydata/PreviousVersionImport.h"
#include "companydata/SampleData.h"
#include "session/ProgramTexts.h"

#include <QDir>
#include <cstdio>
#include <unistd.h>

namespace kor::cli {

namespace {

// Messages keep "\r" as their line break; a terminal wants "\n".
QString onTerminal(QString text)
{
    return text.replace(u'\r', u'\n');
}

// Turns a CompanyDataError into a Failure, which the barrier prints as a refusal; other exceptions
// pass through untouched. The deduced return type lets it wrap calls that return a result as well
// as the import, which returns nothing.
template <typename F> auto guarded(F &&f)
{
    try {
        return f();
    } catch (const CompanyDataError &e) {
        throw Failure{onTerminal(e.message())};
    }
}

int sample(Context &c)
{
    const QString regionText = takeOption(c.args, QStringLiteral("--region"));
    // The locale's region stands only when --region is absent or empty; any other unknown word is
    // refused.
    SampleRegion region = sampleRegionFromLocale();
    if (regionText == QLatin1String("canada"))
        region = SampleRegion::Canada;
    else if (regionText == QLatin1String("generic"))
        region = SampleRegion::Generic;
    else if (!regionText.isEmpty())
        throw UsageError{QStringLiteral("--region takes 'canada' or 'generic'")};
    // The sample's JVs fall in the two months before the one of its date and
    // in that month; a fixed date gives the same books on any day.
    const QString dateText = takeOption(c.args, QStringLiteral("--date"));
    // fromString gives an invalid date for a malformed text and for an impossible day such as
    // 2004-02-30, so the one test below covers both.
    const QDate today = dateText.isEmpty() ? QDate::currentDate() : QDate::fromString(dateText, Qt::ISODate);
    if (!today.isValid()) throw UsageError{QStringLiteral("--date takes YYYY-MM-DD")};
    // takeNewPlace may already create a folder, so the region and date are checked before it: a
    // wrong value there leaves nothing on disk.
    const Place p = takeNewPlace(c.args);
    noMoreArguments(c.args);
    // One loader serves both kinds of company: createFolder receives it as an argument, while
    // createServer returns the new database first and the data is loaded in a second step.
    const auto load = [&](Database &db) { LoadSampleData(db, region, today); };
    std::unique_ptr<Database> db;
    if (p.server) {
        db = Database::createServer(p.location);
        load(*db);
    } else {
        db = Database::createFolder(p.folder, load);
    }
    c.out << "Loaded " << sampleCompanyTitle(region) << " into "
          << (p.server ? p.location.database : QDir::toNativeSeparators(db->location())) << '\n';
    return 0;
}

int backup(Context &c)
{
    // Has to be asked before takeOption removes the option: a --to with a blank value is refused,
    // while a --to that is absent means the default folder.
    const bool toGiven = c.args.contains(QStringLiteral("--to"));
    const QString to = takeOption(c.args, QStringLiteral("--to"));
    if (toGiven && to.trimmed().isEmpty()) throw Failure{QStringLiteral("Backup to folder must be entered")};
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);
    // Names no right, so users who can log in may back up. The company must be open before the
    // target is chosen, because the default folder is derived from its location.
    auto db = openPlace(p, c);
    const QString target = to.isEmpty() ? defaultBackupFolder(db->location()) : to;
    const BackupResult r = guarded([&] { return backupCompany(*db, target, programTitle()); });
    c.out << "Backed up " << r.filesCopied << " file" << (r.filesCopied == 1 ? "" : "s") << " to "
          << QDir::toNativeSeparators(r.folder) << '\n';
    return 0;
}

int pack(Context &c)
{
    const Place p = takePlace(c.args);
    noMoreArguments(c.args);
    // Opens for repair, and openPlaceUnchecked lets a corrupt Company table pass, so a damaged
    // company can get as far as packCompany.
    auto db = openPlace(p, c, QStringLiteral("PackRepair"), QStringLiteral("Pack/Repair"),
                        Database::Opening::ForRepair);
    const PackResult r = guarded([&] { return packCompany(*db, programTitle()); });
    for (const TableMend &mend : r.mended)
        c.out << "Repaired " << describeMend(mend) << '\n';
    if (!r.mended.empty())
        c.out << "The files as they were before are kept in " << QDir::toNativeSeparators(r.backupFolder)
              << '\n';
    // The count is the length of packOrder(), not a figure from the result.
    c.out << "Packed " << packOrder().size() << " tables\n";
    return 0;
}

bool confirmed(Context &c)
{
    // Without a terminal it refuses instead of reading, so piped input is not mistaken for an
    // answer.
    if (!isatty(STDIN_FILENO))
        throw Failure{
            QStringLiteral("the import replaces all data of the company; confirm with --yes when standard "
                           "input is not a terminal")};
    c.out << onTerminal(QStringLiteral("This will delete current data and import old data...\rDo you want to "
                                       "continue? [y/N] "));
    // The prompt ends without a newline, so unless it is flushed it could sit in the buffer while
    // fgets waits.
    c.out.flush();
    char line[16] = {};
    // Only the first character decides: "y" and "Yes" confirm, while a bare Enter, a leading blank
    // or the end of input mean no.
    if (!std::fgets(line, sizeof line, stdin)) return false;
    return line[0] == 'y' || line[0] == 'Y';
}

int import(Context &c)
{
    const bool yes = takeFlag(c.args, QStringLiteral("--yes"));
    const Place p = takePlace(c.args);
    // After --yes and the place are taken, OLD_DIR must be all that is left; with two arguments
    // left, the message names the second.
    if (c.args.size() != 1)
        throw UsageError{c.args.isEmpty()
                             ? QStringLiteral("missing OLD_DIR")
                             : QStringLiteral("unexpected argument '%1'").arg(echo(c.args.value(1)))};
    const QString old = utf8Argument(c.args.first(), QStringLiteral("the old folder's name"));
    auto db = openPlace(p, c, QStringLiteral("Import"), QStringLiteral("Import"));
    // The right and the old folder are both checked before the question, so nobody is asked to
    // confirm an import that would be refused anyway.
    const QString refusal = checkImportFolder(old, p.server ? p.location.database : db->location());
    if (!refusal.isEmpty()) throw Failure{onTerminal(refusal)};
    // With --yes, confirmed() is not called at all, so its demand for a terminal does not apply to
    // scripts. Declining counts as a failed command, exit code 1.
    if (!yes && !confirmed(c)) {
        c.err << "kor: nothing was imported\n";
        return 1;
    }
    ImportReport report;
    // The callback must be in place before the import starts. Warnings go to stderr and do not
    // stop it.
    report.warning = [&](const QString &w) { c.err << "warning: " << onTerminal(w) << '\n'; };
    guarded([&] { importPreviousVersion(*db, old, programTitle(), report); });
    c.out << "Imported " << QDir::toNativeSeparators(old) << '\n';
    return 0;
}

} // namespace

void registerCompanyDataCommands(CommandTable &table)
{
    // usageText joins these texts with nothing between them, so each must end with its own
    // newline.
    table[QStringLiteral("sample")] = {
        sample,
        QStringLiteral("  sample DIR [--region canada|generic] [--date YYYY-MM-DD]\n"
                       "                            create a company in DIR and load the sample company\n"
                       "                            (its JVs end in the month of --date, default today)\n")};
    table[QStringLiteral("backup")] = {
        backup,
        QStringLiteral(
            "  backup DIR [--to FOLDER]  copy the company's files (default: DIR/backup/<weekday>)\n")};
    table[QStringLiteral("pack")] = {
        pack, QStringLiteral("  pack DIR                  check, mend and compact every table\n")};
    table[QStringLiteral("import")] = {
        import,
        QStringLiteral("  import DIR OLD_DIR [--yes]\n"
                       "                            replace the company's data with a previous version's\n")};
}

} // namespace kor::cli
