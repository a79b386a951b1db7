/*
 * Runs writePacketFile and readPacketFile on real files in a temporary directory: round trips, the
 * choice between XML and binary, the texts of open and create errors, file locks, and saves that
 * fail and must leave the old file as it was. The fixture gives each test its own directory and
 * turns a thrown error into a string to compare. Several tests change something outside their own
 * objects, such as the current directory, directory permissions, the lock call or the file size
 * limit, and put it back so that later tests are not affected.
 */
#include "snapshot/PacketFile.h"

#include "PacketTestSupport.h"
#include "core/Exceptions.h"
#include "snapshot/ReadLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

namespace lirko::snapshot {
namespace {

using namespace testing;

// The name is the one thing that differs between two such packets, so it tells which save a file
// came from.
DataPacket smallPacket(const char* name) {
    DataPacket packet;
    packet.fields = {field("ID", FieldType::ftInteger), field("NIMI", FieldType::ftString, 40)};
    packet.rows.push_back(plainRow({std::int64_t{1}, text(name)}));
    return packet;
}

// Returns void because ASSERT_TRUE needs that; a failure there leaves this helper but not the
// calling test. The file is closed when the function ends, so the content is written out before
// the caller reads it.
void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

class PacketFileTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works with a directory
    // that could not be made.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    // Catches the named type and those derived from it; another exception leaves the helper and
    // fails the test. When nothing is thrown, the returned text differs from a real message, so
    // the comparison fails readably.
    template <typename Error> std::string errorOf(auto&& action) {
        try {
            action();
        } catch (const Error& e) {
            return e.message().toStdString();
        }
        return "<no error>";
    }

    // Removed with its contents when the fixture is destroyed, which needs the directory to be
    // writable again by then.
    QTemporaryDir dir_;
};

// Many fields load whole: 200,000 columns, in a time that grows with the file alone (the speed
// is in bench/, case snapshot_load_wide).
TEST_F(PacketFileTest, AFileOfTwoHundredThousandFieldsLoadsWhole) {
    constexpr int kFields = 200'000;
    DataPacket packet;
    packet.fields.reserve(kFields);
    // The record is built through the writer, with a value for each of its fields: even positions
    // take an integer and odd ones a short text. The longest text, such as "v999", has 4 bytes and
    // fits the field size of 8.
    RecordWriter writer(kFields);
    for (int i = 0; i < kFields; ++i) {
        packet.fields.push_back(i % 2 == 0
                                    ? field(QStringLiteral("N%1").arg(i), FieldType::ftInteger)
                                    : field(QStringLiteral("t%1").arg(i), FieldType::ftString, 8));
        if (i % 2 == 0)
            writer.setInt(i, i);
        else
            writer.setBytes(i, "v" + std::to_string(i % 1000));
    }
    Row row;
    row.current = writer.finish();
    packet.rows.push_back(std::move(row));
    writePacketFile(DataPacketSource(packet), path("lir.xml"), DataPacketFormat::Xml);
    expectSamePacket(packet, readPacketFile(path("lir.xml")));
    // Names differ from one another in case only where they should be refused.
    QFile file(path("lir.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray content = file.readAll();
    // Closed before the same path is written again below; the content is already in memory.
    file.close();
    // Field 199999 is the last one and N0 the first, so the duplicate is found only if a name is
    // compared with those far before it. The quotes in the pattern limit the replacement to this
    // one field.
    content.replace("name=\"t199999\"", "name=\"N0\"");
    writeFile(path("lir.xml"), content);
    EXPECT_THAT(errorOf<EDBClient>([&] { readPacketFile(path("lir.xml")); }),
                ::testing::HasSubstr("field \"N0\" is defined twice"));
}

TEST_F(PacketFileTest, SavedFileLoadsBackAndASecondSaveReplacesIt) {
    writePacketFile(DataPacketSource(smallPacket("first")), path("lir.xml"), DataPacketFormat::Xml);
    writePacketFile(DataPacketSource(smallPacket("second")), path("lir.xml"),
                    DataPacketFormat::Xml);
    expectSamePacket(smallPacket("second"), readPacketFile(path("lir.xml")));
    // The directory must list lir.xml alone, so a working file left behind by the save under
    // another visible name would fail here.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("lir.xml")});
}

TEST_F(PacketFileTest, BinaryRequestIsWrittenAsXmlOnlyForTheXmlExtension) {
    // Binary is asked for both times. The extension decides without regard to case, so lir.XmL
    // becomes XML while lir.cds stays binary; reading the latter back needs no format to be
    // passed.
    writePacketFile(DataPacketSource(smallPacket("x")), path("lir.XmL"), DataPacketFormat::Binary);
    writePacketFile(DataPacketSource(smallPacket("x")), path("lir.cds"), DataPacketFormat::Binary);
    EXPECT_TRUE(contentOf(path("lir.XmL")).startsWith("<?xml"));
    EXPECT_TRUE(contentOf(path("lir.cds")).startsWith("LirkoPkt"));
    expectSamePacket(smallPacket("x"), readPacketFile(path("lir.cds")));
}

TEST(SaveFormat, ExtensionRule) {
    // The extension is what follows the last dot of the last path part, and a slash, a backslash
    // and a colon each end a part. So "dir.xml\lir" has no extension and stays binary, and
    // "lir.xml.bak" counts as .bak. The rule turns Binary into Xml but not the reverse: a request
    // for Xml is kept for lir.cds.
    const struct {
        const char* name;
        DataPacketFormat requested;
        DataPacketFormat expected;
    } cases[] = {
        {"lir.xml", DataPacketFormat::Binary, DataPacketFormat::Xml},
        {"LIR.XML", DataPacketFormat::Binary, DataPacketFormat::Xml},
        {"c:lir.Xml", DataPacketFormat::Binary, DataPacketFormat::Xml},
        {"dir.d/lir.xml", DataPacketFormat::Binary, DataPacketFormat::Xml},
        {"lir.xml.bak", DataPacketFormat::Binary, DataPacketFormat::Binary},
        {"lir.xmlx", DataPacketFormat::Binary, DataPacketFormat::Binary},
        {"lir", DataPacketFormat::Binary, DataPacketFormat::Binary},
        {"dir.xml\\lir", DataPacketFormat::Binary, DataPacketFormat::Binary},
        {"dir.xml:lir", DataPacketFormat::Binary, DataPacketFormat::Binary},
        {"lir.cds", DataPacketFormat::Xml, DataPacketFormat::Xml},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(effectiveSaveFormat(QString::fromLatin1(c.name), c.requested), c.expected);
    }
}

TEST_F(PacketFileTest, OpenErrorsNameTheFullPathAndTheSystemText) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder")));
    const QString previous = QDir::currentPath();
    // The current directory belongs to the whole process. It is changed for the one read with a
    // relative name and set back before the comparisons.
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    const std::string relative =
        errorOf<EFOpenError>([] { readPacketFile(QStringLiteral("lir.xml")); });
    QDir::setCurrent(previous);

    // The file was asked for as plain lir.xml, yet the message must show the full path.
    EXPECT_EQ(relative, QStringLiteral("Cannot open file \"%1\". No such file or directory")
                            .arg(path("lir.xml"))
                            .toStdString());
    EXPECT_EQ(errorOf<EFOpenError>([&] { readPacketFile(path("folder")); }),
              QStringLiteral("Cannot open file \"%1\". Is a directory")
                  .arg(path("folder"))
                  .toStdString());
}

TEST_F(PacketFileTest, FileHeldByAnotherReaderCannotBeOpened) {
    writePacketFile(DataPacketSource(smallPacket("x")), path("lir.xml"), DataPacketFormat::Xml);
    const int holder = ::open(QFile::encodeName(path("lir.xml")).constData(), O_RDONLY);
    ASSERT_GE(holder, 0);
    // A flock lock belongs to the open file and not to the process, so this second descriptor
    // conflicts with the reader although both are in the same program. The reader must fail at
    // once: the lock is released after the read, so waiting for it would never end.
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    const std::string message = errorOf<EFOpenError>([&] { readPacketFile(path("lir.xml")); });
    ::close(holder);
    EXPECT_EQ(message, QStringLiteral("Cannot open file \"%1\". Resource temporarily unavailable")
                           .arg(path("lir.xml"))
                           .toStdString());
    // Closing the descriptor released the lock, so the same file now opens.
    EXPECT_NO_THROW(readPacketFile(path("lir.xml")));
}

// The lock call's answer for the next read, as a file system not at hand would give it: NFS
// refuses an exclusive lock on a file open for reading with EBADF, and a client without a lock
// service answers ENOLCK or EINVAL.
int lockAnswer = 0;
// Fails the way flock does, with -1 and the reason in errno, and touches no real lock. lockAnswer
// must be set before the read that is to see it.
int answeringLock(int /*fd*/, int /*operation*/) {
    errno = lockAnswer;
    return -1;
}

// Installs the replacement for as long as the object lives and then puts back the call that was
// there, also when a test leaves early. It cannot be copied, because a copy would restore the call
// a second time.
class LockCallStandIn {
public:
    LockCallStandIn() : previous_(setLockCall(answeringLock)) {}
    ~LockCallStandIn() { setLockCall(previous_); }
    LockCallStandIn(const LockCallStandIn&) = delete;
    LockCallStandIn& operator=(const LockCallStandIn&) = delete;

private:
    LockCall previous_;
};

TEST_F(PacketFileTest, OnlyALockHeldByAnotherKeepsTheFileFromBeingRead) {
    writePacketFile(DataPacketSource(smallPacket("x")), path("lir.xml"), DataPacketFormat::Xml);
    const std::string held = QStringLiteral("Cannot open file \"%1\". Resource temporarily "
                                            "unavailable")
                                 .arg(path("lir.xml"))
                                 .toStdString();
    // Only EWOULDBLOCK means that somebody else holds the file. The other answers say that locking
    // itself does not work here, and refusing those would make files on such file systems
    // unreadable.
    const struct {
        const char* name;
        int error;
        std::string message; // empty: the file loads
    } cases[] = {
        {"held by another", EWOULDBLOCK, held},
        {"NFS: exclusive lock on a file open for reading", EBADF, {}},
        {"no lock service", ENOLCK, {}},
        {"locks not supported", EINVAL, {}},
        {"operation not supported", EOPNOTSUPP, {}},
    };
    // Created after the file is saved, so the save still uses the real lock call if it locks at
    // all.
    const LockCallStandIn standIn;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lockAnswer = c.error;
        if (c.message.empty())
            expectSamePacket(smallPacket("x"), readPacketFile(path("lir.xml")));
        else
            EXPECT_EQ(errorOf<EFOpenError>([&] { readPacketFile(path("lir.xml")); }), c.message);
    }
}

TEST_F(PacketFileTest, ContentsThatAreNotPackets) {
    writePacketFile(DataPacketSource(smallPacket("x")), path("good.xml"), DataPacketFormat::Xml);
    const QByteArray good = contentOf(path("good.xml"));
    writeFile(path("empty.xml"), {});
    // The length is given because the content starts with a zero byte: 3 control bytes and 7
    // letters make 10. Without the binary marker it is read as XML, hence the expected error with
    // a line number.
    writeFile(path("garbage.xml"), QByteArray("\x00\x01\x02garbage", 10));
    writeFile(path("truncated.xml"), good.left(good.size() / 2));

    EXPECT_TRUE(readPacketFile(path("empty.xml")).fields.empty());
    for (const char* name : {"garbage.xml", "truncated.xml"}) {
        SCOPED_TRACE(name);
        EXPECT_THAT(errorOf<EDBClient>([&] { readPacketFile(path(name)); }),
                    ::testing::StartsWith("Invalid data packet at line "));
    }
}

// A save does not create missing directories, and the error names the path the caller asked for.
TEST_F(PacketFileTest, SaveIntoAMissingDirectoryFails) {
    const QString target = path("no/such/dir/lir.xml");
    EXPECT_EQ(errorOf<EFCreateError>([&] {
                  writePacketFile(DataPacketSource(smallPacket("x")), target,
                                  DataPacketFormat::Xml);
              }),
              QStringLiteral("Cannot create file \"%1\". No such file or directory")
                  .arg(target)
                  .toStdString());
}

TEST_F(PacketFileTest, SaveIntoAReadOnlyDirectoryFailsAndKeepsTheOldFile) {
    // The super-user may write regardless of the permission bits, so the save would succeed and
    // the test would prove nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "directory permissions do not bind the super-user";
    writePacketFile(DataPacketSource(smallPacket("old")), path("lir.xml"), DataPacketFormat::Xml);
    const QByteArray before = contentOf(path("lir.xml"));
    // Takes away the right to add or replace entries in the directory while lir.xml keeps its own
    // permissions. The save must fail all the same, and the old bytes must stay.
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::ExeOwner);
    const std::string message = errorOf<EFCreateError>([&] {
        writePacketFile(DataPacketSource(smallPacket("new")), path("lir.xml"),
                        DataPacketFormat::Xml);
    });
    // Given back before the checks, so that the temporary directory can be cleared whatever they
    // find.
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(message, QStringLiteral("Cannot create file \"%1\". Permission denied")
                           .arg(path("lir.xml"))
                           .toStdString());
    EXPECT_EQ(contentOf(path("lir.xml")), before);
}

// The file system refuses more data halfway through the save (here: a file size limit).
TEST_F(PacketFileTest, SaveThatFailsHalfwayKeepsTheOldFile) {
    writePacketFile(DataPacketSource(smallPacket("old")), path("lir.xml"), DataPacketFormat::Xml);
    const QByteArray before = contentOf(path("lir.xml"));
    // The 20000 added rows hold 26 characters of text each, 520000 bytes without the markup, far
    // above the limit of 65536 set below. The save therefore starts normally and fails on the way.
    DataPacket big = smallPacket("new");
    for (int i = 0; i < 20000; ++i)
        big.rows.push_back(plainRow({std::int64_t{i}, text("a row that takes some room")}));

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the limit sends SIGXFSZ, which by default ends the process; when it is ignored, the
    // write call returns an error that the save can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Lowers the soft limit alone. The hard limit stays, so the old value can be set again without
    // special rights.
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const std::string message = errorOf<EFCreateError>(
        [&] { writePacketFile(DataPacketSource(big), path("lir.xml"), DataPacketFormat::Xml); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit and the handler hold for the whole process, so both are back in place before the
    // checks, which may write output of their own.
    std::signal(SIGXFSZ, previousHandler);

    // Only the start of the message is compared, which leaves the system's reason open.
    EXPECT_THAT(
        message,
        ::testing::StartsWith(
            QStringLiteral("Cannot create file \"%1\". ").arg(path("lir.xml")).toStdString()));
    // The old content must be intact and no other visible file left, so the part already written
    // must not have gone into lir.xml itself.
    EXPECT_EQ(contentOf(path("lir.xml")), before);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("lir.xml")});
}

} // namespace
} // namespace lirko::snapshot
