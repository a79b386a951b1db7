// A filter or an order of the cached rows is only a way of looking at them: the snapshot holds
// the rows in the order read and all of them, byte for byte as without the view.
#include "PacketTestSupport.h"
#include "data/dataset/ClientDataSet.h"
#include "snapshot/DataSetPacketFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>

namespace lirko::snapshot {
namespace {

using namespace testing;

// ID is column 0 and NIMI column 1, the indexes the sorts below use. Rows 1 and 4 share a NIMI, so
// the sort by name meets a tie, and row 2 has NULL there.
DataPacket viewedAsRead() {
    DataPacket packet;
    packet.fields = {field("ID", FieldType::ftInteger), field("NIMI", FieldType::ftString, 40)};
    packet.rows.push_back(plainRow({std::int64_t{1}, text("yksi")}));
    packet.rows.push_back(plainRow({std::int64_t{2}, Value{}}));
    packet.rows.push_back(plainRow({std::int64_t{3}, text("kolme")}));
    packet.rows.push_back(plainRow({std::int64_t{4}, text("yksi")}));
    return packet;
}

using Steps = std::function<void(ClientDataSet&)>;

// Walks the rows as the view shows them and stops on the one with the ID, because the same record
// number can mean another row under another view. When none matches, it records a failure and
// leaves the dataset at its end.
void toId(ClientDataSet& set, std::int64_t id) {
    for (set.first(); !set.eof(); set.next()) {
        if (std::get<std::int64_t>(set.fieldByName(QStringLiteral("ID")).value()) == id)
            return;
    }
    ADD_FAILURE() << "no row " << id;
}

QByteArray snapshotAfter(const QString& path, const Steps& view, const Steps& changes) {
    DataSetPacketFile file;
    ClientDataSet set(QStringLiteral("ClientDataSetLir"));
    set.setPacketFile(&file);
    set.openPacket(viewedAsRead());
    // The view is set before the changes, so that they are made through it.
    view(set);
    changes(set);
    set.saveToFile(path, DataPacketFormat::Xml);
    QFile saved(path);
    return saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray("<missing>");
}

TEST(ViewSnapshot, TheSnapshotIsTheOneWrittenWithoutTheView) {
    const Steps changes = [](ClientDataSet& set) {
        toId(set, 4);
        set.edit();
        set.fieldByName(QStringLiteral("NIMI")).setValue(text("nelja"));
        set.post();
        toId(set, 1);
        // The new row goes in while row 1 is current, wherever the view has placed that row.
        set.insert();
        set.fieldByName(QStringLiteral("ID")).setValue(std::int64_t{9});
        set.post();
        toId(set, 3);
        set.deleteRecord();
    };
    const struct {
        const char* name;
        Steps view;
    } cases[] = {
        {"sorted by name, descending",
         [](ClientDataSet& set) { set.setSort(1, SortDirection::Descending); }},
        {"filtered and sorted by ID, descending",
         [](ClientDataSet& set) {
             // The letter k is in the NIMI of rows 1, 3 and 4, the rows the changes go to, but not
             // in row 2, which has NULL.
             set.setFilter(QStringLiteral("k"));
             set.setSort(0, SortDirection::Descending);
         }},
    };
    QTemporaryDir dir;
    const QByteArray plain = snapshotAfter(
        dir.filePath(QStringLiteral("plain.xml")), [](ClientDataSet&) {}, changes);
    // An unreadable file reads as "<missing>" in either run, so without this check two failures
    // would compare as equal.
    ASSERT_NE(plain, QByteArray("<missing>"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(snapshotAfter(dir.filePath(QStringLiteral("viewed.xml")), c.view, changes),
                  plain);
    }
}

} // namespace
} // namespace lirko::snapshot
