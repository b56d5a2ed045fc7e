// OFX 1.x (SGML), 2.x (XML) and QFX statements through libofx, which does
// the parsing; this file only turns its callbacks into statement lines and
// refuses what a statement cannot be without.
#include "banking/StatementReaders.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

#include <dlfcn.h>
#include <libofx/libofx.h>

namespace kor {

namespace {

// libofx (with OpenSP under it) is loaded the first time an OFX file is
// read: nothing else in the program needs it.
struct LibOfx
{
    decltype(&::libofx_get_new_context) libofx_get_new_context;
    decltype(&::libofx_free_context) libofx_free_context;
    decltype(&::libofx_proc_file) libofx_proc_file;
    decltype(&::ofx_set_account_cb) ofx_set_account_cb;
    decltype(&::ofx_set_transaction_cb) ofx_set_transaction_cb;
    decltype(&::ofx_set_statement_cb) ofx_set_statement_cb;
    int *PARSER_msg, *DEBUG_msg, *DEBUG1_msg, *DEBUG2_msg, *DEBUG3_msg, *DEBUG4_msg, *DEBUG5_msg, *STATUS_msg,
        *INFO_msg, *WARNING_msg, *ERROR_msg, *show_position;
};

template <typename T> void resolve(void *library, T &target, const char *name)
{
    void *found = dlsym(library, name);
    if (!found)
        throw StatementFileError(
            QStringLiteral("OFX files cannot be read: libofx has no %1").arg(QLatin1String(name)));
    target = reinterpret_cast<T>(found);
}

LibOfx loadOfx()
{
    void *library = dlopen("libofx.so.7", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw StatementFileError(
            QStringLiteral("OFX files cannot be read: %1").arg(QString::fromLocal8Bit(dlerror())));
    LibOfx o{};
#define KOR_OFX(member, name) resolve(library, o.member, name)
    KOR_OFX(libofx_get_new_context, "libofx_get_new_context");
    KOR_OFX(libofx_free_context, "libofx_free_context");
    KOR_OFX(libofx_proc_file, "libofx_proc_file");
    KOR_OFX(ofx_set_account_cb, "ofx_set_account_cb");
    KOR_OFX(ofx_set_transaction_cb, "ofx_set_transaction_cb");
    KOR_OFX(ofx_set_statement_cb, "ofx_set_statement_cb");
    KOR_OFX(PARSER_msg, "ofx_PARSER_msg");
    KOR_OFX(DEBUG_msg, "ofx_DEBUG_msg");
    KOR_OFX(DEBUG1_msg, "ofx_DEBUG1_msg");
    KOR_OFX(DEBUG2_msg, "ofx_DEBUG2_msg");
    KOR_OFX(DEBUG3_msg, "ofx_DEBUG3_msg");
    KOR_OFX(DEBUG4_msg, "ofx_DEBUG4_msg");
    KOR_OFX(DEBUG5_msg, "ofx_DEBUG5_msg");
    KOR_OFX(STATUS_msg, "ofx_STATUS_msg");
    KOR_OFX(INFO_msg, "ofx_INFO_msg");
    KOR_OFX(WARNING_msg, "ofx_WARNING_msg");
    KOR_OFX(ERROR_msg, "ofx_ERROR_msg");
    KOR_OFX(show_position, "ofx_show_position");
#undef KOR_OFX
    return o;
}

const LibOfx &libOfx()
{
    static const LibOfx ofx = loadOfx();
    return ofx;
}

} // namespace

namespace {

// libofx hands amounts over as doubles. Printed to four decimals they come
// back exactly for every amount below 10^11, which is beyond any statement
// line; a larger one is refused rather than rounded.
std::optional<Money> exactAmount(double value)
{
    if (!(std::abs(value) < 1e11)) return std::nullopt;
    const auto parsed = Money::parse(QString::number(value, 'f', 4), QLocale::c());
    if (!parsed.ok() || !parsed.value()) return std::nullopt;
    return parsed.value();
}

// libofx gives the instant of a date: a date without a time it takes late in
// the morning, local time, and a time with a zone it converts. The local
// date is the one the bank wrote for a bank in the user's own time zone.
QDate dateOf(time_t instant)
{
    return QDateTime::fromSecsSinceEpoch(qint64(instant)).date();
}

QString text(const char *chars)
{
    return QString::fromUtf8(chars).simplified();
}

struct Collected
{
    ParsedStatement statement;
    QString error;
    int transactions = 0;
    bool sawAccount = false;
};

int onAccount(const OfxAccountData data, void *out)
{
    auto &c = *static_cast<Collected *>(out);
    c.sawAccount = true;
    if (data.account_number_valid && c.statement.accountNumber.isEmpty())
        c.statement.accountNumber = text(data.account_number);
    if (data.currency_valid) c.statement.currency = text(data.currency);
    return 0;
}

int onTransaction(const OfxTransactionData data, void *out)
{
    auto &c = *static_cast<Collected *>(out);
    const int number = ++c.transactions;
    if (!c.error.isEmpty()) return 0;
    const QString fitid = data.fi_id_valid ? text(data.fi_id) : QString();
    const QString where = QStringLiteral("STMTTRN %1%2")
                              .arg(number)
                              .arg(fitid.isEmpty() ? QString() : QStringLiteral(" (FITID %1)").arg(fitid));
    if (!data.date_posted_valid) {
        c.error = QStringLiteral("OFX file, %1: no DTPOSTED").arg(where);
        return 0;
    }
    if (!data.amount_valid) {
        c.error = QStringLiteral("OFX file, %1: no TRNAMT").arg(where);
        return 0;
    }
    const std::optional<Money> amount = exactAmount(data.amount);
    if (!amount) {
        c.error =
            QStringLiteral("OFX file, %1: TRNAMT is beyond the amounts a statement line holds").arg(where);
        return 0;
    }
    BankStatementLine line;
    line.date = dateOf(data.date_posted);
    line.amount = *amount;
    line.payee = data.name_valid ? text(data.name) : QString();
    line.description = data.memo_valid ? text(data.memo) : line.payee;
    if (data.check_number_valid)
        line.reference = text(data.check_number);
    else if (data.reference_number_valid)
        line.reference = text(data.reference_number);
    line.bankRef = fitid;
    line.where = where;
    c.statement.lines.push_back(std::move(line));
    return 0;
}

int onStatement(const OfxStatementData data, void *out)
{
    auto &c = *static_cast<Collected *>(out);
    if (data.ledger_balance_valid) {
        c.statement.closingBalance = exactAmount(data.ledger_balance);
        if (data.ledger_balance_date_valid) c.statement.closingDate = dateOf(data.ledger_balance_date);
    }
    if (data.currency_valid && c.statement.currency.isEmpty()) c.statement.currency = text(data.currency);
    return 0;
}

// libofx tells what is wrong with a file only on the standard error stream:
// while it reads, that stream goes to a file of our own, and what it said is
// read back. Its line numbers count from the <OFX> line of an SGML file,
// whose header it strips; `headerLines` puts them back in the file's terms.
class LibofxMessages
{
public:
    LibofxMessages()
    {
        m_file.open();
        std::fflush(stderr);
        m_saved = ::dup(2);
        if (m_saved >= 0) ::dup2(m_file.handle(), 2);
    }
    ~LibofxMessages() { restore(); }

    // The first error libofx reported, as "line N: what", or empty.
    QString firstError(int headerLines)
    {
        restore();
        m_file.seek(0);
        static const QRegularExpression error(QStringLiteral(":(\\d+):\\d+:E: (.+)"));
        const QString text = QString::fromUtf8(m_file.readAll());
        const QRegularExpressionMatch m = error.match(text);
        if (!m.hasMatch()) return {};
        return QStringLiteral("line %1: %2")
            .arg(m.captured(1).toInt() + headerLines)
            .arg(m.captured(2).trimmed());
    }

private:
    void restore()
    {
        if (m_saved < 0) return;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace

ParsedStatement readOfx(const QString &fileName)
{
    int headerLines = 0;
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw StatementFileError(
                QStringLiteral("The file '%1' cannot be read: %2").arg(fileName, file.errorString()));
        const QByteArray content = file.readAll();
        const QByteArray upper = content.toUpper();
        const qsizetype root = upper.indexOf("<OFX>");
        if (root < 0) throw StatementFileError(QStringLiteral("OFX file: no <OFX> element"));
        if (!upper.contains("<STMTRS>") && !upper.contains("<CCSTMTRS>"))
            throw StatementFileError(
                QStringLiteral("OFX file: no STMTRS or CCSTMTRS element (no bank or card statement)"));
        if (!content.trimmed().startsWith("<?xml")) headerLines = int(content.left(root).count('\n'));
    }
    const LibOfx &ofx = libOfx();
    // Only errors, and each with its place; the rest of libofx's talk stays off.
    for (int *quiet : {ofx.PARSER_msg, ofx.DEBUG_msg, ofx.DEBUG1_msg, ofx.DEBUG2_msg, ofx.DEBUG3_msg,
                       ofx.DEBUG4_msg, ofx.DEBUG5_msg, ofx.STATUS_msg, ofx.INFO_msg, ofx.WARNING_msg})
        *quiet = 0;
    *ofx.ERROR_msg = *ofx.show_position = 1;
    Collected c;
    c.statement.format = QStringLiteral("OFX");
    int status = 0;
    QString error;
    {
        LibofxMessages messages;
        LibofxContextPtr context = ofx.libofx_get_new_context();
        ofx.ofx_set_account_cb(context, onAccount, &c);
        ofx.ofx_set_transaction_cb(context, onTransaction, &c);
        ofx.ofx_set_statement_cb(context, onStatement, &c);
        status = ofx.libofx_proc_file(context, QFile::encodeName(fileName).constData(), OFX);
        ofx.libofx_free_context(context);
        error = messages.firstError(headerLines);
    }
    // libofx reads on past an error (a missing amount reads as 0): any error
    // it met refuses the whole file.
    if (status != 0 || !error.isEmpty())
        throw StatementFileError(
            QStringLiteral("OFX file, %1")
                .arg(error.isEmpty() ? QStringLiteral("the statement cannot be read") : error));
    if (!c.error.isEmpty()) throw StatementFileError(c.error);
    if (!c.sawAccount) throw StatementFileError(QStringLiteral("OFX file: no account in the statement"));
    return std::move(c.statement);
}

} // namespace kor
