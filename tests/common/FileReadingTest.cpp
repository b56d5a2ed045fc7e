// Reading text the program did not write: the CSV reader's edge cases,
// UTF-8 that must be whole, the import cell readers, and opening only
// regular files. Writing files whole or not at all.
#include "common/CsvReader.h"
#include "common/ImportFields.h"
#include "common/SafeFiles.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kor {
namespace {

struct Read
{
    std::vector<CsvRow> rows;
    QString error;
};

Read readCsv(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CsvStream csv(buffer);
    Read read;
    for (CsvRow row; csv.next(row);)
        read.rows.push_back(row);
    read.error = csv.error();
    return read;
}

TEST(CsvStream, EdgeCasesOfTheFormat)
{
    // A byte order mark, CRLF line ends, doubled quotes, a quoted comma.
    const Read plain = readCsv("\xEF\xBB\xBF"
                               "a,b\r\n\"say \"\"hi\"\", ok\",2\r\n");
    ASSERT_EQ(plain.rows.size(), 2u);
    EXPECT_EQ(plain.rows[0].fields, (QStringList{"a", "b"}));
    EXPECT_EQ(plain.rows[1].fields, (QStringList{"say \"hi\", ok", "2"}));
    EXPECT_EQ(plain.rows[1].quoted, (QList<bool>{true, false}));
    EXPECT_TRUE(plain.error.isEmpty());

    // A quoted line break stays in the field; later rows keep their file
    // lines, and blank lines are skipped but counted.
    const Read multi = readCsv("x,\"one\ntwo\"\n\ny,z\n");
    ASSERT_EQ(multi.rows.size(), 2u);
    EXPECT_EQ(multi.rows[0].fields[1], QStringLiteral("one\ntwo"));
    EXPECT_EQ(multi.rows[0].line, 1);
    EXPECT_EQ(multi.rows[1].line, 4);

    // An unclosed quote names the line where its row began.
    const Read open = readCsv("a\nb,\"never\nclosed\n");
    EXPECT_EQ(open.rows.size(), 1u);
    EXPECT_EQ(open.error, QStringLiteral("line 2: a quoted field is not closed"));
}

TEST(CsvStream, BytesThatAreNotUtf8AreRefusedWithTheirLine)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString error;
    } cases[] = {
        {"Latin-1 e acute", "ok\nstill ok\ncaf\xE9\n", "line 3: the text is not valid UTF-8"},
        {"inside a quoted line break", "a,\"x\ny\xFF\"\n", "line 2: the text is not valid UTF-8"},
        {"overlong slash", "\xC0\xAF\n", "line 1: the text is not valid UTF-8"},
        {"surrogate", "a\n\xED\xA0\x80\n", "line 2: the text is not valid UTF-8"},
        {"cut at the end", "a\nb\xE2\x82", "line 2: the text is not valid UTF-8"},
        {"valid, with U+FFFD written", "\xEF\xBF\xBD,\xE2\x82\xAC,\xF0\x9F\x98\x80\n", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readCsv(c.bytes).error, c.error);
    }
    // A character split across the reader's chunks is whole.
    QByteArray big(16383, 'a');
    big += "\xE2\x82\xAC\n";
    const Read split = readCsv(big);
    EXPECT_TRUE(split.error.isEmpty());
    ASSERT_EQ(split.rows.size(), 1u);
    EXPECT_TRUE(split.rows[0].fields[0].endsWith(QChar(0x20AC)));
}

TEST(ImportCells, QuotedCellsKeepTheirSpacesAndAmountsKeepTheirDecimals)
{
    ImportColumns columns;
    const Read read = readCsv("Name, Amount \n  plain  ,\"  quoted  \"\n");
    ASSERT_EQ(columns.read(read.rows[0], {"Name", "Amount"}, {}), QString());
    EXPECT_EQ(columns.cell(read.rows[1], "Name"), QStringLiteral("plain"));
    EXPECT_EQ(columns.cell(read.rows[1], "Amount"), QStringLiteral("  quoted  "));

    struct Case
    {
        QString text;
        qint64 units; // -1: refused with `error`
        QString error;
    } cases[] = {
        {"479.9992", 4'799'992, {}},
        {"-1.50000", -15'000, {}}, // zeros past the fourth decimal change nothing
        {"479.99925", -1, "'479.99925' has more than four decimals"},
        {"-0.00005", -1, "'-0.00005' has more than four decimals"},
        {"", -1, "Field 'Amount' must have a value"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto amount = readImportAmount(c.text);
        if (c.units == -1) {
            ASSERT_FALSE(amount);
            EXPECT_EQ(amount.error(), c.error);
        } else {
            ASSERT_TRUE(amount);
            EXPECT_EQ(amount->units(), c.units);
        }
    }
    EXPECT_EQ(oneLine(QStringLiteral("not within range \ras defined\r\n  by you")),
              QStringLiteral("not within range as defined by you"));
}

TEST(SafeFiles, OnlyRegularFilesAreOpened)
{
    QTemporaryDir tmp;
    const QString regular = tmp.filePath("in.csv"), fifo = tmp.filePath("fifo"), link = tmp.filePath("link");
    QFile f(regular);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x\n");
    f.close();
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(regular, link));
    for (const QString &path : {regular, link}) {
        QFile in;
        EXPECT_EQ(openRegularFile(in, path), QString());
        EXPECT_EQ(in.readAll(), QByteArray("x\n"));
    }
    // A FIFO with no writer would block the open itself; a folder is no file either.
    for (const QString &path : {fifo, tmp.path()}) {
        QFile in;
        EXPECT_EQ(openRegularFile(in, path), QStringLiteral("'%1' is not a regular file").arg(path));
        EXPECT_FALSE(in.isOpen());
    }
    QFile none;
    EXPECT_TRUE(openRegularFile(none, tmp.filePath("missing")).startsWith(QLatin1String("cannot read")));
}

TEST(SafeFiles, AFailedWriteLeavesTheEarlierFileByteIdentical)
{
    QTemporaryDir tmp;
    const QString out = tmp.filePath("report.txt");
    ASSERT_EQ(writeFileAtomically(out, [](QIODevice &d) { return d.write("first\n") == 6; }), QString());

    // The writer fails half-way, as a renderer error would.
    EXPECT_FALSE(writeFileAtomically(out, [](QIODevice &d) {
                     d.write(QByteArray(100000, 'x'));
                     return false;
                 }).isEmpty());
    // The folder cannot take a new file.
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 0500), 0);
    if (::geteuid() != 0) { // root writes anyway
        EXPECT_FALSE(
            writeFileAtomically(out, [](QIODevice &d) { return d.write("second\n") == 7; }).isEmpty());
    }
    ::chmod(QFile::encodeName(tmp.path()).constData(), 0700);

    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("first\n"));
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"report.txt"}); // no leftovers
}

// A disk that takes only the first bytes (here a file size limit: the
// kernel refuses the rest with EFBIG) while the written text still sits in
// the device's buffer: the failure shows when the file is closed, and it
// must be reported, not renamed over the earlier file.
TEST(SafeFiles, ADiskThatRefusesTheBufferedTextIsAFailure)
{
    QTemporaryDir tmp;
    const QString out = tmp.filePath("report.txt");
    ASSERT_EQ(writeFileAtomically(out, [](QIODevice &d) { return d.write("first\n") == 6; }), QString());

    struct rlimit was
    {
    };
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    const auto signalWas = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = was;
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString error =
        writeFileAtomically(out, [](QIODevice &d) { return d.write(QByteArray(5000, 'x')) == 5000; });
    ::setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, signalWas);

    EXPECT_FALSE(error.isEmpty());
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("first\n"));
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"report.txt"});
}

TEST(SafeFiles, RealPathResolvesLinksAlsoForFilesNotYetMade)
{
    QTemporaryDir tmp;
    const QString real = QDir(tmp.path()).canonicalPath();
    ASSERT_TRUE(QDir(real).mkdir("co"));
    ASSERT_TRUE(QFile::link(real + "/co", real + "/alias"));
    ASSERT_TRUE(QFile::link(real + "/co/company.DAT", real + "/dangling"));
    EXPECT_EQ(realPath(real + "/alias"), real + "/co");
    EXPECT_EQ(realPath(real + "/alias/company.DAT"), real + "/co/company.DAT");
    EXPECT_EQ(realPath(real + "/alias/new/deeper.txt"), real + "/co/new/deeper.txt");
    EXPECT_EQ(realPath(real + "/dangling"), real + "/co/company.DAT");
}

} // namespace
} // namespace kor
