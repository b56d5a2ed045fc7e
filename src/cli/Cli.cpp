/*
 * Turns a command line into an exit code: runCli finds the command in a table built on first use,
 * moves --user NAME into the context and runs the command inside runAtBarrier, which turns
 * exceptions into messages and codes. The take... helpers consume the argument list as they read
 * it: options and flags are cut out wherever they stand, a place comes off the front, and a
 * leftover can then be refused. setArgumentBytes has to run before runCli, because the helpers
 * look in the table it fills to learn which strings came from bytes that are not UTF-8.
 */
#include "cli/Cli.h"

#include "KorVersion.h"
#include "cli/Commands.h"
#include "common/Echo.h"
#include "common/Money.h"
#include "common/SafeFiles.h"
#include "shell/CompanySession.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kor {

namespace cli {

void CliPrompts::message(Icon icon, const QString &, const QString &text)
{
    // Throwing unwinds the caller at the box itself, so whatever it would do after showing the
    // error does not run. Simplifying folds line breaks and runs of blanks, which keeps the text
    // on one line.
    if (icon == Icon::Error) throw Failure{QString(text).replace(u'\r', u' ').simplified()};
}

Answer CliPrompts::question(Icon icon, const QString &, const QString &text, Buttons buttons)
{
    // Both tests are needed: a warning with other buttons, or an OK/Cancel box with another icon,
    // still fails the command even under acceptWarnings.
    if (acceptWarnings && icon == Icon::Warning && buttons == Buttons::OkCancel) return Answer::Ok;
    throw Failure{QStringLiteral("cannot answer a question here: ") + QString(text).replace(u'\r', u' ')};
}

namespace {

// The arguments that are not UTF-8, by the text Qt made of them.
QHash<QString, QByteArray> &nonUtf8Arguments()
{
    // Lives for the whole process: setArgumentBytes fills it, takePlaceOf and utf8Argument look
    // values up in it.
    static QHash<QString, QByteArray> arguments;
    return arguments;
}

// A folder named by bytes that are not UTF-8 cannot be spelled in the
// program's strings (they would turn into other characters and name
// another folder); it is held open for the run and reached through its
// descriptor, so exactly the folder named is used.
QString folderOfBytes(const QByteArray &bytes, bool create)
{
    if (create) {
        // Creates each level in turn: for "a/b" it makes "a" at the slash and "a/b" at the end.
        // Starting at 1 skips the leading slash of an absolute path, whose prefix would be empty.
        // Results are ignored because existing levels fail too; a folder that is really unusable
        // shows in the open below.
        for (qsizetype at = 1; at <= bytes.size(); ++at)
            if (at == bytes.size() || bytes[at] == '/') ::mkdir(bytes.left(at).constData(), 0777);
    }
    // O_DIRECTORY refuses anything that is not a folder, and O_CLOEXEC keeps the descriptor out of
    // programs this process may execute.
    const int fd = ::open(bytes.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw Failure{QStringLiteral("cannot use the folder '%1': %2")
                          .arg(QString::fromLocal8Bit(bytes), QString::fromLocal8Bit(std::strerror(errno)))};
    // The descriptor must stay open: the returned path, /proc/self/fd/5 for descriptor 5, names
    // the folder only while it is, and only inside this process.
    return QStringLiteral("/proc/self/fd/%1").arg(fd);
}

// Looks only at the front of the list, so an option still standing before the place is reported as
// a missing company folder. Commands whose options may come first take them before calling this.
Place takePlaceOf(QStringList &args, bool create)
{
    Place p;
    if (!args.isEmpty() && args.first() == QLatin1String("--server")) {
        if (args.size() < 3) throw UsageError{QStringLiteral("--server needs HOST and NAME")};
        p.server = true;
        p.location = {args[1], args[2]};
        args.remove(0, 3);
        return p;
    }
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--")))
        throw UsageError{QStringLiteral("missing company folder")};
    p.folder = args.takeFirst();
    // The decoded text serves only as the lookup key; on a match the descriptor's path replaces
    // it. An ordinary folder name passes through unchanged and is not created here, even when
    // `create` is set.
    if (const auto raw = nonUtf8Arguments().constFind(p.folder); raw != nonUtf8Arguments().cend())
        p.folder = folderOfBytes(*raw, create);
    return p;
}

} // namespace

Place takePlace(QStringList &args)
{
    return takePlaceOf(args, false);
}

// The lookup is by the whole decoded argument, so pass the value as it came from the list, before
// trimming or splitting it.
QString utf8Argument(const QString &value, const QString &what)
{
    if (nonUtf8Arguments().contains(value)) throw Failure{QStringLiteral("%1 is not valid UTF-8").arg(what)};
    return value;
}

Place takeNewPlace(QStringList &args)
{
    return takePlaceOf(args, true);
}

std::unique_ptr<Database> openPlace(const Place &p, Context &c, const QString &right, const QString &area,
                                    Database::Opening opening)
{
    // The login check needs the open database, so opening comes first; when the login is refused,
    // the exception destroys `db` on its way out.
    auto db = openPlaceUnchecked(p, c.err, opening);
    requireCliLogin(*db, c.login, right, area);
    return db;
}

std::unique_ptr<Database> openPlaceUnchecked(const Place &p, QTextStream &err, Database::Opening opening)
{
    // `opening` reaches folder companies only; a server company is opened the same way whatever
    // the caller asks for.
    auto db = p.server ? Database::openServer(p.location) : Database::openFolder(p.folder, opening);
    if (!db->sharingWarning().isEmpty()) err << "kor: warning: " << db->sharingWarning() << '\n';
    // A server database left without tables (its creation cut short) is no
    // company, as a folder without company.DAT is none.
    if (p.server && !db->tableExists(u"Company"))
        throw Failure{QStringLiteral("The database '%1' on the server '%2' does not hold a company.")
                          .arg(p.location.database, p.location.host)};
    // The program's own check on opening: a previous version's company is
    // imported first. A Company table too damaged to read is for Pack/Repair.
    std::optional<Record> company;
    try {
        company = db->first(Selection{.table = QStringLiteral("Company")});
    } catch (const DbError &e) {
        // A corrupt table leaves `company` empty and the opening goes on; every other database
        // error ends it here.
        if (e.kind() != DbErrorKind::Corrupt) throw;
    }
    if (isPreviousVersionCompany(company))
        throw Failure{previousVersionMessage(p.server ? p.location.database : p.folder)
                          .replace(u'\r', u' ')
                          .simplified()};
    return db;
}

QString takeImportFile(QStringList &args)
{
    // Expects the place and options to be gone already. With "a.csv b.csv" left, a.csv counts as
    // the file and the message names b.csv.
    if (args.size() != 1)
        throw UsageError{args.isEmpty()
                             ? QStringLiteral("missing FILE.csv")
                             : QStringLiteral("unexpected argument '%1'").arg(echo(args.value(1)))};
    return args.takeFirst();
}

void noMoreArguments(const QStringList &args)
{
    if (!args.isEmpty()) throw UsageError{QStringLiteral("unexpected argument '%1'").arg(echo(args.first()))};
}

// An empty result means either that the option is absent or that its value is empty; a caller that
// must tell them apart tests args.contains first, as backup does for --to. Only the first
// occurrence is taken, so a repeated option stays in the list for noMoreArguments to refuse. The
// next argument is the value whatever it looks like, even if it starts with "--".
QString takeOption(QStringList &args, const QString &option)
{
    const qsizetype at = args.indexOf(option);
    if (at < 0) return {};
    if (at + 1 >= args.size()) throw UsageError{QStringLiteral("%1 needs a value").arg(option)};
    const QString value = utf8Argument(args.at(at + 1), QStringLiteral("the value of %1").arg(option));
    args.remove(at, 2);
    return value;
}

bool takeFlag(QStringList &args, const QString &flag)
{
    // Removes every occurrence, so a flag given twice counts as given once.
    return args.removeAll(flag) > 0;
}

std::unique_ptr<QFile> openInputFile(const QString &path)
{
    utf8Argument(path, QStringLiteral("the file name"));
    auto f = std::make_unique<QFile>();
    // openRegularFile reports by text: empty means the file is open, anything else is the refusal
    // to pass on.
    if (const QString no = openRegularFile(*f, path); !no.isEmpty()) throw Failure{no};
    return f;
}

FiscalPeriod parsePeriod(const QString &text)
{
    const QStringList parts = text.split(u'/');
    bool okP = false, okY = false;
    // The year goes first in FiscalPeriod but second in the text: "3/2004" splits into "3" and
    // "2004" and becomes {2004, 3}. value() yields an empty string for a part that is absent, so
    // "3" alone fails the number test instead of reading past the list.
    const FiscalPeriod period{parts.value(1).toInt(&okY), parts.value(0).toInt(&okP)};
    // The size test catches "3/2004/1", whose first two parts parse well; the year bounds catch
    // "3/04", which would otherwise be the year 4.
    if (parts.size() != 2 || !okP || !okY || !period.isValid() || period.year < 1000 || period.year > 9999)
        throw UsageError{
            QStringLiteral("'%1' is not a period; write P/YYYY, for example 3/2004").arg(echo(text))};
    return period;
}

FiscalPeriod takePeriod(QStringList &args)
{
    const QString text = takeOption(args, QStringLiteral("--period"));
    if (text.isEmpty()) throw UsageError{QStringLiteral("--period P/YYYY is required")};
    return parsePeriod(text);
}

JVAddress takeJVAddress(QStringList &args)
{
    const QString number = takeOption(args, QStringLiteral("--jv"));
    const QString periodText = takeOption(args, QStringLiteral("--period"));
    if (number.isEmpty() || periodText.isEmpty())
        throw UsageError{QStringLiteral("--jv NUMBER and --period P/YYYY are required")};
    JVAddress address;
    bool ok = false;
    // Only the form is tested here; whether such a JV exists is for findJV to say.
    address.number = number.toInt(&ok);
    if (!ok) throw UsageError{QStringLiteral("'%1' is not a JV number").arg(echo(number))};
    address.period = parsePeriod(periodText);
    return address;
}

Record findJV(Database &db, const JVAddress &a)
{
    // The values pair with the field names by position: year, period, number.
    std::optional<Record> jv =
        db.locate(u"JV", {"GLYear", "GLPeriod", "JVNumber"}, {a.period.year, a.period.period, a.number});
    if (!jv)
        throw Failure{QStringLiteral("JV %1 of period %2 not found").arg(a.number).arg(a.period.toString())};
    return std::move(*jv);
}

} // namespace cli

namespace {

const char *const kVersion = KOR_VERSION;

QString placesText()
{
    return QStringLiteral(
        "DIR may also be --server HOST NAME wherever a company is named. Server connections\n"
        "take port, user and password from the standard PostgreSQL environment (PGPORT,\n"
        "PGUSER, PGPASSWORD), service and password files.\n"
        "When the company has users, add --user NAME; the password is read from standard\n"
        "input or from KOR_PASSWORD.\n");
}

QString usageText(const cli::CommandTable &table)
{
    QString text = QStringLiteral("Usage: kor COMMAND [ARGUMENTS]\n\nCommands:\n"
                                  "  --version                 print the version\n"
                                  "  --help                    print this text\n");
    // The map is ordered by name, so the usage lists commands by name and not in the order they
    // were registered.
    for (const auto &[name, command] : table)
        text += command.usage;
    return text + u'\n' + placesText();
}

const cli::CommandTable &commandTable()
{
    static const cli::CommandTable table = [] {
        cli::CommandTable t;
        cli::registerDatabaseCommands(t);
        cli::registerAccountsCommands(t);
        cli::registerCompanyDataCommands(t);
        cli::registerJournalCommands(t);
        cli::registerShellCommands(t);
        cli::registerReportCommands(t);
        cli::registerLedgerCommands(t);
        cli::registerYearEndCommands(t);
        cli::registerBudgetCommands(t);
        cli::registerStatementCommands(t);
        cli::registerAuditCommands(t);
        cli::registerBankCommands(t);
        cli::registerGlanceCommands(t);
        return t;
    }();
    return table;
}

} // namespace

void setArgumentBytes(const QList<QByteArray> &argv)
{
    // The key must be the same text Qt puts in the argument list for these bytes, or later lookups
    // would miss it; that is why it is decoded with fromLocal8Bit.
    for (const QByteArray &bytes : argv)
        if (firstNonUtf8Line(bytes) != 0)
            cli::nonUtf8Arguments().insert(QString::fromLocal8Bit(bytes), bytes);
}

int runCli(const QStringList &argsIn, QTextStream &out, QTextStream &err)
{
    const cli::CommandTable &table = commandTable();
    QStringList args = argsIn;
    // The same usage text goes to stderr with code 2 here, but to stdout with code 0 when --help
    // asks for it.
    if (args.isEmpty()) {
        err << usageText(table);
        return 2;
    }
    const QString command = args.takeFirst();
    if (command == QLatin1String("--version")) {
        out << kVersion << '\n';
        return 0;
    }
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        out << usageText(table);
        return 0;
    }
    const auto it = table.find(command);
    if (it == table.end()) {
        err << "kor: unknown command '" << command << "'\n\n" << usageText(table);
        return 2;
    }
    // `kor COMMAND --help`: that command's forms alone, touching nothing.
    if (args.contains(QLatin1String("--help"))) {
        out << "Usage:\n" << it->second.usage << '\n' << placesText();
        return 0;
    }
    cli::Context context{args, out, err, {}};
    // Taken before the command runs, so no command finds --user among its leftovers. The flag
    // stays with the name in `login`, for example {"--user", "anna"}, which is the form
    // requireCliLogin takes.
    if (const qsizetype at = context.args.indexOf(QStringLiteral("--user")); at >= 0) {
        if (at + 1 >= context.args.size()) {
            err << "kor " << command << ": --user needs a name\n";
            return 2;
        }
        context.login = context.args.mid(at, 2);
        context.args.remove(at, 2);
    }
    return runAtBarrier(command, err, usageText(table), [&] { return it->second.run(context); });
}

int runAtBarrier(const QString &command, QTextStream &err, const QString &usage,
                 const std::function<int()> &run)
{
    // Handlers are tried from the top, so UsageError has to stand before its base class Error;
    // below it, bad usage would exit with 1 and print no usage. A Failure is built as a refusal
    // and so ends in the Error branch without the "internal error" prefix.
    try {
        return run();
    } catch (const cli::UsageError &e) {
        err << "kor " << command << ": " << e.message() << "\n\n" << usage;
        return 2;
    } catch (const Error &e) {
        // A refusal is the user's to act on and reads as written; a fault of
        // the program says so.
        err << "kor " << command << ": " << (e.isRefusal() ? "" : "internal error: ") << e.message() << '\n';
        return 1;
    } catch (const FigureOverflowError &e) {
        err << "kor " << command << ": " << e.what() << '\n';
        return 1;
    } catch (const std::exception &e) {
        // Anything else is a fault of the program or of the data it met; the
        // caller still gets one line and a failure code, never a signal.
        err << "kor " << command << ": internal error: " << e.what() << '\n';
        return 1;
    }
}

} // namespace kor
