// JVs written straight into the tables, the way a test sets up a book: a
// header with the fields a case names (the others stay empty, as another
// program or an older version may leave them) and its lines in order.
#pragma once

#include "database/Database.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <vector>

namespace kor::test {

struct BookJV
{
    int id = 0;
    int year = 2004;
    int period = 1;
    int number = 0; // 0: the JV's id
    QString source = QStringLiteral("GL");
    QString transType = QStringLiteral("JV");
    // Empty values are not written.
    QDate date;
    QVariant description;
    QVariant amount; // JVAmount, in ten-thousandths
    QVariant posted;
    QVariant autoReverse;
};

struct BookLine
{
    int account = 0;
    qint64 amount = 0; // ten-thousandths
    QVariant subAccount1 = {};
    int seq = 0; // 0: the line's place, from 1
};

inline void addJV(Database &db, const BookJV &jv, const std::vector<BookLine> &lines = {})
{
    Record header(Database::layout(u"JV"));
    header.setValue(QStringLiteral("JVID"), jv.id);
    header.setValue(QStringLiteral("GLYear"), jv.year);
    header.setValue(QStringLiteral("GLPeriod"), jv.period);
    header.setValue(QStringLiteral("JVNumber"), jv.number ? jv.number : jv.id);
    header.setValue(QStringLiteral("Source"), jv.source);
    header.setValue(QStringLiteral("TransType"), jv.transType);
    if (jv.date.isValid()) header.setValue(QStringLiteral("TransDate"), jv.date);
    for (const auto &[field, value] :
         {std::pair{"TransDescription", jv.description}, std::pair{"JVAmount", jv.amount},
          std::pair{"Posted", jv.posted}, std::pair{"AutoReverse", jv.autoReverse}})
        if (value.isValid()) header.setValue(QString::fromLatin1(field), value);
    db.insert(header);
    int place = 0;
    for (const BookLine &l : lines) {
        ++place;
        Record line(Database::layout(u"JVDet"));
        line.setValue(QStringLiteral("JVID"), jv.id);
        line.setValue(QStringLiteral("Seq"), l.seq ? l.seq : place);
        line.setValue(QStringLiteral("GLAccountID"), l.account);
        if (l.subAccount1.isValid()) line.setValue(QStringLiteral("SubAccount1ID"), l.subAccount1);
        line.setValue(QStringLiteral("GLAmount"), l.amount);
        db.insert(line);
    }
}

} // namespace kor::test
