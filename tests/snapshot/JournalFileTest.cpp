// The journal of a change log: after every step what it reads back is the dataset's change log,
// a torn last record gives the log as the step before left it, a paste is one record, and the
// file is the user's only.
#include "snapshot/JournalFile.h"

#include "PacketTestSupport.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/PasteRows.h"
#include "data/dataset/RangeEdits.h"
#include "snapshot/Crc32c.h"
#include "support/DataSetSteps.h"

#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace lirko::snapshot {
namespace {

using namespace testing;

DataPacket journalRows() {
    DataPacket packet;
    packet.fields = {field("ID", FieldType::ftInteger, 0, true),
                     field("NIMI", FieldType::ftString, 40), field("PALKKA", FieldType::ftFloat),
                     field("PVM", FieldType::ftDateTime)};
    packet.statement = QStringLiteral("select * from LIR");
    for (int id = 1; id <= 5; ++id)
        packet.rows.push_back(plainRow({std::int64_t{id}, text("nimi " + std::to_string(id)),
                                        Value{id * 1.5}, Value{DateTime{59000 + id, 1234}}}));
    return packet;
}

// Read as the next start reads it: the running journal is held locked, so from a copy.
std::optional<JournalContents> readCopy(const QString& path) {
    const QString copy = path + QStringLiteral(".copy");
    QFile::remove(copy);
    if (!QFile::copy(path, copy))
        return std::nullopt;
    return readJournal(copy);
}

using test::setNimi;

// The change log as the journal keeps it: every entry with its kind, place and values.
void expectJournalHolds(const ClientDataSet& set, const QString& path) {
    const auto read = readCopy(path);
    ASSERT_TRUE(read.has_value());
    const DataPacket& packet = read->packet;
    std::vector<const Row*> recovered;
    for (const Row& row : packet.rows)
        recovered.push_back(&row);
    for (const Row& row : packet.deleted)
        recovered.push_back(&row);
    std::sort(recovered.begin(), recovered.end(),
              [](const Row* a, const Row* b) { return a->change->sequence < b->change->sequence; });
    const auto log = set.changeLog();
    ASSERT_EQ(recovered.size(), log.size());
    EXPECT_EQ(packet.statement, set.statement());
    ASSERT_EQ(packet.fields.size(), set.fieldDefs().size());
    for (std::size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        const bool deleted = log[i]->change->status == RowStatus::Deleted;
        if (!deleted) {
            expectSameRecord(log[i]->current, recovered[i]->current, set.fieldDefs(),
                             "current values");
        }
        expectSameRecord(log[i]->change->original, recovered[i]->change->original, set.fieldDefs(),
                         "old values");
        EXPECT_EQ(recovered[i]->change->status, log[i]->change->status);
        EXPECT_EQ(recovered[i]->change->sequence, log[i]->change->sequence);
        if (!deleted) {
            EXPECT_EQ(recovered[i]->change->assigned, log[i]->change->assigned);
        }
    }
}

using Step = std::function<void(ClientDataSet&)>;
struct NamedStep {
    const char* name;
    Step step;
};

// Takes each step on a result set of `packet` that keeps a journal, and reads the journal back
// after each one.
template <std::size_t N>
void expectEachStepJournaled(const QString& name, DataPacket packet, const NamedStep (&steps)[N]) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lir.xml.journal"));
    JournalFile journal(path);
    ClientDataSet set(name);
    set.setJournal(&journal);
    set.openPacket(std::move(packet));
    for (const NamedStep& step : steps) {
        SCOPED_TRACE(step.name);
        step.step(set);
        expectJournalHolds(set, path);
    }
    set.setJournal(nullptr);
}

TEST(JournalFile, AfterEveryStepItHoldsTheChangeLog) {
    const NamedStep steps[] = {
        {"an edit", [](ClientDataSet& s) { setNimi(s, 2, text("toinen")); }},
        {"the same row again", [](ClientDataSet& s) { setNimi(s, 2, Value{}); }},
        {"a deletion",
         [](ClientDataSet& s) {
             s.setRecNo(4);
             s.deleteRecord();
         }},
        {"a changed row deleted",
         [](ClientDataSet& s) {
             s.setRecNo(2);
             s.deleteRecord();
         }},
        {"a new row",
         [](ClientDataSet& s) {
             s.append();
             s.fieldByName(QStringLiteral("ID")).setValue(std::int64_t{9});
             s.fieldByName(QStringLiteral("NIMI")).setValue(text("uusi"));
             s.post();
         }},
        {"the new row deleted",
         [](ClientDataSet& s) {
             s.last();
             s.deleteRecord();
         }},
        {"undo of that", [](ClientDataSet& s) { s.undo(); }},
        {"undo of the changed row's deletion",
         [](ClientDataSet& s) {
             s.undo();
             s.undo();
         }},
        {"revert row",
         [](ClientDataSet& s) {
             setNimi(s, 1, text("kumottava"));
             s.setRecNo(1);
             s.revertRow();
         }},
        {"undo of the revert", [](ClientDataSet& s) { s.undo(); }},
        {"a paste",
         [](ClientDataSet& s) {
             pasteRows(s, 1, 1,
                       {{QStringLiteral("a")}, {QStringLiteral("b")}, {QStringLiteral("c")}});
         }},
        {"revert all", [](ClientDataSet& s) { s.revertAll(); }},
        {"an edit after it", [](ClientDataSet& s) { setNimi(s, 3, text("taas")); }},
        {"the merge", [](ClientDataSet& s) { s.mergeChangeLog(); }},
        {"an edit after the merge", [](ClientDataSet& s) { setNimi(s, 1, text("viimeinen")); }},
        {"a new result", [](ClientDataSet& s) { s.openPacket(journalRows()); }},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lir.xml.journal"));
    JournalFile journal(path);
    ClientDataSet set(QStringLiteral("ClientDataSetLir"));
    set.setJournal(&journal);
    set.openPacket(journalRows());
    EXPECT_FALSE(QFile::exists(path)) << "made before anything was posted";
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.step(set);
        expectJournalHolds(set, path);
    }
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    set.setJournal(nullptr);
    journal.remove();
    EXPECT_FALSE(QFile::exists(path));
}

// A command on a range is one undo step of many entries: taken back by Undo, or by the command
// itself when a line is refused part-way, every entry it made or replaced is told again.
TEST(JournalFile, ACommandOnARangeTakenBackLeavesTheLogAsBeforeIt) {
    const NamedStep steps[] = {
        {"an edit before the commands", [](ClientDataSet& s) { setNimi(s, 2, text("ensin")); }},
        {"a fill down",
         [](ClientDataSet& s) {
             fillDown(s, CellRange{0, 3, 1, 1});
         }},
        {"undo of the fill down", [](ClientDataSet& s) { s.undo(); }},
        {"a range paste with a new row",
         [](ClientDataSet& s) {
             pasteIntoRange(s, CellRange{3, 4, 0, 1},
                            {{QStringLiteral("4"), QStringLiteral("neljas")},
                             {QStringLiteral("5"), QStringLiteral("viides")},
                             {QStringLiteral("6"), QStringLiteral("kuudes")}});
         }},
        {"undo of the range paste", [](ClientDataSet& s) { s.undo(); }},
        {"a range paste refused at its second line",
         [](ClientDataSet& s) {
             EXPECT_ANY_THROW(pasteIntoRange(s, CellRange{0, 2, 1, 2},
                                             {{QStringLiteral("yksi"), QStringLiteral("1.5")},
                                              {QStringLiteral("kaksi"), QStringLiteral("ei luku")},
                                              {QStringLiteral("kolme"), QStringLiteral("3.5")}}));
         }},
    };
    expectEachStepJournaled(QStringLiteral("ClientDataSetLir"), journalRows(), steps);
}

// A step's operations are held in blocks of their own until it is written: a paste of thousands
// of rows fills many, a value larger than a block takes one of its size, and a small step after
// them reuses what is left. Each step reads back whole.
TEST(JournalFile, StepsOfManyBlocksAndValuesLargerThanABlockReadBackWhole) {
    const auto notes = [] {
        DataPacket packet;
        packet.fields = {field("ID", FieldType::ftInteger, 0, true),
                         field("HUOM", FieldType::ftMemo)};
        packet.statement = QStringLiteral("select ID, HUOM from MUISTIOT");
        for (int id = 1; id <= 3000; ++id) {
            packet.rows.push_back(
                plainRow({std::int64_t{id}, text("muistio " + std::to_string(id))}));
        }
        return packet;
    };
    const auto setHuom = [](ClientDataSet& s, int recNo, std::string value) {
        s.setRecNo(recNo);
        s.edit();
        s.fieldByName(QStringLiteral("HUOM")).setValue(Value{std::move(value)});
        s.post();
    };
    const NamedStep steps[] = {
        {"a paste into every row",
         [](ClientDataSet& s) {
             TextBlock block;
             for (int i = 0; i < s.recordCount(); ++i)
                 block.push_back({QStringLiteral("liitetty muistio numero %1").arg(i)});
             pasteRows(s, 1, 1, block);
         }},
        {"a value of three blocks",
         [&setHuom](ClientDataSet& s) { setHuom(s, 7, std::string(200 * 1024, 'x')); }},
        {"a small edit after it", [&setHuom](ClientDataSet& s) { setHuom(s, 8, "pieni"); }},
        {"a paste of new rows with large values",
         [](ClientDataSet& s) {
             TextBlock block;
             for (int i = 0; i < 40; ++i)
                 block.push_back({QString::number(5000 + i), QString(30 * 1024 + i, QChar(u'y'))});
             pasteRows(s, s.recordCount() + 1, 0, block);
         }},
        {"undo of that paste", [](ClientDataSet& s) { s.undo(); }},
    };
    expectEachStepJournaled(QStringLiteral("ClientDataSetMuistiot"), notes(), steps);
}

// A crash in the middle of a write leaves a part of its record: whatever part it is, the journal
// reads as the step before left it. A paste of many rows, or a command on a range, is one
// record.
TEST(JournalFile, ATornLastRecordGivesTheStepBefore) {
    const NamedStep lastSteps[] = {
        {"an edit", [](ClientDataSet& s) { setNimi(s, 3, text("kolmas")); }},
        {"a paste of every row",
         [](ClientDataSet& s) {
             TextBlock block;
             for (int i = 0; i < s.recordCount(); ++i)
                 block.push_back({QStringLiteral("liitetty %1").arg(i)});
             pasteRows(s, 1, 1, block);
         }},
        // A command on a range is one record too, as it is one undo step.
        {"a fill down of every row",
         [](ClientDataSet& s) {
             fillDown(s, CellRange{0, s.recordCount() - 1, 1, 1});
         }},
    };
    for (const auto& last : lastSteps) {
        SCOPED_TRACE(last.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lir.xml.journal"));
        std::optional<JournalFile> journal(std::in_place, path);
        ClientDataSet set(QStringLiteral("ClientDataSetLir"));
        set.setJournal(&*journal);
        set.openPacket(journalRows());
        setNimi(set, 1, text("ensin"));
        set.setRecNo(2);
        set.deleteRecord();
        const QByteArray before = contentOf(path);
        const auto logBefore = readCopy(path);
        last.step(set);
        const QByteArray after = contentOf(path);
        ASSERT_GT(after.size(), before.size());
        ASSERT_TRUE(after.startsWith(before));
        // The program ends there: the file is left as the crash left it.
        set.setJournal(nullptr);
        journal.reset();
        for (qsizetype cut = before.size(); cut < after.size(); ++cut) {
            QFile torn(path);
            ASSERT_TRUE(torn.open(QIODevice::WriteOnly | QIODevice::Truncate));
            torn.write(after.left(cut));
            torn.close();
            const auto read = readJournal(path);
            ASSERT_TRUE(read.has_value());
            ASSERT_EQ(read->packet.rows.size(), logBefore->packet.rows.size()) << "cut at " << cut;
            ASSERT_EQ(read->packet.deleted.size(), logBefore->packet.deleted.size());
            expectSameRecord(logBefore->packet.rows[0].current, read->packet.rows[0].current,
                             set.fieldDefs(), "the edit before");
        }
        // A damaged byte in the last record drops it as well.
        QByteArray damaged = after;
        damaged[damaged.size() - 2] = static_cast<char>(damaged[damaged.size() - 2] ^ 0x55);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        file.close();
        EXPECT_EQ(readJournal(path)->packet.rows.size(), logBefore->packet.rows.size());
    }
}

// A write that fails (here a file size limit, as a full disk) costs no step of the user's: it is
// said once on standard error, and the first step that can write puts the whole log on disk.
TEST(JournalFile, AFailedWriteIsSaidOnceAndTheNextStepWritesTheWholeLog) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lir.xml.journal"));
    JournalFile journal(path);
    ClientDataSet set(QStringLiteral("ClientDataSetLir"));
    set.setJournal(&journal);
    set.openPacket(journalRows());
    setNimi(set, 1, text("ensin"));
    const auto before = QFile(path).size();
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    limited.rlim_cur = static_cast<rlim_t>(before);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    ::testing::internal::CaptureStderr();
    setNimi(set, 2, text("toinen"));
    setNimi(set, 3, text("kolmas"));
    const std::string said = ::testing::internal::GetCapturedStderr();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(set.changeCount(), 3) << "a failed write undid a step";
    EXPECT_NE(said.find("the changes are not kept in"), std::string::npos) << said;
    EXPECT_EQ(said.find("the changes are not kept in"), said.rfind("the changes are not kept in"))
        << "said more than once: " << said;
    setNimi(set, 4, text("neljas"));
    expectJournalHolds(set, path);
    set.setJournal(nullptr);
}

// The records' checksum is CRC-32C: its check value, also when taken in parts.
TEST(JournalFile, TheChecksumIsCrc32c) {
    EXPECT_EQ(crc32c(0, "123456789", 9), 0xE3069283u);
    EXPECT_EQ(crc32c(crc32c(0, "1234", 4), "56789", 5), 0xE3069283u);
    EXPECT_EQ(crc32c(0, "", 0), 0u);
}

} // namespace
} // namespace lirko::snapshot
