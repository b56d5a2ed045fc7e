/*
 * Edits the single Company record in m_record, with m_original as the state last read or stored. A
 * typed year passes from typeYear() through setYear(), which guards the fiscal year, to
 * setField(), which marks the record as edited. yearEnd() moves the periods in memory only and
 * notes the closed year in m_closing. store() then checks the record and writes it, through
 * closeYear when that closing is still valid, and reads it back. If a store fails because of
 * another user's change, reread() drops the typing and the pending closing.
 */
#include "shell/YourCompany.h"

#include "session/EditError.h"
#include "session/ProgramTexts.h"
#include "session/SaveChanges.h"
#include "shell/CompanySession.h"

#include <QDate>

namespace kor {

namespace {

QString yearLabel(QStringView field)
{
    static const std::pair<const char16_t *, const char *> labels[] = {
        {u"FiscalYear", "Current Fiscal Year"},      {u"DefaultPeriodYYYY", "Default Period"},
        {u"WPeriodFromYYYY", "Warn Before Period"},  {u"WPeriodToYYYY", "Warn After Period"},
        {u"EPeriodFromYYYY", "Error Before Period"}, {u"EPeriodToYYYY", "Error After Period"}};
    for (const auto &[name, label] : labels)
        if (field == QStringView(name)) return QString::fromLatin1(label);
    // A field without a label here shows its own name in the message.
    return field.toString();
}

} // namespace

YourCompany::YourCompany(CompanyContext &company, Prompts &prompts) : m_company(company), m_prompts(prompts)
{
    m_company.refreshCompany();
    if (m_company.company) {
        m_original = m_record = *m_company.company;
    } else {
        // With no stored company the window starts from a new record for the current calendar
        // year, which store() inserts instead of updating.
        m_record = newCompanyRecord(QDate::currentDate().year());
        m_isNew = true;
    }
    m_yearAtEditStart = m_record.integer(u"FiscalYear").value_or(0);
}

void YourCompany::setField(QStringView field, const QVariant &value)
{
    // Null is compared separately, so clearing a field counts as a change even if the two values
    // compare equal.
    if (m_record.value(field) == value && m_record.value(field).isNull() == value.isNull()) return;
    // Taken before the first change is written, so the forward check in setYear() measures from
    // the year before any typing.
    if (!m_editing && !m_isNew) m_yearAtEditStart = m_record.integer(u"FiscalYear").value_or(0);
    m_record.setValue(field, value);
    m_editing = true;
}

QString YourCompany::editText(const QVariant &year)
{
    // 2008 gives "08"; a null year gives an empty text.
    return year.isNull() ? QString() : year.toString().mid(2, 2);
}

std::optional<QString> YourCompany::forwardRefusal() const
{
    static const std::pair<const char16_t *, const char *> tables[] = {{u"JV", "Journal Voucher(s) exist."},
                                                                       {u"APInv", "AP Invoice(s) exist."},
                                                                       {u"ARInv", "AR Invoice(s) exist."},
                                                                       {u"GLHist", "GL History exists."}};
    // The first table with records supplies the reason; no value means that all of them are empty
    // and the year may move forward.
    for (const auto &[table, reason] : tables)
        if (m_company.database->recordCount(QStringView(table)) > 0) return QString::fromLatin1(reason);
    return std::nullopt;
}

bool YourCompany::typeYear(QStringView field, const QString &text, bool cancelHasFocus)
{
    if (text.trimmed().isEmpty()) {
        setField(field, QVariant());
        return true;
    }
    bool ok = false;
    const int digits = text.trimmed().toInt(&ok);
    if (!ok) {
        m_prompts.error(programTitle(), QStringLiteral("'%1' is not a valid integer value").arg(text));
        return false;
    }
    // A full year is refused here too: "2008" parses as a number but is above 99.
    if (digits < 0 || digits > 99) {
        m_prompts.error(programTitle(),
                        yearLabel(field) + QStringLiteral(" invalid...\rEnter year as 2 digits"));
        return false;
    }
    // The century turns at 50: "08" becomes 2008, "49" becomes 2049 and "50" becomes 1950.
    return setYear(field, digits < 50 ? 2000 + digits : 1900 + digits, cancelHasFocus);
}

bool YourCompany::setYear(QStringView field, std::optional<int> year, bool cancelHasFocus)
{
    if (!year) {
        setField(field, QVariant());
        return true;
    }
    const bool fiscal = field == u"FiscalYear";
    // With the focus on Cancel the check is skipped, so leaving the box to cancel brings up no
    // refusal. A new company has no closed history to protect and may take any year at this point.
    if (fiscal && !m_isNew && !m_yearEndRunning && !cancelHasFocus) {
        // Compares with the year at the start of editing, not the last one typed. Starting from
        // 2008, typing 07 and then 08 again passes, while 09 is a forward move and is refused once
        // entries exist.
        const int before = m_editing ? m_yearAtEditStart : m_record.integer(u"FiscalYear").value_or(0);
        if (*year > before) {
            if (const auto reason = forwardRefusal()) {
                m_focus = Focus::FiscalYear;
                m_prompts.error(
                    programTitle(),
                    QStringLiteral("Fiscal Year cannot be changed forward by typing here...\r") + *reason +
                        QStringLiteral("\rPress Esc to undo.\rUse the Year-End button to move the year "
                                       "forward"));
                return false;
            }
        }
    }
    setField(field, *year);
    return true;
}

void YourCompany::yearEnd(const std::function<bool()> &yearEndDialog)
{
    // Year-end starts from the stored record, so pending changes are saved first, and a refused
    // save ends it here.
    if (m_editing || m_isNew) {
        if (m_prompts.question(
                Icon::Confirmation, programTitle(),
                QStringLiteral("Changes must be saved before year-end can proceed...\rSave now?"),
                Buttons::YesNo) != Answer::Yes)
            return;
        if (!store()) return;
    }
    if (!yearEndDialog || !yearEndDialog()) return;
    const int fy = m_record.integer(u"FiscalYear").value_or(0);
    // Answering No leaves the fiscal year open and the record unchanged; the Year-End dialog has
    // already been accepted by then.
    if (m_prompts.question(
            Icon::Confirmation, programTitle(),
            QStringLiteral("Year End: Permanently close %1?\r\rGL balances have been carried forward, "
                           "etc. so you can now print financial statements for %2.  You can leave %1 "
                           "open if there will be more transactions.")
                .arg(fy)
                .arg(fy + 1),
            Buttons::YesNo) != Answer::Yes)
        return;
    m_yearEndRunning = true;
    const int next = fy + 1;
    setField(u"FiscalYear", next);
    // The default period moves only where it is set, while the warning and error bounds below are
    // set to period 1 of the new year in any case. Closing 2008 puts all four bounds at 2009,
    // period 1.
    if (m_record.integer(u"DefaultPeriodYYYY").value_or(0) > 0) setField(u"DefaultPeriodYYYY", next);
    if (m_record.integer(u"DefaultPeriodPP").value_or(0) > 0) setField(u"DefaultPeriodPP", 1);
    for (const char16_t *bound : {u"WPeriodFrom", u"WPeriodTo", u"EPeriodFrom", u"EPeriodTo"}) {
        const QString name = QString::fromUtf16(bound);
        setField(QString(name + QStringLiteral("YYYY")), next);
        setField(QString(name + QStringLiteral("PP")), 1);
    }
    // The new year becomes the base for the forward check, so typing it again is not refused as a
    // forward move.
    m_yearAtEditStart = next;
    m_yearEndRunning = false;
    // Nothing is stored yet. This tells store() to close the year together with the write.
    m_closing = fy;
}

void YourCompany::reread()
{
    // Someone else stored the record meanwhile: show theirs, drop ours.
    m_company.refreshCompany();
    if (m_company.company) {
        m_original = m_record = *m_company.company;
        m_isNew = false;
    }
    m_editing = false;
    // The pending closing belonged to the dropped changes; kept, it could attach itself to a later
    // store.
    m_closing.reset();
    m_yearAtEditStart = m_record.integer(u"FiscalYear").value_or(0);
    if (onReread) onReread();
}

bool YourCompany::store()
{
    m_focus = Focus::None;
    if (m_record.text(u"CompanyName").isEmpty()) {
        m_focus = Focus::Name;
        m_prompts.error(programTitle(), QStringLiteral("Field 'Company Name' must have a value"));
        return false;
    }
    // A missing year reads as 0 and so fails the range check. Both limits, 1989 and 2050, are
    // accepted.
    const int fy = m_record.integer(u"FiscalYear").value_or(0);
    if (fy < 1989 || fy > 2050) {
        m_focus = Focus::FiscalYear;
        m_prompts.error(programTitle(), QStringLiteral("Fiscal Year must be between 1989 and 2050"));
        return false;
    }
    Database &db = *m_company.database;
    // The year is closed only with a carry-forward made in the same
    // transaction: JVs posted or imported into it since the Year-End dialog
    // ran are carried too, and unposted ones refuse the close.
    const bool closing = m_closing && !m_isNew && closeYear && fy == *m_closing + 1 &&
                         m_original.integer(u"FiscalYear").value_or(0) == *m_closing;
    QString refusal;
    const bool stored = withEditError(
        m_prompts, QStringLiteral("tblCompany"),
        [&] {
            if (m_isNew)
                db.insert(m_record);
            else if (closing)
                refusal = closeYear(*m_closing, [&] { db.update(m_original, m_record); });
            else
                db.update(m_original, m_record);
        },
        [this] { reread(); });
    if (!stored) return false;
    // A refusal comes back as text, not as an exception, so `stored` is true here although the
    // record was not written. The changes and m_closing stay, and OK can be tried again.
    if (!refusal.isEmpty()) {
        m_focus = Focus::FiscalYear;
        m_prompts.error(programTitle(), refusal);
        return false;
    }
    m_closing.reset();
    // Refreshes the shared company context and takes both copies from it, so the next update
    // starts from the record as stored.
    m_company.refreshCompany();
    m_original = m_record = *m_company.company;
    m_isNew = false;
    m_editing = false;
    m_yearAtEditStart = m_record.integer(u"FiscalYear").value_or(0);
    return true;
}

bool YourCompany::ok()
{
    // A new record is stored on OK even if nothing was typed, unlike in close().
    if (!m_editing && !m_isNew) return true;
    return store();
}

bool YourCompany::close()
{
    if (!m_editing) return true; // unchanged, or a new record never touched: discarded silently
    // Discarding needs no step of its own, because the changes exist only in this model's
    // m_record.
    return askToSaveChanges(
        m_prompts, [this] { return ok(); }, [] {});
}

} // namespace kor
