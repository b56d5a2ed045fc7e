/*
 * Writes sample bank statements for up to three banks, each in another format: OFX, camt.053 XML
 * and CSV. The month is chosen from the JVs, then readBank() turns each bank's JV lines into
 * statement lines and adds a few fixed ones that do not come from the books. The finished
 * SampleBank goes to one of three formatters, whose bytes are written to the folder. A bank's
 * position, 0 to 2, selects its currency, fixed lines, format and file name alike, so the tables
 * indexed by it must stay the same length.
 */
#include "banking/SampleStatements.h"

#include "banking/BankStatement.h"
#include "banking/BankingError.h"
#include "database/OutputFile.h"
#include "database/StoredMoney.h"

#include <QDir>
#include <QSqlRecord>
#include <QXmlStreamWriter>

namespace kor {

namespace {

// Amounts keep the sign of the books: money in is positive, money out negative. The opening
// balance covers everything before the month, the lines only the month itself.
struct SampleBank
{
    int id = 0;
    int account = 0;
    QString currency;
    Money opening;
    std::vector<BankStatementLine> lines;
};

// The month the sample's books are for: that of its bank reconciliation
// JVs, else the month before this one.
QDate sampleMonth(Database &db)
{
    // MAX without GROUP BY returns one row even when no JV matches, so front() has a row to read;
    // its value is then NULL and the date below comes out invalid.
    const QVariant last = db.query(QStringLiteral("SELECT MAX(TransDate) FROM JV WHERE TransDescription LIKE "
                                                  "'To reconcile %'"))
                              .front()
                              .value(0);
    const QDate date = db.dialect().fromStorage(*Database::layout(u"JV").field(u"TransDate"), last).toDate();
    // Stepping back a month clamps the day: 31 March 2025 gives 28 February 2025. Only year and
    // month are used afterwards, so the result is 1 February 2025.
    const QDate month = date.isValid() ? date : QDate::currentDate().addMonths(-1);
    return QDate(month.year(), month.month(), 1);
}

// Two lines of one payee and a fee, by bank: for the learned rule.
void addOwnLines(SampleBank &bank, int which, const QDate &first)
{
    // Day 0 stands for the last day of the month, whatever its length. Amounts are in cents.
    struct Own
    {
        int day;
        qint64 cents;
        const char *payee;
        const char *description;
    };
    static const std::vector<Own> own[3] = {
        {{5, -4560, "Bell Telephone", "Telephone line"},
         {20, -4710, "Bell Telephone", "Telephone line"},
         {0, -1250, "", "Service charge"}},
        {{7, -2300, "Speedy Courier", "Courier"},
         {21, -3100, "Speedy Courier", "Courier"},
         {0, -800, "", "Account fee"}},
        {{9, -6420, "Office Depot", "Office supplies"},
         {23, -1875, "Office Depot", "Office supplies"},
         {0, -600, "", "Monthly fee"}},
    };
    for (const Own &o : own[which]) {
        BankStatementLine l;
        // With a first day of 1 February 2024, day 5 adds four days and gives 5 February, while
        // day 0 goes to 1 March and back one day, to 29 February.
        l.date = o.day == 0 ? first.addMonths(1).addDays(-1) : first.addDays(o.day - 1);
        // Money counts in hundredths of a cent here, so -4560 cents become -456000 units, which is
        // -45.60.
        l.amount = Money::fromUnits(o.cents * 100);
        l.payee = QString::fromLatin1(o.payee);
        l.description = QString::fromLatin1(o.description);
        // The line goes in without a bank reference; readBank() numbers it after sorting.
        bank.lines.push_back(l);
    }
}

SampleBank readBank(Database &db, const Record &bankRecord, int which, const QDate &first)
{
    SampleBank bank;
    bank.id = bankRecord.integer(u"BankID").value_or(0);
    bank.account = bankRecord.integer(u"BankGLAccountID").value_or(0);
    // The currency follows from the bank's position in the list and is not read from its record.
    static const char *const currencies[3] = {"CAD", "USD", "GBP"};
    bank.currency = QString::fromLatin1(currencies[which]);
    const QDate last = first.addMonths(1).addDays(-1);
    int n = 0;
    // Takes all JV lines on the bank's account, with no condition on posting. The order by date,
    // JVID and Seq fixes the order in which references are numbered.
    db.forEachRow(
        QStringLiteral("SELECT j.TransDate, d.GLAmount, j.TransDescription, j.JVID FROM JVDet d JOIN JV j "
                       "ON j.JVID = d.JVID WHERE d.GLAccountID = :a ORDER BY j.TransDate, j.JVID, d.Seq"),
        {{QStringLiteral("a"), bank.account}}, [&](const QSqlRecord &r) {
            const QDate date =
                db.dialect().fromStorage(*Database::layout(u"JV").field(u"TransDate"), r.value(0)).toDate();
            const Money amount = readAmountOrZero(r, 1, u"JVDet", {3});
            if (date < first) {
                // Lines before the month only add to the opening balance; lines after it are
                // dropped.
                bank.opening += amount;
            } else if (date <= last) {
                // A deposit booked on the 14th gets the 15th. One booked on the last day keeps its
                // date, as the next day would fall outside the statement.
                BankStatementLine l;
                // A deposit reaches the bank a day after it was booked.
                l.date = amount.isPositive() && date < last ? date.addDays(1) : date;
                l.amount = amount;
                l.description = r.value(2).toString();
                l.payee = amount.isPositive() ? QStringLiteral("Deposit") : QStringLiteral("Withdrawal");
                // The reference is the month and a counter padded to three digits: the first line
                // of February 2024 gets S202402001.
                l.bankRef = QStringLiteral("S%1%2")
                                .arg(first.toString(QStringLiteral("yyyyMM")))
                                .arg(++n, 3, 10, QLatin1Char('0'));
                bank.lines.push_back(l);
            }
            return true;
        });
    addOwnLines(bank, which, first);
    // The fixed lines were appended at the end and have to be merged in by date. std::sort
    // promises no order among lines of the same day.
    std::sort(bank.lines.begin(), bank.lines.end(),
              [](const BankStatementLine &a, const BankStatementLine &b) { return a.date < b.date; });
    // Carries on with the same counter, so no reference repeats within the statement: after four
    // JV lines, the three fixed ones get 005, 006 and 007 in date order.
    for (BankStatementLine &l : bank.lines)
        if (l.bankRef.isEmpty())
            l.bankRef = QStringLiteral("S%1%2")
                            .arg(first.toString(QStringLiteral("yyyyMM")))
                            .arg(++n, 3, 10, QLatin1Char('0'));
    return bank;
}

// Includes the fixed lines, so the result differs from the books by their sum. For the first bank
// that is -45.60 - 47.10 - 12.50 = -105.20.
Money closing(const SampleBank &bank)
{
    Money sum = bank.opening;
    for (const BankStatementLine &l : bank.lines)
        sum += l.amount;
    return sum;
}

// Builds the SGML form of OFX 1.x, in which elements holding a value have no closing tag and only
// the groups are closed.
QByteArray ofx(const SampleBank &bank, const QDate &first)
{
    const auto day = [](const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); };
    const QDate last = first.addMonths(1).addDays(-1);
    // Each arg() call fills the lowest markers still left, so the calls must stay in this order:
    // server date and currency, then the bank's id, then the start and end of the month.
    QString s =
        QStringLiteral("OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\n"
                       "CHARSET:1252\nCOMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n"
                       "<OFX>\n<SIGNONMSGSRSV1>\n<SONRS>\n<STATUS>\n<CODE>0\n<SEVERITY>INFO\n</STATUS>\n"
                       "<DTSERVER>%1\n<LANGUAGE>ENG\n</SONRS>\n</SIGNONMSGSRSV1>\n<BANKMSGSRSV1>\n"
                       "<STMTTRNRS>\n<TRNUID>1\n<STATUS>\n<CODE>0\n<SEVERITY>INFO\n</STATUS>\n<STMTRS>\n"
                       "<CURDEF>%2\n<BANKACCTFROM>\n<BANKID>000000001\n<ACCTID>SAMPLE-%3\n"
                       "<ACCTTYPE>CHECKING\n</BANKACCTFROM>\n<BANKTRANLIST>\n<DTSTART>%4\n<DTEND>%5\n")
            .arg(day(last.addDays(1)), bank.currency)
            .arg(bank.id)
            .arg(day(first), day(last));
    for (const BankStatementLine &l : bank.lines) {
        // A line without a payee, such as the service charge, uses its description as the name.
        // The memo is then left out below, as it would only repeat it.
        const QString name = (l.payee.isEmpty() ? l.description : l.payee).left(32);
        s += QStringLiteral("<STMTTRN>\n<TRNTYPE>%1\n<DTPOSTED>%2\n<TRNAMT>%3\n<FITID>%4\n<NAME>%5\n")
                 .arg(l.amount.isPositive() ? QStringLiteral("DEP") : QStringLiteral("DEBIT"), day(l.date),
                      l.amount.toExactString(), l.bankRef, name);
        if (!l.payee.isEmpty()) s += QStringLiteral("<MEMO>%1\n").arg(l.description);
        s += QStringLiteral("</STMTTRN>\n");
    }
    s += QStringLiteral("</BANKTRANLIST>\n<LEDGERBAL>\n<BALAMT>%1\n<DTASOF>%2\n</LEDGERBAL>\n</STMTRS>\n"
                        "</STMTTRNRS>\n</BANKMSGSRSV1>\n</OFX>\n")
             .arg(closing(bank).toExactString(), day(last));
    // The text leaves as one byte per character; characters outside Latin-1 are lost in this step.
    return s.toLatin1();
}

// Writes the statement as camt.053. The schema prescribes the order of the elements, so new ones
// must go in at their proper place, and each start needs its matching end.
QByteArray camt(const SampleBank &bank, const QDate &first)
{
    const QDate last = first.addMonths(1).addDays(-1);
    QByteArray out;
    QXmlStreamWriter x(&out);
    x.setAutoFormatting(true);
    x.writeStartDocument();
    x.writeStartElement(QStringLiteral("Document"));
    x.writeDefaultNamespace(QStringLiteral("urn:iso:std:iso:20022:tech:xsd:camt.053.001.02"));
    x.writeStartElement(QStringLiteral("BkToCstmrStmt"));
    x.writeStartElement(QStringLiteral("GrpHdr"));
    x.writeTextElement(QStringLiteral("MsgId"),
                       QStringLiteral("SAMPLE-%1").arg(first.toString(QStringLiteral("yyyy-MM"))));
    x.writeTextElement(QStringLiteral("CreDtTm"),
                       last.addDays(1).toString(Qt::ISODate) + QStringLiteral("T08:00:00"));
    x.writeEndElement();
    x.writeStartElement(QStringLiteral("Stmt"));
    x.writeTextElement(
        QStringLiteral("Id"),
        QStringLiteral("SAMPLE-%1-%2").arg(bank.id).arg(first.toString(QStringLiteral("yyyyMM"))));
    x.writeStartElement(QStringLiteral("Acct"));
    x.writeStartElement(QStringLiteral("Id"));
    x.writeStartElement(QStringLiteral("Othr"));
    x.writeTextElement(QStringLiteral("Id"), QStringLiteral("SAMPLE-%1").arg(bank.id));
    x.writeEndElement();
    x.writeEndElement();
    x.writeTextElement(QStringLiteral("Ccy"), bank.currency);
    x.writeEndElement();
    // An amount in camt carries no sign; the direction stands in CdtDbtInd. A balance of -45.60 is
    // written as 45.60 with DBIT, and zero counts as CRDT. The entries below follow the same rule.
    const auto balance = [&](const char *code, Money amount, const QDate &date) {
        x.writeStartElement(QStringLiteral("Bal"));
        x.writeStartElement(QStringLiteral("Tp"));
        x.writeStartElement(QStringLiteral("CdOrPrtry"));
        x.writeTextElement(QStringLiteral("Cd"), QString::fromLatin1(code));
        x.writeEndElement();
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("Amt"));
        x.writeAttribute(QStringLiteral("Ccy"), bank.currency);
        x.writeCharacters((amount.isNegative() ? -amount : amount).toExactString());
        x.writeEndElement();
        x.writeTextElement(QStringLiteral("CdtDbtInd"),
                           amount.isNegative() ? QStringLiteral("DBIT") : QStringLiteral("CRDT"));
        x.writeStartElement(QStringLiteral("Dt"));
        x.writeTextElement(QStringLiteral("Dt"), date.toString(Qt::ISODate));
        x.writeEndElement();
        x.writeEndElement();
    };
    balance("OPBD", bank.opening, first);
    balance("CLBD", closing(bank), last);
    for (const BankStatementLine &l : bank.lines) {
        x.writeStartElement(QStringLiteral("Ntry"));
        x.writeStartElement(QStringLiteral("Amt"));
        x.writeAttribute(QStringLiteral("Ccy"), bank.currency);
        x.writeCharacters((l.amount.isNegative() ? -l.amount : l.amount).toExactString());
        x.writeEndElement();
        x.writeTextElement(QStringLiteral("CdtDbtInd"),
                           l.amount.isNegative() ? QStringLiteral("DBIT") : QStringLiteral("CRDT"));
        x.writeTextElement(QStringLiteral("Sts"), QStringLiteral("BOOK"));
        x.writeStartElement(QStringLiteral("BookgDt"));
        x.writeTextElement(QStringLiteral("Dt"), l.date.toString(Qt::ISODate));
        x.writeEndElement();
        x.writeTextElement(QStringLiteral("AcctSvcrRef"), l.bankRef);
        x.writeStartElement(QStringLiteral("NtryDtls"));
        x.writeStartElement(QStringLiteral("TxDtls"));
        if (!l.payee.isEmpty()) {
            x.writeStartElement(QStringLiteral("RltdPties"));
            // The payee is the other party: it receives the money of a withdrawal and is the
            // creditor, while for a deposit it pays and is the debtor.
            x.writeStartElement(l.amount.isNegative() ? QStringLiteral("Cdtr") : QStringLiteral("Dbtr"));
            x.writeTextElement(QStringLiteral("Nm"), l.payee);
            x.writeEndElement();
            x.writeEndElement();
        }
        x.writeStartElement(QStringLiteral("RmtInf"));
        x.writeTextElement(QStringLiteral("Ustrd"), l.description);
        x.writeEndElement();
        x.writeEndElement();
        x.writeEndElement();
        x.writeEndElement();
    }
    // Also closes the elements still open at this point: Stmt, BkToCstmrStmt and Document.
    x.writeEndDocument();
    return out;
}

// Fields are not quoted, so commas are removed from the texts to keep four columns: "Smith, Jones"
// becomes "Smith Jones". The removal works on copies, as the bank is const. This format carries no
// balances and no references.
QByteArray csv(const SampleBank &bank)
{
    QString s = QStringLiteral("Date,Amount,Payee,Description\n");
    for (const BankStatementLine &l : bank.lines)
        s += QStringLiteral("%1,%2,%3,%4\n")
                 .arg(l.date.toString(Qt::ISODate), l.amount.toExactString(), QString(l.payee).remove(u','),
                      QString(l.description).remove(u','));
    return s.toUtf8();
}

} // namespace

QStringList writeSampleStatements(Database &db, const QString &folder)
{
    const QDate first = sampleMonth(db);
    std::vector<Record> banks = db.select({.table = QStringLiteral("Bank")});
    if (banks.empty()) throw BankingError(QStringLiteral("The company has no bank."));
    QStringList written;
    // Stops after three banks or at the end of a shorter list; further banks get no file.
    for (int which = 0; which < 3 && which < int(banks.size()); ++which) {
        const SampleBank bank = readBank(db, banks[size_t(which)], which, first);
        static const char *const names[3] = {"bank1-statement.ofx", "bank2-statement.xml",
                                             "bank3-statement.csv"};
        const QByteArray bytes = which == 0 ? ofx(bank, first) : which == 1 ? camt(bank, first) : csv(bank);
        const QString path = QDir(folder).filePath(QString::fromLatin1(names[which]));
        // An empty result means success, otherwise it is the message to show. The callback reports
        // a short write as a failure. When a later file fails, the exception replaces the list,
        // and nothing here removes the files already written.
        if (const QString no =
                writeOutputFile(path, [&](QIODevice &out) { return out.write(bytes) == bytes.size(); });
            !no.isEmpty())
            throw BankingError(no);
        written << path;
    }
    return written;
}

} // namespace kor
