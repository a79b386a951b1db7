// Steps taken back leave no trace in the snapshot: the file is byte for byte the one written
// without them, and after taking back everything it is the file of the data as read.
#include "PacketTestSupport.h"
#include "data/dataset/ClientDataSet.h"
#include "snapshot/DataSetPacketFile.h"
#include "support/DataSetSteps.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>

namespace lirko::snapshot {
namespace {

using namespace testing;

// Row 2 has an empty NIMI and a NULL MUISTIO, row 3 the reverse, and row 1 a line break inside its
// memo, so a step taken back that mixed up NULL and the empty text would show in the file.
DataPacket undoneAsRead() {
    DataPacket packet;
    packet.fields = {field("ID", FieldType::ftInteger), field("NIMI", FieldType::ftString, 40),
                     field("MUISTIO", FieldType::ftMemo)};
    packet.rows.push_back(plainRow({std::int64_t{1}, text("yksi"), text("a\r\nb")}));
    packet.rows.push_back(plainRow({std::int64_t{2}, text(""), Value{}}));
    packet.rows.push_back(plainRow({std::int64_t{3}, Value{}, text("")}));
    return packet;
}

using Steps = std::function<void(ClientDataSet&)>;

using test::setNimi;

QByteArray snapshotAfter(const QString& path, const Steps& steps) {
    // Declared before the dataset, which is given its address, so that it is destroyed after it.
    DataSetPacketFile file;
    ClientDataSet set(QStringLiteral("ClientDataSetLir"));
    set.setPacketFile(&file);
    // The packet is built anew for each call, so the two snapshots compared start from equal data
    // and differ by their steps alone.
    set.openPacket(undoneAsRead());
    steps(set);
    set.saveToFile(path, DataPacketFormat::Xml);
    QFile saved(path);
    return saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray("<missing>");
}

TEST(UndoSnapshot, StepsTakenBackLeaveNoTrace) {
    const struct {
        const char* name;
        Steps withUndo;
        Steps without;
    } cases[] = {
        {"everything taken back",
         [](ClientDataSet& set) {
             setNimi(set, 1, text("uusi"));
             // A second change to the same field of the same row: going back has to pass "uusi" to
             // reach "yksi".
             setNimi(set, 1, Value{});
             set.setRecNo(2);
             set.deleteRecord();
             set.append();
             set.fieldByName(QStringLiteral("ID")).setValue(std::int64_t{4});
             set.post();
             // Runs until undo() returns false, so the case does not depend on how many steps the
             // edits above count as.
             while (set.undo()) {
             }
         },
         [](ClientDataSet&) {}},
        {"a step in the middle",
         [](ClientDataSet& set) {
             setNimi(set, 2, text("kaksi"));
             set.setRecNo(3);
             set.deleteRecord();
             // A failed assertion leaves this lambda, not the whole test. The deleted row has to
             // be back before the next line, which edits record 3 of three.
             ASSERT_TRUE(set.undo());
             setNimi(set, 3, text(""));
         },
         [](ClientDataSet& set) {
             setNimi(set, 2, text("kaksi"));
             setNimi(set, 3, text(""));
         }},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray undone = snapshotAfter(dir.filePath(QStringLiteral("a.xml")), c.withUndo);
        const QByteArray straight = snapshotAfter(dir.filePath(QStringLiteral("b.xml")), c.without);
        EXPECT_EQ(undone, straight);
    }
}

} // namespace
} // namespace lirko::snapshot
