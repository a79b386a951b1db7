/*
 * Supplies the statements that build and fill one sample table, in the order they have to run.
 */
#include "support/StaffTable.h"

namespace lirko::test {

std::vector<std::string> staffTableSql() {
    return {
        "create generator G_STAFF",
        "create table \"Staff List\" (ID integer not null primary key, \"Value\" varchar(20), "
        "\"ORDER\" integer, \"DATE\" date, FIRST_NAME varchar(20) not null, "
        "LAST_NAME varchar(20) not null, "
        "FULL_NAME computed by (LAST_NAME || ', ' || FIRST_NAME), SALARY numeric(10,2), "
        "KOODI varchar(10) default 'UUSI' not null, EDITS integer default 0 not null)",
        "create trigger STAFF_BI for \"Staff List\" before insert as begin "
        "if (new.ID is null) then new.ID = gen_id(G_STAFF, 1); end",
        "create trigger STAFF_BU for \"Staff List\" before update as begin "
        "new.EDITS = old.EDITS + 1; end",
        "insert into \"Staff List\" (\"Value\", \"ORDER\", \"DATE\", FIRST_NAME, LAST_NAME, "
        "SALARY, KOODI) values ('eka', 10, '2020-01-31', 'Aino', 'Aalto', 3250.50, 'HKI')",
        "insert into \"Staff List\" (\"Value\", \"ORDER\", \"DATE\", FIRST_NAME, LAST_NAME, "
        "SALARY) values ('toka', 20, '2021-06-15', 'Björn', 'Berg', 2890)",
    };
}

} // namespace lirko::test
