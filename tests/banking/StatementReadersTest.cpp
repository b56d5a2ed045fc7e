// The statement readers on real small files of each format: what each line
// and the statement say, and a malformed file refused naming where.
#include "BankingData.h"

#include "banking/StatementReaders.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kor::test {
namespace {

// Feeds small statement files to the readers and checks what comes out. A table-driven test sends
// one or two files of each format through readStatementFile and compares the header, the first
// line, the last amount and the closing balance; another calls the CAMT reader directly on bytes.
// A third damages copies of good files in memory, writes them to a temporary folder and expects
// StatementFileError, and the last does the same with incomplete CSV mappings. readData supplies
// the raw bytes, and amount turns literals into Money, so amounts are compared as values and not
// as text.
QByteArray readData(const char *name)
{
    QFile f(dataFile(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Parses in the C locale, so a literal is written with a decimal point, "-12.50", whatever the
// machine's settings are. The text must hold an amount, because both results are unwrapped without
// a check.
Money amount(const char *text)
{
    return *Money::parse(QString::fromLatin1(text), QLocale::c()).value();
}

TEST(StatementReaders, EachFormatGivesItsLinesAndAccount)
{
    struct Case
    {
        const char *file;
        // Empty for the OFX and CAMT rows; a CSV row has to say which column holds what.
        std::optional<CsvMapping> mapping;
        QString format, account;
        size_t lines;
        // The first line.
        QDate date;
        const char *amount;
        QString payee, description, bankRef;
        // The last line's amount and the closing balance, when the file has one.
        const char *lastAmount;
        // No value here demands that the reader leaves the closing balance unset, which is not the
        // same as a balance of zero. Both CSV rows expect that.
        std::optional<const char *> closing;
    };
    // The rows differ where the formats do: the CSV rows expect an empty account number and bank
    // reference, and the debit and credit file has its text in the description with no payee.
    const std::vector<Case> cases = {
        {"checking-2026-01.ofx",
         {},
         "OFX",
         "999988",
         3,
         {2026, 1, 4},
         "-200",
         "Office Rent",
         "Office Rent",
         "20260104001",
         "-12.50",
         "1838.25"},
        {"checking-2026-01-02.qfx",
         {},
         "OFX",
         "999988",
         3,
         {2026, 1, 31},
         "-12.50",
         "Service charge",
         "Service charge",
         "20260131001",
         "3000",
         "4625.75"},
        {"card-2026-01.ofx",
         {},
         "OFX",
         "4111222233334444",
         2,
         {2026, 1, 7},
         "-45.99",
         "Office Depot",
         "Printer paper",
         "CC-0001",
         "500",
         "-1020.35"},
        {"giro-2026-01.xml",
         {},
         "CAMT",
         "DE89370400440532013000",
         3,
         {2026, 1, 5},
         "1500",
         "Muster GmbH",
         "Invoice 10251",
         "2026010512345",
         "-12.50",
         "2142"},
        {"sparkasse-2026-01.csv",
         semicolonDecimalComma(),
         "CSV",
         "",
         4,
         {2026, 1, 5},
         "1500",
         "Muster GmbH",
         "Rechnung 10251",
         "",
         "-12.50",
         std::nullopt},
        {"card-debit-credit-2026-01.csv",
         debitCredit(),
         "CSV",
         "",
         4,
         {2026, 1, 4},
         "-200",
         "",
         "Office Rent",
         "",
         "-4.50",
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const ParsedStatement s = readStatementFile(dataFile(c.file), c.mapping);
        EXPECT_EQ(s.format, c.format);
        EXPECT_EQ(s.accountNumber, c.account);
        // A fatal check, because front() and back() below are undefined on an empty list.
        ASSERT_EQ(s.lines.size(), c.lines);
        const BankStatementLine &first = s.lines.front();
        EXPECT_EQ(first.date, c.date);
        EXPECT_EQ(first.amount, amount(c.amount));
        EXPECT_EQ(first.payee, c.payee);
        EXPECT_EQ(first.description, c.description);
        EXPECT_EQ(first.bankRef, c.bankRef);
        EXPECT_EQ(s.lines.back().amount, amount(c.lastAmount));
        if (c.closing) {
            ASSERT_TRUE(s.closingBalance.has_value());
            EXPECT_EQ(*s.closingBalance, amount(*c.closing));
        } else {
            EXPECT_FALSE(s.closingBalance.has_value());
        }
    }
}

// The three entries give three outcomes for bankRef: the first has the bank's own reference, as
// the table above expects, the second falls back to the end-to-end id, and the third stays empty.
TEST(StatementReaders, CamtTakesTheEndToEndIdWhenTheBankGivesNoReference)
{
    const ParsedStatement s = readCamt053(readData("giro-2026-01.xml"));
    ASSERT_EQ(s.lines.size(), 3u);
    EXPECT_EQ(s.lines[1].bankRef, "RENT-2026-01");
    EXPECT_EQ(s.lines[1].payee, "Vermietung Schmidt"); // the creditor of a payment
    EXPECT_EQ(s.lines[2].bankRef, "");                 // a fee with no id: the text rule applies
    EXPECT_EQ(s.lines[2].description, "Kontofuehrung");
    // The figures tie up with the closing balance expected above: 1000 + 1500 - 345.50 - 12.50 =
    // 2142.
    EXPECT_EQ(*s.openingBalance, amount("1000"));
    EXPECT_EQ(s.closingDate, QDate(2026, 1, 31));
}

TEST(StatementReaders, AMalformedFileIsRefusedNamingWhere)
{
    QTemporaryDir tmp;
    // The file is closed, and so written out, when f goes out of scope on return; the reader that
    // opens the path afterwards sees the whole content.
    const auto write = [&](const char *name, const QByteArray &content) {
        const QString path = tmp.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    };
    const QByteArray ofx = readData("checking-2026-01.ofx");
    const QByteArray card = readData("card-2026-01.ofx");
    const QByteArray camt = readData("giro-2026-01.xml");
    const QByteArray csv = readData("sparkasse-2026-01.csv");
    struct Case
    {
        const char *name;
        QByteArray content;
        std::optional<CsvMapping> mapping;
        QString message; // a part of the refusal
    };
    const std::vector<Case> cases = {
        {"cut.ofx", ofx.left(ofx.indexOf("<FITID>20260110001")), {}, "not finished but document ended"},
        {"noamount.ofx",
         QByteArray(ofx).replace("<TRNAMT>1250.75\n", ""),
         {},
         "OFX file, line 50: start tag for \"TRNAMT\" omitted"},
        {"nodate.ofx",
         QByteArray(ofx).replace("<DTPOSTED>20260131\n", ""),
         {},
         "start tag for \"DTPOSTED\" omitted"},
        {"noamount2.ofx",
         QByteArray(card).replace("<TRNAMT>-45.99</TRNAMT>", ""),
         {},
         "OFX file, line 33: start tag for \"TRNAMT\" omitted"},
        {"notofx.ofx", "OFXHEADER:100\n\nnothing here\n", {}, "no <OFX> element"},
        {"comma.xml",
         QByteArray(camt).replace("<Amt Ccy=\"EUR\">345.50</Amt>", "<Amt Ccy=\"EUR\">345,50</Amt>"),
         {},
         "Ntry/Amt holds no amount: '345,50'"},
        {"sign.xml",
         QByteArray(camt).replace("<CdtDbtInd>DBIT</CdtDbtInd>\n        <Sts>BOOK</Sts>\n        <BookgDt>\n "
                                  "         <Dt>2026-01-08",
                                  "<CdtDbtInd>DEBIT</CdtDbtInd>\n        <Sts>BOOK</Sts>\n        "
                                  "<BookgDt>\n          <Dt>2026-01-08"),
         {},
         "Ntry 2 (line 98): CdtDbtInd is 'DEBIT', not CRDT or DBIT"},
        {"unclosed.xml",
         QByteArray(camt).replace("</Ntry>\n    </Stmt>", "\n    </Stmt>"),
         {},
         "CAMT.053 file, line"},
        {"camt052.xml",
         QByteArray(camt).replace("camt.053.001.02", "camt.052.001.02"),
         {},
         "not a camt.053 statement"},
        {"baddate.csv", QByteArray(csv).replace("08.01.2026;08.01.2026", "2026-01-08;08.01.2026"),
         semicolonDecimalComma(), "line 3: the date column (1) holds '2026-01-08'"},
        {"badamount.csv", QByteArray(csv).replace("-345,50", "-345,50 EUR x"), semicolonDecimalComma(),
         "line 3: the amount column (5) holds no amount"},
        {"quote.csv", QByteArray(csv).append("\"31.01.2026;x;y;z;1,00\n"), semicolonDecimalComma(),
         "line 6: a quote is not closed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(c.name, c.content);
        try {
            // Returning at all is the failure here. An exception of another type is not caught
            // below, so it fails the test too.
            readStatementFile(path, c.mapping);
            ADD_FAILURE() << "read without a refusal";
        } catch (const StatementFileError &e) {
            EXPECT_TRUE(e.message().contains(c.message)) << e.message().toStdString();
        }
    }
}

TEST(StatementReaders, ACsvFileNeedsACompleteMapping)
{
    // Three ways to be incomplete: an amount column beside the debit and credit pair, a debit
    // column without its credit column, and no date column. Columns count from 1, so 0 means not
    // set.
    CsvMapping both = debitCredit();
    both.amountColumn = 5;
    CsvMapping none = debitCredit();
    none.creditColumn = 0;
    CsvMapping noDate = debitCredit();
    noDate.dateColumn = 0;
    for (const CsvMapping &m : {both, none, noDate}) {
        EXPECT_FALSE(m.problem().isEmpty());
        // The reader has to refuse by itself, also when its caller did not ask problem() first.
        EXPECT_THROW(readCsvStatement("01/04/2026,x,1,,\n", m), StatementFileError);
    }
    EXPECT_THROW(readStatementFile(dataFile("sparkasse-2026-01.csv"), std::nullopt), StatementFileError);
}

} // namespace
} // namespace kor::test
