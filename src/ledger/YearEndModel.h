// The Year-End dialog's model: OK takes the GLActual lock (staying open for
// another try when it is held), runs the checks and the carry-forward with
// its progress, and ends the dialog with OK or Cancel.
#pragma once

#include "ledger/YearEnd.h"
#include "session/Prompts.h"

#include <functional>

namespace kor {

class YearEndModel
{
public:
    enum class Result
    {
        Open,
        Ok,
        Cancel
    };

    // `fiscalYear` is the year the company settings show: the one closed.
    YearEndModel(Database &db, Prompts &prompts, int fiscalYear);

    const QString &label() const { return m_label; }
    int progressMaximum() const { return m_maximum; }
    int progressPosition() const { return m_position; }
    Result result() const { return m_result; }
    const YearEndResult &carried() const { return m_carried; }

    // Told whenever the label or the progress changes, so a window can repaint.
    std::function<void()> onProgress;

    // OK: true when the dialog ends (see result()); false when it stays open
    // because the lock could not be had.
    bool ok();

private:
    Database &m_db;
    Prompts &m_prompts;
    int m_fiscalYear;
    QString m_label = YearEnd::carryLabel();
    int m_maximum = 0;
    int m_position = 0;
    Result m_result = Result::Open;
    YearEndResult m_carried;
};

} // namespace kor
