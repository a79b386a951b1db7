// A lir.xml that the start cannot load is kept under a name of its own before the exit replaces
// it, and the start's error box says where; the box's message stays as it was.
#include "app/LirkoForm.h"
#include "components/application/Application.h"
#include "data/dataset/ClientDataSet.h"
#include "snapshot/PacketPreload.h"
#include "support/TestDatabase.h"
#include "window/WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <optional>

namespace lirko {
namespace {

// Collects the notes the application gives with an error box. They come through a hook of their
// own, apart from the box's message, which is found in errorBoxes.
class UnreadableSnapshotTest : public test::WindowFixture {
protected:
    QStringList notes;

    void SetUp() override {
        WindowFixture::SetUp();
        Application::instance()->setErrorNoteHook([this](const QString& note) { notes << note; });
    }
    void TearDown() override {
        // The hook captured this fixture, so it must not stay installed after the test.
        Application::instance()->setErrorNoteHook({});
        WindowFixture::TearDown();
    }

    // The files beside lir.xml that hold a kept content.
    QStringList keptCopies() const {
        return QDir(workDir.path())
            .entryList({QStringLiteral("lir.xml.unread-*")}, QDir::Files, QDir::Name);
    }
};

TEST_F(UnreadableSnapshotTest, AFileThatIsRefusedIsKeptAndTheBoxSaysWhere) {
    test::TestDatabase db(test::kWindowLirTable);
    { auto first = start(db); } // a good snapshot to spoil
    QFile good(lirXml());
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray written = good.readAll();
    good.close();
    QByteArray tooLong = written;
    ASSERT_TRUE(tooLong.contains("<V>Aalto Aino</V>"));
    // 41 characters, one over the 40 that NIMI takes, in a packet otherwise intact. The check
    // before it matters: if the text were absent, replace would change nothing and the case would
    // load a good file.
    tooLong.replace("<V>Aalto Aino</V>", "<V>" + QByteArray(41, 'x') + "</V>");
    // The member kept tells whether a copy and a note are expected. It is true where the file has
    // bytes that could be lost, and false for an empty file, no file and a directory.
    const struct {
        const char* name;
        std::optional<QByteArray> content; // none: no file
        bool folder;                       // lir.xml is a directory
        const char* box;                   // the start of the box's message
        bool kept;
    } cases[] = {
        {"not a packet", QByteArray("not a packet"), false,
         "Invalid data packet at line 1, column 2: Start tag expected.", true},
        {"a value longer than its field", tooLong, false,
         "Invalid data packet at line 11, column 60: row 1: Text is too long for field 'NIMI': 41 "
         "characters, at most 40.",
         true},
        {"an empty file: nothing to keep", QByteArray(), false,
         "ClientDataSetXML: Missing data provider or data packet.", false},
        {"no file", std::nullopt, false, "Cannot open file", false},
        {"a directory", std::nullopt, true, "Cannot open file", false},
    };
    for (const auto& c : cases) {
        // The packet reaches the form in two ways, read by the form itself or handed over as a
        // PacketPreload, and both have to end in the same box, note and copy.
        for (const bool preloaded : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (preloaded ? ", preloaded" : ""));
            for (const QString& copy : keptCopies())
                QFile::remove(workDir.filePath(copy));
            // The pass before may have left a file or a directory under this name. QFile::remove
            // takes the file, removeRecursively the directory.
            QFile::remove(lirXml());
            QDir(lirXml()).removeRecursively();
            if (c.folder) {
                ASSERT_TRUE(QDir().mkpath(lirXml()));
            }
            // An empty QByteArray still makes a file of no bytes; std::nullopt makes none.
            if (c.content) {
                QFile file(lirXml());
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(*c.content);
            }
            errorBoxes.clear();
            notes.clear();
            {
                // One Application instance serves every pass, so its terminating state is reset
                // before the next form starts.
                Application::instance()->setTerminating(false);
                std::unique_ptr<TFormLirko> form;
                if (preloaded) {
                    auto preload =
                        std::make_unique<snapshot::PacketPreload>(QStringLiteral("lir.xml"));
                    form = std::make_unique<TFormLirko>(settingsFor(db), std::move(preload));
                } else {
                    form = std::make_unique<TFormLirko>(settingsFor(db));
                }
                form->FormCreate();
                ASSERT_EQ(errorBoxes.size(), 1);
                EXPECT_TRUE(errorBoxes[0].startsWith(QString::fromUtf8(c.box)))
                    << errorBoxes[0].toStdString();
                EXPECT_FALSE(form->ClientDataSetXML->active());
            }
            // Counted after the block, when the form is gone and its exit has run, so the copy is
            // shown to survive the exit.
            const QStringList copies = keptCopies();
            ASSERT_EQ(copies.size(), c.kept ? 1 : 0) << copies.join(u' ').toStdString();
            ASSERT_EQ(notes.size(), c.kept ? 1 : 0);
            if (!c.kept)
                continue;
            const QString copy = workDir.filePath(copies[0]);
            EXPECT_EQ(notes[0], QStringLiteral("Its content was kept as \"%1\"; closing the window "
                                               "writes a new lir.xml.")
                                    .arg(copy));
            QFile kept(copy);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), *c.content);
            // Qt reports the current user's rights beside the owner's. With those masked out,
            // owner read and write must be all that is left, so a bit for group or others fails
            // the test.
            EXPECT_EQ(kept.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            // The exit wrote the cache in lir.xml's place.
            QFile replaced(lirXml());
            ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
            // Neither of the refused contents holds this text, so lir.xml must have been written
            // anew.
            EXPECT_TRUE(replaced.readAll().contains("<V>Aalto Aino</V>"));
        }
    }
}

} // namespace
} // namespace lirko
