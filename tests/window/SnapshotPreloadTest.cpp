// The start with the snapshot file read ahead, as the program starts: every case must end as the
// start that reads the file only when the create sequence loads it.
#include "app/LirkoForm.h"
#include "components/controls/DBGrid.h"
#include "components/controls/Memo.h"
#include "components/progress/ProgressWindow.h"
#include "core/Exceptions.h"
#include "data/dataset/ClientDataSet.h"
#include "data/sql/SQLQuery.h"
#include "snapshot/PacketFile.h"
#include "snapshot/PacketPreload.h"
#include "snapshot/PacketReader.h"
#include "snapshot/PacketTestSupport.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"
#include "window/WindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

namespace lirko {
namespace {

// What a start shows of the snapshot: the error boxes of the create sequence, the snapshot
// dataset's state and the HTML page made from it.
struct StartView {
    QStringList boxes;
    bool snapshotOpen = false;
    QStringList html;
};

void PrintTo(const StartView& view, std::ostream* out) {
    *out << "boxes [" << view.boxes.join(u'|').toStdString() << "], snapshot "
         << (view.snapshotOpen ? "open" : "closed") << ", html ["
         << view.html.join(u'|').toStdString() << "]";
}

bool operator==(const StartView& a, const StartView& b) {
    return a.boxes == b.boxes && a.snapshotOpen == b.snapshotOpen && a.html == b.html;
}

// The file's state for a case: its bytes, or none for no file.
using FileState = std::optional<QByteArray>;

class SnapshotPreloadTest : public test::WindowFixture {
protected:
    void TearDown() override {
        release();
        test::WindowFixture::TearDown();
    }

    void setFile(const FileState& state) {
        QFile::remove(lirXml());
        if (!state)
            return;
        QFile file(lirXml());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(*state), state->size());
    }

    QByteArray fileBytes() {
        QFile file(lirXml());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // Holds the file open under the read lock, as another Lirko reading it does.
    void hold() {
        heldFd_ = ::open(QFile::encodeName(lirXml()).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(heldFd_, 0);
        ASSERT_EQ(::flock(heldFd_, LOCK_EX | LOCK_NB), 0);
    }
    void release() {
        if (heldFd_ >= 0)
            ::close(heldFd_);
        heldFd_ = -1;
    }

    // Builds the window (with the preload, when given) and runs the create sequence; a default
    // query made to fail fails when the create sequence runs it, before the snapshot's load.
    StartView startAndLook(const test::TestDatabase& db,
                           std::unique_ptr<snapshot::PacketPreload> preload, bool failingQuery) {
        errorBoxes.clear();
        Application::instance()->setTerminating(false);
        auto form = std::make_unique<TFormLirko>(settingsFor(db), std::move(preload));
        if (failingQuery)
            form->SQLDataSetLir->setSql({QStringLiteral("select * from NO_SUCH_TABLE")});
        form->FormCreate();
        StartView view{errorBoxes, form->ClientDataSetXML->active(), form->MemoHTML->lines()};
        release();
        form.reset();
        return view;
    }

    // A start that reads the file only at the snapshot's load, the file as `atLoad` leaves it.
    StartView plainStart(const test::TestDatabase& db, const FileState& before,
                         const std::function<void()>& atLoad, bool failingQuery) {
        setFile(before);
        atLoad();
        return startAndLook(db, nullptr, failingQuery);
    }

    // The program's start: the preload reads `before`, then the file becomes what `atLoad`
    // makes of it before the window is built.
    StartView preloadedStart(const test::TestDatabase& db, const FileState& before,
                             const std::function<void()>& atLoad, bool failingQuery) {
        setFile(before);
        auto preload = std::make_unique<snapshot::PacketPreload>(QStringLiteral("lir.xml"));
        EXPECT_TRUE(preload->waitFor(60'000)) << "the preload did not end";
        atLoad();
        return startAndLook(db, std::move(preload), failingQuery);
    }

    // A snapshot of the window table, written by a window's exit.
    QByteArray writtenSnapshot(const test::TestDatabase& db) {
        QFile::remove(lirXml());
        { auto form = start(db); }
        return fileBytes();
    }

    int heldFd_ = -1;
};

TEST_F(SnapshotPreloadTest, ASnapshotErrorStillComesAtTheLoadAfterTheQueryErrors) {
    test::TestDatabase db(test::kWindowLirTable);
    const QByteArray good = writtenSnapshot(db);
    const QString path = QFileInfo(lirXml()).absoluteFilePath();
    const struct {
        const char* name;
        FileState file;
        bool held;
        QString box; // the start of the snapshot's box when the query works; empty: none
    } cases[] = {
        {"no file", std::nullopt, false,
         QStringLiteral("Cannot open file \"%1\". No such file or directory.").arg(path)},
        {"a file another Lirko holds", good, true,
         QStringLiteral("Cannot open file \"%1\". Resource temporarily unavailable.").arg(path)},
        {"a corrupt file", QByteArray("<?xml version=\"1.0\"?><html/>"), false,
         QStringLiteral("Invalid data packet at line 1, column ")},
        {"an empty file", QByteArray(), false,
         QStringLiteral("ClientDataSetXML: Missing data provider or data packet.")},
        {"a good file", good, false, QString()},
    };
    for (const auto& c : cases) {
        for (const bool failingQuery : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (failingQuery ? ", failing query" : ""));
            const auto atLoad = [&] {
                if (c.held)
                    hold();
            };
            const StartView plain = plainStart(db, c.file, atLoad, failingQuery);
            const StartView preloaded = preloadedStart(db, c.file, atLoad, failingQuery);
            EXPECT_EQ(preloaded, plain);
            ASSERT_EQ(preloaded.boxes.size(), c.box.isEmpty() && !failingQuery ? 0 : 1);
            if (failingQuery) {
                // The query failed: the load never ran, whatever the file holds.
                EXPECT_TRUE(preloaded.boxes[0].contains(QStringLiteral("NO_SUCH_TABLE")))
                    << preloaded.boxes[0].toStdString();
                EXPECT_FALSE(preloaded.snapshotOpen);
            } else if (!c.box.isEmpty()) {
                EXPECT_TRUE(preloaded.boxes[0].startsWith(c.box))
                    << preloaded.boxes[0].toStdString();
                EXPECT_FALSE(preloaded.snapshotOpen);
                EXPECT_TRUE(preloaded.html.isEmpty());
            } else {
                EXPECT_TRUE(preloaded.snapshotOpen);
                EXPECT_EQ(preloaded.html.size(), 6);
            }
        }
    }
}

TEST_F(SnapshotPreloadTest, AFileChangedAfterTheStartIsLoadedAsItIsAtTheLoad) {
    test::TestDatabase db(test::kWindowLirTable);
    const QByteArray good = writtenSnapshot(db);
    // The same length, one name changed: only the bytes tell the two apart.
    QByteArray renamed = good;
    ASSERT_TRUE(renamed.contains("Aalto Aino"));
    renamed.replace("Aalto Aino", "Aalto Aina");
    const auto write = [this](const FileState& state) { return [this, state] { setFile(state); }; };
    const struct {
        const char* name;
        FileState before;
        std::function<void()> atLoad;
        const char* shownName; // in the HTML page; null: the load fails
    } cases[] = {
        {"unchanged", good, [] {}, "Aalto Aino"},
        {"written again with the same bytes", good, write(good), "Aalto Aino"},
        {"one value changed, same length", good, write(renamed), "Aalto Aina"},
        {"removed", good, write(std::nullopt), nullptr},
        {"made corrupt", good, write(QByteArray("not a packet")), nullptr},
        {"emptied", good, write(QByteArray()), nullptr},
        {"held by another Lirko", good, [this] { hold(); }, nullptr},
        {"created after the start", std::nullopt, write(good), "Aalto Aino"},
        {"repaired after the start", QByteArray("not a packet"), write(renamed), "Aalto Aina"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StartView plain = plainStart(db, c.before, c.atLoad, false);
        const StartView preloaded = preloadedStart(db, c.before, c.atLoad, false);
        EXPECT_EQ(preloaded, plain);
        EXPECT_EQ(preloaded.snapshotOpen, c.shownName != nullptr);
        if (c.shownName != nullptr)
            EXPECT_TRUE(preloaded.html.join(u'\n').contains(QString::fromUtf8(c.shownName)));
        else
            EXPECT_EQ(preloaded.boxes.size(), 1);
    }
}

TEST_F(SnapshotPreloadTest, ThePreloadedPacketIsTheOneTheLoadReadsInEveryCharacterSet) {
    // Text columns of each character set, with bytes a text node can carry and bytes it cannot.
    test::TestDatabase db({
        "create table LIR (ID integer not null primary key, NIMI varchar(40) not null, "
        "T_UTF8 varchar(20) character set UTF8, T_WIN varchar(20) character set WIN1252, "
        "T_LATIN varchar(20) character set ISO8859_1, T_OCTETS varchar(8) character set OCTETS, "
        "T_NONE char(12), MUISTIO blob sub_type 1, ARVO double precision)",
        "insert into LIR values (1, 'Bäckström', 'Żółw ünï € 😀', 'Kaffe ä€', 'Ölü ß', "
        "x'00FF7F80', 'a\tb', 'rivi 1\r\nrivi 2 ✓', 0.1)",
        "insert into LIR values (2, 'B\xe4"
        "ckstr\xf6m', null, 'M\xe4"
        "rk \x80', "
        "'\xc5"
        "ngstr\xf6m', x'41', 'k\xe4' || ascii_char(1), 'x\xff\xfey', -0.0)",
        "insert into LIR values (3, 'Čelić', '', '', '', x'0D0A', '', '', 1e308)",
    });
    const QByteArray content = writtenSnapshot(db);
    ASSERT_FALSE(content.isEmpty());
    const DataPacket loaded = snapshot::readPacket(content);
    ASSERT_EQ(loaded.rows.size(), 3u);
    snapshot::PacketPreload preload(QStringLiteral("lir.xml"));
    ASSERT_TRUE(preload.waitFor(60'000));
    snapshot::testing::expectSamePacket(loaded, preload.packetFor(content));
}

TEST_F(SnapshotPreloadTest, AWindowThatCannotBeBuiltEndsThePreloadWithTheSameError) {
    // No NIMI column: the start fails while the window is built; the preload is dropped unused.
    test::TestDatabase db(
        {"create table LIR (ID integer not null primary key)", "insert into LIR values (1)"});
    setFile(QByteArray("<LirkoDataPacket/>"));
    const auto buildError = [&](std::unique_ptr<snapshot::PacketPreload> preload) {
        try {
            TFormLirko form(settingsFor(db), std::move(preload));
        } catch (const Exception& error) {
            return error.message();
        }
        return QStringLiteral("<built>");
    };
    const QString plain = buildError(nullptr);
    EXPECT_EQ(buildError(std::make_unique<snapshot::PacketPreload>(QStringLiteral("lir.xml"))),
              plain);
    EXPECT_EQ(plain, QStringLiteral("DBEditNimi: Field 'NIMI' not found"));
}

// A snapshot of 200,000 fields takes a while to read: Cancel in "Loading lir.xml…" stops the
// read, takes nothing of the file and shows no error; the window opens without the snapshot.
TEST_F(SnapshotPreloadTest, CancelWhileLoadingTakesNothingOfTheFile) {
    test::TestDatabase db(test::kWindowLirTable);
    DataPacket wide;
    RecordWriter writer(200'000);
    for (int i = 0; i < 200'000; ++i) {
        wide.fields.push_back(
            snapshot::testing::field(QStringLiteral("F%1").arg(i), FieldType::ftInteger));
        writer.setInt(i, i);
    }
    for (int row = 0; row < 3; ++row)
        wide.rows.push_back(Row{writer.finish(), nullptr});
    snapshot::writePacketFile(snapshot::DataPacketSource(wide), lirXml(), DataPacketFormat::Xml);
    const QByteArray before = fileBytes();

    auto preload = std::make_unique<snapshot::PacketPreload>(QStringLiteral("lir.xml"));
    errorBoxes.clear();
    auto form = std::make_unique<TFormLirko>(settingsFor(db), std::move(preload));
    // The wait's window exists from its first step on; Cancel works before it shows as well.
    bool cancelled = false;
    QTimer user;
    user.setInterval(5);
    QObject::connect(&user, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = dynamic_cast<ProgressWindow*>(widget);
            if (cancelled || window == nullptr ||
                window->text() != QStringLiteral("Loading lir.xml…"))
                continue;
            ASSERT_TRUE(window->cancellable());
            window->findChild<QPushButton*>()->click();
            cancelled = true;
        }
    });
    user.start();
    form->FormCreate();
    user.stop();
    EXPECT_TRUE(cancelled) << "the load ended before Cancel";
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
    EXPECT_FALSE(form->ClientDataSetXML->active());
    EXPECT_TRUE(form->MemoHTML->lines().isEmpty());
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 3) << "the query's rows are there";
    EXPECT_EQ(fileBytes(), before);

    // The exit replaces lir.xml: what it held was kept first, byte for byte.
    form->FormDestroy();
    form.reset();
    const QStringList kept =
        QDir(workDir.path()).entryList({QStringLiteral("lir.xml.unread-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    QFile copy(workDir.filePath(kept.front()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), before);
    EXPECT_NE(fileBytes(), before) << "the exit wrote the query's rows";
}

} // namespace
} // namespace lirko
