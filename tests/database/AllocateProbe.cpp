// Test helper process: allocates N JV numbers from a company's JVCtl and
// prints each one, so tests can run several allocators at once.
// Usage: allocate_probe (DIR | --server HOST NAME) COUNT
#include "database/Database.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    try {
        std::unique_ptr<kor::Database> db;
        if (args.value(0) == QLatin1String("--server")) {
            db = kor::Database::openServer({args.value(1), args.value(2)});
            args = args.mid(3);
        } else {
            db = kor::Database::openFolder(args.value(0));
            args = args.mid(1);
        }
        const int count = args.value(0).toInt();
        for (int i = 0; i < count; ++i) {
            const kor::Record r = db->allocate(
                u"JVCtl",
                [](kor::Record &r) {
                    r.setValue(u"NextJVID", 1);
                    r.setValue(u"NextJVNumber", 1001);
                },
                [](kor::Record &r) {
                    r.setValue(u"NextJVID", *r.integer(u"NextJVID") + 1);
                    r.setValue(u"NextJVNumber", *r.integer(u"NextJVNumber") + 1);
                },
                // Two probes allocating back to back, slowed by a sanitizer,
                // can keep the other waiting past the usual ten seconds; the
                // test is about numbers never shared, not about that wait.
                kor::RetryPolicy{1200, std::chrono::milliseconds(100)});
            out << *r.integer(u"NextJVNumber") << '\n';
        }
    } catch (const kor::DbError &e) {
        QTextStream(stderr) << "allocate_probe: " << e.message() << '\n';
        return 1;
    }
    return 0;
}
