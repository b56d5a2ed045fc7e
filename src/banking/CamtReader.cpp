// ISO 20022 camt.053 (bank to customer statement), any version: the
// account's IBAN or other id, the opening and closing booked balances, and
// one line per entry (Ntry). Only what a bookkeeper needs is read; unknown
// elements are passed over.
#include "banking/StatementReaders.h"

#include "common/Echo.h"

#include <QLocale>
#include <QXmlStreamReader>
#include <functional>

namespace kor {

namespace {

// Being noreturn, it lets callers use a value straight after their check. The line is where the
// reader stands now, which can be past the start of the element at fault.
[[noreturn]] void malformed(const QXmlStreamReader &xml, const QString &what)
{
    throw StatementFileError(QStringLiteral("CAMT.053 file, line %1: %2").arg(xml.lineNumber()).arg(what));
}

// The direction stands in CdtDbtInd, so a negative figure is refused here and callers apply the
// sign themselves. The C locale takes a decimal point whatever the user's own locale is.
Money amountOf(const QXmlStreamReader &xml, const QString &text, const QString &element)
{
    const auto parsed = Money::parse(text.trimmed(), QLocale::c());
    if (!parsed.ok() || !parsed.value() || parsed.value()->isNegative())
        malformed(xml, QStringLiteral("%1 holds no amount: '%2'").arg(element, echo(text)));
    return *parsed.value();
}

QDate dateOf(const QXmlStreamReader &xml, const QString &text, const QString &element)
{
    // Dt is a date, DtTm a date and time: the date is its first ten characters.
    const QDate d = QDate::fromString(text.trimmed().left(10), Qt::ISODate);
    // For example, 2024-03-05T23:30:00+01:00 gives 5 March 2024: the time and its offset are cut
    // off, not converted.
    if (!d.isValid()) malformed(xml, QStringLiteral("%1 holds no date: '%2'").arg(element, echo(text)));
    return d;
}

// One Ntry as read so far.
struct Entry
{
    // Number, counted from 1, and line serve only to name the entry in messages and in the stored
    // line.
    int number = 0;
    qint64 line = 0;
    // Optional, so that a missing Amt can be told from an amount of zero.
    std::optional<Money> amount;
    QString sign; // CRDT or DBIT
    QDate booked, value;
    QString acctSvcrRef, endToEndId, info, unstructured, debtor, creditor, reference;
};

// Reads the file in one forward pass. Each handler starts on its element's start tag and must
// leave the reader on the matching end tag, or the loops above it lose their place.
class CamtParser
{
public:
    explicit CamtParser(const QByteArray &content) : m_xml(content) {}

    // Moves the result out at the end, so a parser serves for one call.
    ParsedStatement read()
    {
        m_result.format = QStringLiteral("CAMT");
        bool root = true, sawStatement = false;
        while (!m_xml.atEnd()) {
            // Elements around Stmt, such as a group header, match no branch, and the loop simply
            // walks through them. What lies inside Stmt never shows up here, because statement()
            // consumes it.
            if (m_xml.readNext() != QXmlStreamReader::StartElement) continue;
            // Document > BkToCstmrStmt > Stmt; the root's namespace tells the kind.
            if (root) {
                if (m_xml.name() != u"Document")
                    malformed(m_xml,
                              QStringLiteral("the root element is %1, not Document").arg(m_xml.name()));
                // Only the message kind is compared, so namespaces ending in camt.053.001.02 and
                // camt.053.001.08 both pass.
                if (!m_xml.namespaceUri().contains(QLatin1String("camt.053")))
                    malformed(m_xml,
                              QStringLiteral("the document is not a camt.053 statement (namespace '%1')")
                                  .arg(m_xml.namespaceUri()));
                root = false;
            } else if (m_xml.name() == u"Stmt") {
                // The result has room for one account and one pair of balances, so a second
                // statement cannot be merged into it.
                if (sawStatement) malformed(m_xml, QStringLiteral("the file holds more than one Stmt"));
                sawStatement = true;
                statement();
            }
        }
        // Broken or cut-off XML also ends the loop. It is tested first so that the XML fault is
        // reported, not a missing Stmt.
        if (m_xml.hasError()) malformed(m_xml, m_xml.errorString());
        if (!sawStatement) throw StatementFileError(QStringLiteral("CAMT.053 file: no Stmt element"));
        return std::move(m_result);
    }

private:
    // Inside Stmt: Acct, Bal and Ntry children.
    void statement()
    {
        // Returns false at the end tag of Stmt and also on an XML error; check() afterwards tells
        // the two apart.
        while (m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            if (name == QLatin1String("Acct"))
                account();
            else if (name == QLatin1String("Bal"))
                balance();
            else if (name == QLatin1String("Ntry"))
                entry();
            else
                m_xml.skipCurrentElement();
        }
        check();
    }

    void check()
    {
        if (m_xml.hasError()) malformed(m_xml, m_xml.errorString());
    }

    // Reads the current element's children to its end, handing `take` each
    // start element's path below it ("Tp/CdOrPrtry/Cd"); `take` returns true
    // when it read that element whole, end tag included.
    void walk(const std::function<bool(const QString &path)> &take)
    {
        QStringList path;
        while (!m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                path << m_xml.name().toString();
                // When the element was read whole, its end tag will not come round again, so its
                // name is dropped here. Otherwise the walk goes down into it, and the EndElement
                // branch drops the name.
                if (take(path.join(u'/'))) path.removeLast();
            } else if (token == QXmlStreamReader::EndElement) {
                // With no names left, this end tag belongs to the element the walk was started on.
                if (path.isEmpty()) break; // the element's own end
                path.removeLast();
            }
        }
        check();
    }

    // The text of the current element, which it reads whole.
    QString text() { return m_xml.readElementText().simplified(); }

    void account()
    {
        // Id > IBAN, or Id > Othr > Id; Ccy beside Id.
        walk([this](const QString &p) {
            // Paths are compared whole, so an Id deeper down, such as that of the owner or the
            // servicing bank, is not taken for the account number.
            if (p == QLatin1String("Id/IBAN") || p == QLatin1String("Id/Othr/Id"))
                m_result.accountNumber = text();
            else if (p == QLatin1String("Ccy"))
                m_result.currency = text();
            else
                return false;
            return true;
        });
    }

    void balance()
    {
        QString code, sign;
        std::optional<Money> amount;
        QDate date;
        walk([&](const QString &p) {
            if (p == QLatin1String("Tp/CdOrPrtry/Cd"))
                code = text();
            else if (p == QLatin1String("Amt"))
                amount = amountOf(m_xml, text(), QStringLiteral("Bal/Amt"));
            else if (p == QLatin1String("CdtDbtInd"))
                sign = text();
            else if (p == QLatin1String("Dt/Dt") || p == QLatin1String("Dt/DtTm"))
                date = dateOf(m_xml, text(), QStringLiteral("Bal/Dt"));
            else
                return false;
            return true;
        });
        // A balance without an amount is passed over, whereas an entry without one refuses the
        // file.
        if (!amount) return;
        const Money signedAmount = sign == QLatin1String("DBIT") ? -*amount : *amount;
        // The opening balance may come as OPBD or as PRCD, the previous closing balance; the first
        // one in the file counts. Of several CLBD balances the last one counts, together with its
        // date. Other codes, such as available balances, are ignored.
        if (code == QLatin1String("OPBD") || code == QLatin1String("PRCD")) {
            if (!m_result.openingBalance) m_result.openingBalance = signedAmount;
        } else if (code == QLatin1String("CLBD")) {
            m_result.closingBalance = signedAmount;
            m_result.closingDate = date;
        }
    }

    void entry()
    {
        Entry e;
        e.number = ++m_entries;
        e.line = m_xml.lineNumber();
        walk([&](const QString &p) {
            // The first of each text is kept; a later one is passed over.
            const auto first = [&](QString &into) {
                // The skip also reads to the end tag, so returning true to walk() holds in both
                // cases.
                if (into.isEmpty())
                    into = text();
                else
                    m_xml.skipCurrentElement();
            };
            // Compared whole, so the amounts of single transactions under NtryDtls do not replace
            // the entry's own. The paths matched by their ending may lie at different depths, and
            // an entry with several TxDtls still makes one line.
            if (p == QLatin1String("Amt"))
                e.amount = amountOf(m_xml, text(), QStringLiteral("Ntry/Amt"));
            else if (p == QLatin1String("CdtDbtInd"))
                e.sign = text();
            else if (p == QLatin1String("BookgDt/Dt") || p == QLatin1String("BookgDt/DtTm"))
                e.booked = dateOf(m_xml, text(), QStringLiteral("Ntry/BookgDt"));
            else if (p == QLatin1String("ValDt/Dt") || p == QLatin1String("ValDt/DtTm"))
                e.value = dateOf(m_xml, text(), QStringLiteral("Ntry/ValDt"));
            else if (p == QLatin1String("AcctSvcrRef") ||
                     p.endsWith(QLatin1String("TxDtls/Refs/AcctSvcrRef")))
                first(e.acctSvcrRef);
            else if (p == QLatin1String("AddtlNtryInf"))
                first(e.info);
            else if (p.endsWith(QLatin1String("TxDtls/Refs/EndToEndId")))
                first(e.endToEndId);
            else if (p.endsWith(QLatin1String("RmtInf/Ustrd")))
                e.unstructured += (e.unstructured.isEmpty() ? QString() : QStringLiteral(" ")) + text();
            else if (p.endsWith(QLatin1String("RmtInf/Strd/CdtrRefInf/Ref")))
                first(e.reference);
            else if (p.endsWith(QLatin1String("RltdPties/Dbtr/Nm")) ||
                     p.endsWith(QLatin1String("RltdPties/Dbtr/Pty/Nm")))
                first(e.debtor);
            else if (p.endsWith(QLatin1String("RltdPties/Cdtr/Nm")) ||
                     p.endsWith(QLatin1String("RltdPties/Cdtr/Pty/Nm")))
                first(e.creditor);
            else
                return false;
            return true;
        });
        // Only now are all parts known; the sign and the texts depend on each other but arrive one
        // by one.
        add(e);
    }

    // Turns a finished entry into a statement line. An entry lacking its amount, direction or date
    // refuses the whole file, so no statement is returned with lines left out.
    void add(const Entry &e)
    {
        const QString where = QStringLiteral("Ntry %1 (line %2)").arg(e.number).arg(e.line);
        if (!e.amount) throw StatementFileError(QStringLiteral("CAMT.053 file, %1: no Amt").arg(where));
        if (e.sign != QLatin1String("CRDT") && e.sign != QLatin1String("DBIT"))
            throw StatementFileError(QStringLiteral("CAMT.053 file, %1: CdtDbtInd is '%2', not CRDT or DBIT")
                                         .arg(where, echo(e.sign)));
        // The booking date goes first; the value date only stands in when there is none.
        const QDate date = e.booked.isValid() ? e.booked : e.value;
        if (!date.isValid())
            throw StatementFileError(QStringLiteral("CAMT.053 file, %1: no BookgDt or ValDt").arg(where));
        BankStatementLine line;
        line.date = date;
        // A DBIT entry of 25.00 becomes -25.00, a CRDT entry stays 25.00.
        line.amount = e.sign == QLatin1String("DBIT") ? -*e.amount : *e.amount;
        line.description = !e.unstructured.isEmpty() ? e.unstructured : e.info;
        // The other party: who paid a deposit, who was paid for a payment.
        line.payee = e.sign == QLatin1String("DBIT") ? e.creditor : e.debtor;
        line.reference = !e.reference.isEmpty() ? e.reference : e.endToEndId;
        // NOTPROVIDED is the placeholder for a payment sent without an end-to-end ID. Many entries
        // can carry it, so it cannot identify one, and bankRef stays empty unless the bank gave
        // its own reference.
        const bool endToEndGiven = !e.endToEndId.isEmpty() && e.endToEndId != QLatin1String("NOTPROVIDED");
        line.bankRef = !e.acctSvcrRef.isEmpty() ? e.acctSvcrRef : endToEndGiven ? e.endToEndId : QString();
        line.where = where;
        m_result.lines.push_back(std::move(line));
    }

    QXmlStreamReader m_xml;
    ParsedStatement m_result;
    int m_entries = 0;
};

} // namespace

ParsedStatement readCamt053(const QByteArray &content)
{
    return CamtParser(content).read();
}

} // namespace kor
