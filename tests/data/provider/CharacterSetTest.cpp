// Texts in columns of every kind of character set, on a real database: what is read shows as the
// text it stands for, what is written arrives as the column's own bytes, and a text the column
// cannot hold is refused when it is set.
#include "ProviderWiring.h"
#include "core/Exceptions.h"
#include "support/DataSetSteps.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace lirko {
namespace {

// Runs texts through a real database and back: each test puts known bytes or a new row into LIR,
// reads or sets the text through a data set field, and compares the raw bytes the column holds
// afterwards. Setting a text and posting changes the data set and its change log; the table
// changes with applyUpdates, so the stored bytes are compared after it. The bytes are read through
// the TestDatabase and not through the fields, so a conversion that is wrong in the same way in
// both directions still shows. A text encoding is given to the connection before it is opened.
const std::vector<std::string> kSchema{
    "create table LIR (ID integer not null primary key, "
    "L1 varchar(20) character set ISO8859_1, W2 varchar(20) character set WIN1252, "
    "CY varchar(20) character set WIN1251, KO varchar(20) character set KOI8R, "
    "DO varchar(20) character set DOS866, U8 varchar(20) character set UTF8, "
    "FS varchar(20) character set UNICODE_FSS, SJ varchar(20) character set SJIS_0208, "
    "NN varchar(20) character set NONE, CH char(10) character set ISO8859_1, "
    "TB blob sub_type 1 character set WIN1252, TU blob sub_type 1 character set UTF8, "
    "TN blob sub_type 1 character set NONE)",
};

// The bytes a column holds, as the database reads them without any conversion.
std::string storedBytes(const test::TestDatabase& db, const std::string& column, int id) {
    // The cast to octets keeps the server from converting anything, so the result is the column's
    // bytes, the padding of a CHAR included. The 200 bytes are enough for the widest VARCHAR here:
    // 20 characters of UTF8 take at most 80.
    return db.queryText("select cast(" + column +
                        " as varchar(200) character set octets) from LIR "
                        "where ID = " +
                        std::to_string(id));
}

// One column's round trip. The bytes are written as hex escapes and the texts as plain UTF-8, so
// the expected conversion stands in the table and is not computed by the code under test.
struct TextCase {
    const char* name;
    const char* column;
    // A hex escape takes in every hex digit that follows it: "\xC4iti" works because 'i' is not
    // one. A text that goes on with 0-9 or a-f needs the literal split after the escape.
    std::string stored;  // the bytes in the database before
    const char* shown;   // the text shown for them (UTF-8 here)
    // It differs from the shown text in each case, so every row has a change to apply.
    const char* typed;   // a new text (UTF-8 here)
    // The same letters give other bytes in each set: "Ää" is C4 E4 in ISO8859_1, but C3 84 C3 A4
    // in UTF8.
    std::string written; // the bytes the database must hold afterwards
};

// Each row gets a row of its own in LIR (ID = position + 1).
const TextCase kCases[] = {
    {"ISO8859_1", "L1", "\xC4iti", "Äiti", "Ääkkö", "\xC4\xE4kk\xF6"},
    {"WIN1252 with its own characters", "W2", "\x80 \x8A", "€ Š", "„quote“ €",
     "\x84quote\x93 \x80"},
    {"WIN1251", "CY", "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет", "Мир", "\xCC\xE8\xF0"},
    {"KOI8R", "KO", "\xF0\xD2\xC9\xD7\xC5\xD4", "Привет", "Мир", "\xED\xC9\xD2"},
    {"DOS866", "DO", "\x8F\xE0\xA8\xA2\xA5\xE2", "Привет", "Мир", "\x8C\xA8\xE0"},
    {"UTF8 unchanged", "U8", "\xC3\x84iti \xF0\x9F\x98\x80", "Äiti 😀", "Ääkkö 😀",
     "\xC3\x84\xC3\xA4kk\xC3\xB6 \xF0\x9F\x98\x80"},
    {"UNICODE_FSS", "FS", "\xC3\x84iti", "Äiti", "日本", "\xE6\x97\xA5\xE6\x9C\xAC"},
    {"SJIS_0208", "SJ", "\x93\xFA\x96\x7B", "日本", "東京", "\x93\x8C\x8B\x9E"},
    {"NONE read as UTF-8", "NN", "\xC3\x84iti", "Äiti", "Ääkkö", "\xC3\x84\xC3\xA4kk\xC3\xB6"},
    {"CHAR is padded and trimmed", "CH", "\xC4         ", "Ä", "ÄÄÄÄÄÄÄÄÄÄ",
     std::string(10, '\xC4')},
    {"text BLOB of WIN1252", "TB", "\xC4iti \x80", "Äiti €", "Ääkkö €", "\xC4\xE4kk\xF6 \x80"},
    {"text BLOB of UTF8", "TU", "\xC3\x84iti", "Äiti", "Ääkkö", "\xC3\x84\xC3\xA4kk\xC3\xB6"},
};

// Returns the schema followed by one insert per case. The ID is raised before use, so the first
// case gets row 1; the test that walks kCases counts the same way and depends on this order. The
// other columns of each row stay null.
std::vector<std::string> tableWithCases() {
    std::vector<std::string> sql = kSchema;
    int id = 0;
    for (const TextCase& c : kCases) {
        // The statement goes as bytes; the column's set tells how the database reads them.
        sql.push_back("insert into LIR (ID, " + std::string(c.column) + ") values (" +
                      std::to_string(++id) + ", '" + c.stored + "')");
    }
    return sql;
}

using test::goToId;

// Edits all twelve rows first and sends them in one apply, then walks the cases a second time to
// compare the bytes. One apply thus carries every character set at once.
TEST(CharacterSets, EachColumnIsReadAndWrittenInItsOwnSet) {
    test::TestDatabase db(tableWithCases());
    test::ProviderWiring window(db.path());
    window.query.setText(QStringLiteral("select * from LIR order by ID"));
    window.build();
    ClientDataSet& cds = window.dataSet;
    int id = 0;
    for (const TextCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ++id;
        // Without this check, bytes changed on their way in by the insert would look like a fault
        // in reading.
        ASSERT_EQ(storedBytes(db, c.column, id), c.stored) << "the setup's bytes";
        goToId(cds, id);
        Field& field = cds.fieldByName(QString::fromLatin1(c.column));
        // The edit text is compared because the display text of a text BLOB is only "(MEMO)".
        EXPECT_EQ(field.editText(), QString::fromUtf8(c.shown));
        cds.edit();
        field.setText(QString::fromUtf8(c.typed));
        cds.post();
    }
    // The result is the number of rows that failed; the empty change log after it shows that every
    // edit was taken.
    EXPECT_EQ(cds.applyUpdates(0), 0);
    EXPECT_EQ(cds.changeCount(), 0);
    id = 0;
    for (const TextCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(storedBytes(db, c.column, ++id), c.written);
    }
}

TEST(CharacterSets, AnInsertedRowGoesInEachColumnsSet) {
    test::TestDatabase db(kSchema);
    test::ProviderWiring window(db.path());
    window.build();
    ClientDataSet& cds = window.dataSet;
    cds.append();
    // The element type is deduced from the first pair alone, so that one has to be spelled out;
    // the braces after it are converted to the same pair of C strings.
    for (const auto& [field, text] : {std::pair{"ID", "7"},
                                      {"L1", "Äiti"},
                                      {"KO", "Мир"},
                                      {"SJ", "東京"},
                                      {"CH", "Ö"},
                                      {"TB", "Äiti €"}}) {
        cds.fieldByName(QString::fromLatin1(field)).setText(QString::fromUtf8(text));
    }
    cds.post();
    EXPECT_EQ(cds.applyUpdates(0), 0);
    EXPECT_EQ(storedBytes(db, "L1", 7), "\xC4iti");
    EXPECT_EQ(storedBytes(db, "KO", 7), "\xED\xC9\xD2");
    EXPECT_EQ(storedBytes(db, "SJ", 7), "\x93\x8C\x8B\x9E");
    // One byte for the letter and nine spaces, since the database fills a CHAR(10) up to its
    // length.
    EXPECT_EQ(storedBytes(db, "CH", 7), "\xD6         ");
    EXPECT_EQ(storedBytes(db, "TB", 7), "\xC4iti \x80");
}

// The size is the declared length, not the bytes needed for it: U8 gives 20, although 20
// characters of UTF8 can take 80 bytes. The table stays empty, as only the columns' descriptions
// matter.
TEST(CharacterSets, TheSizeOfAFieldIsCountedInCharactersOfItsSet) {
    test::TestDatabase db(kSchema);
    test::ProviderWiring window(db.path());
    window.build();
    for (const char* column : {"L1", "U8", "FS", "SJ", "NN"}) {
        SCOPED_TRACE(column);
        EXPECT_EQ(window.dataSet.fieldByName(QString::fromLatin1(column)).size(), 20);
    }
    EXPECT_EQ(window.dataSet.fieldByName(QStringLiteral("CH")).size(), 10);
}

// Columns of set NONE say nothing about their bytes, so the connection's textEncoding decides in
// both directions: C4 is shown as Ä under WIN1252, and Ö is written as D6. Each case has its own
// database and window, because the encoding is set before the connect.
TEST(CharacterSets, NoneIsReadAndWrittenInTheInstallationsEncoding) {
    const struct {
        const char* name;
        const char* encoding;
        std::string stored;
        const char* shown;
        const char* typed;
        std::string written;
    } cases[] = {
        {"WIN1252", "WIN1252", "\xC4iti \x80", "Äiti €", "Ääkkö", "\xC4\xE4kk\xF6"},
        {"spelt as iconv spells it", "windows-1252", "\xC4iti", "Äiti", "Ö", "\xD6"},
        {"ISO8859_1 in a text BLOB", "ISO-8859-1", "\xC4iti", "Äiti", "Ääkkö", "\xC4\xE4kk\xF6"},
        {"WIN1251", "WIN1251", "\xCC\xE8\xF0", "Мир", "Привет", "\xCF\xF0\xE8\xE2\xE5\xF2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name picks the column: with "BLOB" in it the case runs on TN, otherwise on
        // NN. Renaming a case can therefore change what it tests.
        const bool blob = std::string(c.name).find("BLOB") != std::string::npos;
        const std::string column = blob ? "TN" : "NN";
        test::TestDatabase db(kSchema);
        db.run1("insert into LIR (ID, " + column + ") values (1, '" + c.stored + "')");
        test::ProviderWiring window(db.path());
        window.connection.textEncoding = QString::fromLatin1(c.encoding);
        window.build();
        ClientDataSet& cds = window.dataSet;
        Field& field = cds.fieldByName(QString::fromStdString(column));
        EXPECT_EQ(field.displayText(),
                  blob ? QStringLiteral("(MEMO)") : QString::fromUtf8(c.shown));
        EXPECT_EQ(field.editText(), QString::fromUtf8(c.shown));
        cds.edit();
        field.setText(QString::fromUtf8(c.typed));
        cds.post();
        EXPECT_EQ(cds.applyUpdates(0), 0);
        EXPECT_EQ(storedBytes(db, column, 1), c.written);
    }
}

TEST(CharacterSets, AnUnknownTextEncodingFailsTheConnect) {
    test::TestDatabase db(kSchema);
    test::ProviderWiring window(db.path());
    window.connection.textEncoding = QStringLiteral("WIN9999");
    try {
        window.connection.open();
        FAIL() << "connected";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Unknown text encoding 'WIN9999' (setting "
                                                  "TextEncoding)"));
    }
    // The failed open must not leave a half-made connection behind.
    EXPECT_FALSE(window.connection.connected());
}

// Bytes that do not decode are shown escaped; the row they stand in is found and changed
// elsewhere without touching them, and they stay in the database as they were.
TEST(CharacterSets, TextsThatDoNotDecodeShowTheirBytesAndGoBackUnchanged) {
    const struct {
        const char* name;
        const char* encoding;
        const char* column;
        std::string stored;
        // When the text as a whole does not decode, every byte above 7F is escaped, even one that
        // would decode by itself: C4 81 in WIN1252 shows \xC4\x81, not Ä and an escape. A
        // backslash in the data is doubled, so it cannot be taken for the start of an escape.
        const char* shown;
    } cases[] = {
        {"Latin-1 in NONE read as UTF-8", "", "NN", "\xC4iti\\", "\\xC4iti\\\\"},
        {"a byte WIN1252 leaves undefined", "WIN1252", "NN", "\xC4\x81", "\\xC4\\x81"},
        {"starting with the raw form's mark", "", "NN", "\xFF\xC3\x84", "\\xFF\\xC3\\x84"},
        {"undefined in a WIN1252 column", "", "W2", "a\x81", "a\\x81"},
        {"Latin-1 in a NONE text BLOB", "", "TN", "\xC4iti", "\\xC4iti"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDatabase db(kSchema);
        // CY gets a value too, so that the edit below can change a column other than the one under
        // test.
        db.run1("insert into LIR (ID, " + std::string(c.column) + ", CY) values (1, '" + c.stored +
                "', 'x')");
        test::ProviderWiring window(db.path());
        window.connection.textEncoding = QString::fromLatin1(c.encoding);
        window.build();
        ClientDataSet& cds = window.dataSet;
        EXPECT_EQ(cds.fieldByName(QString::fromLatin1(c.column)).editText(),
                  QString::fromUtf8(c.shown));
        cds.edit();
        cds.fieldByName(QStringLiteral("CY")).setText(QStringLiteral("y"));
        cds.post();
        // The where clause compares with the bytes read: a changed text would find no row.
        EXPECT_EQ(cds.applyUpdates(0), 0);
        EXPECT_EQ(db.queryText("select CY from LIR"), "y");
        EXPECT_EQ(storedBytes(db, c.column, 1), c.stored);
        // Deleting the row finds it by the same bytes.
        cds.deleteRecord();
        EXPECT_EQ(cds.applyUpdates(0), 0);
        EXPECT_EQ(db.queryText("select count(*) from LIR"), "0");
    }
}

TEST(CharacterSets, ATextTheColumnCannotHoldIsRefusedWhenSet) {
    const struct {
        const char* name;
        const char* column;
        // The NONE case has 11 characters, fewer than 20, but ä takes two bytes in UTF-8: 22 bytes
        // are refused, so the limit there is counted in bytes.
        QString text;
        // Length and content fail with different classes: EDatabaseError for a text that is too
        // long, EConvertError for a character the set lacks.
        const char* errorClass;
        QString message;
    } cases[] = {
        {"more characters than CHAR(10)", "CH", QString(11, QChar(0xC4)), "EDatabaseError",
         QStringLiteral("Text is too long for field 'CH': 11 characters, at most 10")},
        {"UTF-8 bytes beyond a NONE column", "NN", QString(11, QChar(0xE4)), "EDatabaseError",
         QStringLiteral(
             "Text is too long for field 'NN': 22 bytes in character set NONE, at most 20")},
        {"a character ISO8859_1 lacks", "L1", QStringLiteral("5 €"), "EConvertError",
         QStringLiteral(
             "Character '€' (U+20AC) cannot be stored in field 'L1' (character set ISO8859_1)")},
        {"Cyrillic in WIN1252", "W2", QStringLiteral("Мир"), "EConvertError",
         QStringLiteral(
             "Character 'М' (U+041C) cannot be stored in field 'W2' (character set WIN1252)")},
        {"a character SJIS lacks", "SJ", QStringLiteral("日本ä"), "EConvertError",
         QStringLiteral(
             "Character 'ä' (U+00E4) cannot be stored in field 'SJ' (character set SJIS_0208)")},
        {"in a text BLOB", "TB", QStringLiteral("Мир"), "EConvertError",
         QStringLiteral(
             "Character 'М' (U+041C) cannot be stored in field 'TB' (character set WIN1252)")},
    };
    test::TestDatabase db(kSchema);
    // The edits below need a current row to work on.
    db.run1("insert into LIR (ID, L1) values (1, 'x')");
    test::ProviderWiring window(db.path());
    window.build();
    ClientDataSet& cds = window.dataSet;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cds.edit();
        try {
            cds.fieldByName(QString::fromLatin1(c.column)).setText(c.text);
            // Records the failure and goes on, so the cancel below still runs and the remaining
            // cases are tried.
            ADD_FAILURE() << "taken";
        } catch (const Exception& error) {
            EXPECT_STREQ(error.className(), c.errorClass);
            EXPECT_EQ(error.message(), c.message);
        }
        // Leaves the edit state, so the next case starts from the unchanged row.
        cds.cancel();
    }
    // What fits exactly is taken: ten characters, 20 UTF-8 bytes in NONE.
    cds.edit();
    cds.fieldByName(QStringLiteral("CH")).setText(QString(10, QChar(0xC4)));
    // Ten times ä is 20 bytes in UTF-8, exactly the column's limit; the eleventh was refused
    // above.
    cds.fieldByName(QStringLiteral("NN")).setText(QString(10, QChar(0xE4)));
    cds.post();
    EXPECT_EQ(cds.applyUpdates(0), 0);
    EXPECT_EQ(storedBytes(db, "CH", 1), std::string(10, '\xC4'));
}

} // namespace
} // namespace lirko
