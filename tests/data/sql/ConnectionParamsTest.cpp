/*
 * Checks how connection settings kept as "Name=Value" lines are looked up and converted. Each test
 * builds a ConnectionParams from a few lines and reads it back as raw value, trimmed text, switch
 * or integer, and a last test maps isolation words to levels. No database is opened.
 */
#include "data/sql/ConnectionParams.h"

#include "core/Exceptions.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace lirko {
namespace {

TEST(ConnectionParams, LookupRules) {
    const ConnectionParams params({
        QStringLiteral("Database= /data/lir.fdb "),
        QStringLiteral("database=/second.fdb"),
        QStringLiteral("Password= a=b "),
        QStringLiteral("Empty="),
        QStringLiteral("NoEquals"),
    });
    struct Case {
        const char* name;
        const char* parameter;
        std::optional<QString> value;
    };
    // An empty QString() compares equal to any empty string but not to std::nullopt, so the rows
    // for "Empty" and "NoEquals" prove that the parameter was found.
    const Case cases[] = {
        {"first match wins, case ignored", "DATABASE", QStringLiteral(" /data/lir.fdb ")},
        {"value after the first equals sign, untrimmed", "password", QStringLiteral(" a=b ")},
        {"empty value", "Empty", QString()},
        {"a line without equals sign names a parameter", "NoEquals", QString()},
        {"absent", "RoleName", std::nullopt},
        {"name with blanks does not match", "Database ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(params.value(QString::fromLatin1(c.parameter)), c.value);
    }
    // text trims what value returns as written: " /data/lir.fdb " comes back without its blanks.
    EXPECT_EQ(params.text(u"Database"), QStringLiteral("/data/lir.fdb"));
}

TEST(ConnectionParams, Switches) {
    const std::pair<const char*, bool> cases[] = {
        {"True", true}, {" true ", true}, {"TRUE", true}, {"False", false},
        {"yes", false}, {"1", false},     {"", false},    {"TRUEx", false},
    };
    // Only the whole word "true" switches on, in any case and with blanks around it; "1", "yes"
    // and "TRUEx" stay off.
    for (const auto& [value, on] : cases) {
        SCOPED_TRACE(value);
        const ConnectionParams params({QStringLiteral("Trim Char=") + QString::fromLatin1(value)});
        EXPECT_EQ(params.isOn(u"trim char"), on);
    }
    // A missing parameter reads as off and raises nothing.
    EXPECT_FALSE(ConnectionParams().isOn(u"Trim Char"));
}

TEST(ConnectionParams, Integers) {
    EXPECT_EQ(ConnectionParams({QStringLiteral("SQLDialect= 1 ")}).integer(u"SQLDialect"), 1);
    EXPECT_EQ(ConnectionParams({QStringLiteral("BlobSize=-1")}).integer(u"BlobSize"), -1);
    EXPECT_EQ(ConnectionParams().integer(u"BlobSize"), std::nullopt);
    // The message quotes the trimmed text, so " 1.5 " is reported as '1.5'. An empty value is an
    // error, while a missing parameter gives nullopt.
    const std::pair<const char*, const char*> bad[] = {
        {"x1", "'x1' is not a valid integer value"},
        {" 1.5 ", "'1.5' is not a valid integer value"},
        {"", "'' is not a valid integer value"},
    };
    for (const auto& [value, message] : bad) {
        SCOPED_TRACE(value);
        const ConnectionParams params({QStringLiteral("SQLDialect=") + QString::fromLatin1(value)});
        try {
            params.integer(u"SQLDialect");
            // Without this line a call that raises nothing would pass the test.
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.message(), QString::fromLatin1(message));
        }
    }
}

TEST(ConnectionParams, IsolationWords) {
    const std::pair<const char*, IsolationLevel> cases[] = {
        {"ReadCommited", IsolationLevel::ReadCommitted},
        {"ReadCommitted", IsolationLevel::ReadCommitted},
        {"", IsolationLevel::ReadCommitted},
        {"RepeatableRead", IsolationLevel::RepeatableRead},
        {"REPEATABLEREAD", IsolationLevel::RepeatableRead},
        {"repeatableRead", IsolationLevel::RepeatableRead},
        {"DirtyRead", IsolationLevel::DirtyRead},
        {"Repeatable Read", IsolationLevel::ReadCommitted},
        {" repeatableread", IsolationLevel::ReadCommitted},
    };
    // Both spellings with one and two t's give ReadCommitted, which is also the result for
    // unmatched words. Blanks count here: " repeatableread" is not trimmed and falls back.
    for (const auto& [word, level] : cases) {
        SCOPED_TRACE(word);
        EXPECT_EQ(isolationFromText(QString::fromLatin1(word)), level);
    }
}

} // namespace
} // namespace lirko
