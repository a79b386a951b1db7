/*
 * Checks the JSON text written from a dataset: an array with one object per row, keyed by field
 * name. One packet with ten field types and three rows is compared byte for byte, then parsed by
 * Qt's JSON reader to show that the values survive. A last test covers a dataset without rows and
 * the order given by a sorted view. The expected text follows the order of the packet's fields, so
 * the two have to change together.
 */
#include "export/text/JsonText.h"

#include "data/dataset/ClientDataSet.h"
#include "data/dataset/DataSetView.h"
#include "data/dataset/FieldText.h"
#include "snapshot/PacketTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <limits>

namespace lirko::snapshot {
namespace {

using testing::field;
using testing::plainRow;
using testing::text;
using I = std::int64_t;

constexpr std::int32_t kDay2000 = 51544; // 2000-01-01
constexpr std::uint32_t kSecond = DateTime::kFractionsPerSecond;

DataPacket everyTypePacket() {
    DataPacket packet;
    packet.fields = {
        field(QStringLiteral("ID"), FieldType::ftInteger),
        field(QStringLiteral("NIMI \"N\""), FieldType::ftString, 40),
        field(QStringLiteral("OK"), FieldType::ftBoolean),
        field(QStringLiteral("SUHDE"), FieldType::ftFloat),
        field(QStringLiteral("HINTA"), FieldType::ftBCD, 9),
        field(QStringLiteral("PVM"), FieldType::ftDate),
        field(QStringLiteral("KLO"), FieldType::ftTime),
        field(QStringLiteral("AIKA"), FieldType::ftTimeStamp),
        field(QStringLiteral("MUISTIO"), FieldType::ftMemo),
        field(QStringLiteral("KUVA"), FieldType::ftBlob),
    };
    // Index 4 is HINTA. Its scale of 2 turns the stored -5 into -0.05 and 1250 into 12.50, written
    // as bare numbers with the last zero kept.
    packet.fields[4].precision = 9;
    packet.fields[4].scale = 2;
    packet.rows.push_back(plainRow({I{1}, text("He said \"hi\"\\ \xe2\x82\xac\t\x01"), I{1}, 0.1,
                                    I{-5}, DateTime{kDay2000, 0},
                                    DateTime{0, (13 * 3600 + 45 * 60 + 30) * kSecond + kSecond / 2},
                                    DateTime{kDay2000 + 31, (8 * 3600 + 5 * 60 + 9) * kSecond},
                                    text("l1\r\nl2"), text(std::string_view("\x00\xff\x10", 3))}));
    // Empty texts and empty binary data come out as "" and NULL as null. The timestamp at midnight
    // still carries its T00:00:00.
    packet.rows.push_back(plainRow({I{-2}, text(""), I{0}, 1e300, I{1250}, Value{}, Value{},
                                    DateTime{kDay2000, 0}, text(""), text("")}));
    // JSON has no number for infinity, so the value goes out as a quoted text. The other fields
    // are NULL, which shows that their keys are still written.
    packet.rows.push_back(
        plainRow({Value{}, Value{}, Value{}, std::numeric_limits<double>::infinity(), Value{},
                  Value{}, Value{}, Value{}, Value{}, Value{}}));
    return packet;
}

TEST(JsonTextTest, EveryTypeByteForByte) {
    ClientDataSet set{QStringLiteral("JsonSet")};
    set.openPacket(everyTypePacket());
    // The text for infinity is taken from fieldDisplayText for the same field, so this test pins
    // the quoting and the place of the value but not its wording.
    const std::string infinity =
        fieldDisplayText(set.fieldDefs()[3], std::numeric_limits<double>::infinity()).toStdString();
    const std::string expected =
        "[\n"
        "{\"ID\":1,\"NIMI \\\"N\\\"\":\"He said \\\"hi\\\"\\\\ \xe2\x82\xac\\t\\u0001\","
        "\"OK\":true,\"SUHDE\":0.1,\"HINTA\":-0.05,\"PVM\":\"2000-01-01\","
        "\"KLO\":\"13:45:30.500\",\"AIKA\":\"2000-02-01T08:05:09\",\"MUISTIO\":\"l1\\r\\nl2\","
        "\"KUVA\":\"AP8Q\"},\n"
        "{\"ID\":-2,\"NIMI \\\"N\\\"\":\"\",\"OK\":false,\"SUHDE\":1e+300,\"HINTA\":12.50,"
        "\"PVM\":null,\"KLO\":null,\"AIKA\":\"2000-01-01T00:00:00\",\"MUISTIO\":\"\","
        "\"KUVA\":\"\"},\n"
        "{\"ID\":null,\"NIMI \\\"N\\\"\":null,\"OK\":null,\"SUHDE\":\"" +
        infinity +
        "\",\"HINTA\":null,\"PVM\":null,\"KLO\":null,\"AIKA\":null,\"MUISTIO\":null,"
        "\"KUVA\":null}\n"
        "]\n";
    EXPECT_EQ(jsonText(set), expected);
}

TEST(JsonTextTest, AJsonReaderReadsTheValuesBack) {
    ClientDataSet set{QStringLiteral("JsonSet")};
    set.openPacket(everyTypePacket());
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(jsonText(set)), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonArray rows = document.array();
    ASSERT_EQ(rows.size(), 3);
    const QJsonObject first = rows.at(0).toObject();
    EXPECT_EQ(first.value(QStringLiteral("NIMI \"N\"")).toString(),
              QString::fromUtf8("He said \"hi\"\\ \xe2\x82\xac\t\x01"));
    // Exact comparison works here because the parsed -0.05 and the constant both become the double
    // nearest to that decimal.
    EXPECT_EQ(first.value(QStringLiteral("HINTA")).toDouble(), -0.05);
    EXPECT_EQ(QByteArray::fromBase64(first.value(QStringLiteral("KUVA")).toString().toLatin1()),
              QByteArray("\x00\xff\x10", 3));
    // A key left out would give an undefined value, for which isNull() is false, so this also
    // proves that the key is there.
    EXPECT_TRUE(rows.at(2).toObject().value(QStringLiteral("ID")).isNull());
}

TEST(JsonTextTest, NoRowsIsAnEmptyArrayAndAViewGivesItsRows) {
    ClientDataSet set{QStringLiteral("JsonSet")};
    DataPacket packet;
    packet.fields = {field(QStringLiteral("ID"), FieldType::ftInteger)};
    DataPacket rows;
    // The fields are copied before the first packet is moved into the dataset, since nothing can
    // be relied on in it afterwards.
    rows.fields = packet.fields;
    set.openPacket(std::move(packet));
    EXPECT_EQ(jsonText(set), "[]\n");
    set.close();
    // The stored order 3, 1, 2 is neither ascending nor descending, so the 3, 2, 1 in the result
    // can only come from the view's sort.
    for (const I id : {I{3}, I{1}, I{2}})
        rows.rows.push_back(plainRow({id}));
    set.openPacket(std::move(rows));
    DataSetView view(set);
    view.setSort(0, SortDirection::Descending);
    EXPECT_EQ(jsonText(set, &view), "[\n{\"ID\":3},\n{\"ID\":2},\n{\"ID\":1}\n]\n");
}

} // namespace
} // namespace lirko::snapshot
