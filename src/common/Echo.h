// Input quoted back in a message. A refusal names what it refuses, but a
// pasted page or a whole file read as one cell must not become the message:
// past `limit` characters the echo is cut and ends with an ellipsis.
#pragma once

#include <QString>

namespace kor {

inline QString echo(const QString &text, qsizetype limit = 60)
{
    if (text.size() <= limit) return text;
    qsizetype cut = limit - 3;
    if (text.at(cut - 1).isHighSurrogate()) --cut; // never half a character
    return text.left(cut) + QStringLiteral("...");
}

} // namespace kor
