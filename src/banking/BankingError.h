// A refusal of the banking area that the user can act on; the standard error
// box (or kor's one line) shows its text.
#pragma once

#include "common/Error.h"
#include "database/DbError.h"
#include "session/ProgramTexts.h"
#include "session/Prompts.h"

#include <QString>
#include <functional>

namespace kor {

class BankingError : public Error
{
public:
    explicit BankingError(QString message) : Error(Kind::Refusal, std::move(message)) {}
};

// Runs a window's store; a refusal (the banking rules' or the storage's) is
// shown in the standard error box. True when it went through.
inline bool storeOrShowRefusal(Prompts &prompts, const std::function<void()> &store)
{
    try {
        store();
        return true;
    } catch (const BankingError &e) {
        prompts.error(programTitle(), e.message());
    } catch (const DbError &e) {
        prompts.error(programTitle(), e.message());
    }
    return false;
}

} // namespace kor
