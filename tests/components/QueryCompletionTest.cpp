/*
 * Checks what completion offers at a cursor inside an SQL text: names of tables or of columns,
 * chosen by the words around the cursor. A fixed set of names stands in for a database, with
 * columns looked up through a callback by table name. Each case writes the cursor as a bar in its
 * text; the loop takes the bar out, asks for the completion and compares the typed prefix, the
 * start of the word and the ordered candidates.
 */
#include "components/queryedit/QueryCompletion.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace lirko {
namespace {

CompletionNames employeeNames() {
    CompletionNames names;
    // Names stand as SQL writes them, so the one with a blank and small letters keeps its double
    // quotes. The quotes are part of the name in the lookup below too: a table passed without them
    // would find no columns.
    names.tables = {"DEPARTMENT", "EMPLOYEE", "EMPLOYEE_PROJECT", "\"Mixed Case\""};
    names.columnsOf = [](const QString& table) -> QStringList {
        if (table == "EMPLOYEE")
            return {"EMP_NO", "FIRST_NAME", "LAST_NAME", "DEPT_NO"};
        if (table == "DEPARTMENT")
            return {"DEPT_NO", "DEPARTMENT", "BUDGET"};
        if (table == "\"Mixed Case\"")
            return {"\"id\"", "PLAIN"};
        // EMPLOYEE_PROJECT ends here: a table without known columns gives an empty list, not an
        // error.
        return {};
    };
    return names;
}

// Candidates keep the order of the names given. With EMPLOYEE and DEPARTMENT both named, "DE"
// yields DEPT_NO once although both tables have it, then DEPARTMENT. A qualifier narrows the
// columns to its own table, and the table may be named after the cursor as well as before it.
TEST(QueryCompletion, TablesAfterTheirKeywordsColumnsElsewhere) {
    struct Case {
        const char* name;
        QString text; // "|" marks the cursor
        QString prefix;
        QStringList candidates;
    };
    const Case cases[] = {
        {"after FROM, any case", "select * from emp|", "emp", {"EMPLOYEE", "EMPLOYEE_PROJECT"}},
        {"after FROM, nothing typed",
         "select * from |",
         "",
         {"DEPARTMENT", "EMPLOYEE", "EMPLOYEE_PROJECT", "\"Mixed Case\""}},
        {"after JOIN", "select * from EMPLOYEE e join DEP|", "DEP", {"DEPARTMENT"}},
        {"after UPDATE", "update em|", "em", {"EMPLOYEE", "EMPLOYEE_PROJECT"}},
        {"after INTO", "insert into D|", "D", {"DEPARTMENT"}},
        {"after a comma of the FROM list", "select * from EMPLOYEE e, D|", "D", {"DEPARTMENT"}},
        {"a quoted name by its letters", "select * from Mix|", "Mix", {"\"Mixed Case\""}},
        {"a quoted name by its quote", "select * from \"Mi|", "\"Mi", {"\"Mixed Case\""}},
        {"a quoted name begun past its blank",
         "select * from \"Mixed |",
         "\"Mixed ",
         {"\"Mixed Case\""}},
        {"a double quote inside a text opens no name",
         "select * from EMPLOYEE where LAST_NAME = '\"' and FI|",
         "FI",
         {"FIRST_NAME"}},
        {"columns of a quoted qualifying table",
         "select \"Mixed Case\".| from \"Mixed Case\", EMPLOYEE",
         "",
         {"\"id\"", "PLAIN"}},
        {"columns of the table named after the cursor",
         "select la| from EMPLOYEE",
         "la",
         {"LAST_NAME"}},
        {"columns of every table named",
         "select * from EMPLOYEE, DEPARTMENT where DE|",
         "DE",
         {"DEPT_NO", "DEPARTMENT"}},
        {"columns after SET", "update EMPLOYEE set FI|", "FI", {"FIRST_NAME"}},
        {"columns in an insert's list", "insert into EMPLOYEE (EMP_NO, LA|", "LA", {"LAST_NAME"}},
        {"columns of the qualifying table",
         "select DEPARTMENT.D| from EMPLOYEE, DEPARTMENT",
         "D",
         {"DEPT_NO", "DEPARTMENT"}},
        {"columns of a quoted table", "select * from \"Mixed Case\" where P|", "P", {"PLAIN"}},
        {"the cursor inside the text",
         "select * from EMP| where 1 = 1",
         "EMP",
         {"EMPLOYEE", "EMPLOYEE_PROJECT"}},
        {"no table named: no columns", "select FI|", "FI", {}},
        {"nothing begins so", "select * from XY|", "XY", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bar's index is the cursor position once the bar is gone, since the characters before
        // it do not move. The text can hold no other bar, as the first one found is taken.
        const qsizetype cursor = c.text.indexOf(u'|');
        const QString text = QString(c.text).remove(cursor, 1);
        const Completion completion = completionAt(text, cursor, employeeNames());
        EXPECT_EQ(completion.prefix, c.prefix);
        // The word to replace begins where the prefix does: for "select * from emp|" the cursor is
        // 17 and the prefix has 3 characters, so the start is 14. A typed opening quote counts as
        // part of the prefix.
        EXPECT_EQ(completion.wordStart, cursor - c.prefix.size());
        EXPECT_EQ(completion.candidates, c.candidates);
    }
}

} // namespace
} // namespace lirko
