/*
 * Creates companies, shows and changes their settings and manages their users from the command
 * line. Each handler takes what it knows out of c.args, so noMoreArguments has to come after the
 * last option is taken, or valid options would be refused as left over. The company and users
 * handlers open the place without a check and then call requireCliLogin before they read or change
 * anything for the user; new has no login, because it makes the company. Wrong command lines leave
 * as UsageError and refused work as Failure.
 */
#include "cli/ShellCommands.h"

#include "cli/FieldText.h"
#include "common/Echo.h"

#include "database/audit/AuditLog.h"
#include "session/Access.h"
#include "session/CompanyContext.h"
#include "session/ShellError.h"
#include "shell/NewCompanyWizard.h"
#include "shell/YourCompany.h"

#include <QRegularExpression>
#include <cstdio>

namespace kor::cli {

namespace {

// The login is not checked here, so a caller has to pass requireCliLogin before it uses the
// context. The database and its path are set before refreshCompany is called on the context.
CompanyContext openContext(const Place &place, QTextStream &err)
{
    CompanyContext context;
    context.database = openPlaceUnchecked(place, err);
    context.databasePath = place.server ? place.location.database : place.folder;
    context.refreshCompany();
    return context;
}

// A password from the environment variable `variable`, else the next line
// of standard input.
QString readPassword(const char *variable = "KOR_PASSWORD")
{
    // Tests for null, not for empty: a variable that is set but empty counts as an empty password,
    // and standard input is then left unread.
    const QByteArray env = qgetenv(variable);
    if (!env.isNull()) return QString::fromUtf8(env);
    char line[256] = {};
    // At the end of input the password is a null string, which callers handle like an empty one.
    // Each call takes the next line, so when `users add` needs a login and neither variable is
    // set, the login's password comes first and the new user's second.
    if (!std::fgets(line, sizeof line, stdin)) return {};
    // Both characters go, so a line that ends in CR LF gives the same password as one that ends in
    // LF.
    return QString::fromUtf8(line).remove(u'\n').remove(u'\r');
}

// Both tests are needed: "98" is a number but too short, and "20x4" has the length but is no
// number. `what` is the option's name for the message.
int parseYear(const QString &text, const QString &what)
{
    bool ok = false;
    const int year = text.toInt(&ok);
    if (!ok || text.size() != 4) throw UsageError{QStringLiteral("%1 needs a four-digit year").arg(what)};
    return year;
}

// "P/YYYY", or empty for no bound.
std::pair<std::optional<int>, std::optional<int>> parsePeriod(const QString &text, const QString &what)
{
    if (text.isEmpty()) return {};
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})/(\\d{4})$"));
    const auto m = pattern.match(text);
    // Text of the wrong shape becomes period 0, so the one range test refuses it together with
    // real numbers out of range: "abc" gives 0 and "13/2004" gives 13.
    const int pp = m.hasMatch() ? m.captured(1).toInt() : 0;
    if (pp < 1 || pp > 12)
        throw UsageError{QStringLiteral("%1 needs a period as P/YYYY with P from 1 to 12").arg(what)};
    return {pp, m.captured(2).toInt()};
}

// Reads the two fields that share a prefix, such as DefaultPeriodPP and DefaultPeriodYYYY. If
// either is empty the result is an empty string, so a window with no upper bound prints as
// "1/2004..".
QString showPeriod(const Record &r, const QString &prefix)
{
    const auto pp = r.integer(QString(prefix + QStringLiteral("PP")));
    const auto yy = r.integer(QString(prefix + QStringLiteral("YYYY")));
    return pp && yy ? QStringLiteral("%1/%2").arg(*pp).arg(*yy) : QString();
}

// Everything in the command line is checked first, then the database is created, then the wizard
// fills it. Keep new checks above the creation, since a throw after it leaves a database behind.
int runNew(Context &c)
{
    const Place place = takeNewPlace(c.args);
    NewCompanyWizard::Refusal refusal;
    const QString name = takeOption(c.args, QStringLiteral("--name"));
    const QString year = takeOption(c.args, QStringLiteral("--fiscal-year"));
    QStringList address;
    // Each turn takes one more --address, in the order takeOption finds them, until it returns an
    // empty string.
    for (QString line; !(line = takeOption(c.args, QStringLiteral("--address"))).isEmpty();)
        address << line;
    noMoreArguments(c.args);
    // This limit also keeps the index into wizard.address within the three lines further down.
    if (address.size() > 3) throw UsageError{QStringLiteral("at most three --address lines")};
    checkFieldText(name, u"Company", u"CompanyName", QStringLiteral("Company Name"));
    // The list counts from 0 and the fields from 1, so address[0] is checked against AddressLine1.
    for (int i = 0; i < address.size(); ++i)
        checkFieldText(address[i], u"Company", QStringLiteral("AddressLine%1").arg(i + 1),
                       QStringLiteral("Address"));
    CompanyContext context;
    // Checked before anything is created, so a refusal leaves no tables behind.
    {
        // This context has no database: the wizard built on it is only asked for check() and is
        // gone at the end of the block. The one that does the work is built below, on the real
        // context.
        CompanyContext none;
        NewCompanyWizard check(none);
        check.companyName = name;
        // Without --fiscal-year the wizard's own proposal: the current year.
        if (!year.isEmpty()) check.fiscalYear = parseYear(year, QStringLiteral("--fiscal-year"));
        // An empty result means nothing stands in the way; otherwise its message becomes the
        // command's failure.
        if (const auto r = check.check()) throw Failure{r->message};
    }
    context.database =
        place.server ? Database::createServer(place.location) : Database::createFolder(place.folder);
    // Built only now, when context.database points at the new database.
    NewCompanyWizard wizard(context);
    wizard.companyName = name;
    // A plain toInt is enough, because parseYear has already accepted the same text in the block
    // above.
    if (!year.isEmpty()) wizard.fiscalYear = year.toInt();
    for (int i = 0; i < address.size(); ++i)
        wizard.address[i] = address[i];
    wizard.finish();
    c.out << "Created company '" << name << "' with " << starterAccounts().size() << " accounts\n";
    return 0;
}

// kor company show: the Your Company fields, one a line.
void showCompany(const CompanyContext &context, Context &c)
{
    noMoreArguments(c.args);
    // A database can be open and still hold no company record, and the reference taken below needs
    // one.
    if (!context.company) throw Failure{QStringLiteral("the company has no company record yet; run kor new")};
    const Record &r = *context.company;
    c.out << "Company Name: " << r.text(u"CompanyName") << '\n';
    for (int i = 1; i <= 3; ++i)
        c.out << "Address " << i << ": " << r.text(QStringLiteral("AddressLine%1").arg(i)) << '\n';
    c.out << "Phone: " << r.text(u"Phone") << '\n' << "Tax/Business no.: " << r.text(u"TaxNo") << '\n';
    // A missing year prints as 0, while a missing period prints as nothing.
    c.out << "Fiscal Year: " << r.integer(u"FiscalYear").value_or(0) << '\n';
    c.out << "Default Period: " << showPeriod(r, QStringLiteral("DefaultPeriod")) << '\n';
    c.out << "Warn Window: " << showPeriod(r, QStringLiteral("WPeriodFrom")) << ".."
          << showPeriod(r, QStringLiteral("WPeriodTo")) << '\n';
    c.out << "Error Window: " << showPeriod(r, QStringLiteral("EPeriodFrom")) << ".."
          << showPeriod(r, QStringLiteral("EPeriodTo")) << '\n';
    const auto backup = r.integer(u"BackupOnExit");
    // 1 always, 2 never, 3 ask; empty until someone chooses.
    static const QStringList names{QStringLiteral("always"), QStringLiteral("never"), QStringLiteral("ask")};
    // Stored values count from 1 and the list from 0, so 3 reads names[2], "ask". The range test
    // keeps an unexpected value from indexing outside the list; it prints as blank, like an empty
    // field.
    c.out << "Backup on Exit: " << (backup && *backup >= 1 && *backup <= 3 ? names[*backup - 1] : QString())
          << '\n';
}

// --warn-window and --error-window P/YYYY..P/YYYY into the form's bounds.
void takeWindowOptions(QStringList &args, YourCompany &form)
{
    // Each entry ties an option to the prefixes of its lower and upper bound; PP and YYYY are
    // added to them below to get the four field names.
    for (const auto &[option, from, to] :
         {std::tuple{QStringLiteral("--warn-window"), QStringLiteral("WPeriodFrom"),
                     QStringLiteral("WPeriodTo")},
          std::tuple{QStringLiteral("--error-window"), QStringLiteral("EPeriodFrom"),
                     QStringLiteral("EPeriodTo")}}) {
        const QString window = takeOption(args, option);
        // An option that is not given leaves its window as it is. To clear both bounds the user
        // gives "..", which is not empty and splits into two empty sides.
        if (window.isEmpty()) continue;
        // For "1/2004..12/2004" the dots are at 6: the left 6 characters are "1/2004" and the text
        // from 8 on is "12/2004".
        const qsizetype dots = window.indexOf(QStringLiteral(".."));
        if (dots < 0)
            throw UsageError{
                QStringLiteral("%1 needs P/YYYY..P/YYYY (an empty side is no bound)").arg(option)};
        const auto low = parsePeriod(window.left(dots), option);
        const auto high = parsePeriod(window.mid(dots + 2), option);
        // A side without a bound writes empty values to both its fields, so a bound stored earlier
        // is cleared and not kept.
        for (const auto &[prefix, bound] : {std::pair{from, low}, std::pair{to, high}}) {
            form.setField(QString(prefix + QStringLiteral("PP")),
                          bound.first ? QVariant(*bound.first) : QVariant());
            form.setField(QString(prefix + QStringLiteral("YYYY")),
                          bound.second ? QVariant(*bound.second) : QVariant());
        }
    }
}

// kor company set: the given fields through the Your Company form's checks.
void setCompany(CompanyContext &context, Context &c)
{
    CliPrompts prompts;
    // The options are put into the form one by one, and form.ok() comes after the last of them and
    // after noMoreArguments. A bad option therefore ends the command before ok() is reached.
    YourCompany form(context, prompts);
    const QString name = takeOption(c.args, QStringLiteral("--name"));
    if (!name.isEmpty()) {
        checkFieldText(name, u"Company", u"CompanyName", QStringLiteral("Company Name"));
        form.setField(u"CompanyName", name);
    }
    const QString year = takeOption(c.args, QStringLiteral("--fiscal-year"));
    if (!year.isEmpty()) form.setYear(u"FiscalYear", parseYear(year, QStringLiteral("--fiscal-year")));
    const QString period = takeOption(c.args, QStringLiteral("--default-period"));
    if (!period.isEmpty()) {
        // The text is not empty here, so parsePeriod either throws or returns both parts.
        const auto [pp, yy] = parsePeriod(period, QStringLiteral("--default-period"));
        form.setField(u"DefaultPeriodPP", pp ? QVariant(*pp) : QVariant());
        form.setField(u"DefaultPeriodYYYY", yy ? QVariant(*yy) : QVariant());
    }
    takeWindowOptions(c.args, form);
    const QString backup = takeOption(c.args, QStringLiteral("--backup-on-exit"));
    if (!backup.isEmpty()) {
        static const QStringList values{QStringLiteral("always"), QStringLiteral("never"),
                                        QStringLiteral("ask")};
        if (!values.contains(backup))
            throw UsageError{QStringLiteral("--backup-on-exit takes always, never or ask")};
        // The reverse of showCompany: "never" is at index 1 and is stored as 2. The order of this
        // list has to match the one there.
        form.setField(u"BackupOnExit", int(values.indexOf(backup)) + 1);
    }
    noMoreArguments(c.args);
    form.ok();
    c.out << "Company settings stored\n";
}

int runCompany(Context &c)
{
    if (c.args.isEmpty()) throw UsageError{QStringLiteral("company needs show or set")};
    const QString action = c.args.takeFirst();
    const Place place = takePlace(c.args);
    CompanyContext context = openContext(place, c.err);
    // The login comes before the action is looked at, so showing the settings needs the same right
    // as changing them.
    requireCliLogin(*context.database, c.login, QStringLiteral("YourCompany"),
                    QStringLiteral("Your Company"));
    if (action == QLatin1String("show"))
        showCompany(context, c);
    else if (action == QLatin1String("set"))
        setCompany(context, c);
    else
        throw UsageError{QStringLiteral("company needs show or set")};
    return 0;
}

int runUsers(Context &c)
{
    if (c.args.isEmpty()) throw UsageError{QStringLiteral("users needs list, add or remove")};
    const QString action = c.args.takeFirst();
    const Place place = takePlace(c.args);
    CompanyContext context = openContext(place, c.err);
    requireCliLogin(*context.database, c.login, QStringLiteral("Security"), QStringLiteral("Security"));
    Database &db = *context.database;
    if (action == QLatin1String("list")) {
        noMoreArguments(c.args);
        // One line for each user: the name, a tab, and the rights that are set, joined by commas
        // in the order of rightNames(). A user without rights has nothing after the tab.
        for (const Record &u : db.select(Selection{.table = QStringLiteral("Users")})) {
            QStringList rights;
            for (const QString &right : rightNames())
                if (u.boolean(right)) rights << right;
            c.out << u.text(u"UserName") << '\t' << rights.join(u',') << '\n';
        }
        return 0;
    }
    if (c.args.isEmpty()) throw UsageError{QStringLiteral("users %1 needs a user name").arg(action)};
    const QString name = utf8Argument(c.args.takeFirst(), QStringLiteral("the user name"));
    if (action == QLatin1String("add")) {
        // Empty parts are dropped, so "GLReports,,Security" gives two rights, and leaving --rights
        // out gives an empty list.
        const QStringList rights =
            takeOption(c.args, QStringLiteral("--rights")).split(u',', Qt::SkipEmptyParts);
        noMoreArguments(c.args);
        // Checked before the password is read and the transaction begins, so a misspelt right adds
        // no user.
        for (const QString &right : rights)
            if (!rightNames().contains(right))
                throw UsageError{QStringLiteral("unknown right '%1'").arg(echo(right))};
        CliPrompts prompts;
        Access access(context, prompts);
        // Only a user with the Security right can manage users or read the
        // audit trail once a company has users: an add that would leave
        // nobody with it (the first user without it) is refused.
        Database::Transaction tx(db);
        // Never the login's own password: that one is the administrator's.
        access.addUser(name, readPassword("KOR_NEW_PASSWORD"), rights);
        // Counted after the insert and inside the transaction, so the new user is included. A
        // later user without the right passes as long as somebody else has it; the throw leaves
        // before tx.commit().
        if (db.recordCount(u"Users", QStringLiteral("Security = :yes"), {{QStringLiteral("yes"), true}}) == 0)
            throw Failure{
                QStringLiteral("At least one user must be allowed access to Security: add '%1' with "
                               "--rights Security,...")
                    .arg(name)};
        tx.commit();
        c.out << "User '" << name << "' added\n";
        return 0;
    }
    if (action == QLatin1String("remove")) {
        noMoreArguments(c.args);
        // The record found here is the one removed below, so an unknown name ends the command
        // before the transaction begins.
        const auto user = db.locate(u"Users", {QStringLiteral("UserName")}, {name});
        if (!user) throw Failure{QStringLiteral("User '%1' does not exist").arg(echo(name))};
        // Removing the last user who may reach Security would lock everyone out of it.
        Database::Transaction tx(db);
        db.remove(*user);
        CliPrompts prompts;
        // Has to run between the remove and the commit, so that it judges the users who would be
        // left. Its result is not used, so only an exception from it can keep the commit from
        // running.
        Access(context, prompts).HasSecurityUser();
        tx.commit();
        c.out << "User '" << name << "' removed\n";
        return 0;
    }
    throw UsageError{QStringLiteral("users needs list, add or remove")};
}

} // namespace

// Takes its own copy of the arguments, so removing --user here does not change the caller's list.
// It returns quietly when the user may go on and throws Failure otherwise.
void requireCliLogin(Database &db, QStringList args, const QString &right, const QString &area)
{
    const QString user = takeOption(args, QStringLiteral("--user"));
    // A company without users is open to everyone: no password is read and no audit name is set.
    // When the first user is added, the first line of standard input is therefore free to be that
    // user's password.
    if (db.recordCount(u"Users") == 0) return;
    if (user.isEmpty())
        throw Failure{
            QStringLiteral("this company has users: give --user NAME and the password on standard input "
                           "or in KOR_PASSWORD")};
    const auto record = db.locate(u"Users", {QStringLiteral("UserName")}, {user});
    // An unknown name and a wrong password give the same message. For an unknown name the password
    // is not read at all.
    if (!record || !checkUserPassword(db, *record, readPassword()))
        throw Failure{QStringLiteral("Invalid User Name or Password.")};
    // An empty `right` asks only for a valid login. The refusal names the area, or the right
    // itself when no area was given.
    if (!right.isEmpty() && !record->boolean(right))
        throw Failure{
            QStringLiteral("%1 is not allowed access to %2.").arg(user, area.isEmpty() ? right : area)};
    // Set only after all the checks, so a refused login does not put its name in the audit log.
    db.audit().setUser(user);
}

// Each entry pairs a handler with its help text. The text repeats the options by hand, so a change
// to what a handler takes has to be made here too.
void registerShellCommands(CommandTable &table)
{
    table[QStringLiteral("new")] = {
        runNew,
        QStringLiteral("  new DIR --name NAME [--fiscal-year YYYY] [--address LINE]...\n"
                       "                            create a company with the starter chart of accounts\n"
                       "                            (the fiscal year is the current one unless given)\n")};
    table[QStringLiteral("company")] = {
        runCompany,
        QStringLiteral("  company show DIR          print the company settings\n"
                       "  company set DIR [--name NAME] [--fiscal-year YYYY] [--default-period P/YYYY]\n"
                       "      [--warn-window P/YYYY..P/YYYY] [--error-window P/YYYY..P/YYYY]\n"
                       "      [--backup-on-exit always|never|ask]\n"
                       "                            change the company settings\n")};
    table[QStringLiteral("users")] = {
        runUsers,
        QStringLiteral(
            "  users list DIR            list the users and their rights\n"
            "  users add DIR NAME --rights RIGHT,...   add a user (password from KOR_NEW_PASSWORD or\n"
            "                            the next line of standard input)\n"
            "  users remove DIR NAME     remove a user\n")};
}

} // namespace kor::cli
