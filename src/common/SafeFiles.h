// How the program touches files it did not make and files it writes.
// Writing: the bytes go to a new file created exclusively beside the
// target and replace it in one rename once all of them are written, so a
// failed write leaves an earlier file byte-identical and nothing placed
// beside it (an OUT.part symlink, say) is ever opened. Reading: only a
// regular file is opened (a FIFO or a device would block for ever), and
// text must be valid UTF-8, never read with replacement characters.
#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <functional>

namespace kor {

// Writes `path` whole or not at all. `write` fills the device and returns
// false on a failure of its own (the file is then left as it was). The
// result is empty when the file was written, else the reason it was not.
// A symlink at `path` itself is written through, as editors do.
QString writeFileAtomically(const QString &path, const std::function<bool(QIODevice &)> &write);

// Copies what is left of `from` into `to`; false on a failure of either.
bool copyDevice(QIODevice &from, QIODevice &to);

// The same for a copy of the regular file `from`.
QString copyFileAtomically(const QString &from, const QString &to);

// The path with every symlink resolved: the existing part through
// realpath(3), the rest as written (a file not created yet still has a
// real folder).
QString realPath(const QString &path);

// Opens `path` for reading when it is a regular file (a symlink to one is
// fine); else `file` stays closed and the result is the reason, for
// example "'x' is not a regular file".
QString openRegularFile(QFile &file, const QString &path);

// Checks text bytes a piece at a time (pieces may split a character);
// finish() after the last. The first bad byte's line is kept.
class Utf8Check
{
public:
    void feed(QByteArrayView bytes);
    void finish();
    bool ok() const { return m_badLine == 0; }
    // The line (from 1) of the first byte that is not UTF-8; 0 when all were.
    int badLine() const { return m_badLine; }

private:
    int m_line = 1;
    int m_badLine = 0;
    int m_need = 0; // continuation bytes still due
    unsigned char m_low = 0x80, m_high = 0xBF;
};

// "line N: the text is not valid UTF-8", the refusal of every text reader.
QString notUtf8Message(int line);
// The line of the first byte of `bytes` that is not UTF-8, 0 when none.
int firstNonUtf8Line(QByteArrayView bytes);

} // namespace kor
