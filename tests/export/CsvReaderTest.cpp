// Reading CSV text into records: RFC 4180 quoting, line ends, NULL and the empty text apart.
#include "export/text/CsvReader.h"

#include "core/Exceptions.h"

#include <gtest/gtest.h>

namespace lirko::snapshot {
namespace {

// The records as "a|b" with NULL as <null> and the empty text as '', records apart by " / ",
// each preceded by its line number and a colon.
std::string recordsText(const CsvRecords& records) {
    std::string out;
    for (std::size_t r = 0; r < records.rows.size(); ++r) {
        if (r > 0)
            out += " / ";
        out += std::to_string(records.lines[r]) + ':';
        for (std::size_t c = 0; c < records.rows[r].size(); ++c) {
            if (c > 0)
                out += '|';
            const TextCell& cell = records.rows[r][c];
            // The cell is tested for a value before isEmpty is called through it, as NULL is an
            // optional without a value. NULL and the empty text need different marks here, or a
            // reader that mixed them up would still pass.
            out += !cell             ? std::string("<null>")
                   : cell->isEmpty() ? std::string("''")
                                     : cell->toStdString();
        }
    }
    return out;
}

TEST(CsvReaderTest, RecordsByTheRules) {
    const struct {
        const char* name;
        const char* text;
        char16_t separator;
        const char* records; // or the error
    } cases[] = {
        {"CR LF, LF and a lone CR end records", "a,b\r\nc,d\ne,f\rg,h", u',',
         "1:a|b / 2:c|d / 3:e|f / 4:g|h"},
        {"a line end at the very end is no record", "a\r\n", u',', "1:a"},
        {"an empty line is one NULL field", "a\r\n\r\nb\r\n", u',', "1:a / 2:<null> / 3:b"},
        {"empty unquoted fields are NULL, two quotes the empty text", ",\"\",x,", u',',
         "1:<null>|''|x|<null>"},
        {"quotes doubled, separators and line breaks inside quotes",
         "\"He said \"\"hi\"\"\",\"a,b\",\"l1\r\nl2\nl3\"\r\nnext", u',',
         "1:He said \"hi\"|a,b|l1\r\nl2\nl3 / 4:next"},
        {"blanks are kept, a quote inside an unquoted field is text", " a ,b\"c", u',',
         "1: a |b\"c"},
        {"a semicolon separator leaves commas in the text", "1,5;x\r\n", u';', "1:1,5|x"},
        {"a tab separator", "a\tb", u'\t', "1:a|b"},
        {"an empty text has no records", "", u',', ""},
        {"a quote never closed names the line it opened on", "a\r\nb,\"c\r\nd", u',',
         "error: Line 2: a quoted field is not closed"},
        {"text after a closing quote", "\"a\"b,c", u',',
         "error: Line 1: text follows the closing quote of a field"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string got;
        try {
            // Both outcomes end up in the same string, so one column of the table can hold either
            // the records or the error text. An exception of another type is not caught and fails
            // the test.
            got = recordsText(readCsv(QString::fromUtf8(c.text), QChar(c.separator)));
        } catch (const Exception& error) {
            got = "error: " + error.message().toStdString();
        }
        EXPECT_EQ(got, c.records);
    }
}

// The first line decides where its counts differ: in the first case its two commas beat the four
// semicolons of the second line. On a tie the later lines count. "a,b;c" has one of each, then
// "d,e,f;g" has two commas but again one semicolon, so the semicolon wins.
TEST(CsvReaderTest, TheSeparatorIsGuessedFromTheFirstLine) {
    const struct {
        const char* name;
        const char* text;
        char16_t separator;
    } cases[] = {
        {"commas", "a,b,c\r\n1;2;3;4;5", u','},
        {"semicolons, commas in numbers", "1,5;2,5;x\r\n3;4,25;y", u';'},
        {"as many on every line wins", "a,b;c\nd,e,f;g\n", u';'},
        {"tabs", "a\tb\tc,d", u'\t'},
        {"separators inside quotes do not count", "\"a;b;c\",d", u','},
        {"none: a comma", "abc", u','},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(guessCsvSeparator(QString::fromUtf8(c.text)), QChar(c.separator));
    }
}

TEST(CsvReaderTest, Utf8WithOrWithoutAByteOrderMark) {
    // The result is an optional, so comparing it with a plain text also fails when decoding gave
    // no value.
    EXPECT_EQ(decodeUtf8Csv(QByteArray("\xef\xbb\xbf\xc3\x84,b")), QString::fromUtf8("\xc3\x84,b"));
    EXPECT_EQ(decodeUtf8Csv(QByteArray("\xc3\x84,b")), QString::fromUtf8("\xc3\x84,b"));
    // Only the first mark is one: a second is text.
    EXPECT_EQ(decodeUtf8Csv(QByteArray("\xef\xbb\xbf\xef\xbb\xbf"
                                       "a"))
                  ->size(),
              2);
    // The byte C4 opens a two-byte UTF-8 sequence and a comma cannot continue it. Such input gives
    // no value, not a text with replacement characters.
    EXPECT_FALSE(decodeUtf8Csv(QByteArray("\xc4,b")).has_value());
}

} // namespace
} // namespace lirko::snapshot
