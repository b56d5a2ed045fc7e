// A second user for the account tests, in a process of its own: opens the
// company, starts editing an account (which takes its record lock) and holds
// the edit until it is killed.
//
//   account_edit_probe local FOLDER ID
//   account_edit_probe server HOST DATABASE ID
//
// Prints "ready" once the edit has begun, or "failed <why>" and exits 1.
#include "accounts/AccountEditor.h"
#include "session/Prompts.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

using namespace kor;

namespace {

// Nobody answers in a probe: every question is declined.
class SilentPrompts : public Prompts
{
public:
    void message(Icon, const QString &, const QString &text) override
    {
        std::printf("message %s\n", qPrintable(text));
    }
    Answer question(Icon, const QString &, const QString &, Buttons) override { return Answer::No; }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        std::unique_ptr<Database> db;
        int id = 0;
        if (args.size() == 3 && args[0] == QLatin1String("local")) {
            db = Database::openFolder(args[1]);
            id = args[2].toInt();
        } else if (args.size() == 4 && args[0] == QLatin1String("server")) {
            db = Database::openServer({args[1], args[2]});
            id = args[3].toInt();
        } else {
            std::fprintf(stderr, "usage: account_edit_probe local FOLDER ID | server HOST DATABASE ID\n");
            return 2;
        }
        SilentPrompts prompts;
        AccountEditor editor(*db, prompts, ChartLevel{0}, id);
        if (!editor.setField(QStringLiteral("AccountName"), QStringLiteral("Held by another user"))) {
            std::printf("failed the edit did not begin\n");
            return 1;
        }
        std::printf("ready\n");
        std::fflush(stdout);
        for (;;)
            ::pause();
    } catch (const DbError &e) {
        std::printf("failed %s\n", qPrintable(e.message()));
        return 1;
    }
}
