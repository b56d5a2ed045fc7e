// The Your Company window's model: the one Company record, the two-digit
// year boxes, the refusal to move the fiscal year forward by typing once
// entries exist, the year-end steps that move every period setting, and
// OK / Cancel / close with changes.
#pragma once

#include "session/CompanyContext.h"
#include "session/Prompts.h"

#include <functional>

namespace kor {

class YourCompany
{
public:
    enum class Focus
    {
        None,
        Name,
        FiscalYear,
        Year
    };

    YourCompany(CompanyContext &company, Prompts &prompts);

    const Record &record() const { return m_record; }
    bool editing() const { return m_editing; }
    bool isNew() const { return m_isNew; }
    Focus focus() const { return m_focus; }

    void setField(QStringView field, const QVariant &value);
    // A year box's typed text: empty clears it, 0..99 become 2000..2049 and
    // 1950..1999; anything else is refused with the label's message. The
    // fiscal year also refuses a forward move when entries exist. False
    // when refused (message shown, value unchanged).
    bool typeYear(QStringView field, const QString &text, bool cancelHasFocus = false);
    // A full year for a year field, with the fiscal year's forward check.
    bool setYear(QStringView field, std::optional<int> year, bool cancelHasFocus = false);
    // The text a year box shows while edited: the last two digits.
    static QString editText(const QVariant &year);

    // The year-end button; `yearEndDialog` shows the Year-End dialog and
    // returns true on OK. Leaves the record in editing with the new year.
    void yearEnd(const std::function<bool()> &yearEndDialog);
    bool yearEndEnabled() const { return m_record.integer(u"FiscalYear").value_or(0) > 0; }

    // Told when a store found the record changed by someone else and the
    // stored one replaced the typing.
    std::function<void()> onReread;

    // Stores the record that closes `fiscalYear` (the one the year-end just
    // carried forward) together with a fresh carry-forward, in one
    // transaction under the locks that keep writers of JVs out: `storeRecord`
    // is run inside it. Returns the refusal's text (unposted JVs appeared
    // meanwhile, ...) or an empty text when stored; throws DbError. When
    // not set, the record is stored alone.
    std::function<QString(int fiscalYear, const std::function<void()> &storeRecord)> closeYear;

    // OK: checks and stores; true when the window may close.
    bool ok();
    // Closing by the close box: true when the window may close.
    bool close();

private:
    bool store();
    void reread();
    std::optional<QString> forwardRefusal() const;

    CompanyContext &m_company;
    Prompts &m_prompts;
    Record m_original;
    Record m_record;
    bool m_isNew = false;
    bool m_editing = false;
    bool m_yearEndRunning = false;
    // The year the year-end button closed, until the record is stored.
    std::optional<int> m_closing;
    int m_yearAtEditStart = 0;
    Focus m_focus = Focus::None;
};

} // namespace kor
