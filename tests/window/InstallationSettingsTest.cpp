/*
 * Checks how the settings file is read and how its values reach the start of the program. Most
 * tests write a small file into a temporary configuration home with loadFrom, which points
 * XDG_CONFIG_HOME there and loads it, and then compare the fields with a table of cases. The
 * variable belongs to the whole process, so each test sets it again before it loads. The note
 * about the database is also checked together with settings merged from a command line.
 */
#include "app/InstallationSettings.h"

#include "app/CommandLine.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lirko {
namespace {

// Writes the settings file under a fresh XDG_CONFIG_HOME and reads it the way the program does.
InstallationSettings loadFrom(const QTemporaryDir& home, const QByteArray& content) {
    // Has to come before settingsFilePath() and load(), which look under this directory. The value
    // stays set after the return, so later calls in the same test still name this home's file.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    EXPECT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Lirko")));
    QFile file(home.path() + QStringLiteral("/Lirko/Lirko.conf"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    // Proves that the file just written is the one the program looks for. Otherwise load() could
    // miss it, and the cases that expect defaults would pass for the wrong reason.
    EXPECT_EQ(InstallationSettings::settingsFilePath(), file.fileName());
    return InstallationSettings::load();
}

// Each case gives the content and all three values expected from it; a key that the content leaves
// out is expected at its default.
TEST(InstallationSettings, ValuesAreTakenAsWritten) {
    const char* const defaultDatabase = "d:\\qvo\\www\\materiaali\\esimerkit\\lirko\\lirkodb.gdb";
    // A line is split at its first equals sign, so "Password==a=b=" gives "=a=b=". Blanks around
    // the key are dropped but those of the value stay: "Database = /x.fdb " gives " /x.fdb ".
    // Quotes, backslashes, commas and semicolons are plain text. An empty value replaces the
    // default, a missing key keeps it, and section lines do not matter: Password under [Other]
    // still counts.
    const struct {
        const char* name;
        const char* content;
        const char* database;
        const char* userName;
        const char* password;
    } cases[] = {
        {"plain", "[General]\nDatabase=/data/lirko.fdb\nUser_Name=SYSDBA\nPassword=secret\n",
         "/data/lirko.fdb", "SYSDBA", "secret"},
        {"comma", "Database=/data/a, b/lirko.fdb\nPassword=abc,def\n", "/data/a, b/lirko.fdb",
         "sysdba", "abc,def"},
        {"semicolon and hash", "Password=abc;def\nUser_Name=me#1\n", defaultDatabase, "me#1",
         "abc;def"},
        {"backslashes", "Database=C:\\data\\new\\t.fdb\nPassword=a\\nb\\\\c\\x41\n",
         "C:\\data\\new\\t.fdb", "sysdba", "a\\nb\\\\c\\x41"},
        {"quotes", "Password=\"quoted\"\nUser_Name='single'\n", defaultDatabase, "'single'",
         "\"quoted\""},
        {"equals in the value", "Password==a=b=\n", defaultDatabase, "sysdba", "=a=b="},
        {"blanks around", "Database = /x.fdb \nUser_Name=  me \nPassword= pw\t\n", " /x.fdb ",
         "  me ", " pw\t"},
        {"percent and at", "Password=%20@Variant(x)\n", defaultDatabase, "sysdba",
         "%20@Variant(x)"},
        {"non-ASCII", "Database=/tmp/ääkköset/€.fdb\nPassword=sïkrët\n", "/tmp/ääkköset/€.fdb",
         "sysdba", "sïkrët"},
        {"empty value", "Password=\nUser_Name=\n", defaultDatabase, "", ""},
        {"missing keys", "[General]\n\nDatabase=/only.fdb\n", "/only.fdb", "sysdba", "quibdolen"},
        {"no file content", "", defaultDatabase, "sysdba", "quibdolen"},
        {"CR LF lines", "[General]\r\nPassword=pw\r\nUser_Name=u\r\n", defaultDatabase, "u", "pw"},
        {"other lines ignored", "; a comment\nnot a setting\n[Other]\nPassword=p\n",
         defaultDatabase, "sysdba", "p"},
        {"keys keep their case", "password=lower\nPASSWORD=upper\n", defaultDatabase, "sysdba",
         "quibdolen"},
        {"last line without a line break", "Password=end", defaultDatabase, "sysdba", "end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const InstallationSettings settings = loadFrom(home, QByteArray(c.content));
        EXPECT_EQ(settings.database, QString::fromUtf8(c.database));
        EXPECT_EQ(settings.userName, QString::fromUtf8(c.userName));
        EXPECT_EQ(settings.password, QString::fromUtf8(c.password));
        EXPECT_EQ(settings.textEncoding, QStringLiteral("UTF-8"));
    }
}

// Does not use loadFrom, which would create the file. The fresh directory stays empty, so the
// values can come only from the defaults, and the dialect, which has none, stays unset.
TEST(InstallationSettings, MissingFileKeepsEveryDefault) {
    const QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    const InstallationSettings settings = InstallationSettings::load();
    EXPECT_EQ(settings.database,
              QStringLiteral("d:\\qvo\\www\\materiaali\\esimerkit\\lirko\\lirkodb.gdb"));
    EXPECT_EQ(settings.userName, QStringLiteral("sysdba"));
    EXPECT_EQ(settings.password, QStringLiteral("quibdolen"));
    EXPECT_EQ(settings.textEncoding, QStringLiteral("UTF-8"));
    EXPECT_FALSE(settings.sqlDialect.has_value());
}

// Only a dialect the file names stands in for the database's own; an empty value is named too
// (and fails the connect as a number would).
TEST(InstallationSettings, SqlDialectOnlyWhenNamed) {
    // The optional keeps a key that is absent (nullopt) apart from one that is present but empty
    // (an empty string).
    const struct {
        const char* name;
        const char* content;
        std::optional<QString> dialect;
    } cases[] = {
        {"absent", "Database=/x.fdb\n", std::nullopt},
        {"named", "SQLDialect=3\n", QStringLiteral("3")},
        {"named 1", "[General]\nSQLDialect=1\n", QStringLiteral("1")},
        {"as written", "SQLDialect= 3 \n", QStringLiteral(" 3 ")},
        {"empty", "SQLDialect=\n", QString()},
        {"other case is another key", "sqldialect=3\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const InstallationSettings settings = loadFrom(home, QByteArray(c.content));
        // Stops the test on a mismatch, because the comparison below reads the value of
        // settings.sqlDialect and needs it to be there.
        ASSERT_EQ(settings.sqlDialect.has_value(), c.dialect.has_value());
        if (c.dialect) {
            EXPECT_EQ(*settings.sqlDialect, *c.dialect);
        }
    }
}

// A start that cannot connect says what the settings file lacks, naming the file, when it names
// no usable Database; a file that names one, or a database from the command line, adds nothing.
TEST(InstallationSettings, ANoteNamesTheFileWithoutAUsableDatabase) {
    const struct {
        const char* name;
        const char* content;
        const char* noteHas; // empty: no note
    } cases[] = {
        {"no Database", "[General]\nUser_Name=me\n", "names no Database"},
        {"empty file", "", "names no Database"},
        {"empty Database", "Database=\n", "has an empty Database"},
        {"blank Database", "Database=  \n", "has an empty Database"},
        {"a Database", "Database=/data/lirko.fdb\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        const InstallationSettings settings = loadFrom(home, c.content);
        const QString note = databaseSettingNote(settings);
        // An empty noteHas means that no note is expected, and the checks of its text and of the
        // command line are then skipped.
        if (*c.noteHas == 0) {
            EXPECT_EQ(note, QString());
            continue;
        }
        EXPECT_TRUE(note.contains(QString::fromUtf8(c.noteHas))) << note.toStdString();
        EXPECT_TRUE(note.contains(InstallationSettings::settingsFilePath())) << note.toStdString();
        CommandLine commandLine;
        commandLine.database = QStringLiteral("/data/lirko.fdb");
        // A lookup that finds no variable, so that the database can come only from the command
        // line and not from the machine that runs the test. With that database merged in, the same
        // settings must give no note.
        const auto noEnvironment = [](const char*) { return std::optional<QString>(); };
        EXPECT_EQ(databaseSettingNote(settingsForStart(settings, commandLine, noEnvironment)),
                  QString());
    }
}

// Unlike the text values, this one is read without regard to case or surrounding blanks, so " True
// " counts as true, and so does 1. Anything not recognised leaves the program writable, as does a
// missing key.
TEST(InstallationSettings, ReadOnlyWhenTheFileSaysTrue) {
    const struct {
        const char* name;
        const char* content;
        bool readOnly;
    } cases[] = {
        {"absent", "Database=/x.fdb\n", false},
        {"true", "ReadOnly=true\n", true},
        {"True with blanks", "ReadOnly= True \n", true},
        {"1", "ReadOnly=1\n", true},
        {"false", "ReadOnly=false\n", false},
        {"anything else", "ReadOnly=yes please\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        EXPECT_EQ(loadFrom(home, QByteArray(c.content)).readOnly, c.readOnly);
    }
}

} // namespace
} // namespace lirko
