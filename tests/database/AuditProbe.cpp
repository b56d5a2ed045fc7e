// Test helper process: stores COUNT sub-accounts with IDs from FIRST on, each
// in its own transaction with its audit entry, so tests can run several
// writers of one company's audit trail at once.
// Usage: audit_probe (DIR | --server HOST NAME) FIRST COUNT
#include "database/Database.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    try {
        std::unique_ptr<kor::Database> db;
        if (args.value(0) == QLatin1String("--server")) {
            db = kor::Database::openServer({args.value(1), args.value(2)});
            args = args.mid(3);
        } else {
            db = kor::Database::openFolder(args.value(0));
            args = args.mid(1);
        }
        const int first = args.value(0).toInt(), count = args.value(1).toInt();
        for (int id = first; id < first + count; ++id) {
            kor::Record r(kor::Database::layout(u"GLAcSub1"));
            r.setValue(u"SubAccountID", id);
            r.setValue(u"SubAccount", QStringLiteral("P%1").arg(id));
            r.setValue(u"SubAccountName", QStringLiteral("Probe %1").arg(id));
            db->insert(r);
        }
    } catch (const kor::DbError &e) {
        QTextStream(stderr) << "audit_probe: " << e.message() << '\n';
        return 1;
    }
    return 0;
}
