// ISO 20022 camt.053 (bank to customer statement), any version: the
// account's IBAN or other id, the opening and closing booked balances, and
// one line per entry (Ntry). Only what a bookkeeper needs is read; unknown
// elements are passed over.
#include "banking/StatementReaders.h"

#include <QLocale>
#include <QXmlStreamReader>

namespace kor {

namespace {

[[noreturn]] void malformed(const QXmlStreamReader &xml, const QString &what)
{
    throw StatementFileError(QStringLiteral("CAMT.053 file, line %1: %2").arg(xml.lineNumber()).arg(what));
}

Money amountOf(const QXmlStreamReader &xml, const QString &text, const QString &element)
{
    const auto parsed = Money::parse(text.trimmed(), QLocale::c());
    if (!parsed.ok() || !parsed.value() || parsed.value()->isNegative())
        malformed(xml, QStringLiteral("%1 holds no amount: '%2'").arg(element, text.left(40)));
    return *parsed.value();
}

QDate dateOf(const QXmlStreamReader &xml, const QString &text, const QString &element)
{
    // Dt is a date, DtTm a date and time: the date is its first ten characters.
    const QDate d = QDate::fromString(text.trimmed().left(10), Qt::ISODate);
    if (!d.isValid()) malformed(xml, QStringLiteral("%1 holds no date: '%2'").arg(element, text.left(40)));
    return d;
}

// One Ntry as read so far.
struct Entry
{
    int number = 0;
    qint64 line = 0;
    std::optional<Money> amount;
    QString sign; // CRDT or DBIT
    QDate booked, value;
    QString acctSvcrRef, endToEndId, info, unstructured, debtor, creditor, reference;
};

class CamtParser
{
public:
    explicit CamtParser(const QByteArray &content) : m_xml(content) {}

    ParsedStatement read()
    {
        m_result.format = QStringLiteral("CAMT");
        bool root = true, sawStatement = false;
        while (!m_xml.atEnd()) {
            if (m_xml.readNext() != QXmlStreamReader::StartElement) continue;
            // Document > BkToCstmrStmt > Stmt; the root's namespace tells the kind.
            if (root) {
                if (m_xml.name() != u"Document")
                    malformed(m_xml,
                              QStringLiteral("the root element is %1, not Document").arg(m_xml.name()));
                if (!m_xml.namespaceUri().contains(QLatin1String("camt.053")))
                    malformed(m_xml,
                              QStringLiteral("the document is not a camt.053 statement (namespace '%1')")
                                  .arg(m_xml.namespaceUri()));
                root = false;
            } else if (m_xml.name() == u"Stmt") {
                if (sawStatement) malformed(m_xml, QStringLiteral("the file holds more than one Stmt"));
                sawStatement = true;
                statement();
            }
        }
        if (m_xml.hasError()) malformed(m_xml, m_xml.errorString());
        if (!sawStatement) throw StatementFileError(QStringLiteral("CAMT.053 file: no Stmt element"));
        return std::move(m_result);
    }

private:
    // Inside Stmt: Acct, Bal and Ntry children.
    void statement()
    {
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

    void account()
    {
        // Id > IBAN, or Id > Othr > Id; Ccy beside Id.
        int depth = 1;
        QStringList path;
        while (depth > 0 && !m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                ++depth;
                path << m_xml.name().toString();
                const QString p = path.join(u'/');
                QString *text = nullptr;
                if (p == QLatin1String("Id/IBAN") || p == QLatin1String("Id/Othr/Id"))
                    text = &m_result.accountNumber;
                else if (p == QLatin1String("Ccy"))
                    text = &m_result.currency;
                if (text) {
                    // Read whole: the element's end is consumed with it.
                    *text = m_xml.readElementText().trimmed();
                    --depth;
                    path.removeLast();
                }
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
                if (!path.isEmpty()) path.removeLast();
            }
        }
        check();
    }

    void balance()
    {
        QString code, sign;
        std::optional<Money> amount;
        QDate date;
        int depth = 1;
        QStringList path;
        while (depth > 0 && !m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                path << m_xml.name().toString();
                const QString p = path.join(u'/');
                if (p == QLatin1String("Tp/CdOrPrtry/Cd")) {
                    code = m_xml.readElementText().trimmed();
                } else if (p == QLatin1String("Amt")) {
                    amount = amountOf(m_xml, m_xml.readElementText(), QStringLiteral("Bal/Amt"));
                } else if (p == QLatin1String("CdtDbtInd")) {
                    sign = m_xml.readElementText().trimmed();
                } else if (p == QLatin1String("Dt/Dt") || p == QLatin1String("Dt/DtTm")) {
                    date = dateOf(m_xml, m_xml.readElementText(), QStringLiteral("Bal/Dt"));
                } else {
                    ++depth;
                    continue;
                }
                path.removeLast();
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
                if (!path.isEmpty()) path.removeLast();
            }
        }
        check();
        if (!amount) return;
        const Money signedAmount = sign == QLatin1String("DBIT") ? -*amount : *amount;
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
        int depth = 1;
        QStringList path;
        while (depth > 0 && !m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                path << m_xml.name().toString();
                const QString p = path.join(u'/');
                QString *text = nullptr;
                if (p == QLatin1String("Amt")) {
                    e.amount = amountOf(m_xml, m_xml.readElementText(), QStringLiteral("Ntry/Amt"));
                } else if (p == QLatin1String("CdtDbtInd")) {
                    e.sign = m_xml.readElementText().trimmed();
                } else if (p == QLatin1String("BookgDt/Dt") || p == QLatin1String("BookgDt/DtTm")) {
                    e.booked = dateOf(m_xml, m_xml.readElementText(), QStringLiteral("Ntry/BookgDt"));
                } else if (p == QLatin1String("ValDt/Dt") || p == QLatin1String("ValDt/DtTm")) {
                    e.value = dateOf(m_xml, m_xml.readElementText(), QStringLiteral("Ntry/ValDt"));
                } else if (p == QLatin1String("AcctSvcrRef")) {
                    text = &e.acctSvcrRef;
                } else if (p == QLatin1String("AddtlNtryInf")) {
                    text = &e.info;
                } else if (p.endsWith(QLatin1String("TxDtls/Refs/EndToEndId"))) {
                    text = &e.endToEndId;
                } else if (p.endsWith(QLatin1String("TxDtls/Refs/AcctSvcrRef")) && e.acctSvcrRef.isEmpty()) {
                    text = &e.acctSvcrRef;
                } else if (p.endsWith(QLatin1String("RmtInf/Ustrd"))) {
                    const QString part = m_xml.readElementText().simplified();
                    e.unstructured += (e.unstructured.isEmpty() ? QString() : QStringLiteral(" ")) + part;
                } else if (p.endsWith(QLatin1String("RmtInf/Strd/CdtrRefInf/Ref"))) {
                    text = &e.reference;
                } else if (p.endsWith(QLatin1String("RltdPties/Dbtr/Nm")) ||
                           p.endsWith(QLatin1String("RltdPties/Dbtr/Pty/Nm"))) {
                    text = &e.debtor;
                } else if (p.endsWith(QLatin1String("RltdPties/Cdtr/Nm")) ||
                           p.endsWith(QLatin1String("RltdPties/Cdtr/Pty/Nm"))) {
                    text = &e.creditor;
                } else {
                    ++depth;
                    continue;
                }
                if (text && text->isEmpty())
                    text->append(m_xml.readElementText().simplified());
                else if (text)
                    m_xml.skipCurrentElement();
                path.removeLast();
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
                if (!path.isEmpty()) path.removeLast();
            }
        }
        check();
        add(e);
    }

    void add(const Entry &e)
    {
        const QString where = QStringLiteral("Ntry %1 (line %2)").arg(e.number).arg(e.line);
        if (!e.amount) throw StatementFileError(QStringLiteral("CAMT.053 file, %1: no Amt").arg(where));
        if (e.sign != QLatin1String("CRDT") && e.sign != QLatin1String("DBIT"))
            throw StatementFileError(
                QStringLiteral("CAMT.053 file, %1: CdtDbtInd is '%2', not CRDT or DBIT").arg(where, e.sign));
        const QDate date = e.booked.isValid() ? e.booked : e.value;
        if (!date.isValid())
            throw StatementFileError(QStringLiteral("CAMT.053 file, %1: no BookgDt or ValDt").arg(where));
        BankStatementLine line;
        line.date = date;
        line.amount = e.sign == QLatin1String("DBIT") ? -*e.amount : *e.amount;
        line.description = !e.unstructured.isEmpty() ? e.unstructured : e.info;
        // The other party: who paid a deposit, who was paid for a payment.
        line.payee = e.sign == QLatin1String("DBIT") ? e.creditor : e.debtor;
        line.reference = !e.reference.isEmpty() ? e.reference : e.endToEndId;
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

ParsedStatement ReadCamt053(const QByteArray &content)
{
    return CamtParser(content).read();
}

} // namespace kor
