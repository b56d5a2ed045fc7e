// Command-line cases as data: each file under cases/ holds the input files,
// the `kor` commands and what each prints, so a reported fault becomes one
// small file. A case runs in a folder of its own:
//
//   # what the case shows
//   <<< jvs.csv            a file the commands read, up to ">>>"
//   ...
//   >>>
//   $ kor ARGUMENTS        a command, arguments split as a shell splits them
//   expected standard output, line by line
//   ! expected standard error, line by line
//   [exit 1]               the expected exit code, when it is not 0
//   $ cat FILE             a file the commands wrote, expected below as output
//
// The case's folder reads as $DIR and the time a page was printed as TIME.
// KOR_CASES_UPDATE=1 writes what the commands printed back into the files,
// for a reviewed diff; the run then fails so an update is never a pass.
#include "KorProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace kor::test {
namespace {

struct Step
{
    QStringList command; // "kor", ... or "cat", FILE
    QStringList expected;
    int headerLine = 0; // where the "$ " line stands, for messages
};

struct Case
{
    QStringList preamble; // comments and input files, kept as written
    std::vector<std::pair<QString, QByteArray>> files;
    std::vector<Step> steps;
};

QString casesFolder()
{
    return QStringLiteral(KOR_CLI_CASES);
}

// Splits as a shell splits a plain line: spaces apart, double quotes keep
// what they hold together.
QStringList splitArguments(const QString &line)
{
    QStringList args;
    QString current;
    bool quoted = false, any = false;
    for (const QChar c : line) {
        if (c == u'"') {
            quoted = !quoted;
            any = true;
        } else if (c == u' ' && !quoted) {
            if (any) args << current;
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any) args << current;
    return args;
}

Case readCase(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    Case c;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.startsWith(QLatin1String("$ "))) {
            c.steps.push_back({splitArguments(line.mid(2)), {}, i + 1});
        } else if (!c.steps.empty()) {
            c.steps.back().expected << line;
        } else if (line.startsWith(QLatin1String("<<< "))) {
            c.preamble << line;
            QByteArray content;
            while (++i < lines.size() && lines[i] != QLatin1String(">>>")) {
                c.preamble << lines[i];
                content += lines[i].toUtf8() + '\n';
            }
            c.preamble << QStringLiteral(">>>");
            c.files.emplace_back(line.mid(4).trimmed(), content);
        } else {
            c.preamble << line;
        }
    }
    for (Step &s : c.steps)
        while (!s.expected.isEmpty() && s.expected.last().isEmpty())
            s.expected.removeLast();
    return c;
}

// What a step printed, in the case's own notation.
QStringList printed(const Step &step, const QString &dir)
{
    const auto normalise = [&](QString text) {
        text.remove(u'\r');
        text.replace(dir, QStringLiteral("$DIR"));
        static const QRegularExpression printedAt(
            QStringLiteral(R"(Printed at \d{1,2} \w+ \d{4} \d\d:\d\d:\d\d)"));
        text.replace(printedAt, QStringLiteral("Printed at TIME"));
        QStringList lines = text.split(u'\n');
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    };
    if (step.command.value(0) == QLatin1String("cat")) {
        QFile file(QDir(dir).filePath(step.command.value(1)));
        if (!file.open(QIODevice::ReadOnly))
            return {QStringLiteral("[no file %1]").arg(step.command.value(1))};
        return normalise(QString::fromUtf8(file.readAll()));
    }
    if (step.command.value(0) != QLatin1String("kor"))
        return {QStringLiteral("[a case runs only kor and cat, not %1]").arg(step.command.value(0))};
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(korExecutable(), step.command.mid(1));
    EXPECT_TRUE(p.waitForFinished(240000)) << step.command.join(u' ').toStdString();
    QStringList printed = normalise(QString::fromUtf8(p.readAllStandardOutput()));
    for (const QString &line : normalise(QString::fromUtf8(p.readAllStandardError())))
        printed << QStringLiteral("! ") + line;
    if (p.exitCode() != 0) printed << QStringLiteral("[exit %1]").arg(p.exitCode());
    return printed;
}

void writeBack(const QString &path, const Case &c, const std::vector<QStringList> &printed)
{
    QStringList out = c.preamble;
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    for (size_t i = 0; i < c.steps.size(); ++i) {
        QStringList command = c.steps[i].command;
        for (QString &arg : command)
            if (arg.isEmpty() || arg.contains(u' ')) arg = u'"' + arg + u'"';
        out << QStringLiteral("$ ") + command.join(u' ');
        out << printed[i];
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write((out.join(u'\n') + u'\n').toUtf8());
}

class CliCase : public ::testing::TestWithParam<std::string>
{
};

TEST_P(CliCase, PrintsWhatTheCaseSays)
{
    const QString path =
        QDir(casesFolder()).filePath(QString::fromStdString(GetParam()) + QStringLiteral(".test"));
    const Case c = readCase(path);
    ASSERT_FALSE(c.steps.empty()) << path.toStdString() << " has no command";
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString dir = QDir(tmp.path()).canonicalPath();
    for (const auto &[name, content] : c.files) {
        QFile file(QDir(dir).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    std::vector<QStringList> outputs;
    for (const Step &step : c.steps) {
        outputs.push_back(printed(step, dir));
        EXPECT_EQ(outputs.back().join(u'\n').toStdString(), step.expected.join(u'\n').toStdString())
            << GetParam() << ".test:" << step.headerLine << ": $ " << step.command.join(u' ').toStdString();
    }
    if (qEnvironmentVariableIsSet("KOR_CASES_UPDATE")) {
        writeBack(path, c, outputs);
        FAIL() << "rewrote " << path.toStdString() << ": review its diff";
    }
}

std::vector<std::string> caseNames()
{
    std::vector<std::string> names;
    for (const QFileInfo &f :
         QDir(casesFolder()).entryInfoList({QStringLiteral("*.test")}, QDir::Files, QDir::Name))
        names.push_back(f.completeBaseName().toStdString());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Cases, CliCase, ::testing::ValuesIn(caseNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                             std::string name = info.param;
                             for (char &ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

} // namespace
} // namespace kor::test
