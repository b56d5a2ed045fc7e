// A refusal of the shell that the standard error box shows with its text.
#pragma once

#include "common/Error.h"
#include <QString>

namespace kor {

class ShellError : public Error
{
public:
    explicit ShellError(QString message) : Error(Kind::Refusal, std::move(message)) {}
};

} // namespace kor
