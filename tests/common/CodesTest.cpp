/*
 * Checks small text helpers: account type codes against their captions in both directions, the
 * label joined from a source and a transaction type, and the quoting of exported text. Tables of
 * inputs and expected results drive loops of checks, and several rejected inputs sit close to
 * valid ones.
 */
#include "TestPrinters.h"

#include "common/AccountType.h"
#include "common/ExportText.h"
#include "common/SourceType.h"

#include <gtest/gtest.h>

namespace {

TEST(AccountType, CaptionsAndCodes)
{
    struct Case
    {
        int code;
        const char *caption;
    };
    const Case cases[] = {{1, "Asset"}, {2, "Liability"}, {3, "Revenue"}, {4, "Expense"}, {5, "Equity"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        const QString caption = QString::fromLatin1(c.caption);
        EXPECT_TRUE(kor::isValidAccountType(c.code));
        EXPECT_EQ(kor::accountTypeCaption(c.code), caption);
        EXPECT_EQ(kor::accountTypeCaption(kor::AccountType(c.code)), caption);
        EXPECT_EQ(kor::accountTypeCode(caption), c.code);
        EXPECT_EQ(kor::accountTypeCode(caption.toUpper()), c.code);
        EXPECT_EQ(kor::accountTypeCode(caption.toLower()), c.code);
        // The lookup ignores letter case and outer blanks. The QString(...) turns the
        // concatenation into a real string before the call.
        EXPECT_EQ(kor::accountTypeCode(QString(QLatin1Char(' ') + caption + QLatin1Char(' '))), c.code);
    }
    EXPECT_EQ(int(kor::AccountType::Asset), 1);
    EXPECT_EQ(int(kor::AccountType::Equity), 5);
}

TEST(AccountType, InvalidCodesAndCaptions)
{
    // 0 and 6 lie just outside the valid range 1 to 5.
    for (int code : {0, 6, -1, 100}) {
        EXPECT_FALSE(kor::isValidAccountType(code)) << code;
        EXPECT_TRUE(kor::accountTypeCaption(code).isEmpty()) << code;
    }
    // Only the whole caption matches: a plural, the digit 1 or a blank inside the word gives
    // nullopt.
    for (const char16_t *text : {u"", u"Assets", u"Income", u"1", u"Ass et"})
        EXPECT_EQ(kor::accountTypeCode(QStringView(text)), std::nullopt);
}

TEST(SourceType, Display)
{
    struct Case
    {
        QLatin1String source, transType;
        const char *expected;
    };
    const Case cases[] = {
        {kor::SourceGL, kor::TransTypeJV, "GL JV"},   {kor::SourceAP, kor::TransTypeInv, "AP Inv"},
        {kor::SourceAP, kor::TransTypeChq, "AP Chq"}, {kor::SourceAR, kor::TransTypeInv, "AR Inv"},
        {kor::SourceAR, kor::TransTypePmt, "AR Pmt"}, {kor::SourceGL, kor::TransTypeJVR, "GL JVR"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(kor::SourceType(QString(c.source), QString(c.transType)), QString::fromLatin1(c.expected));
    EXPECT_EQ(kor::SourceType(u"GL", u"JV"), QStringLiteral("GL JV"));
}

TEST(QuoteExportText, Quoting)
{
    struct Case
    {
        const char16_t *text, *expected;
    };
    // Text is wrapped in quotes and an inner quote is doubled, so a lone quote character becomes
    // four. Empty text stays empty without quotes, while one blank is quoted.
    const Case cases[] = {
        {u"", u""},
        {u"Cash", u"\"Cash\""},
        {u" ", u"\" \""},
        {u"Say \"hi\"", u"\"Say \"\"hi\"\"\""},
        {u"\"", u"\"\"\"\""},
        {u"\"\"", u"\"\"\"\"\"\""},
        {u"a,b\tc", u"\"a,b\tc\""},
        {u"Caf\u00e9 \"X\"", u"\"Caf\u00e9 \"\"X\"\"\""},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(kor::QuoteExportText(text), QString::fromUtf16(c.expected)) << text.toStdString();
    }
}

} // namespace
