/*
 * Holds one journal voucher while it is shown and edited: its header, its lines and the running
 * totals. The start and open methods fill that state, and the setters then pass through
 * beginHeaderChange, which locks a stored header on its first change. Line edits also pass through
 * beginLineChange, which keeps one line open at a time, and storeLine writes that line to the
 * database at once. The header is written last, by saveHeader, together with any copied lines
 * still waiting. Because lines reach the database before OK, cancel relies on the snapshot in
 * m_savedLines to put them back.
 */
#include "journal/JVWindowModel.h"

#include "accounts/LookUps.h"
#include "common/AccountKey.h"
#include "common/AmountFormatter.h"
#include "common/Dates.h"
#include "common/Period.h"
#include "common/SourceType.h"
#include "database/StoredMoney.h"
#include "database/audit/AuditChain.h"
#include "journal/JVPosting.h"
#include "journal/JVRules.h"
#include "journal/JVStoreLock.h"
#include "session/EditError.h"
#include "session/ProgramTexts.h"
#include "session/SaveChanges.h"

namespace kor {

namespace {

// A line the totals include: stored, or copied and waiting for the header.
bool counted(const JVLine &l)
{
    return l.stored || l.copied;
}

const QString kLineSuffix = QStringLiteral("...\rMake changes or press Esc to undo");

// The name column falls to level 0 along with the account itself, so a search begun there looks
// for a GL account. Amount lands on 0 as well, so callers have to rule it out themselves.
int levelOf(JVColumn c)
{
    switch (c) {
    case JVColumn::Sub1:
        return 1;
    case JVColumn::Sub2:
        return 2;
    case JVColumn::Sub3:
        return 3;
    default:
        return 0;
    }
}

// Brings ids into one form: a null of whatever type becomes an empty QVariant, anything else an
// int.
QVariant toId(const QVariant &v)
{
    return v.isNull() ? QVariant() : QVariant(v.toInt());
}

} // namespace

namespace {

// Level 0 is the account table, and levels 1 to 3 give GLAcSub1 to GLAcSub3.
QString lookUpTable(int level)
{
    return level == 0 ? QStringLiteral("GLAccnt") : QStringLiteral("GLAcSub%1").arg(level);
}

} // namespace

// In Qt's mask syntax 0 is an optional digit and the part after the semicolon is the blank
// character, so with "/" as separator an empty field shows __/__/__.
QString dateEntryMask(const QLocale &locale)
{
    const QString separator = dateSeparator(locale);
    return QStringLiteral("00") + separator + QStringLiteral("00") + separator + QStringLiteral("00;_");
}

// Gives the text in the form the mask expects, two digits to each part: 5 March 2024 becomes
// 03/05/24 in month-day order with "/". The n % 100 matters only for the year. An invalid date
// gives empty text.
QString dateEntryText(const QDate &date, const QLocale &locale)
{
    if (!date.isValid()) return {};
    const auto two = [](int n) -> QString {
        return QStringLiteral("%1").arg(n % 100, 2, 10, QLatin1Char('0'));
    };
    const QString day = two(date.day());
    const QString month = two(date.month());
    const QString year = two(date.year());
    const QString separator = dateSeparator(locale);
    switch (shortDateOrder(locale)) {
    case DateOrder::DayMonthYear:
        return day + separator + month + separator + year;
    case DateOrder::YearMonthDay:
        return year + separator + month + separator + day;
    case DateOrder::MonthDayYear:
        break;
    }
    return month + separator + day + separator + year;
}

JVWindowModel::JVWindowModel(Database &db, std::optional<Record> company, Prompts &prompts, LockOwnerId owner,
                             LookUps &lookups)
    : m_db(db), m_company(std::move(company)), m_prompts(prompts), m_owner(owner),
      m_header(Database::layout(u"JV")), m_lookups(lookups)
{
    // Accounts change more often than the window lives: read them afresh;
    // the sub-account levels are opened if no one has yet.
    m_lookups.reread(lookUpTable(0));
    for (int level = 1; level <= 3; ++level)
        m_lookups.rows(lookUpTable(level));
}

// --- starting -----------------------------------------------------------------

void JVWindowModel::startNew()
{
    const JVNumbers numbers = allocateJVNumbers(m_db, 1);
    Record h(Database::layout(u"JV"));
    h.setValue(u"JVID", numbers.firstJvId);
    h.setValue(u"TransDate", QDate::currentDate());
    h.setValue(u"AutoReverse", false);
    h.setValue(u"Posted", false);
    h.setValue(u"Source", QString(SourceGL));
    h.setValue(u"TransType", QString(TransTypeJV));
    const int pp = m_company ? m_company->integer(u"DefaultPeriodPP").value_or(0) : 0;
    const int yyyy = m_company ? m_company->integer(u"DefaultPeriodYYYY").value_or(0) : 0;
    // Period and year fall back to today's date separately, when there is no company record or the
    // default is below 1. A default period of 3 with a year of 0 gives period 3 of the current
    // year.
    const int period = pp >= 1 ? pp : QDate::currentDate().month();
    const int year = yyyy >= 1 ? yyyy : QDate::currentDate().year();
    h.setValue(u"GLPeriod", period);
    h.setValue(u"GLYear", year);
    // The claim is made for a given year and period, so both must be settled before this line.
    h.setValue(u"JVNumber", FreeJVNumbers(m_db).claim(year, period, numbers.jvNumbers.front()));
    h.setValue(u"JVAmount", qlonglong(0));
    m_header = h;
    // Without a stored header there is no record to lock or to return to; cancel then leaves
    // m_header as it is.
    m_stored.reset();
    m_state = State::Inserting;
    m_lines.clear();
    m_editRow = -1;
    m_debit = m_credit = Money();
    m_nextSeq = 1;
    m_modified = false;
    changed();
}

void JVWindowModel::openExisting(int jvId)
{
    const std::optional<Record> jv = m_db.findByKey(u"JV", {jvId});
    if (!jv)
        throw DbError(DbErrorKind::RecordChanged, QStringLiteral("JV %1 no longer exists.").arg(jvId),
                      QStringLiteral("JV"));
    m_header = *jv;
    // m_stored stays as the before image for beginEdit and update, while m_header takes the
    // changes.
    m_stored = *jv;
    m_state = State::Browsing;
    // The totals start from the header's JVAmount rather than from adding up the lines: debits
    // show the amount and credits its negative.
    setTotals(readAmountOrZero(*jv, u"JVAmount"));
    loadLines();
    changed();
}

void JVWindowModel::startCopy(int sourceJvId)
{
    // The source is looked for before startNew, so that a missing one uses up no number.
    if (!m_db.findByKey(u"JV", {sourceJvId}))
        throw DbError(DbErrorKind::RecordChanged, QStringLiteral("JV %1 no longer exists.").arg(sourceJvId),
                      QStringLiteral("JV"));
    // The number is drawn before the copy's transaction: like any allocated
    // number it stays used up when the copy fails.
    startNew();
    copyInto(sourceJvId);
}

void JVWindowModel::copyInto(int sourceJvId)
{
    // readLines below clears m_lines, so a JV that already has lines or a stored header must not
    // get here. That would be a mistake in the calling code, hence logic_error and not a DbError
    // for the user.
    if (m_state != State::Inserting || !m_lines.empty() || m_headerStored)
        throw std::logic_error("a copy goes into a JV just begun");
    const std::optional<Record> source = m_db.findByKey(u"JV", {sourceJvId});
    if (!source)
        throw DbError(DbErrorKind::RecordChanged, QStringLiteral("JV %1 no longer exists.").arg(sourceJvId),
                      QStringLiteral("JV"));
    // The lines are held here until OK stores them with the header.
    const int lastSeq = readLines(sourceJvId, true);
    // Its presence also makes saveHeader write the audit entry for a copy.
    m_copySource = *source;
    const Money amount = readAmountOrZero(*source, u"JVAmount");
    // Description, amount and auto-reverse come from the source; number, date and period stay
    // those startNew gave.
    m_header.setValue(u"TransDescription", source->value(u"TransDescription"));
    m_header.setValue(u"JVAmount", qlonglong(amount.units()));
    m_header.setValue(u"AutoReverse", source->boolean(u"AutoReverse"));
    setTotals(amount);
    // Copied lines keep the source's Seq values, so new lines go on after them: a last Seq of 5
    // makes the next one 6.
    m_nextSeq = lastSeq + 1;
    m_savedLines = std::vector<JVLine>{}; // Cancel removes the copied lines
    m_modified = true;
    m_captionOverride = QStringLiteral("New (copied) Journal Voucher");
    changed();
}

void JVWindowModel::loadLines()
{
    readLines(jvId(), false);
}

// Returns the Seq of the last row read that has one, or 0 if there is none. Rows read as copied
// are marked as not stored, which makes storeLine insert them under this JV instead of updating
// them.
int JVWindowModel::readLines(int fromJvId, bool copied)
{
    m_lines.clear();
    m_editRow = -1;
    int lastSeq = 0;
    m_db.forEach(Selection{.table = QStringLiteral("JVDet"), .rangeFrom = {fromJvId}, .rangeTo = {fromJvId}},
                 [&](const Record &r) {
                     JVLine l;
                     l.seq = r.integer(u"Seq");
                     l.ids = {toId(r.value(u"GLAccountID")), toId(r.value(u"SubAccount1ID")),
                              toId(r.value(u"SubAccount2ID")), toId(r.value(u"SubAccount3ID"))};
                     l.amount = r.units(u"GLAmount");
                     l.stored = !copied;
                     l.copied = copied;
                     m_lines.push_back(l);
                     lastSeq = l.seq.value_or(lastSeq);
                     return true;
                 });
    return lastSeq;
}

// If the JV is no longer in the database, the header on screen stays and only its lines are read
// again.
void JVWindowModel::reloadHeader()
{
    if (const std::optional<Record> jv = m_db.findByKey(u"JV", {jvId()})) {
        m_header = *jv;
        m_stored = *jv;
    }
    m_state = State::Browsing;
    setTotals(readAmountOrZero(m_header, u"JVAmount"));
    loadLines();
    changed();
}

// --- header -----------------------------------------------------------------------

bool JVWindowModel::readOnly() const
{
    // A JV from another source is read-only even when it is not posted.
    return posted() || m_header.text(u"Source") != SourceGL;
}

// True means the change is refused. A read-only JV is sent on to beginHeaderChange so that the
// user is told why.
bool JVWindowModel::refuseChange()
{
    if (!readOnly() || m_unposting) return false;
    return !beginHeaderChange();
}

// True means the header may be changed now. The first change to a stored JV takes the record lock
// and moves from Browsing to Editing; in the other states there is nothing left to do, so setters
// can call this on every change.
bool JVWindowModel::beginHeaderChange()
{
    if (m_state != State::Browsing) return true;
    // While unpost() runs, neither the read-only check nor the record lock below applies.
    if (m_unposting) {
        m_state = State::Editing;
        return true;
    }
    if (readOnly()) {
        m_prompts.information(
            programTitle(),
            posted() ? QStringLiteral(
                           "Posted JVs cannot be changed...\r\rTo make changes you need to unpost the JV "
                           "using the button at the top right (not available for JVs created by AP or AR, "
                           "or JVs from a prior closed year).")
                     : QStringLiteral("JVs created by AP or AR cannot be changed."));
        return false;
    }
    // The header is held against other users while it changes; the lock also
    // re-reads it, so a JV posted meanwhile is caught here.
    const bool locked = withEditError(
        m_prompts, QStringLiteral("tblJV"), [&] { m_header = m_db.beginEdit(*m_stored, m_owner); },
        [&] { reloadHeader(); });
    if (!locked) return false;
    m_locked = true;
    m_stored = m_header;
    if (readOnly()) { // posted by someone else since it was shown
        m_db.endEdit(*m_stored, m_owner);
        m_locked = false;
        changed();
        // The state is still Browsing and m_header is now read-only, so this second call ends at
        // the message above and goes no deeper.
        return beginHeaderChange();
    }
    m_state = State::Editing;
    setTotals(readAmountOrZero(m_header, u"JVAmount"));
    const auto rows = m_db.query(QStringLiteral("SELECT MAX(Seq) AS m FROM JVDet WHERE JVID = :id"),
                                 {{QStringLiteral("id"), jvId()}});
    m_nextSeq = rows.empty() || rows.front().value(0).isNull() ? 1 : rows.front().value(0).toInt() + 1;
    return true;
}

// The text is checked before beginHeaderChange, so a bad entry neither locks the record nor
// changes the state. Empty text is accepted here and clears the field, but saveHeader will not
// store a JV without a period.
bool JVWindowModel::setPeriodText(const QString &text)
{
    const QString t = text.trimmed();
    bool isNumber = false;
    const int period = t.toInt(&isNumber);
    if (!t.isEmpty() && (!isNumber || !isValidGLPeriod(period))) {
        error(QStringLiteral("'%1' is not a valid value for field 'Period'. The allowed range is 1 to 12.")
                  .arg(t));
        return false;
    }
    if (!beginHeaderChange()) return false;
    m_header.setValue(u"GLPeriod", t.isEmpty() ? QVariant() : QVariant(period));
    m_modified = true;
    changed();
    return true;
}

bool JVWindowModel::setYearText(const QString &text)
{
    const QString t = text.trimmed();
    QVariant year;
    if (!t.isEmpty()) {
        bool isNumber = false;
        const int n = t.toInt(&isNumber);
        if (!isNumber) {
            error(QStringLiteral("'%1' is not a valid integer value").arg(t));
            return false;
        }
        // A full year such as 2024 is refused too: only 0 to 99 goes on to yearFromTwoDigits.
        if (n < 0 || n > 99) {
            error(QStringLiteral("Period invalid...\rEnter year as 2 digits"));
            return false;
        }
        year = yearFromTwoDigits(n);
    }
    if (!beginHeaderChange()) return false;
    m_header.setValue(u"GLYear", year);
    m_modified = true;
    changed();
    return true;
}

bool JVWindowModel::setDateText(const QString &text)
{
    const ParseResult<QDate> date = ParseEnteredDate(text);
    if (!date) {
        error(date.error());
        return false;
    }
    return setDate(*date);
}

bool JVWindowModel::setDate(const QDate &date)
{
    if (!beginHeaderChange()) return false;
    m_header.setValue(u"TransDate", date);
    m_modified = true;
    changed();
    return true;
}

bool JVWindowModel::stepDate(int days)
{
    QDate d = m_header.date(u"TransDate");
    // A JV without a date steps from today, so one day forward gives tomorrow.
    if (!d.isValid()) d = QDate::currentDate();
    return setDate(d.addDays(days));
}

bool JVWindowModel::setJVNumberText(const QString &text)
{
    const QString t = text.trimmed();
    bool isNumber = false;
    const int n = t.toInt(&isNumber);
    if (!t.isEmpty() && !isNumber) {
        error(QStringLiteral("'%1' is not a valid integer value").arg(t));
        return false;
    }
    if (!beginHeaderChange()) return false;
    // Whether the number is already in use is not asked here; saveHeader meets that as a duplicate
    // key.
    m_header.setValue(u"JVNumber", t.isEmpty() ? QVariant() : QVariant(n));
    m_modified = true;
    changed();
    return true;
}

bool JVWindowModel::setDescription(const QString &text)
{
    if (!beginHeaderChange()) return false;
    // Text beyond 60 characters is cut off without a message, and empty text is stored as null.
    m_header.setValue(u"TransDescription", text.isEmpty() ? QVariant() : QVariant(text.left(60)));
    m_modified = true;
    changed();
    return true;
}

bool JVWindowModel::setAutoReverse(bool on)
{
    if (!beginHeaderChange()) return false;
    m_header.setValue(u"AutoReverse", on);
    m_modified = true;
    changed();
    return true;
}

QString JVWindowModel::yearText(bool editing) const
{
    const std::optional<int> year = m_header.integer(u"GLYear");
    if (!year) return {};
    // While editing, the year is shown in the two-digit form that setYearText accepts.
    return editing ? twoDigitYearText(*year) : QString::number(*year);
}

QString JVWindowModel::periodText() const
{
    const std::optional<int> p = m_header.integer(u"GLPeriod");
    return p ? QString::number(*p) : QString();
}

QString JVWindowModel::dateText() const
{
    return formatShortDate(m_header.date(u"TransDate"));
}

// For AP and AR JVs the vendor or customer is added, as in "Invoice for Main Supply (V12)". If the
// id is null or its record is not found, the plain description is shown.
QString JVWindowModel::descriptionDisplay() const
{
    const QString description = m_header.text(u"TransDescription");
    const QString source = m_header.text(u"Source");
    const bool ap = source == SourceAP;
    if (!ap && source != SourceAR) return description;
    const QString table = ap ? QStringLiteral("Vendor") : QStringLiteral("Customer");
    const QString idField = ap ? QStringLiteral("VendorID") : QStringLiteral("CustomerID");
    const QVariant id = m_header.value(idField);
    if (id.isNull()) return description;
    const std::optional<Record> party = m_db.locate(table, {idField}, {id});
    if (!party) return description;
    const QString name = party->text(ap ? u"VendorName" : u"CustomerName");
    const QString number = party->text(ap ? u"VendorNo" : u"CustomerNo");
    return QString(description + QStringLiteral(" for ") + name + QStringLiteral(" (") + number +
                   QStringLiteral(")"));
}

QString JVWindowModel::caption() const
{
    if (!m_captionOverride.isEmpty()) return m_captionOverride;
    const int number = m_header.integer(u"JVNumber").value_or(0);
    // A new JV keeps the general title until it has both a number and a description.
    if (m_state == State::Inserting && (number == 0 || m_header.text(u"TransDescription").isEmpty()))
        return QStringLiteral("New Journal Voucher");
    return QStringLiteral("JV %1").arg(number);
}

bool JVWindowModel::unpostEnabled()
{
    // posted() is asked first, so the further check by JVPosting is made only for a posted JV; an
    // empty refusal means it may be unposted.
    return posted() && JVPosting(m_db, m_owner).unpostRefusal(m_header).isEmpty();
}

// --- lines ----------------------------------------------------------------------------

void JVWindowModel::takeSavedLines()
{
    // The snapshot is taken once, before the first line change, and later calls must not replace
    // it with lines already changed. The empty one set by copyInto counts as taken, too.
    if (m_savedLines) return;
    std::vector<JVLine> saved;
    saved.reserve(10);
    // l has to stay a reference into m_lines: its address less the start of the vector gives the
    // row number compared below.
    for (const JVLine &l : m_lines) {
        if (!l.stored) continue;
        // The line being typed is saved as it was stored, not as typed.
        saved.push_back(&l - m_lines.data() == m_editRow ? m_editBefore : l);
    }
    m_savedLines = std::move(saved);
}

// Makes this row the open line. If the line now open cannot be stored or the header cannot be
// locked, it returns false and the caller must leave the row alone.
bool JVWindowModel::beginLineChange(int row)
{
    if (m_editRow == row) return true;
    // storeLine may drop a new line that was left blank. Such a line is the last one, as
    // appendLine puts it there, so the index in row still fits afterwards.
    if (m_editRow >= 0 && !storeLine()) return false;
    if (!beginHeaderChange()) return false;
    takeSavedLines();
    m_editRow = row;
    // This before image is what storeLine and deleteLine hand to the database, what abandonLine
    // puts back, and the amount the totals still contain.
    m_editBefore = m_lines[size_t(row)];
    return true;
}

QString JVWindowModel::lookupText(int level, const QVariant &id, bool name) const
{
    if (id.isNull()) return {};
    const QString table = lookUpTable(level);
    // m_missed remembers each level and ID already tried. Without it, an ID that stays unknown
    // would read the whole table again every time a cell is drawn.
    const Record *r = m_lookups.find(table, id.toInt());
    // An ID the shared table does not know yet (added by another user since
    // it was read, or just chosen in a search) makes it read again, once.
    if (!r && m_missed.emplace(level, id.toInt()).second) {
        m_lookups.reread(table);
        r = m_lookups.find(table, id.toInt());
    }
    if (!r) return {};
    if (level == 0) return r->text(name ? u"AccountName" : u"GLAccount");
    return r->text(name ? u"SubAccountName" : u"SubAccount");
}

QString JVWindowModel::cellText(int row, JVColumn column) const
{
    const JVLine &l = line(row);
    switch (column) {
    case JVColumn::Amount:
        // A line without an amount shows blank, while an amount of zero goes through the
        // formatter.
        return l.amount ? AmountFormatter().cr(Money::fromUnits(*l.amount)) : QString();
    case JVColumn::GLAccount:
        return lookupText(0, l.ids[0], false);
    case JVColumn::Sub1:
        return lookupText(1, l.ids[1], false);
    case JVColumn::Sub2:
        return lookupText(2, l.ids[2], false);
    case JVColumn::Sub3:
        return lookupText(3, l.ids[3], false);
    case JVColumn::Name:
        return AccountNamewSubs(lookupText(0, l.ids[0], true), lookupText(1, l.ids[1], true),
                                lookupText(2, l.ids[2], true), lookupText(3, l.ids[3], true));
    }
    return {};
}

bool JVWindowModel::setAmountText(int row, const QString &text)
{
    const auto parsed = Money::parse(text);
    if (!parsed) {
        error(parsed.error());
        return false;
    }
    if (!beginLineChange(row)) return false;
    // Two cases are kept apart: text that cannot be parsed was refused above, while a good parse
    // without a value clears the amount.
    const std::optional<Money> &m = *parsed;
    // The totals still contain the amount from before the edit, so that is taken off first: with
    // debits of 100, changing a line from 30 to 50 is tried as 120. The totals themselves move
    // only in storeLine.
    if (!totalsCanTake(counted(m_editBefore) ? m_editBefore.amount.value_or(0) : 0, m ? m->units() : 0)) {
        error(
            QString(QStringLiteral("The JV's total would be larger than the largest amount") + kLineSuffix));
        return false;
    }
    m_lines[size_t(row)].amount = m ? std::optional<qint64>(m->units()) : std::nullopt;
    m_modified = true;
    changed();
    return true;
}

bool JVWindowModel::setAccountId(int row, int level, const QVariant &id)
{
    // The account is checked before the line is opened, so a refusal leaves the row and the lock
    // as they were. The level, 0 to 3, is also the index into ids.
    if (const QString refusal = checkLineAccount(m_db, level, id); !refusal.isEmpty()) {
        error(refusal);
        return false;
    }
    if (!beginLineChange(row)) return false;
    m_lines[size_t(row)].ids[size_t(level)] = toId(id);
    m_modified = true;
    changed();
    return true;
}

bool JVWindowModel::clearCell(int row, JVColumn column)
{
    if (!beginLineChange(row)) return false;
    JVLine &l = m_lines[size_t(row)];
    // The name is put together from the account and its three sub-accounts, so clearing it empties
    // all four. A line left without a GL account can stay open, but storeLine will not store it.
    if (column == JVColumn::Name)
        l.ids = {};
    else if (column != JVColumn::Amount)
        l.ids[size_t(levelOf(column))] = QVariant();
    m_modified = true;
    changed();
    return true;
}

bool JVWindowModel::searchAccount(int row, JVColumn column, const QString &typed)
{
    if (column == JVColumn::Amount || !m_search) return false;
    const int level = levelOf(column);
    const std::optional<QVariant> chosen =
        m_search({level, column == JVColumn::Name, line(row).ids[size_t(level)], typed});
    if (!chosen) return false;
    // A null choice means "none", which a sub-account may be but the GL account may not.
    if (level == 0 && chosen->isNull()) return false;
    return setAccountId(row, level, *chosen);
}

int JVWindowModel::appendLine()
{
    if (m_editRow >= 0 && !storeLine()) return -1;
    if (!beginHeaderChange()) return -1;
    // The blank line is neither stored nor copied. That is how takeSavedLines knows to leave it
    // out of the snapshot, and how storeLine and abandonLine know it as new.
    m_lines.push_back(JVLine{});
    const int row = lineCount() - 1;
    if (!beginLineChange(row)) {
        m_lines.pop_back();
        return -1;
    }
    changed();
    return row;
}

// The record carries this JV's own id, so copied lines land here and not under their source.
// Missing values are written as null rather than 0, because the same method builds the before
// image for update and remove.
Record JVWindowModel::lineRecord(const JVLine &l) const
{
    Record r(Database::layout(u"JVDet"));
    r.setValue(u"JVID", jvId());
    r.setValue(u"Seq", l.seq ? QVariant(*l.seq) : QVariant());
    r.setValue(u"GLAccountID", l.ids[0]);
    r.setValue(u"SubAccount1ID", l.ids[1]);
    r.setValue(u"SubAccount2ID", l.ids[2]);
    r.setValue(u"SubAccount3ID", l.ids[3]);
    r.setValue(u"GLAmount", l.amount ? QVariant(qlonglong(*l.amount)) : QVariant());
    return r;
}

// The totals go through Money's checked arithmetic: lines stored by another
// program that add up beyond the range throw rather than wrap.
void JVWindowModel::setTotals(Money jvAmount)
{
    m_debit = jvAmount;
    m_credit = -jvAmount;
}

// Positive amounts belong to the debits and negative ones to the credits, which are kept as a
// negative sum: taking away -30 moves credits from -100 to -70. Zero goes to the credits and
// changes nothing.
void JVWindowModel::takeAway(qint64 amount)
{
    (amount > 0 ? m_debit : m_credit) -= Money::fromUnits(amount);
}

void JVWindowModel::addIn(qint64 amount)
{
    (amount > 0 ? m_debit : m_credit) += Money::fromUnits(amount);
}

// Tries the change on copies of the totals. storeLine adjusts the real ones after its database
// write, when an overflow would come too late to refuse the line.
bool JVWindowModel::totalsCanTake(qint64 before, qint64 after) const
{
    try {
        Money debit = m_debit, credit = m_credit;
        (before > 0 ? debit : credit) -= Money::fromUnits(before);
        (after > 0 ? debit : credit) += Money::fromUnits(after);
        return true;
    } catch (const MoneyOverflowError &) {
        return false;
    }
}

// True means no line is open any more; false leaves the line open with what was typed.
bool JVWindowModel::storeLine(bool cancelHasFocus)
{
    if (m_editRow < 0) return true;
    // Nothing is checked when the user is on the way to Cancel, so a half-typed line raises no
    // message.
    if (cancelHasFocus) return false;
    JVLine &l = m_lines[size_t(m_editRow)];
    if (!counted(m_editBefore) && l == m_editBefore) {
        // A new line that was never typed in is no line: it goes silently.
        abandonLine();
        return true;
    }
    if (l.ids[0].isNull()) {
        error(QString(QStringLiteral("Field 'GL Account' must have a value") + kLineSuffix));
        focus(JVFocus::GLAccountCell);
        return false;
    }
    // The ids are looked up in the database and not in the shared lookups, which may be older than
    // the latest changes to the accounts.
    if (!m_db.locate(u"GLAccnt", {QStringLiteral("GLAccountID")}, {l.ids[0]})) {
        error(QString(QStringLiteral("GL Account not found") + kLineSuffix));
        focus(JVFocus::GLAccountCell);
        return false;
    }
    for (int level = 1; level <= 3; ++level) {
        const QVariant &id = l.ids[size_t(level)];
        if (!id.isNull() &&
            !m_db.locate(QStringLiteral("GLAcSub%1").arg(level), {QStringLiteral("SubAccountID")}, {id})) {
            error(QString(QStringLiteral("Subaccount %1 not found").arg(level) + kLineSuffix));
            // This needs Sub1Cell, Sub2Cell and Sub3Cell to follow one another in JVFocus: level 3
            // gives Sub1Cell + 2.
            focus(JVFocus(int(JVFocus::Sub1Cell) + level - 1));
            return false;
        }
    }
    // The work is done on a copy. If the database refuses it, the line and m_nextSeq are
    // unchanged, and the next try uses the same Seq.
    JVLine next = l;
    if (!next.seq) next.seq = m_nextSeq;
    try {
        if (m_editBefore.stored)
            m_db.update(lineRecord(m_editBefore), lineRecord(next), m_owner);
        else
            m_db.insert(lineRecord(next), m_owner);
    } catch (const DbError &e) {
        EditError(m_prompts, e, QStringLiteral("tblJVDet"));
        return false;
    }
    // l still has its old Seq here, so the counter moves only for a line that was numbered just
    // now. This must stay ahead of the assignment from next.
    if (!l.seq) ++m_nextSeq;
    next.stored = true;
    next.copied = false;
    l = next;
    // Old and new amounts may fall on different sides: a line changed from 30 to -20 lowers the
    // debits by 30 and takes the credits 20 further below zero.
    takeAway(counted(m_editBefore) ? m_editBefore.amount.value_or(0) : 0);
    addIn(l.amount.value_or(0));
    // JVAmount is the debit total alone. It changes in memory here; saveHeader writes it.
    m_header.setValue(u"JVAmount", qlonglong(m_debit.units()));
    m_editRow = -1;
    changed();
    return true;
}

void JVWindowModel::abandonLine()
{
    // The totals need no correction: they still hold the amount in m_editBefore, not the one being
    // typed.
    if (m_editRow < 0) return;
    if (counted(m_editBefore))
        m_lines[size_t(m_editRow)] = m_editBefore;
    else
        m_lines.erase(m_lines.begin() + m_editRow);
    m_editRow = -1;
    changed();
}

bool JVWindowModel::deleteLine(int row)
{
    if (row < 0 || row >= lineCount()) return false;
    if (m_editRow >= 0 && m_editRow != row) {
        // Another line is being typed: it is stored first, as moving to the
        // deleted line would have done.
        if (!storeLine()) return false;
    }
    if (!beginLineChange(row)) return false;
    // If the line was already being typed in, this is its stored form, so the database is asked to
    // remove the row it holds and not the half-typed one.
    const JVLine before = m_editBefore;
    if (before.stored) {
        try {
            m_db.remove(lineRecord(before), m_owner);
        } catch (const DbError &e) {
            EditError(m_prompts, e, QStringLiteral("tblJVDet"));
            return false;
        }
    }
    if (counted(before)) takeAway(before.amount.value_or(0));
    m_lines.erase(m_lines.begin() + row);
    m_editRow = -1;
    m_header.setValue(u"JVAmount", qlonglong(m_debit.units()));
    m_modified = true;
    changed();
    return true;
}

// Credits are negative, so debits of 100 and credits of -80 leave 20. The difference is shown with
// its sign turned, as -20, the amount of the line that would balance the JV.
QString JVWindowModel::totalsText() const
{
    const AmountFormatter f;
    QString text =
        QStringLiteral("Debits: ") + f.parens(m_debit) + QStringLiteral("   Credits: ") + f.cr(m_credit);
    // Opposite signs: the sum cannot leave the range.
    if (const Money diff = m_debit + m_credit; !diff.isZero())
        text += QStringLiteral("   Diff: ") + f.cr(-diff);
    return text;
}

// --- ending ---------------------------------------------------------------------------------

bool JVWindowModel::saveHeader()
{
    // Period and balance are checked only for a JV that is neither posted nor being unposted; the
    // required fields below are checked in either case.
    if (!m_unposting && !posted()) {
        const PeriodRules rules = PeriodRules::fromCompany(m_company);
        const int year = m_header.integer(u"GLYear").value_or(0);
        const int period = m_header.integer(u"GLPeriod").value_or(0);
        JVCheckResult r = checkJVHeader(rules, year, period, m_debit, m_credit);
        if (r.outcome == JVCheck::Warning) {
            if (m_prompts.question(Icon::Warning, QStringLiteral("Warning"), r.message, Buttons::OkCancel,
                                   Answer::Cancel) != Answer::Ok) {
                focus(JVFocus::Period);
                return false;
            }
            // The last argument marks the warning as answered. The check is run again because it
            // may still end in a refusal.
            r = checkJVHeader(rules, year, period, m_debit, m_credit, true);
        }
        if (r.outcome == JVCheck::Ok) r = checkJVReversal(year, period, m_header.boolean(u"AutoReverse"));
        if (r.outcome == JVCheck::Refused) {
            error(r.message);
            focus(r.focus == QLatin1String("Grid") ? JVFocus::Grid : JVFocus::Period);
            return false;
        }
    }
    const struct
    {
        const char16_t *field;
        const char *label;
        JVFocus focus;
    } required[] = {{u"GLPeriod", "Period", JVFocus::Period},
                    {u"GLYear", "Year of Period", JVFocus::Period},
                    {u"JVNumber", "JV no.", JVFocus::JVNumber},
                    {u"TransDate", "Date", JVFocus::Description},
                    {u"TransDescription", "Description", JVFocus::Description}};
    // Fields are asked in the order listed, and the first empty one is reported and given the
    // focus.
    for (const auto &f : required) {
        if (m_header.isNull(QStringView(f.field)) || m_header.text(QStringView(f.field)).isEmpty()) {
            error(QStringLiteral("Field '%1' must have a value").arg(QLatin1String(f.label)));
            focus(f.focus);
            return false;
        }
    }
    m_header.setValue(u"JVAmount", qlonglong(m_debit.units()));
    try {
        // Copied lines and the header land in one transaction, with one
        // entry in the audit trail.
        std::optional<AuditScope> audit;
        if (m_copySource) {
            audit.emplace(m_db, QStringLiteral("JV copied"), QStringLiteral("JV"), auditJVKey(*m_copySource));
            audit->note(QStringLiteral("copyJVID"), jvId());
        }
        // A new JV takes the table's store lock, a stored one its record lock, for which m_stored
        // must be set. Being declared after audit, store is destroyed first: a save that was not
        // committed is rolled back before the audit scope ends.
        JVStoreLock store(m_db, m_owner, m_state == State::Inserting ? nullptr : &*m_stored);
        if (!m_unposting && !posted()) {
            // Checked again under the lock that year-end takes: the year may
            // have been closed since the checks above read the settings.
            const QString refusal = store.refusal(m_header.integer(u"GLYear").value_or(0),
                                                  m_header.integer(u"GLPeriod").value_or(0));
            if (!refusal.isEmpty()) {
                error(refusal);
                focus(JVFocus::Period);
                return false;
            }
        }
        for (const JVLine &l : m_lines)
            if (l.copied) m_db.insert(lineRecord(l), m_owner);
        if (m_state == State::Inserting) {
            m_header = m_db.insert(m_header, m_owner);
        } else {
            m_db.update(*m_stored, m_header, m_owner);
        }
        store.commit();
        // This is the lock beginHeaderChange took; store gives back its own when the block ends.
        // m_stored must still be the record that was locked, so it is replaced only further down.
        if (m_state != State::Inserting && m_locked) {
            m_db.endEdit(*m_stored, m_owner);
            m_locked = false;
        }
    } catch (const DbError &e) {
        if (e.kind() == DbErrorKind::DuplicateKey) {
            focus(JVFocus::JVNumber);
            error(QStringLiteral("JV no. already exists for this period"));
        } else {
            EditError(m_prompts, e, QStringLiteral("tblJV"));
        }
        return false;
    }
    // The marks change only after the commit. When a save fails, the lines are still copied ones,
    // and pressing OK again inserts them.
    for (JVLine &l : m_lines)
        if (l.copied) {
            l.copied = false;
            l.stored = true;
        }
    m_copySource.reset();
    m_stored = m_header;
    m_state = State::Browsing;
    // Lets ok() hand the JV to the list, and makes copyInto refuse it from here on.
    m_headerStored = true;
    m_captionOverride.clear();
    return true;
}

bool JVWindowModel::ok()
{
    // The open line is stored before the header because its amount goes into the totals, which
    // saveHeader checks and writes as JVAmount.
    if (m_editRow >= 0 && !storeLine()) return false;
    if (m_state != State::Browsing && !saveHeader()) return false;
    if (m_headerStored && onShowInList) onShowInList(jvId());
    return true;
}

bool JVWindowModel::cancel()
{
    if (m_state == State::Browsing) return true;
    abandonLine();
    try {
        // Without a snapshot no line was changed, and only the lock and the header are left to
        // undo.
        if (m_savedLines) {
            // All or nothing: the lines go back exactly as they were, or stay.
            AuditScope audit(m_db, QStringLiteral("JV lines restored"), QStringLiteral("JV"),
                             QStringLiteral("JVID=%1").arg(jvId()));
            Database::Transaction tx(m_db);
            m_db.execute(QStringLiteral("DELETE FROM JVDet WHERE JVID = :id"),
                         {{QStringLiteral("id"), jvId()}});
            for (const JVLine &l : *m_savedLines)
                m_db.insert(lineRecord(l), m_owner);
            tx.commit();
            // The lines on screen follow only after the commit, so a failure keeps the snapshot
            // for another try. Once it is dropped, a failure in endEdit below leaves just the lock
            // for the next Cancel.
            m_lines = *m_savedLines;
            m_savedLines.reset();
            m_copySource.reset();
        }
        if (m_locked && m_stored) m_db.endEdit(*m_stored, m_owner);
    } catch (const DbError &e) {
        // The database is busy with another user's update or gone: the JV
        // stays as it is on screen, and Cancel can be pressed again.
        m_prompts.error(programTitle(), e.message());
        return false;
    }
    m_locked = false;
    // A JV that was never stored has no earlier header and keeps the one on screen.
    if (m_stored) m_header = *m_stored;
    m_state = State::Browsing;
    m_modified = false;
    changed();
    return true;
}

bool JVWindowModel::requestClose()
{
    if (m_state == State::Browsing && m_editRow < 0) return true;
    // A new JV in which nothing was entered is dropped without asking.
    if (m_state == State::Inserting && !m_modified) return cancel();
    // Records whether cancel() succeeded when the user chose not to save. If it failed, the result
    // is false and the window has to stay open.
    bool discarded = true;
    return askToSaveChanges(
               m_prompts, [this] { return ok(); }, [&] { discarded = cancel(); }) &&
           discarded;
}

void JVWindowModel::unpost()
{
    if (m_prompts.question(Icon::Confirmation, programTitle(), QStringLiteral("Unpost this JV?"),
                           Buttons::YesNo) != Answer::Yes)
        return;
    // Passed to JVPosting, which can show a lock message through it and learn whether the user
    // wants another try.
    const LockRetry retry = [this](const QString &message) {
        return m_prompts.question(Icon::Error, programTitle(), message, Buttons::RetryCancel) ==
               Answer::Retry;
    };
    m_unposting = true;
    // The message is held back until the flag is cleared and the header read again, so that it
    // appears over the JV as the database now has it. The reload happens whether or not unposting
    // worked.
    QString failure;
    try {
        JVPosting(m_db, m_owner).unpost(jvId(), retry);
    } catch (const DbError &e) {
        failure = e.message();
    }
    m_unposting = false;
    reloadHeader();
    if (onShowInList) onShowInList(jvId());
    if (!failure.isEmpty()) error(failure);
}

void JVWindowModel::focus(JVFocus f)
{
    // The window's callbacks are optional; one that is not set is passed over.
    if (onFocus) onFocus(f);
}

void JVWindowModel::changed()
{
    if (onChanged) onChanged();
}

void JVWindowModel::error(const QString &text)
{
    m_prompts.error(programTitle(), text);
}

} // namespace kor
