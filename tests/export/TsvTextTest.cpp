/*
 * Checks the conversion between blocks of nullable cells and tab-separated text. The first test
 * writes each block with tsvText, compares the UTF-8 bytes and parses that same text back; the
 * second only reads, with line ends, quotes and empty cells in less regular places. Both walk a
 * table of named cases and put the name in the trace, so that a failure says which case it was.
 */
#include "export/text/TsvText.h"

#include "support/QtPrinters.h"
#include "support/RowsText.h"

#include <gtest/gtest.h>

namespace lirko::snapshot {
namespace {

using test::u8;

TEST(TsvTextTest, AwkwardValuesRoundTripByteForByte) {
    // A default-made cell is NULL and differs from u8(""). NULL is written as nothing at all and
    // the empty text as two quotes, which is what keeps them apart when read back.
    const TextCell null;
    const struct {
        const char* name;
        TextBlock block;
        const char* text; // UTF-8, exactly
    } cases[] = {
        {"plain", {{u8("1"), u8("Aalto Aino")}}, "1\tAalto Aino\n"},
        {"NULL is an empty cell, the empty text two quotes", {{null, u8(""), null}}, "\t\"\"\t\n"},
        {"tab", {{u8("a\tb"), u8("c")}}, "\"a\tb\"\tc\n"},
        {"LF, CR LF and CR", {{u8("l1\nl2\r\nl3\rl4")}}, "\"l1\nl2\r\nl3\rl4\"\n"},
        {"double quotes doubled",
         {{u8("He said \"hi\""), u8("\"")}},
         "\"He said \"\"hi\"\"\"\t\"\"\"\"\n"},
        {"blanks kept unquoted", {{u8("  lead"), u8("trail  ")}}, "  lead\ttrail  \n"},
        {"non-ASCII",
         {{u8("Bäckström Björn"), u8("Čelić Željko €")}},
         "Bäckström Björn\tČelić Željko €\n"},
        {"several rows, one of NULL only",
         {{u8("ID"), u8("NIMI")}, {u8("1"), u8("x\ty")}, {null}},
         "ID\tNIMI\n1\t\"x\ty\"\n\n"},
        {"a row of one NULL", {{null}}, "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = tsvText(c.block);
        EXPECT_EQ(text.toUtf8().toStdString(), std::string(c.text));
        EXPECT_EQ(parseTsv(text), c.block);
    }
}

TEST(TsvTextTest, TextsFromOtherProgramsAreRead) {
    const TextCell null;
    const struct {
        const char* name;
        const char* text;
        TextBlock block;
    } cases[] = {
        {"CR LF line ends", "a\tb\r\nc\td\r\n", {{u8("a"), u8("b")}, {u8("c"), u8("d")}}},
        {"no line end at the end", "a\tb\nc", {{u8("a"), u8("b")}, {u8("c")}}},
        {"one value", "x", {{u8("x")}}},
        {"empty text", "", {{null}}},
        {"only one line end at the end is dropped", "a\n\n", {{u8("a")}, {null}}},
        {"a quote inside an unquoted cell is text", "5\" disk\tb", {{u8("5\" disk"), u8("b")}}},
        {"text after the closing quote is kept", "\"ab\"c\td", {{u8("abc"), u8("d")}}},
        {"a quote never closed runs to the end", "\"ab\tc\nd", {{u8("ab\tc\nd")}}},
        {"a quoted line end is part of the cell", "\"a\r\nb\"\tc\r\n", {{u8("a\r\nb"), u8("c")}}},
        {"empty cells at both ends", "\tx\t", {{null, u8("x"), null}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole blocks are compared, so the number of rows counts too: "a\n\n" must give two rows,
        // the second with one NULL.
        EXPECT_EQ(parseTsv(u8(c.text)), c.block);
    }
}

} // namespace
} // namespace lirko::snapshot
