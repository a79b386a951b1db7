/*
 * Checks how the demo's database is made and first used: the statements for its table, the
 * database built from them, access for another user, failures, and the files of a first start. The
 * tests that open the finished database go through configure, which sets up the connection as an
 * installation would. The failure test makes sure that an existing file survives and nothing
 * half-made is left. The first-start test moves the data folder to a temporary place through the
 * environment, so it never touches a user's real files, and restores the process state at its end.
 */
#include "app/DemoSetup.h"

#include "core/Exceptions.h"
#include "data/dataset/TextValue.h"
#include "data/sql/SQLConnection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace lirko {
namespace {

// setLines replaces all parameters at once, so a test that wants another user has to change
// User_Name after this call and before open.
void configure(SQLConnection& connection, const QString& path) {
    connection.connectionName = QStringLiteral("IBConnection");
    connection.driverName = QStringLiteral("Interbase");
    connection.libraryName = QStringLiteral("dbexpint.dll");
    connection.getDriverFunc = QStringLiteral("getSQLDriverINTERBASE");
    connection.vendorLib = QStringLiteral("gds32.dll");
    connection.params().setLines({QStringLiteral("Database=") + path,
                                  QStringLiteral("User_Name=SYSDBA"),
                                  QStringLiteral("Password=x")});
}

TEST(DemoSetup, StatementsOfTheTable) {
    const QStringList statements = demo::tableStatements();
    // One CREATE TABLE and 30 inserts, the same 30 rows that the later tests count in the database
    // and in the snapshot.
    ASSERT_EQ(statements.size(), 31);
    EXPECT_TRUE(statements.first().startsWith(QStringLiteral("CREATE TABLE LIR (")));
    for (const QString& statement : statements.sliced(1)) {
        SCOPED_TRACE(statement.toStdString());
        EXPECT_TRUE(statement.startsWith(QStringLiteral("INSERT INTO LIR VALUES (")));
        EXPECT_TRUE(statement.endsWith(u')'));
    }
    // A value holding a line break stays one statement.
    EXPECT_TRUE(statements[28].contains(QStringLiteral("jossa on\nuseampi rivi")));
}

TEST(DemoSetup, CreatesTheDatabaseThroughTheDriver) {
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("demo.fdb"));
    demo::createDatabase(path, InstallationSettings());
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".part")));

    // A dialect-1 database with the 30 rows, their text stored as the statements' UTF-8 bytes.
    SQLConnection connection;
    configure(connection, path);
    connection.open();
    const auto dialect =
        connection.executeQuery(QStringLiteral("select MON$SQL_DIALECT from MON$DATABASE"));
    ASSERT_TRUE(dialect);
    EXPECT_EQ(dialect->intValue(0), 1);
    const auto count = connection.executeQuery(QStringLiteral("select count(*) from LIR"));
    ASSERT_TRUE(count);
    EXPECT_EQ(count->intValue(0), 30);
    // The cast to octets takes the text out of character set conversion, so the comparison sees
    // the stored bytes. Ö must be the two bytes c3 96; a conversion on the way in would show up
    // here.
    const auto name =
        connection.executeQuery(QStringLiteral("select cast(NIMI as varchar(40) character set "
                                               "octets) from LIR where ID = 28"));
    ASSERT_TRUE(name);
    // An octets value reaches the program as raw bytes, not as text.
    EXPECT_EQ(rawTextBytes(name->bytesValue(0)), std::string_view("\xc3\x96stman \xc3\x96sten"));
    connection.close();
}

TEST(DemoSetup, EveryUserMayUseTheDemoTable) {
    // "lirko --demo --user NAME": the database was made as SYSDBA, NAME uses it.
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("demo.fdb"));
    demo::createDatabase(path, InstallationSettings());
    SQLConnection connection;
    configure(connection, path);
    connection.params().setValue(QStringLiteral("User_Name"), QStringLiteral("ANNA"));
    connection.open();
    const auto count = connection.executeQuery(QStringLiteral("select count(*) from LIR"));
    ASSERT_TRUE(count);
    EXPECT_EQ(count->intValue(0), 30);
    // The update must reach one row, which proves the right to write as well as to read; the
    // rollback then takes the change back.
    connection.startTransaction();
    EXPECT_EQ(connection.execute(QStringLiteral("update LIR set HUOM = 'Annan' where ID = 1")), 1);
    connection.rollback();
    connection.close();
}

TEST(DemoSetup, NeverReplacesAFileAndLeavesNothingOnFailure) {
    const QTemporaryDir folder;
    const QString existing = folder.filePath(QStringLiteral("existing.fdb"));
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a database");
    }
    // The two failures differ in type: a file already at the path gives EFCreateError, a folder
    // that does not exist gives EDatabaseError.
    EXPECT_THROW(demo::createDatabase(existing, InstallationSettings()), EFCreateError);
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("not a database"));

    const QString unreachable = folder.filePath(QStringLiteral("no/such/folder/demo.fdb"));
    EXPECT_THROW(demo::createDatabase(unreachable, InstallationSettings()), EDatabaseError);
    // Lists files and folders, so it would show a leftover partial database as well as a "no"
    // folder created on the way to the unreachable path.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{QStringLiteral("existing.fdb")});
}

// The mask drops the file type from st_mode and keeps the permission bits with the set-ID and
// sticky bits, so 0600 matches a plain file that its owner alone can read and write. The struct
// starts zeroed, so a failed stat returns 0 besides failing the expectation.
mode_t modeOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

TEST(DemoSetup, TheFirstStartHasItsSnapshotAndPrivateFiles) {
    const QTemporaryDir dataHome;
    const QString previousDir = QDir::currentPath();
    // Has to be set before demo::start, which takes the place of its folder from it.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    const InstallationSettings settings = demo::start();
    const QString folder = dataHome.filePath(QStringLiteral("Lirko/demo"));
    // The start also makes the demo folder the working directory. The expected path has its
    // symbolic links resolved, as the current path may differ from the temporary folder's name in
    // just that.
    EXPECT_EQ(QDir::currentPath(), QDir(folder).canonicalPath());
    EXPECT_EQ(settings.database, folder + QStringLiteral("/lirko-demo.fdb"));

    // The snapshot of "select * from lir": its 30 rows, as the window's exit writes them.
    const QString snapshot = folder + QStringLiteral("/lir.xml");
    QFile file(snapshot);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    file.close();
    EXPECT_TRUE(content.startsWith("<?xml"));
    EXPECT_EQ(content.count("<R>"), 30);
    EXPECT_TRUE(content.contains("Aalto Aino"));
    // The password's file and the rows' file are the user's alone.
    EXPECT_EQ(modeOf(folder + QStringLiteral("/Lirko.conf")), 0600u);
    EXPECT_EQ(modeOf(snapshot), 0600u);

    // Later starts leave the snapshot to the window's exits.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kept");
    file.close();
    demo::start();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("kept"));
    // The working directory and the environment belong to the whole process, so later tests need
    // them back. The directory is left before dataHome deletes the folder it lies in.
    QDir::setCurrent(previousDir);
    qunsetenv("XDG_DATA_HOME");
}

} // namespace
} // namespace lirko
