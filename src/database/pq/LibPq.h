// libpq, loaded the first time a server is used, so that a command on a
// local company never loads it, nor the TLS, Kerberos and LDAP libraries it
// brings. Call through Pq(): Pq().PQexec(conn, sql).
#pragma once

#include <libpq-fe.h>

namespace kor {

#define KOR_LIBPQ_FUNCTIONS(X)                                                                               \
    X(PQbackendPID)                                                                                          \
    X(PQclear)                                                                                               \
    X(PQconnectPoll)                                                                                         \
    X(PQconnectStartParams)                                                                                  \
    X(PQconsumeInput)                                                                                        \
    X(PQerrorMessage)                                                                                        \
    X(PQexec)                                                                                                \
    X(PQexecParams)                                                                                          \
    X(PQfinish)                                                                                              \
    X(PQgetResult)                                                                                           \
    X(PQgetvalue)                                                                                            \
    X(PQntuples)                                                                                             \
    X(PQputCopyData)                                                                                         \
    X(PQputCopyEnd)                                                                                          \
    X(PQresultErrorField)                                                                                    \
    X(PQresultErrorMessage)                                                                                  \
    X(PQresultStatus)                                                                                        \
    X(PQsetNoticeProcessor)                                                                                  \
    X(PQsocket)                                                                                              \
    X(PQstatus)                                                                                              \
    X(PQtransactionStatus)

struct LibPq
{
#define KOR_LIBPQ_MEMBER(name) decltype(&::name) name = nullptr;
    KOR_LIBPQ_FUNCTIONS(KOR_LIBPQ_MEMBER)
#undef KOR_LIBPQ_MEMBER
};

// Loaded on first use; throws std::runtime_error naming the reason when the
// library or one of its functions is missing.
const LibPq &pq();

} // namespace kor
