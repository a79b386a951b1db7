// A save of "lir.xml" that cannot complete: on a read-only or full file system, over a file
// another Lirko holds, or when the program is killed half-way. The previous file stays whole.
#include "core/Exceptions.h"
#include "data/dataset/ClientDataSet.h"
#include "snapshot/DataSetPacketFile.h"
#include "snapshot/PacketReader.h"
#include "support/QtPrinters.h"
#include "support/Tmpfs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lirko {
namespace {

// A dataset of `rows` rows (ID, NIMI, MUISTIO) backed by the packet file.
std::unique_ptr<ClientDataSet> dataSetWithRows(snapshot::DataSetPacketFile& file, int rows,
                                               const char* prefix) {
    DataPacket packet;
    packet.fields = {
        FieldDef{QStringLiteral("ID"), FieldType::ftInteger, 0, 0, 0, true, false},
        FieldDef{QStringLiteral("NIMI"), FieldType::ftString, 40, 0, 0, false, false},
        FieldDef{QStringLiteral("MUISTIO"), FieldType::ftMemo, 0, 0, 0, false, false},
    };
    RecordWriter writer(3);
    const std::string memo(200, 'm');
    for (int i = 0; i < rows; ++i) {
        writer.setInt(0, i);
        writer.setBytes(1, prefix + std::to_string(i));
        writer.setBytes(2, memo);
        packet.rows.push_back(Row{writer.finish(), nullptr});
    }
    auto dataSet = std::make_unique<ClientDataSet>(QStringLiteral("ClientDataSetLir"));
    dataSet->setPacketFile(&file);
    dataSet->openPacket(std::move(packet));
    return dataSet;
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<cannot read>");
}

class SnapshotFault : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(directory.isValid());
        target = directory.filePath(QStringLiteral("lir.xml"));
    }

    // Writes the previous snapshot and keeps its bytes.
    void writePrevious() {
        dataSetWithRows(file, 3, "vanha")->saveToFile(target, DataPacketFormat::Xml);
        previous = contentOf(target);
        ASSERT_FALSE(previous.isEmpty());
    }

    // The previous file is there, whole, and loads; no temporary file is left beside it.
    void expectPreviousWhole(const QString& where) {
        EXPECT_EQ(contentOf(target), previous);
        EXPECT_NO_THROW(snapshot::readPacket(contentOf(target)));
        EXPECT_EQ(QDir(where).entryList(QDir::Files | QDir::Hidden), QStringList{"lir.xml"});
    }

    // The save of a large dataset fails with `Cannot create file "<path>". <reason>`.
    void expectSaveFails(const QString& reason) {
        auto large = dataSetWithRows(file, 5000, "uusi");
        try {
            large->saveToFile(target, DataPacketFormat::Xml);
            ADD_FAILURE() << "the save succeeded";
        } catch (const EFCreateError& error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral("Cannot create file \"%1\". %2").arg(target, reason));
        }
        EXPECT_EQ(large->changeCount(), 0);
        EXPECT_EQ(large->recordCount(), 5000);
    }

    QTemporaryDir directory;
    QString target;
    QByteArray previous;
    snapshot::DataSetPacketFile file;
};

using test::Tmpfs;

TEST_F(SnapshotFault, ReadOnlyDirectory) {
    const Tmpfs tmpfs(directory.path(), "size=1m");
    if (!tmpfs.mounted())
        GTEST_SKIP() << tmpfs.reason() << "; FileSizeLimit covers a failed write";
    writePrevious();
    // Root writes through file modes, so only a read-only mount shows the case.
    ASSERT_TRUE(tmpfs.makeReadOnly()) << std::strerror(errno);
    expectSaveFails(QStringLiteral("Read-only file system"));
    expectPreviousWhole(directory.path());
}

TEST_F(SnapshotFault, DiskFull) {
    const Tmpfs tmpfs(directory.path(), "size=64k");
    if (!tmpfs.mounted())
        GTEST_SKIP() << tmpfs.reason() << "; FileSizeLimit covers a failed write";
    writePrevious();
    expectSaveFails(QStringLiteral("No space left on device"));
    expectPreviousWhole(directory.path());
}

TEST_F(SnapshotFault, FileSizeLimit) {
    writePrevious();
    // A file size limit stops the write as a full disk does; the signal it raises is ignored,
    // so the write reports the error instead.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    limited.rlim_cur = 32 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    expectSaveFails(QStringLiteral("File too large"));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    expectPreviousWhole(directory.path());
}

TEST_F(SnapshotFault, FileHeldByAnotherLirko) {
    writePrevious();
    // Another Lirko reading the file holds it open with its lock.
    const int other = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);

    snapshot::DataSetPacketFile reader;
    ClientDataSet loaded(QStringLiteral("ClientDataSetXML"));
    loaded.setPacketFile(&reader);
    try {
        loaded.loadFromFile(target);
        ADD_FAILURE() << "loaded a file another Lirko holds";
    } catch (const EFOpenError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Cannot open file \"%1\". "
                                                  "Resource temporarily unavailable")
                                       .arg(target));
    }
    EXPECT_FALSE(loaded.active());

    // A save meanwhile replaces the file as a whole: the other Lirko still reads the whole
    // previous content, and the name holds the whole new one.
    auto next = dataSetWithRows(file, 10, "uusi");
    next->saveToFile(target, DataPacketFormat::Xml);
    QByteArray held(previous.size() + 1, '\0');
    EXPECT_EQ(::pread(other, held.data(), static_cast<std::size_t>(held.size()), 0),
              previous.size());
    held.truncate(previous.size());
    EXPECT_EQ(held, previous);
    ::close(other);
    EXPECT_EQ(snapshot::readPacket(contentOf(target)).rows.size(), 10u);
}

TEST_F(SnapshotFault, KilledDuringASave) {
    writePrevious();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Large enough that the save is still under way when the parent kills it.
        auto large = dataSetWithRows(file, 100000, "uusi");
        ::kill(::getpid(), SIGSTOP); // ready: the parent watches from here on
        large->saveToFile(target, DataPacketFormat::Xml);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    ::kill(child, SIGCONT);
    // Kill it once the new content has started to reach the disk (the temporary file may have
    // no name, so the child's own count of written bytes tells).
    bool writing = false;
    for (int i = 0; i < 60000 && !writing; ++i) {
        std::ifstream io("/proc/" + std::to_string(child) + "/io");
        std::string key;
        long long value = 0;
        while (io >> key >> value)
            writing = writing || (key == "wchar:" && value > 256 * 1024);
        if (!writing)
            ::usleep(500);
    }
    ::kill(child, SIGKILL);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(writing) << "the save was not seen under way";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save finished before it was killed";

    EXPECT_EQ(contentOf(target), previous);
    EXPECT_EQ(snapshot::readPacket(contentOf(target)).rows.size(), 3u);
    // Whatever the killed save left behind does not disturb the next one.
    dataSetWithRows(file, 4, "seuraava")->saveToFile(target, DataPacketFormat::Xml);
    EXPECT_EQ(snapshot::readPacket(contentOf(target)).rows.size(), 4u);
}

} // namespace
} // namespace lirko
