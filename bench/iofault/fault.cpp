// Loaded with LD_PRELOAD into a program under test, this makes one chosen
// file-system call fail, as a failing or full disk would: the Nth of the
// counted calls (write, pwrite, fsync, ftruncate, rename and their
// variants) returns -1 with EIO or ENOSPC. Only calls on regular files
// count (never the standard streams, pipes or sockets), and every rename.
//
//   KOR_FAULT_AT     N, the call that fails (1 is the first); 0 or unset:
//                    none fails, the calls are only counted
//   KOR_FAULT_CALLS  the kinds that count, a comma list of write, pwrite,
//                    fsync, ftruncate, rename (default: all of them)
//   KOR_FAULT_ERRNO  EIO (the default) or ENOSPC
//   KOR_FAULT_STICKY 1: every counted call after the Nth fails as well (a
//                    disk that stays full or broken)
//   KOR_FAULT_LOG    a file that gets a line "fault N KIND TARGET" when the
//                    Nth call fails and "calls C" at a normal exit; KIND is
//                    "fsync-clean" for a sync through a descriptor that has
//                    written nothing since its own last successful sync (a
//                    failure there loses nothing)
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

enum kind
{
    WRITE = 1,
    PWRITE = 2,
    FSYNC = 4,
    FTRUNCATE = 8,
    RENAME = 16
};
const char *const kind_names[] = {"write", "pwrite", "fsync", "ftruncate", "rename"};

long fault_at;
int counted_kinds = WRITE | PWRITE | FSYNC | FTRUNCATE | RENAME;
int fault_errno = EIO;
int sticky;
const char *log_path;
long calls;
// Which descriptors may hold writes not yet synced: all of them until a
// sync through them succeeds, again after a write through them, and from
// their close on (a file opened again under the same number is never taken
// for one already synced).
constexpr int TrackedFds = 4096;
bool dirty[TrackedFds];

void mark(int fd, bool written)
{
    if (fd >= 0 && fd < TrackedFds) __atomic_store_n(&dirty[fd], written, __ATOMIC_SEQ_CST);
}
bool isDirty(int fd)
{
    return fd < 0 || fd >= TrackedFds || __atomic_load_n(&dirty[fd], __ATOMIC_SEQ_CST);
}

void *next(const char *name)
{
    void *f = dlsym(RTLD_NEXT, name);
    if (!f) abort(); // every wrapped call is in the C library
    return f;
}

#define REAL(ret, name, ...)                                                                                 \
    using name##_call = ret (*)(__VA_ARGS__);                                                                \
    name##_call get_##name()                                                                                 \
    {                                                                                                        \
        static name##_call real = reinterpret_cast<name##_call>(next(#name));                                \
        return real;                                                                                         \
    }

REAL(ssize_t, write, int, const void *, size_t)
REAL(ssize_t, writev, int, const struct iovec *, int)
REAL(ssize_t, pwrite, int, const void *, size_t, off_t)
REAL(ssize_t, pwrite64, int, const void *, size_t, off64_t)
REAL(ssize_t, pwritev, int, const struct iovec *, int, off_t)
REAL(int, fsync, int)
REAL(int, fdatasync, int)
REAL(int, ftruncate, int, off_t)
REAL(int, ftruncate64, int, off64_t)
REAL(int, close, int)
REAL(int, rename, const char *, const char *)
REAL(int, renameat, int, const char *, int, const char *)
REAL(int, renameat2, int, const char *, int, const char *, unsigned int)

__attribute__((constructor)) void readSettings()
{
    for (bool &d : dirty)
        d = true;
    const char *at = getenv("KOR_FAULT_AT");
    fault_at = at ? atol(at) : 0;
    const char *kinds = getenv("KOR_FAULT_CALLS");
    if (kinds && *kinds) {
        counted_kinds = 0;
        for (int k = 0; k < 5; ++k)
            if (strstr(kinds, kind_names[k])) counted_kinds |= 1 << k;
    }
    const char *err = getenv("KOR_FAULT_ERRNO");
    if (err && strcmp(err, "ENOSPC") == 0) fault_errno = ENOSPC;
    const char *s = getenv("KOR_FAULT_STICKY");
    sticky = s && strcmp(s, "1") == 0;
    log_path = getenv("KOR_FAULT_LOG");
}

void logLine(const char *line)
{
    if (!log_path) return;
    int fd = open(log_path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    ssize_t ignored = get_write()(fd, line, strlen(line));
    (void)ignored;
    close(fd);
}

__attribute__((destructor)) void logCalls()
{
    char line[64];
    snprintf(line, sizeof line, "calls %ld\n", __atomic_load_n(&calls, __ATOMIC_SEQ_CST));
    logLine(line);
}

bool regular(int fd)
{
    struct stat st;
    return fd > 2 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// Whether this call fails; counts it when its kind counts. TARGET names
// the file for the log (a descriptor's path or a rename's source).
bool fails(int kind, int fd, const char *target)
{
    if (!(counted_kinds & kind)) return false;
    if (!target && !regular(fd)) return false;
    const long n = __atomic_add_fetch(&calls, 1, __ATOMIC_SEQ_CST);
    if (fault_at <= 0 || n < fault_at || (n > fault_at && !sticky)) return false;
    if (n == fault_at) {
        char path[512] = "?";
        if (!target) {
            char link[64];
            snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
            const ssize_t len = readlink(link, path, sizeof path - 1);
            path[len > 0 ? len : 1] = '\0';
            target = path;
        }
        int k = 0;
        while ((1 << k) != kind)
            ++k;
        const bool clean = kind == FSYNC && !isDirty(fd);
        char line[700];
        snprintf(line, sizeof line, "fault %ld %s%s %s\n", n, kind_names[k], clean ? "-clean" : "", target);
        logLine(line);
    }
    errno = fault_errno;
    return true;
}

} // namespace

extern "C" {

ssize_t write(int fd, const void *buf, size_t count)
{
    if (fails(WRITE, fd, nullptr)) return -1;
    mark(fd, true);
    return get_write()(fd, buf, count);
}
ssize_t writev(int fd, const struct iovec *iov, int n)
{
    if (fails(WRITE, fd, nullptr)) return -1;
    mark(fd, true);
    return get_writev()(fd, iov, n);
}
ssize_t pwrite(int fd, const void *buf, size_t count, off_t at)
{
    if (fails(PWRITE, fd, nullptr)) return -1;
    mark(fd, true);
    return get_pwrite()(fd, buf, count, at);
}
ssize_t pwrite64(int fd, const void *buf, size_t count, off64_t at)
{
    if (fails(PWRITE, fd, nullptr)) return -1;
    mark(fd, true);
    return get_pwrite64()(fd, buf, count, at);
}
ssize_t pwritev(int fd, const struct iovec *iov, int n, off_t at)
{
    if (fails(PWRITE, fd, nullptr)) return -1;
    mark(fd, true);
    return get_pwritev()(fd, iov, n, at);
}
int fsync(int fd)
{
    if (fails(FSYNC, fd, nullptr)) return -1;
    const int rc = get_fsync()(fd);
    if (rc == 0) mark(fd, false);
    return rc;
}
int fdatasync(int fd)
{
    if (fails(FSYNC, fd, nullptr)) return -1;
    const int rc = get_fdatasync()(fd);
    if (rc == 0) mark(fd, false);
    return rc;
}
int ftruncate(int fd, off_t length)
{
    if (fails(FTRUNCATE, fd, nullptr)) return -1;
    mark(fd, true);
    return get_ftruncate()(fd, length);
}
int ftruncate64(int fd, off64_t length)
{
    if (fails(FTRUNCATE, fd, nullptr)) return -1;
    mark(fd, true);
    return get_ftruncate64()(fd, length);
}
int close(int fd)
{
    mark(fd, true);
    return get_close()(fd);
}
int rename(const char *from, const char *to)
{
    return fails(RENAME, -1, from) ? -1 : get_rename()(from, to);
}
int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    return fails(RENAME, -1, from) ? -1 : get_renameat()(fromDir, from, toDir, to);
}
int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags)
{
    return fails(RENAME, -1, from) ? -1 : get_renameat2()(fromDir, from, toDir, to, flags);
}

} // extern "C"
