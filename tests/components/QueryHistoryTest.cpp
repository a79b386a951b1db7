/*
 * Checks the stored list of statements: its order, its limit, the file it is kept in and how that
 * file is named for a database. Adding a statement writes the file, and a second object made on
 * the same path reads it back, which is how the tests imitate a later run. The tests on file names
 * point XDG_DATA_HOME at a temporary folder, so the user's own data folder stays out of them.
 */
#include "components/queryedit/QueryHistory.h"

#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lirko {
namespace {

// The folder "sub" does not exist yet, so adding has to create it. Of the five texts added three
// remain: the blank one is dropped and the repeated "select * from LIR" moves to the front instead
// of standing twice.
TEST(QueryHistory, NewestFirstEachTextOnceKeptAcrossRuns) {
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sub/history.txt"));
    {
        QueryHistory history(path);
        history.add(QStringLiteral("select * from LIR"));
        history.add(QStringLiteral("select * from EMPLOYEE"));
        history.add(QStringLiteral("   "));
        history.add(QStringLiteral("select * from LIR"));
        // A line end and a backslash inside a text come back as they were.
        history.add(QStringLiteral("select 'a\\nb' from RDB$DATABASE\nwhere 1 = 1\r"));
    }
    // In the first text "\\n" is a backslash and an n, while "\n" is a real line end. The file has
    // to keep the two apart, or the text would come back changed or split into two entries.
    const QueryHistory again(path);
    EXPECT_EQ(again.entries(), (QStringList{"select 'a\\nb' from RDB$DATABASE\nwhere 1 = 1\r",
                                            "select * from LIR", "select * from EMPLOYEE"}));
    // It holds the table's values: the user's alone.
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, 0);
    // Qt reports the permissions of the owner and of the current user separately, so a file of
    // one's own shows both pairs.
    EXPECT_EQ(QFile::permissions(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadUser | QFileDevice::WriteUser);
}

TEST(QueryHistory, KeepsAtMostTheLimit) {
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.txt"));
    const auto statement = [](qsizetype i) {
        return QStringLiteral("select %1 from RDB$DATABASE").arg(i);
    };
    {
        // A file longer than the limit (written by hand, or by a version with another limit).
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file holds one statement to a line, newest first, so statement 0 counts as the
        // newest. Reading keeps the first kLimit lines and drops the five oldest.
        for (qsizetype i = 0; i < QueryHistory::kLimit + 5; ++i)
            file.write(statement(i).toUtf8() + '\n');
    }
    QueryHistory history(path);
    ASSERT_EQ(history.entries().size(), QueryHistory::kLimit);
    EXPECT_EQ(history.entries().last(), statement(QueryHistory::kLimit - 1));
    history.add(QStringLiteral("select * from LIR"));
    ASSERT_EQ(history.entries().size(), QueryHistory::kLimit);
    EXPECT_EQ(history.entries().first(), QStringLiteral("select * from LIR"));
    // The new statement takes the first place and pushes out the last, kLimit - 1, which leaves
    // kLimit - 2 at the end.
    EXPECT_EQ(history.entries().last(), statement(QueryHistory::kLimit - 2));
    // A fresh object reads the same entries, so the shortened list has reached the file too.
    EXPECT_EQ(QueryHistory(path).entries(), history.entries());
}

TEST(QueryHistory, OneFilePerDatabaseUnderTheDataFolder) {
    const QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
    const QString employee = QueryHistory::filePathFor(QStringLiteral("/db/employee.fdb"));
    EXPECT_TRUE(employee.startsWith(dir.path() + QStringLiteral("/Lirko/")));
    EXPECT_NE(employee, QueryHistory::filePathFor(QStringLiteral("/db/other.fdb")));
    // Blanks around the database name do not count.
    EXPECT_EQ(employee, QueryHistory::filePathFor(QStringLiteral(" /db/employee.fdb ")));
    qunsetenv("XDG_DATA_HOME");
}

TEST(QueryHistory, ADatabaseFileCountsByItsFullPath) {
    const QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    const QString previous = QDir::currentPath();
    for (const char* folder : {"a", "b"}) {
        ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromLatin1(folder)));
        QFile file(dir.filePath(QStringLiteral("%1/emp.fdb").arg(QString::fromLatin1(folder))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Relative names resolve against the current folder, so from here "emp.fdb" means the file in
    // "a".
    ASSERT_TRUE(QDir::setCurrent(dir.filePath(QStringLiteral("a"))));
    struct Case {
        const char* name;
        QString database;
        QString other;
        bool shared;
    };
    // Only a name that leads to an existing file is turned into its full path. "employee" is no
    // file here and may be an alias, so it differs from the path of that name in the current
    // folder; a name with a server in front is likewise compared as written.
    const Case cases[] = {
        {"named from its folder and by its full path", "emp.fdb", dir.filePath("a/emp.fdb"), true},
        {"named through another folder", "../b/../a/emp.fdb", "emp.fdb", true},
        {"a file of the same name in another folder", "emp.fdb", dir.filePath("b/emp.fdb"), false},
        {"a name that is no file, as written", "employee", QDir::current().filePath("employee"),
         false},
        {"a server's path, as written", "localhost:emp.fdb",
         "localhost:" + dir.filePath("a/emp.fdb"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QueryHistory::filePathFor(c.database) == QueryHistory::filePathFor(c.other),
                  c.shared);
    }
    QDir::setCurrent(previous);
    qunsetenv("XDG_DATA_HOME");
}

} // namespace
} // namespace lirko
