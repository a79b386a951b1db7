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

} // namespace lirko::test
