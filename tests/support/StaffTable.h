#pragma once

#include <string>
#include <vector>

namespace lirko::test {

// A table of a dialect 3 database built as real owners build theirs: a quoted name, columns named
// by reserved words and in mixed case, a key assigned by a BEFORE INSERT trigger from a
// generator, defaults (HIRED the moment of the insert, to 1/10000 s), an identity column, a
// COMPUTED BY column, a BEFORE UPDATE trigger that counts the edits, a CHECK constraint, bytes
// (CHAR(8) CHARACTER SET OCTETS), a TIME and an ARRAY. Use with TestDatabase(staffTableSql(),
// 3). Two rows: ID 1 (Aino Aalto) and ID 2 (Björn Berg).
std::vector<std::string> staffTableSql();

// The table read with an alias (FN for FIRST_NAME) and an expression column (DOUBLE_SAL).
inline constexpr const char* kStaffQuery =
    "select ID, \"Value\", \"ORDER\", \"DATE\", FIRST_NAME as FN, LAST_NAME, FULL_NAME, SALARY, "
    "SALARY * 2 as DOUBLE_SAL, KOODI, EDITS from \"Staff List\"";

} // namespace lirko::test
