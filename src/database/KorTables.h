// Kor's own tables, kept beside the 54 tables the suite shares: the banking
// area's statements, statement lines, per-bank settings, rules,
// reconciliations and cleared marks, and the company's settings of Kor's own.
// The other programs of the suite ignore them; every storage rule of the
// shared tables holds for them too.
#pragma once

#include "database/TableLayout.h"

#include <span>

namespace kor {

class Database;

// Kor's own tables, in the order a company creates them.
std::span<const TableLayout> korTables();

// Creates one of them with its indexes, inside the caller's transaction.
void createKorTable(Database &db, const TableLayout &t);

// Creates those of Kor's own tables that the company lacks (a company made
// by an earlier version, or by another program of the suite), in one
// transaction. Called when a company is opened for writing.
void ensureKorTables(Database &db);

} // namespace kor
