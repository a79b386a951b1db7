/*
 * Gives a rule test a small Firebird schema and the steps around an apply. kSchema and kRows build
 * a known state, and Wired connects a query to the data components while its statements are
 * recorded. goToId and modify then change rows through the dataset. Afterwards kTables, logText
 * and paramTexts turn the tables, the change log and the bound values into plain strings, so a
 * test can compare whole states at once.
 */
#pragma once

// What the apply's rule tests share: their tables, a change made to a row found by its key, the
// change log and bound values as comparable texts, and the data components with a recording
// driver under them.
#include "ProviderWiring.h"
#include "RecordingDriver.h"
#include "support/TestDatabase.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace lirko::test::apply {

// PARIT has no key, so equal rows are possible. KIELTO's default of 0 breaks its own check, so an
// insert that leaves A out is refused.
inline const std::vector<std::string> kSchema{
    "create table LIR (ID integer not null, NIMI varchar(40), KOODI char(10), "
    "constraint PK_LIR primary key (ID), "
    "constraint CK_LIR_NIMI check (NIMI is null or NIMI <> 'VIRHE'))",
    "create table PARIT (A integer, B varchar(10))",
    // Through a view the equal rows cannot be told apart: a statement changes both.
    "create view PARIT_V as select * from PARIT",
    "create table OLETUS (A integer default 7, B varchar(10) default 'oletus')",
    "create table KIELTO (A integer default 0, constraint CK_KIELTO check (A > 0))",
};

// Tables are emptied before they are filled, so the list can be run again on a used database.
inline const std::vector<std::string> kRows{
    "delete from LIR",
    "insert into LIR values (1, 'punainen', 'AB')",
    "insert into LIR values (2, 'sininen', 'CD')",
    "insert into LIR values (3, 'vihrea', 'EF')",
    "insert into LIR values (4, null, null)",
    "delete from PARIT",
    "insert into PARIT values (1, 'x')",
    "insert into PARIT values (1, 'x')",
    "insert into PARIT values (2, 'y')",
    "delete from OLETUS",
    "delete from KIELTO",
};

// For kRows this gives "1:punainen:AB 2:sininen:CD 3:vihrea:EF 4:-:- | 1x 1x 2y | 0". LIST over no
// rows is NULL and would make the whole text NULL, so LIR and PARIT need at least one row.
inline const char* const kTables =
    "select (select list(ID || ':' || coalesce(NIMI, '-') || ':' || coalesce(trim(KOODI), '-'), "
    "' ') from (select * from LIR order by ID)) || ' | ' || (select list(A || B, ' ') from "
    "(select * from PARIT order by A, B)) || ' | ' || (select count(*) from OLETUS) "
    "from RDB$DATABASE";

inline void goToId(ClientDataSet& dataSet, const char* field, int id) {
    dataSet.first();
    while (!dataSet.eof() &&
           dataSet.fieldByName(QString::fromLatin1(field)).editText() != QString::number(id))
        dataSet.next();
    ASSERT_FALSE(dataSet.eof()) << "no row " << id;
}

inline void modify(ClientDataSet& dataSet, const char* key, int id, const char* field,
                   const char* text) {
    goToId(dataSet, key, id);
    dataSet.edit();
    dataSet.fieldByName(QString::fromLatin1(field)).setText(QString::fromUtf8(text));
    dataSet.post();
}

// The quotes keep the text 'NULL' apart from a NULL. Doubles and dates all become "?", so they
// cannot be told apart here.
inline std::string valueText(const Value& value) {
    if (isNull(value))
        return "NULL";
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return std::to_string(*i);
    if (const auto* s = std::get_if<std::string>(&value))
        return "'" + *s + "'";
    return "?";
}

// Everything the change log holds, so that "unchanged" can be compared.
inline std::string logText(const ClientDataSet& dataSet) {
    std::string text;
    for (const Row* row : dataSet.changeLog()) {
        text += std::to_string(static_cast<int>(row->change->status));
        // as_const gives both pointers the same type, which the braced list needs. A record that
        // is empty adds only its slash.
        for (const Record* record : {&std::as_const(row->change->original), &row->current}) {
            for (int i = 0; *record && i < dataSet.fieldCount(); ++i)
                text += " " + valueText(record->value(i, slotKind(dataSet.fieldDefs()[i].type)));
            text += " /";
        }
        for (bool assigned : row->change->assigned)
            text += assigned ? " 1" : " 0";
        text += "\n";
    }
    return text;
}

// The window is declared last, so it is destroyed before the list and the extras that the
// recording writes to.
struct Wired {
    explicit Wired(const TestDatabase& database, const char* query) : window(database.path()) {
        // Recording starts before build, so statements run while building are caught too.
        recordStatements(window.connection, executed, &extras);
        window.query.setText(QString::fromLatin1(query));
        window.build();
    }
    std::vector<ExecutedStatement> executed;
    RecordingExtras extras;
    ProviderWiring window;
};

using Change = std::function<void(ClientDataSet&)>;

// The type's number goes in front, so a NULL bound as an integer differs from one bound as text.
inline std::vector<std::string> paramTexts(const std::vector<SqlParam>& params) {
    std::vector<std::string> texts;
    for (const SqlParam& p : params)
        texts.push_back(std::to_string(static_cast<int>(p.type)) + ":" + valueText(p.value));
    return texts;
}

} // namespace lirko::test::apply
