/*
 * Checks how a start is decided, from the raw arguments to the settings the window gets.
 * parseCommandLine turns the arguments, without the program name, into an action, a text to print
 * and the values given. settingsForStart then lays those values over the settings file and asks a
 * lookup function for environment variables, so the tests pass their own and the real environment
 * plays no part. Most checks are rows of a table run in one loop, with SCOPED_TRACE naming the row
 * in a failure.
 */
#include "app/CommandLine.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <map>

namespace lirko {
namespace {

TEST(CommandLine, WhatTheArgumentsAskFor) {
    using Action = CommandLine::Action;
    // Rows are filled by position and the defaults describe a start with nothing given, so a row
    // stops at its last value that differs. A new member belongs at the end, or the existing rows
    // shift.
    struct Case {
        const char* name;
        QStringList arguments;
        Action action;
        QString database = {};
        QString table = {};
        // Unset means that no --user was given, which is not the same as an empty name: --user
        // with an empty string is a Misuse row.
        std::optional<QString> user = {};
        bool demo = false;
        bool readOnly = false;
    };
    // The first free argument is the database and the second the table, so "a.fdb", "T", "extra"
    // is one too many and a misuse. The demo brings its own database, so --demo with "e.fdb" is
    // refused too, while --demo with --user or --read-only runs.
    const Case cases[] = {
        {"none: the default start", {}, Action::Run},
        {"read-only", {"--read-only", "e.fdb"}, Action::Run, "e.fdb", {}, {}, false, true},
        {"the demo read-only", {"--demo", "--read-only"}, Action::Run, {}, {}, {}, true, true},
        {"a database", {"employee.fdb"}, Action::Run, "employee.fdb"},
        {"a server database and a table",
         {"db.example.org/3051:/data/employee.fdb", "EMPLOYEE"},
         Action::Run,
         "db.example.org/3051:/data/employee.fdb",
         "EMPLOYEE"},
        {"a user", {"--user", "ANNA", "e.fdb"}, Action::Run, "e.fdb", {}, "ANNA"},
        {"a user, Firebird's way", {"-user", "ANNA"}, Action::Run, {}, {}, "ANNA"},
        {"a user, in one word", {"--user=ANNA"}, Action::Run, {}, {}, "ANNA"},
        {"the demo", {"--demo"}, Action::Run, {}, {}, {}, true},
        {"the demo with a user", {"--demo", "--user", "ANNA"}, Action::Run, {}, {}, "ANNA", true},
        {"the toolkit's own options pass",
         {"-platform", "offscreen", "-reverse", "e.fdb"},
         Action::Run,
         "e.fdb"},
        {"help", {"--help"}, Action::Help},
        {"help, short", {"-h"}, Action::Help},
        {"help wins over a database", {"e.fdb", "--help"}, Action::Help},
        {"version", {"--version"}, Action::Version},
        {"an unknown option", {"--frobnicate"}, Action::Misuse},
        {"a password is not taken", {"--password", "secret"}, Action::Misuse},
        {"a user without a name", {"--user"}, Action::Misuse},
        {"an empty user", {"--user", ""}, Action::Misuse},
        {"three names", {"a.fdb", "T", "extra"}, Action::Misuse},
        {"the demo and a database", {"--demo", "e.fdb"}, Action::Misuse},
        {"an empty database", {""}, Action::Misuse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine line = parseCommandLine(c.arguments);
        // The parser's text is added to the failure, since for an unexpected Misuse it tells which
        // argument was refused.
        EXPECT_EQ(line.action, c.action) << line.text.toStdString();
        // Rows for Help, Version and Misuse state no values, so what the parser leaves in the
        // other members is not fixed by this test.
        if (c.action != Action::Run)
            continue;
        EXPECT_EQ(line.database, c.database);
        EXPECT_EQ(line.table, c.table);
        EXPECT_EQ(line.user, c.user);
        EXPECT_EQ(line.demo, c.demo);
        EXPECT_EQ(line.readOnly, c.readOnly);
    }
}

// The settings file's ReadOnly, or --read-only on top of it; the command line cannot turn it off.
TEST(CommandLine, ReadOnlyFromTheFileOrTheCommandLine) {
    // A lookup that finds no variable, so only the file and the switch can decide.
    const auto none = [](const char*) -> std::optional<QString> { return std::nullopt; };
    for (const bool inFile : {false, true}) {
        for (const bool onLine : {false, true}) {
            // The trace reads file first, then command line: "10" is a file with ReadOnly and no
            // switch, where the result must stay true.
            SCOPED_TRACE(std::to_string(inFile) + std::to_string(onLine));
            InstallationSettings file;
            file.readOnly = inFile;
            const QStringList arguments =
                onLine ? QStringList{QStringLiteral("--read-only")} : QStringList{};
            EXPECT_EQ(settingsForStart(file, parseCommandLine(arguments), none).readOnly,
                      inFile || onLine);
        }
    }
}

TEST(CommandLine, TheTextsPrinted) {
    const CommandLine help = parseCommandLine({QStringLiteral("--help")});
    EXPECT_TRUE(help.text.startsWith(QStringLiteral("Usage: lirko [options] [DATABASE [TABLE]]")))
        << help.text.toStdString();
    for (const char* part : {"--user <NAME>", "--demo", "--version", "ISC_USER", "ISC_PASSWORD"})
        EXPECT_TRUE(help.text.contains(QString::fromLatin1(part))) << part;
    // The toolkit's options are taken but not offered.
    EXPECT_FALSE(help.text.contains(QStringLiteral("platform")));

    // Compared whole, including the line end, with the version that the build passes in as a
    // macro.
    EXPECT_EQ(parseCommandLine({QStringLiteral("--version")}).text,
              QStringLiteral("lirko %1\n").arg(QStringLiteral(LIRKO_TEST_VERSION)));

    const CommandLine unknown = parseCommandLine({QStringLiteral("--frobnicate")});
    // The option is named without its dashes, and the usage follows in the same text.
    EXPECT_TRUE(unknown.text.startsWith(QStringLiteral("Unknown option 'frobnicate'.")))
        << unknown.text.toStdString();
    EXPECT_TRUE(unknown.text.contains(QStringLiteral("Usage: lirko")));
}

TEST(CommandLine, WhereTheConnectionValuesComeFrom) {
    InstallationSettings file;
    file.database = QStringLiteral("/home/me/lirko.fdb");
    file.userName = QStringLiteral("FILEUSER");
    file.password = QStringLiteral("filepass");
    file.textEncoding = QStringLiteral("WIN1252");
    struct Case {
        const char* name;
        QStringList arguments;
        // Stands in for the process environment. A name that is not a key is an unset variable; a
        // key with an empty value is one that is set but empty.
        std::map<std::string, QString> environment;
        QString database;
        QString user;
        QString password;
    };
    const std::map<std::string, QString> firebird = {{"ISC_USER", "ENVUSER"},
                                                     {"ISC_PASSWORD", "envpass"}};
    // Each value is settled on its own. With --user ARGUSER, a database and both variables set,
    // the user comes from the arguments but the password is still envpass, as no argument supplies
    // one. Without a named database, as in the first two rows, the variables are passed over
    // although they are set.
    const Case cases[] = {
        {"no arguments: the file alone, the environment unread",
         {},
         firebird,
         "/home/me/lirko.fdb",
         "FILEUSER",
         "filepass"},
        {"the demo alone: its file",
         {"--demo"},
         firebird,
         "/home/me/lirko.fdb",
         "FILEUSER",
         "filepass"},
        {"a database: the environment before the file",
         {"e.fdb"},
         firebird,
         "e.fdb",
         "ENVUSER",
         "envpass"},
        {"a database, no environment", {"e.fdb"}, {}, "e.fdb", "FILEUSER", "filepass"},
        {"--user before ISC_USER",
         {"--user", "ARGUSER", "e.fdb"},
         firebird,
         "e.fdb",
         "ARGUSER",
         "envpass"},
        {"--user alone keeps the file's database",
         {"--user", "ARGUSER"},
         {},
         "/home/me/lirko.fdb",
         "ARGUSER",
         "filepass"},
        {"empty variables count as unset",
         {"e.fdb"},
         {{"ISC_USER", ""}, {"ISC_PASSWORD", ""}},
         "e.fdb",
         "FILEUSER",
         "filepass"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InstallationSettings settings = settingsForStart(
            file, parseCommandLine(c.arguments), [&c](const char* name) -> std::optional<QString> {
                const auto found = c.environment.find(name);
                if (found == c.environment.end())
                    return std::nullopt;
                // An empty value is handed on as it is, not turned into nullopt, so that the row
                // with empty variables tests settingsForStart and not this lookup.
                return found->second;
            });
        EXPECT_EQ(settings.database, c.database);
        EXPECT_EQ(settings.userName, c.user);
        EXPECT_EQ(settings.password, c.password);
        // No argument or variable in these rows concerns the encoding, so the file's value must
        // come through each time.
        EXPECT_EQ(settings.textEncoding, QStringLiteral("WIN1252"));
    }
}

} // namespace
} // namespace lirko
