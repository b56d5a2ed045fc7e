#include "ledger/YearEndModel.h"

#include "common/Money.h"
#include "session/ProgramTexts.h"

#include <algorithm>

namespace kor {

YearEndModel::YearEndModel(Database &db, Prompts &prompts, int fiscalYear)
    : m_db(db), m_prompts(prompts), m_fiscalYear(fiscalYear)
{
}

bool YearEndModel::ok()
{
    YearEnd yearEnd(m_db, m_db.locks().newOwner());
    try {
        yearEnd.lock();
    } catch (const DbError &e) {
        m_prompts.error(programTitle(), e.message());
        return false;
    }
    const auto report = [this] {
        if (onProgress) onProgress();
    };
    try {
        m_carried = yearEnd.run(
            m_fiscalYear,
            [&](const QString &text) {
                m_label = text;
                report();
            },
            [&](int done, int total) {
                // A window repaints for each hundredth of the run, not for every row.
                const bool step =
                    done == total || done * 100LL / total != m_position * 100LL / std::max(1, total);
                m_maximum = total;
                m_position = done;
                if (step) report();
            });
        m_result = Result::Ok;
    } catch (const Error &e) {
        // A refusal, a lock or a total past the money range: nothing was
        // carried, and the user is told why in the error's own words.
        m_result = Result::Cancel;
        m_prompts.error(programTitle(), e.message());
    }
    yearEnd.unlock();
    return true;
}

} // namespace kor
