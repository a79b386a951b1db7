/*
 * Checks the CSV text written from a dataset, first byte for byte against lines spelled by hand
 * and then by reading it back. One packet of fifteen field types and four awkward rows feeds most
 * of this: the fixture opens it in a fresh dataset for each of its tests, and the reading tests
 * build it again to compare against. The text goes through a sorted or filtered view, through
 * Python's csv module, and through the reader and importer into a second dataset. The last way
 * alone can tell NULL from the empty text, which the Python reader returns alike. The field list,
 * the rows and the expected text depend on each other by position, so a change to one needs the
 * others changed too.
 */
#include "export/text/CsvText.h"

#include "data/dataset/ClientDataSet.h"
#include "data/dataset/DataSetView.h"
#include "data/dataset/ImportRows.h"
#include "export/text/CsvReader.h"
#include "snapshot/PacketTestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace lirko::snapshot {
namespace {

using testing::field;
using testing::plainRow;
using testing::text;

constexpr std::int32_t kDay2000 = 51544; // 2000-01-01
// Times are counted in fractions of a second since midnight, so kSecond / 2 added to 13:45:30
// gives the "13:45:30.500" of the expected text.
constexpr std::uint32_t kSecond = DateTime::kFractionsPerSecond;

std::vector<FieldDef> everyType() {
    // The third name holds a comma and quotes so that the header line needs quoting as well as the
    // data. The non-ASCII last name checks that names go out as UTF-8.
    std::vector<FieldDef> fields = {
        field(QStringLiteral("ID"), FieldType::ftInteger),
        field(QStringLiteral("NIMI"), FieldType::ftString, 40),
        field(QStringLiteral("KOODI,\"K\""), FieldType::ftFixedChar, 4),
        field(QStringLiteral("ISO"), FieldType::ftLargeint),
        field(QStringLiteral("PIENI"), FieldType::ftSmallint),
        field(QStringLiteral("OK"), FieldType::ftBoolean),
        field(QStringLiteral("SUHDE"), FieldType::ftFloat),
        field(QStringLiteral("YKSI"), FieldType::ftFloat, kSingleFloatSize),
        field(QStringLiteral("HINTA"), FieldType::ftBCD, 9),
        field(QStringLiteral("PVM"), FieldType::ftDate),
        field(QStringLiteral("KLO"), FieldType::ftTime),
        field(QStringLiteral("AIKA"), FieldType::ftTimeStamp),
        field(QStringLiteral("MUISTIO"), FieldType::ftMemo),
        field(QStringLiteral("KUVA"), FieldType::ftBlob),
        field(QString::fromUtf8("T\xc3\x84HTI"), FieldType::ftString, 10),
    };
    // Index 8 is HINTA, found by position, so a field put in before it would move the scale to the
    // wrong one. With scale 2 the stored integer 1250 is written as 12.50 and -5 as -0.05.
    fields[8].precision = 9;
    fields[8].scale = 2;
    return fields;
}

using I = std::int64_t;

DataPacket awkwardPacket() {
    DataPacket packet;
    // Each row below gives one value per field, in the order of this list. 9007199254740993 is
    // 2^53 + 1, which a double cannot hold, so a detour through floating point would show. The
    // single-precision 0.3F is widened to a double but must still print as 0.3, not with the extra
    // digits of the widening.
    packet.fields = everyType();
    // Quotes, commas, line breaks of each kind, non-ASCII, empty texts and bytes.
    packet.rows.push_back(
        plainRow({I{1}, text("He said \"hi\""), text("AB  "), I{9007199254740993}, I{-32768}, I{1},
                  0.1, static_cast<double>(0.3F), I{1250}, DateTime{kDay2000, 0},
                  DateTime{0, (13 * 3600 + 45 * 60 + 30) * kSecond + kSecond / 2},
                  DateTime{kDay2000 + 31, (8 * 3600 + 5 * 60 + 9) * kSecond},
                  text("line1\r\nline2\nline3\rend"), text(std::string_view("\x00\xff\x10", 3)),
                  text("\xe2\x82\xac")}));
    // Empty texts are written as two quotes, while the NULL in YKSI leaves nothing between its
    // commas. The timestamp at midnight is written as the bare date 2000-01-01, but the time at
    // midnight keeps its 00:00:00.
    packet.rows.push_back(plainRow({I{2}, text("a,b"), text(""), I{0}, I{0}, I{0}, -2.5, Value{},
                                    I{-5}, DateTime{kDay2000 - 1, 0}, DateTime{0, 0},
                                    DateTime{kDay2000, 0}, text(""), text(""), text("")}));
    // Only the key has a value, so the line is "3" and fourteen commas: trailing NULL fields are
    // still written out, and the record keeps its fifteen fields.
    packet.rows.push_back(
        plainRow({I{3}, Value{}, Value{}, Value{}, Value{}, Value{}, Value{}, Value{}, Value{},
                  Value{}, Value{}, Value{}, Value{}, Value{}, Value{}}));
    // Blanks around a text are kept without quoting it. The text of two quotes becomes six: each
    // is doubled, which makes four, and one more stands at either end.
    packet.rows.push_back(
        plainRow({I{-4}, text(" \xc3\x84\xc3\xa4kk\xc3\xb6nen \xe2\x80\x93 \xe2\x82\xac "),
                  text("\"\""), Value{}, Value{}, Value{}, 1e300, Value{}, Value{}, Value{},
                  Value{}, Value{}, text("tab\there, \"quoted\""), Value{}, text("x")}));
    return packet;
}

// Each line by hand, as RFC 4180 spells it.
const char* const kExpected =
    "ID,NIMI,\"KOODI,\"\"K\"\"\",ISO,PIENI,OK,SUHDE,YKSI,HINTA,PVM,KLO,AIKA,MUISTIO,KUVA,"
    "T\xc3\x84HTI\r\n"
    "1,\"He said \"\"hi\"\"\",AB  ,9007199254740993,-32768,True,0.1,0.3,12.50,2000-01-01,"
    "13:45:30.500,2000-02-01 08:05:09,\"line1\r\nline2\nline3\rend\",AP8Q,\xe2\x82\xac\r\n"
    "2,\"a,b\",\"\",0,0,False,-2.5,,-0.05,1999-12-31,00:00:00,2000-01-01,\"\",\"\",\"\"\r\n"
    "3,,,,,,,,,,,,,,\r\n"
    "-4, \xc3\x84\xc3\xa4kk\xc3\xb6nen \xe2\x80\x93 \xe2\x82\xac ,\"\"\"\"\"\",,,,1e+300,,,,,,"
    "\"tab\there, \"\"quoted\"\"\",,x\r\n";

class CsvTextTest : public ::testing::Test {
protected:
    void SetUp() override { set.openPacket(awkwardPacket()); }
    ClientDataSet set{QStringLiteral("CsvSet")};
};

TEST_F(CsvTextTest, EveryTypeAndAwkwardValuesByteForByte) {
    EXPECT_EQ(csvText(set), std::string(kExpected));
}

TEST(CsvDoubles, EveryDigitADoubleNeedsToReadBack) {
    DataPacket packet;
    packet.fields = {field(QStringLiteral("SUHDE"), FieldType::ftFloat)};
    // 1.64 must not grow into a longer neighbour, while 0.1 + 0.2 needs all seventeen digits, as
    // 0.3 would read back as another double.
    for (const double value : {1.64, 0.1 + 0.2, std::numeric_limits<double>::max()})
        packet.rows.push_back(plainRow({value}));
    ClientDataSet set{QStringLiteral("Doubles")};
    set.openPacket(std::move(packet));
    EXPECT_EQ(csvText(set), "SUHDE\r\n1.64\r\n0.30000000000000004\r\n1.7976931348623157e+308\r\n");
}

TEST_F(CsvTextTest, WithAViewTheRowsShownInItsOrder) {
    DataSetView view(set);
    view.setFilter(QStringLiteral(","), 1); // "a,b" only
    const std::string filtered = csvText(set, &view);
    // The header line is cut after its first CR LF, which works because no field name contains a
    // line break. Its length then marks where the first record starts.
    const std::string header =
        std::string(kExpected).substr(0, std::string(kExpected).find("\r\n") + 2);
    EXPECT_EQ(filtered, header +
                            "2,\"a,b\",\"\",0,0,False,-2.5,,-0.05,1999-12-31,00:00:00,2000-01-01,"
                            "\"\",\"\",\"\"\r\n");
    view.clearFilter();
    // Descending by ID gives 3, 2, 1, -4, which differs from the stored order 1, 2, 3, -4 at the
    // start.
    view.setSort(0, SortDirection::Descending);
    const std::string sorted = csvText(set, &view);
    EXPECT_EQ(sorted.substr(header.size(), 2), "3,");
    // The search starts three characters from the end to pass over the closing CR LF, and so finds
    // the one before the last record. This needs a last record without a CR LF of its own, which
    // holds for the row with ID -4.
    EXPECT_EQ(sorted.substr(sorted.rfind("\r\n", sorted.size() - 3) + 2, 3), "-4,");
    // The dataset itself is not reordered.
    EXPECT_EQ(csvText(set), std::string(kExpected));
}

// Python's csv module reads back every value (NULL and empty text both as an empty field).
TEST_F(CsvTextTest, PythonsCsvModuleReadsItBack) {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 not found";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("rows.csv"));
    {
        // The inner block destroys the file object, which flushes and closes it, before Python
        // opens the same path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const std::string csv = csvText(set);
        file.write(csv.data(), static_cast<qint64>(csv.size()));
    }
    QProcess process;
    // newline='' keeps Python from translating line breaks, so the CR, LF and CR LF inside the
    // memo arrive as written. json.dumps escapes non-ASCII characters by default, so the encoding
    // of the process output does not matter.
    process.start(python, {QStringLiteral("-c"),
                           QStringLiteral("import csv, json, sys\n"
                                          "with open(sys.argv[1], newline='', encoding='utf-8') "
                                          "as f:\n"
                                          "    print(json.dumps(list(csv.reader(f))))\n"),
                           path});
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // Output that is not JSON gives an empty array here, and the row count check below then stops
    // the test.
    const QJsonArray rows = QJsonDocument::fromJson(process.readAllStandardOutput()).array();

    const DataPacket packet = awkwardPacket();
    ASSERT_EQ(rows.size(), static_cast<qsizetype>(packet.rows.size() + 1));
    const QJsonArray header = rows.at(0).toArray();
    ASSERT_EQ(header.size(), static_cast<qsizetype>(packet.fields.size()));
    for (std::size_t c = 0; c < packet.fields.size(); ++c)
        EXPECT_EQ(header.at(static_cast<qsizetype>(c)).toString(), packet.fields[c].name);

    // Rows are numbered from the first data row, as in the packet. The lookup adds one to pass the
    // header.
    struct Case {
        const char* name;
        int row;
        int column;
        QString value;
    };
    const Case cases[] = {
        {"quotes", 0, 1, QStringLiteral("He said \"hi\"")},
        {"trailing blanks of a fixed text", 0, 2, QStringLiteral("AB  ")},
        {"memo with every line break, whole", 0, 12, QStringLiteral("line1\r\nline2\nline3\rend")},
        {"binary in base64", 0, 13, QStringLiteral("AP8Q")},
        {"comma", 1, 1, QStringLiteral("a,b")},
        {"empty text", 1, 2, QString()},
        {"NULL", 2, 1, QString()},
        {"non-ASCII with blanks around", 3, 1, QString::fromUtf8(" Ääkkönen – € ")},
        {"only quotes", 3, 2, QStringLiteral("\"\"")},
        {"tab, comma and quotes in a memo", 3, 12, QStringLiteral("tab\there, \"quoted\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonArray row = rows.at(c.row + 1).toArray();
        ASSERT_EQ(row.size(), static_cast<qsizetype>(packet.fields.size()));
        EXPECT_EQ(row.at(c.column).toString(), c.value);
    }
}

// An exported file imports back to the same values: NULL and the empty text apart, every type.
TEST_F(CsvTextTest, AnExportImportsBackToTheSameValues) {
    const std::string csv = csvText(set);
    const CsvRecords records = readCsv(QString::fromStdString(csv), u',');
    ASSERT_FALSE(records.rows.empty());
    // The second dataset gets the same fields but no rows, so whatever it holds afterwards came
    // from the text.
    DataPacket empty;
    empty.fields = everyType();
    ClientDataSet copy{QStringLiteral("Copy")};
    copy.openPacket(std::move(empty));
    ImportPlan plan;
    plan.fields = fieldsNamed(copy.fieldDefs(), records.rows.front());
    // The header names must lead back to the fields in their own order, index i to field i,
    // including the name that had to be quoted.
    EXPECT_EQ(plan.fields.size(), everyType().size());
    for (std::size_t i = 0; i < plan.fields.size(); ++i)
        EXPECT_EQ(plan.fields[i], static_cast<int>(i));
    // Record 0 is the header, already used for the field list. Starting at 0 would offer the names
    // as values.
    plan.firstRow = 1;
    const ImportResult result = importRows(copy, records.rows, records.lines, plan);
    const DataPacket packet = awkwardPacket();
    // This has to stop the test on a mismatch, since the loop below asks the copy for a stored row
    // at each index of the packet.
    ASSERT_EQ(result.added, static_cast<int>(packet.rows.size()));
    for (std::size_t row = 0; row < packet.rows.size(); ++row) {
        SCOPED_TRACE(row);
        testing::expectSameRecord(packet.rows[row].current,
                                  copy.storedRow(static_cast<int>(row)).current, copy.fieldDefs(),
                                  "imported");
    }
    // A second export must give the same bytes, which also covers differences the comparison of
    // stored values might let through.
    EXPECT_EQ(csvText(copy), csv);
}

} // namespace
} // namespace lirko::snapshot
