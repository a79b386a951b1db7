#pragma once

namespace lirko::test {

// A procedure whose rows take their time: a busy wait before the first row and one before each
// row, so that an open can be caught before its first row, in the middle or at its end.
inline constexpr const char* kSlowRowsProcedure =
    "create procedure SLOW_ROWS (FIRST_WAIT integer, ROW_WAIT integer, N integer) "
    "returns (ID integer, NIMI varchar(40)) as "
    "declare k integer = 0; "
    "begin "
    "  while (k < FIRST_WAIT) do k = k + 1; "
    "  ID = 0; "
    "  while (ID < N) do begin "
    "    k = 0; while (k < ROW_WAIT) do k = k + 1; "
    "    ID = ID + 1; NIMI = 'rivi ' || ID; suspend; "
    "  end "
    "end";

// Rows that come when the test lets them: the procedure waits in the database until the
// generator G_HELD_ROWS is set (to 1), then returns three rows. A cancel stops the wait.
inline constexpr const char* kHeldRowsGenerator = "create generator G_HELD_ROWS";
inline constexpr const char* kHeldRowsProcedure =
    "create procedure HELD_ROWS returns (ID integer, NIMI varchar(40)) as "
    "declare k integer = 0; "
    "begin "
    "  while (gen_id(G_HELD_ROWS, 0) = 0) do k = 1 - k; "
    "  ID = 0; "
    "  while (ID < 3) do begin ID = ID + 1; NIMI = 'rivi ' || ID; suspend; end "
    "end";
inline constexpr const char* kHeldRowsRelease = "set generator G_HELD_ROWS to 1";

} // namespace lirko::test
