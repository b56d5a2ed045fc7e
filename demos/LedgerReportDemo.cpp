// Opens the preview on the JV list (or the accounts) of a company folder the
// way the windows do: for screenshots and looking by eye, not run by ctest.
#include "database/Database.h"
#include "reports/ui/ListReports.h"
#include "session/PrinterCheck.h"
#include "session/Prompts.h"

#include <QApplication>
#include <QTextStream>

namespace {

class StderrPrompts final : public kor::Prompts
{
public:
    void message(kor::Icon, const QString &caption, const QString &text) override
    {
        QTextStream(stderr) << caption << ": " << text << Qt::endl;
    }
    kor::Answer question(kor::Icon, const QString &, const QString &, kor::Buttons) override
    {
        return kor::Answer::Cancel;
    }
};

class AnyPrinter final : public kor::PrintingSystem
{
public:
    std::optional<QString> currentPrinterName() override { return QStringLiteral("PDF"); }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: ledger_report_demo DIR jvs|accounts" << Qt::endl;
        return 2;
    }
    auto db = kor::Database::openFolder(args[1]);
    StderrPrompts prompts;
    AnyPrinter printer;
    const bool shown = args[2] == QLatin1String("accounts")
                           ? kor::showAccountListReport(*db, {}, prompts, printer)
                           : kor::showJVListReport(*db, {}, prompts, printer);
    return shown ? 0 : 1;
}
