/*
 * Renders pending changes as text and compares the result with fixed strings, first value by
 * value, then as a whole listing. Rows are assembled by hand from records and change entries, so
 * neither a database nor a data set takes part. For the listing, a ChangeResolver made from a
 * query text and the columns supplies statements and parameters. Fields, record slots and assigned
 * flags are matched by position, so the three must keep the same column order.
 */
#include "data/provider/PendingChangesText.h"

#include <gtest/gtest.h>

namespace lirko {
namespace {

// The scale comes before the size, so a case that needs only a size has to pass 0 first, as in
// def(FieldType::ftFixedChar, 0, 6).
FieldDef def(FieldType type, int scale = 0, int size = 0) {
    FieldDef result{QStringLiteral("C"), type, size, 0, 0, false, false};
    result.scale = scale;
    return result;
}

// A bare NULL means no value and quotes mark text, so the stored word NULL lists as 'NULL' and
// cannot be taken for a null. A scaled number is held as an integer: 1025 with scale 2 lists as
// 10.25. The long binary value is cut and ends in dots, yet its byte count still gives the full
// 33.
TEST(PendingChangesText, NullAndEmptyTextStayApart) {
    const struct {
        const char* name;
        FieldDef def;
        // The binary sample that starts with a zero byte needs its explicit length of 3, or
        // std::string would stop at the zero and come out empty. In the last case the leading FF
        // is the mark, neither counted nor listed: FF 61 62 gives 2 bytes, 6162.
        Value value;
        const char* text;
    } cases[] = {
        {"null text", def(FieldType::ftString), Value{}, "NULL"},
        {"empty text", def(FieldType::ftString), std::string(), "''"},
        {"the word NULL", def(FieldType::ftString), std::string("NULL"), "'NULL'"},
        {"quote doubled", def(FieldType::ftString), std::string("it's"), "'it''s'"},
        {"fixed char", def(FieldType::ftFixedChar), std::string("AB"), "'AB'"},
        {"memo whole, line breaks kept", def(FieldType::ftMemo), std::string("a\r\nb\tc"),
         "'a\r\nb\tc'"},
        {"null memo", def(FieldType::ftMemo), Value{}, "NULL"},
        {"empty memo", def(FieldType::ftMemo), std::string(), "''"},
        {"binary", def(FieldType::ftBlob), std::string("\x00\x01\xff", 3), "(3 bytes) x'0001FF'"},
        {"empty binary", def(FieldType::ftBlob), std::string(), "(0 bytes) x''"},
        {"long binary", def(FieldType::ftBlob), std::string(33, 'A'),
         "(33 bytes) x'4141414141414141414141414141414141414141414141414141414141414141'..."},
        {"integer", def(FieldType::ftInteger), std::int64_t{-7}, "-7"},
        {"zero", def(FieldType::ftInteger), std::int64_t{0}, "0"},
        {"scaled", def(FieldType::ftBCD, 2), std::int64_t{1025}, "10.25"},
        {"float", def(FieldType::ftFloat), 2.5, "2.5"},
        {"double with every digit it needs", def(FieldType::ftFloat), 0.1 + 0.2,
         "0.30000000000000004"},
        // A FLOAT holds a single: its value lists as the single it is, as the column shows it.
        {"single", def(FieldType::ftFloat, 0, kSingleFloatSize), static_cast<double>(0.3F), "0.3"},
        // Bytes of a text column that did not decode list as bytes, not as a text that looks
        // like them; so do those that would read as UTF-8 (held behind their mark).
        {"bytes that did not decode", def(FieldType::ftFixedChar, 0, 6),
         std::string("\xC4iti \x80", 6), "(6 bytes) x'C46974692080'"},
        {"bytes that read as UTF-8 (\"ab\")", def(FieldType::ftString, 0, 6),
         std::string("\xFF\x61\x62"), "(2 bytes) x'6162'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pendingValueText(c.def, c.value), QString::fromUtf8(c.text));
        // A parameter carries its own type, scale and size. Both routes must agree, or one value
        // would show in two ways within an entry.
        EXPECT_EQ(pendingParamText(SqlParam{c.def.type, c.value, c.def.scale, c.def.size}),
                  QString::fromUtf8(c.text));
    }
}

Record record(std::vector<Value> values) {
    RecordWriter writer(static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        writer.setValue(static_cast<int>(i), values[i]);
    return writer.finish();
}

// A side that does not exist is passed as an empty Record: the inserted row has no original, the
// deleted one no current. The deleted row also passes no assigned flags.
Row change(RowStatus status, Record current, Record original, std::vector<bool> assigned,
           std::uint64_t sequence) {
    Row row;
    row.current = std::move(current);
    row.change =
        std::make_unique<RowChange>(RowChange{status, std::move(original), assigned, sequence});
    return row;
}

TEST(PendingChangesText, ListsEveryEntryWithItsStatement) {
    const std::vector<FieldDef> fields{
        {QStringLiteral("ID"), FieldType::ftInteger, 0, 0, 0, true, false},
        {QStringLiteral("NAME"), FieldType::ftString, 40, 0, 0, false, false},
        {QStringLiteral("NOTE"), FieldType::ftMemo, 0, 0, 0, false, false},
    };
    std::vector<ResolverColumn> columns;
    for (const FieldDef& field : fields)
        columns.push_back(ResolverColumn{field});
    const ChangeResolver resolver(makeApplyContext(QStringLiteral("select * from lir"), QString()),
                                  columns);
    // Only NAME is flagged, so it alone appears in the set clause. The old record supplies the
    // where clause, which has ID and NAME but not the memo NOTE. Parameters follow the question
    // marks: the new NULL, then the old 7 and 'red'.
    const Row modified =
        change(RowStatus::Modified, record({std::int64_t{7}, Value{}, Value{}}),
               record({std::int64_t{7}, std::string("red"), Value{}}), {false, true, false}, 1);
    // NOTE holds "x" but its flag is false, so it is missing from the listed values and from the
    // insert. The empty NAME is flagged and goes out as ''.
    const Row inserted =
        change(RowStatus::Inserted, record({std::int64_t{8}, std::string(), std::string("x")}),
               Record(), {true, true, false}, 2);
    const Row deleted = change(RowStatus::Deleted, Record(),
                               record({std::int64_t{9}, std::string("o'k"), Value{}}), {}, 3);
    const auto entries = listPendingChanges(resolver, fields, {&modified, &inserted, &deleted});
    // The text is compared whole, blanks included: the two spaces in "update lir  set" and the one
    // after "delete from lir" belong to the expected statements and must survive reformatting.
    EXPECT_EQ(pendingChangesText(entries, fields), QStringLiteral("1. Modified row\n"
                                                                  "   NAME: 'red' -> NULL\n"
                                                                  "   Statement:\n"
                                                                  "     update lir  set\n"
                                                                  "      NAME = ?\n"
                                                                  "     where\n"
                                                                  "      ID = ? and\n"
                                                                  "      NAME = ?\n"
                                                                  "   Parameters: NULL, 7, 'red'\n"
                                                                  "2. Inserted row\n"
                                                                  "   ID: 8\n"
                                                                  "   NAME: ''\n"
                                                                  "   Statement:\n"
                                                                  "     insert into lir\n"
                                                                  "       (ID, NAME)\n"
                                                                  "     values\n"
                                                                  "       (?, ?)\n"
                                                                  "   Parameters: 8, ''\n"
                                                                  "3. Deleted row\n"
                                                                  "   ID: 9\n"
                                                                  "   NAME: 'o''k'\n"
                                                                  "   NOTE: NULL\n"
                                                                  "   Statement:\n"
                                                                  "     delete from lir \n"
                                                                  "     where\n"
                                                                  "      ID = ? and\n"
                                                                  "      NAME = ?\n"
                                                                  "   Parameters: 9, 'o''k'\n"));

    // Without a table name nothing can be sent; the entry says why.
    const ChangeResolver nowhere(makeApplyContext(QStringLiteral("select 1"), QString()), columns);
    // A missing table name does not throw here. The old and new values are still listed, and the
    // reason takes the place of the statement and its parameters.
    const auto failed = listPendingChanges(nowhere, fields, {&modified});
    EXPECT_EQ(pendingChangesText(failed, fields),
              QStringLiteral("1. Modified row\n"
                             "   NAME: 'red' -> NULL\n"
                             "   Cannot be sent: Unable to resolve records.  Table name not "
                             "found.\n"));
}

} // namespace
} // namespace lirko
