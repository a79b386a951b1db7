// Inputs the fuzz targets found that broke a property, kept as fixed cases.
#include "core/Exceptions.h"
#include "data/provider/TableName.h"
#include "snapshot/BinaryPacket.h"
#include "snapshot/PacketReader.h"
#include "snapshot/XmlPacketWriter.h"
#include "support/QtPrinters.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <optional>

namespace lirko {
namespace {

TEST(FuzzFindings, AnEmptyQuotedNameIsNoSingleTable) {
    // fuzz_table_name: readsSingleTable said yes while tableNameFromSql found no name.
    for (const char* sql : {"select * from \"\" where 2=1", "o s~ (from 2=1<\"\"\"ec 2=1"}) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(tableNameFromSql(QString::fromLatin1(sql)), QString());
        EXPECT_FALSE(readsSingleTable(QString::fromLatin1(sql)));
    }
}

// The binary form of a packet; false when it could not be written.
bool writeBinary(const DataPacket& packet, QByteArray& bytes) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return snapshot::writeBinaryPacket(buffer, snapshot::DataPacketSource(packet));
}

// A loaded packet saved as XML, as at exit, and read back.
DataPacket throughXml(const DataPacket& packet) {
    QByteArray xml;
    QBuffer buffer(&xml);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(snapshot::writeXmlPacket(buffer, snapshot::DataPacketSource(packet)));
    return snapshot::readPacket(xml);
}

QByteArray binaryPacketWithFieldName(const QString& name) {
    DataPacket packet;
    packet.fields = {FieldDef{name, FieldType::ftInteger, 0, 0, 0, false, false}};
    QByteArray bytes;
    EXPECT_TRUE(writeBinary(packet, bytes));
    return bytes;
}

TEST(FuzzFindings, ABinaryPacketLoadsOnlyWhenItCanBeSavedAsXml) {
    // fuzz_snapshot: a binary packet whose field name held U+0000 loaded, and then every save to
    // "lir.xml" failed.
    const struct {
        const char* name;
        QString fieldName;
        bool loads;
    } cases[] = {
        {"empty", QString(), false},
        {"nul", QString(QChar(0)) + QStringLiteral("ID"), false},
        {"control character", QStringLiteral("I\x01D"), false},
        {"U+FFFF", QStringLiteral("ID") + QChar(0xFFFF), false},
        {"lone surrogate", QStringLiteral("ID") + QChar(0xD800), false},
        {"tab and line breaks", QStringLiteral("I\tD\r\n"), true},
        {"non-ASCII pair", QStringLiteral("Nimi \U0001F600 \u00e4"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = binaryPacketWithFieldName(c.fieldName);
        if (!c.loads) {
            EXPECT_THROW(snapshot::readPacket(bytes), EDBClient);
            continue;
        }
        const DataPacket packet = snapshot::readPacket(bytes);
        EXPECT_EQ(throughXml(packet).fields, packet.fields);
    }
}

TEST(FuzzFindings, ABinaryPacketWithANegativeSizeOrScaleDoesNotLoad) {
    // fuzz_snapshot: a binary packet whose field had the scale -1 loaded, and the XML form it
    // was then saved in refused the same value.
    const struct {
        const char* name;
        int size, precision, scale;
        bool loads;
    } cases[] = {
        {"negative scale", 0, 0, -1, false},
        {"negative precision", 0, -10, 0, false},
        {"negative size", INT32_MIN, 0, 0, false},
        {"largest", INT32_MAX, INT32_MAX, INT32_MAX, true},
        {"zero", 0, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataPacket packet;
        packet.fields = {
            FieldDef{QStringLiteral("ID"), FieldType::ftFMTBcd, c.size, c.precision, c.scale}};
        QByteArray bytes;
        ASSERT_TRUE(writeBinary(packet, bytes));
        if (!c.loads) {
            EXPECT_THROW(snapshot::readPacket(bytes), EDBClient);
            continue;
        }
        const DataPacket loaded = snapshot::readPacket(bytes);
        EXPECT_EQ(throughXml(loaded).fields, packet.fields);
    }
}

TEST(FuzzFindings, ABinaryPacketWithAChangeSequenceBeyondTheXmlRangeDoesNotLoad) {
    // fuzz_snapshot: a change sequence above the largest signed 64-bit number loaded from the
    // binary form, and the XML form refused it as negative.
    for (const std::uint64_t sequence :
         {std::uint64_t{1} << 63, ~std::uint64_t{0}, std::uint64_t{INT64_MAX}}) {
        SCOPED_TRACE(sequence);
        DataPacket packet;
        packet.fields = {FieldDef{QStringLiteral("ID"), FieldType::ftInteger}};
        RecordWriter writer(1);
        writer.setInt(0, 1);
        Row row{writer.finish(), std::make_unique<RowChange>()};
        row.change->status = RowStatus::Inserted;
        row.change->sequence = sequence;
        packet.rows.push_back(std::move(row));
        QByteArray bytes;
        ASSERT_TRUE(writeBinary(packet, bytes));
        if (sequence > std::uint64_t{INT64_MAX}) {
            EXPECT_THROW(snapshot::readPacket(bytes), EDBClient);
            continue;
        }
        const DataPacket loaded = snapshot::readPacket(bytes);
        EXPECT_EQ(throughXml(loaded).rows.at(0).change->sequence, sequence);
    }
}

TEST(FuzzFindings, ABinaryPacketLoadsOnlyWithDeletionsWhereTheyBelong) {
    // fuzz_snapshot: a row in the deleted list without a change loaded from the binary form, and
    // the XML form it was saved in refused a deleted row without a sequence.
    const struct {
        const char* name;
        bool inDeletedList;
        std::optional<RowStatus> status; // no change at all when empty
        bool loads;
    } cases[] = {
        {"deleted row without a change", true, std::nullopt, false},
        {"deleted row marked modified", true, RowStatus::Modified, false},
        {"shown row marked deleted", false, RowStatus::Deleted, false},
        {"deleted row", true, RowStatus::Deleted, true},
        {"shown row modified", false, RowStatus::Modified, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataPacket packet;
        packet.fields = {FieldDef{QStringLiteral("ID"), FieldType::ftInteger}};
        RecordWriter writer(1);
        writer.setInt(0, 1);
        Row row;
        if (c.status) {
            row.change = std::make_unique<RowChange>();
            row.change->status = *c.status;
            row.change->sequence = 1;
            if (*c.status == RowStatus::Deleted) {
                row.change->original = writer.finish();
            } else {
                row.current = writer.finish();
                writer.setInt(0, 1);
                row.change->original = writer.finish();
            }
        } else {
            row.current = writer.finish();
        }
        (c.inDeletedList ? packet.deleted : packet.rows).push_back(std::move(row));
        QByteArray bytes;
        ASSERT_TRUE(writeBinary(packet, bytes));
        if (!c.loads) {
            EXPECT_THROW(snapshot::readPacket(bytes), EDBClient);
            continue;
        }
        const DataPacket loaded = snapshot::readPacket(bytes);
        const DataPacket reread = throughXml(loaded);
        EXPECT_EQ(reread.rows.size(), loaded.rows.size());
        EXPECT_EQ(reread.deleted.size(), loaded.deleted.size());
    }
}

} // namespace
} // namespace lirko
