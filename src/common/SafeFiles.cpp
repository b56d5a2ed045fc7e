#include "common/SafeFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kor {

QString writeFileAtomically(const QString &path, const std::function<bool(QIODevice &)> &write)
{
    // QSaveFile creates its temporary file with O_EXCL (or unnamed) in the
    // target's folder and renames it over the target only on commit();
    // without the direct-write fallback, an unwritable folder is a refusal,
    // never a write in place.
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    if (!write(file)) {
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString() : QString();
        file.cancelWriting();
        return reason.isEmpty() ? QStringLiteral("the file could not be written") : reason;
    }
    // commit() renames even when the last buffered bytes could not be
    // written, and it ignores a failed sync: both would put a short or
    // unsynced file in the earlier one's place. They are failures here.
    if (!file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (::fsync(file.handle()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) return file.errorString();
    return {};
}

bool copyDevice(QIODevice &from, QIODevice &to)
{
    for (;;) {
        const QByteArray chunk = from.read(1 << 16);
        if (chunk.isEmpty()) return from.atEnd();
        if (to.write(chunk) != chunk.size()) return false;
    }
}

QString copyFileAtomically(const QString &from, const QString &to)
{
    QFile source;
    if (QString no = openRegularFile(source, from); !no.isEmpty()) return no;
    return writeFileAtomically(to, [&](QIODevice &out) { return copyDevice(source, out); });
}

namespace {

QString realPathOfExisting(const QString &path)
{
    char resolved[PATH_MAX];
    if (!::realpath(QFile::encodeName(path).constData(), resolved)) return {};
    return QFile::decodeName(resolved);
}

} // namespace

QString realPath(const QString &path)
{
    QString rest;
    QString at = QDir::cleanPath(QDir(path).absolutePath());
    for (int links = 0; links < 40; ++links) {
        const QString real = realPathOfExisting(at);
        if (!real.isEmpty()) return rest.isEmpty() ? real : QDir::cleanPath(real + u'/' + rest);
        const QFileInfo info(at);
        if (info.isSymLink()) { // a dangling link: where it points is where a write goes
            at = QDir::cleanPath(info.symLinkTarget());
            continue;
        }
        if (at == QLatin1String("/")) break;
        rest = rest.isEmpty() ? info.fileName() : info.fileName() + u'/' + rest;
        at = info.absolutePath();
        --links;
    }
    return QDir::cleanPath(at + u'/' + rest);
}

QString openRegularFile(QFile &file, const QString &path)
{
    // O_NONBLOCK so that opening a FIFO does not wait for a writer; the
    // type is then read from the descriptor itself, so nothing can be
    // swapped in between the look and the open.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("cannot read '%1': %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return QStringLiteral("'%1' is not a regular file").arg(path);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return QStringLiteral("cannot read '%1': %2").arg(path, file.errorString());
    }
    return {};
}

void Utf8Check::feed(QByteArrayView bytes)
{
    if (m_badLine != 0) return;
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (m_need > 0) {
            if (b < m_low || b > m_high) {
                m_badLine = m_line;
                return;
            }
            --m_need;
            m_low = 0x80;
            m_high = 0xBF;
            continue;
        }
        if (b == '\n') {
            ++m_line;
        } else if (b < 0x80) {
        } else if (b >= 0xC2 && b <= 0xDF) {
            m_need = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            m_need = 2;
            if (b == 0xE0) m_low = 0xA0;  // no overlong forms
            if (b == 0xED) m_high = 0x9F; // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            m_need = 3;
            if (b == 0xF0) m_low = 0x90;
            if (b == 0xF4) m_high = 0x8F; // nothing past U+10FFFF
        } else {
            m_badLine = m_line;
            return;
        }
    }
}

void Utf8Check::finish()
{
    if (m_badLine == 0 && m_need > 0) m_badLine = m_line;
}

QString notUtf8Message(int line)
{
    return QStringLiteral("line %1: the text is not valid UTF-8").arg(line);
}

int firstNonUtf8Line(QByteArrayView bytes)
{
    Utf8Check check;
    check.feed(bytes);
    check.finish();
    return check.badLine();
}

} // namespace kor
