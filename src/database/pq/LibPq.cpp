/*
 * Opens the PostgreSQL client library at run time and fills one process-wide table of its
 * functions, which is handed out complete or not at all.
 */
#include "database/pq/LibPq.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace kor {

namespace {

LibPq load()
{
    void *library = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw std::runtime_error(std::string("cannot load the PostgreSQL client library: ") + dlerror());
    LibPq pq;
#define KOR_LIBPQ_RESOLVE(name)                                                                              \
    pq.name = reinterpret_cast<decltype(pq.name)>(dlsym(library, #name));                                    \
    if (!pq.name) throw std::runtime_error("the PostgreSQL client library has no " #name);
    KOR_LIBPQ_FUNCTIONS(KOR_LIBPQ_RESOLVE)
#undef KOR_LIBPQ_RESOLVE
    return pq;
}

} // namespace

const LibPq &pq()
{
    // When load() throws, the static stays uninitialised and the next call tries again.
    static const LibPq pq = load();
    return pq;
}

} // namespace kor
