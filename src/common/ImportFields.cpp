/*
 * Checks CSV import input, first the header and then single cells. ImportColumns::read() maps
 * column names to positions and must succeed before cell(), rawCell() or checkWidth() are used, as
 * they rely on that map and width. The free functions judge one cell's text each, without knowing
 * its row. Functions that return a QString message use an empty string for "accepted", and only
 * read() puts a line number into its message.
 */
#include "common/ImportFields.h"

#include "common/Echo.h"

#include <QRegularExpression>

#include <algorithm>

namespace kor {

namespace {

// Tabs and line breaks are control characters too, so a quoted cell that spans lines is refused as
// a code or name.
bool hasControlCharacter(const QString &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

QString ImportColumns::read(const CsvRow &header, const QStringList &known, const QStringList &required)
{
    // Starting empty lets one object read another header. After a refusal the map holds just the
    // columns before the bad one.
    m_position.clear();
    m_width = int(header.fields.size());
    for (int i = 0; i < header.fields.size(); ++i) {
        const QString name = header.fields[i].trimmed();
        const auto match = std::find_if(known.begin(), known.end(), [&](const QString &k) {
            return k.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (match == known.end())
            return QStringLiteral("line %1: unknown column '%2' (columns: %3)")
                .arg(header.line)
                .arg(echo(name), known.join(QStringLiteral(", ")));
        if (m_position.contains(*match))
            return QStringLiteral("line %1: the column '%2' is named twice")
                .arg(header.line)
                .arg(echo(*match));
        // The key is the spelling in `known`, so " amount " is stored as "Amount". Later lookups
        // are exact, and names in `required` must use that same spelling.
        m_position.insert(*match, i);
    }
    for (const QString &name : required)
        if (!m_position.contains(name))
            return QStringLiteral("line %1: the column '%2' is missing").arg(header.line).arg(name);
    return {};
}

QString ImportColumns::rawCell(const CsvRow &row, const QString &name) const
{
    const int at = m_position.value(name, -1);
    return at >= 0 ? row.fields.value(at) : QString();
}

QString ImportColumns::cell(const CsvRow &row, const QString &name) const
{
    const int at = m_position.value(name, -1);
    if (at < 0) return {};
    return row.quoted.value(at) ? row.fields.value(at) : row.fields.value(at).trimmed();
}

QString ImportColumns::checkWidth(const CsvRow &row) const
{
    // A shorter row is accepted; its missing cells read as empty.
    if (row.fields.size() <= m_width) return {};
    return QStringLiteral("the line has %1 fields but the header names %2")
        .arg(row.fields.size())
        .arg(m_width);
}

std::optional<bool> readImportFlag(const QString &text)
{
    // The result has three outcomes, so callers must test that it holds a value before using it: a
    // stored false is still a value.
    const QString t = text.trimmed().toLower();
    if (t.isEmpty() || t == QLatin1String("0") || t == QLatin1String("false") || t == QLatin1String("no"))
        return false;
    if (t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes")) return true;
    return std::nullopt;
}

QString importFlagError(const QString &column, const QString &text)
{
    return QStringLiteral("'%1' is not a valid %2 value (1/0, true/false, yes/no)").arg(echo(text), column);
}

ParseResult<Money> readImportAmount(const QString &text, const QString &label)
{
    if (text.trimmed().isEmpty())
        return ParseError{QStringLiteral("Field '%1' must have a value").arg(label)};
    // Money keeps four decimals and rounds what is past them; an import
    // refuses instead, as a figure read other than written is a wrong book.
    if (const qsizetype point = text.indexOf(u'.'); point >= 0) {
        // The scan covers the digits right after the point: in "1.23450" the fifth decimal, at
        // index 6, is 0 and passes, while "1.23456" is refused. Anything after those digits is
        // left to Money::parse.
        qsizetype end = point + 1;
        while (end < text.size() && text[end].isDigit())
            ++end;
        for (qsizetype i = point + 1 + 4; i < end; ++i)
            if (text[i] != u'0')
                return ParseError{
                    QStringLiteral("'%1' has more than four decimals").arg(echo(text.trimmed()))};
    }
    // The C locale fixes '.' as the decimal point, so a file reads the same under every user
    // locale.
    const auto parsed = Money::parse(text, QLocale::c());
    if (!parsed) return ParseError{parsed.error()};
    return **parsed;
}

QString oneLine(const QString &message)
{
    // A run of breaks is one match, so "a \r\n\r\n b" becomes "a b".
    static const QRegularExpression lineBreak(QStringLiteral("[ \\t]*[\\r\\n]+[ \\t]*"));
    return QString(message).replace(lineBreak, QStringLiteral(" ")).trimmed();
}

QString checkImportCode(const QString &code, const QString &label, int size)
{
    if (hasControlCharacter(code)) return QStringLiteral("Field '%1' holds a control character").arg(label);
    // Too long a code is refused and not cut, because at size 3 both ABC1 and ABC2 would become
    // ABC.
    if (code.size() > size)
        return QStringLiteral("Field '%1' is longer than %2 characters").arg(label).arg(size);
    return {};
}

QString fitImportName(QString &text, const QString &label, int size, QString *warning)
{
    if (hasControlCharacter(text)) return QStringLiteral("Field '%1' holds a control character").arg(label);
    if (text.size() > size) {
        // The caller's text is changed in place. *warning is left untouched when nothing is cut,
        // so a caller reusing the variable must clear it first.
        text.truncate(size);
        if (warning)
            *warning = QStringLiteral("Field '%1' cut to %2 characters: '%3'").arg(label).arg(size).arg(text);
    }
    return {};
}

} // namespace kor
