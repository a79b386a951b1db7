// A name is read from a statement and written into one by one rule each, whatever it holds.
#include "core/Identifier.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace lirko {
namespace {

// A bare name is trimmed and upper-cased. A delimited one loses its outer quotes, and each doubled
// quote inside becomes one; its case and blanks stay.
TEST(Identifier, ReadFromAStatementAsTheDatabaseStoresIt) {
    const struct {
        const char* name;
        const char* text;
        // Empty where the dialect has no delimiter. The quotes are then ordinary characters of the
        // name, and the rest is upper-cased around them.
        const char* quote;
        const char* stored;
    } cases[] = {
        {"undelimited, upper-cased", "lir", "\"", "LIR"},
        {"delimited, as written", "\"Sales Data\"", "\"", "Sales Data"},
        {"a doubled quote stands for one", "\"Q\"\"X\"", "\"", "Q\"X"},
        {"a dot is part of a delimited name", "\"A.B\"", "\"", "A.B"},
        {"blanks around are no part of it", "  lir ", "\"", "LIR"},
        {"dialect 1 delimits nothing", "\"lir\"", "", "\"LIR\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Identifier::fromSql(QString::fromUtf8(c.text), QString::fromUtf8(c.quote)).name(),
                  QString::fromUtf8(c.stored));
    }
}

TEST(Identifier, WrittenIntoAStatementReadsBackTheSame) {
    const struct {
        const char* name;
        const char* stored;
        const char* quoted; // as the apply's statements name it
        const char* sql;    // as a user would write it
    } cases[] = {
        {"plain", "LIR", "\"LIR\"", "LIR"},
        {"lower case", "lir", "\"lir\"", "\"lir\""},
        {"a reserved word", "ORDER", "\"ORDER\"", "\"ORDER\""},
        {"a blank", "Sales Data", "\"Sales Data\"", "\"Sales Data\""},
        {"a quote", "Q\"X", "\"Q\"\"X\"", "\"Q\"\"X\""},
        {"a dot", "A.B", "\"A.B\"", "\"A.B\""},
        {"a leading digit", "1A", "\"1A\"", "\"1A\""},
    };
    const QString quote = QStringLiteral("\"");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Identifier name(QString::fromUtf8(c.stored));
        EXPECT_EQ(name.quoted(quote), QString::fromUtf8(c.quoted));
        // quoted() delimits every name, while sql() does so just where the bare form would not do:
        // LIR stays bare, but lir would be read back as LIR.
        EXPECT_EQ(name.sql(quote), QString::fromUtf8(c.sql));
        EXPECT_EQ(Identifier::fromSql(name.quoted(quote), quote), name);
        EXPECT_EQ(Identifier::fromSql(name.sql(quote), quote), name);
        // Without a quote character names stand bare.
        EXPECT_EQ(name.quoted(QString()), name.name());
        // This holds for ORDER and Sales Data too, so without a quote character the result need
        // not read back as the same name.
        EXPECT_EQ(name.sql(QString()), name.name());
    }
}

// The closing quote must be the last character. In "A" "B" the quote after A is not doubled, so it
// ends the name too early, although the text starts and ends with a quote. An empty pair of quotes
// names nothing.
TEST(Identifier, OneDelimitedNameOnly) {
    const struct {
        const char* text;
        bool one;
    } cases[] = {
        {"\"Q\"\"X\"", true}, {"\"Sales Data\"", true}, {"\"A\" \"B\"", false}, {"\"A\"B\"", false},
        {"\"\"", false},      {"LIR", false},           {"\"lir", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Identifier::isOneDelimitedName(QString::fromUtf8(c.text), u"\""), c.one);
    }
}

} // namespace
} // namespace lirko
