// Values whose text or type is not the database's own (FLOAT, DOUBLE PRECISION, scaled numbers,
// DATE with and without a time, TIME and TIMESTAMP to 1/10000 s, binary BLOBs, OCTETS): set through
// the field's text or left alone, posted beside a change of another column and applied, then
// compared exactly with what the database holds and with what the snapshot file keeps, written and
// read again.
#include "ProviderWiring.h"
#include "core/Exceptions.h"
#include "data/dataset/Calendar.h"
#include "data/dataset/TextValue.h"
#include "snapshot/DataSetPacketFile.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <cstring>
#include <gtest/gtest.h>
#include <ibase.h>
#include <limits>
#include <optional>
#include <sstream>

namespace lirko {
namespace {

template <typename T> T load(const std::string& bytes) {
    T value{};
    EXPECT_EQ(bytes.size(), sizeof value);
    std::memcpy(&value, bytes.data(), std::min(bytes.size(), sizeof value));
    return value;
}

// The database's own form of a value as the dataset keeps it.
Value fromRaw(const test::RawValue& raw) {
    if (raw.null)
        return {};
    switch (raw.sqlType) {
    case SQL_FLOAT:
        return static_cast<double>(load<float>(raw.bytes));
    case SQL_DOUBLE:
        return load<double>(raw.bytes);
    case SQL_SHORT:
        return std::int64_t{load<ISC_SHORT>(raw.bytes)};
    case SQL_LONG:
        return std::int64_t{load<ISC_LONG>(raw.bytes)};
    case SQL_INT64:
        return std::int64_t{load<ISC_INT64>(raw.bytes)};
    case SQL_TYPE_DATE:
        return DateTime{load<ISC_DATE>(raw.bytes), 0};
    case SQL_TYPE_TIME:
        return DateTime{0, load<ISC_TIME>(raw.bytes)};
    case SQL_TIMESTAMP: {
        const auto stamp = load<ISC_TIMESTAMP>(raw.bytes);
        return DateTime{stamp.timestamp_date, stamp.timestamp_time};
    }
    case SQL_VARYING:
    case SQL_TEXT:
        return raw.bytes;
    default:
        ADD_FAILURE() << "unexpected type " << raw.sqlType;
        return {};
    }
}

std::string describe(const Value& value) {
    std::ostringstream out;
    out.precision(17);
    if (isNull(value))
        out << "null";
    else if (const auto* i = std::get_if<std::int64_t>(&value))
        out << "int " << *i;
    else if (const auto* d = std::get_if<double>(&value))
        out << "double " << *d;
    else if (const auto* t = std::get_if<DateTime>(&value))
        out << "days " << t->days << " fraction " << t->fraction;
    else // the bytes the database gets, without the mark the cache may keep in front of them
        out << "bytes "
            << QByteArray::fromStdString(std::string(rawTextBytes(std::get<std::string>(value))))
                   .toHex()
                   .data();
    return out.str();
}

DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return *dateTimeFromCivil({y, mo, d, h, mi, s, 0});
}

double widened(float value) {
    return static_cast<double>(value);
}

struct ValueCase {
    const char* name;
    unsigned short dialect;      // of the database; the connection's is 1 unless ownDialect
    const char* type;            // of the column V
    const char* initial;         // SQL literal of V in the one row
    const char* typed;           // text set into V; nullptr when only W changes
    const char* error;           // the message when the text is refused
    const char* shown;           // V's display and editing text afterwards
    const char* xml;             // V's <V> text in the snapshot, or the whole element
    std::optional<Value> stored; // V in the database afterwards; none: as read at the start
    bool ownDialect = false;     // the connection takes the database's dialect, as the window does
};

const ValueCase kCases[] = {
    {"FLOAT typed 3.14", 1, "float", "null", "3.14", nullptr, "3.14", "3.14", widened(3.14F)},
    {"FLOAT typed 0.3 is single from the start", 1, "float", "null", "0.3", nullptr, "0.3", "0.3",
     widened(0.3F)},
    {"FLOAT read 0.1 and left alone", 1, "float", "0.1", nullptr, nullptr, "0.1", "0.1",
     std::nullopt},
    {"FLOAT beyond its range", 1, "float", "2.5", "1e39",
     "1e39 is not a valid value for field 'V'. The allowed range is -3.4028235e+38 to "
     "3.4028235e+38",
     "2.5", "2.5", std::nullopt},
    {"DOUBLE read next to 1.64 and left alone", 1, "double precision", "1.64e0 + 2.3e-16", nullptr,
     nullptr, "1.6400000000000001", "1.6400000000000001", std::nullopt},
    {"DOUBLE typed 1.64", 1, "double precision", "null", "1.64", nullptr, "1.64", "1.64", 1.64},
    {"DOUBLE typed with 17 digits", 1, "double precision", "null", "0.30000000000000004", nullptr,
     "0.30000000000000004", "0.30000000000000004", 0.1 + 0.2},
    {"NUMERIC(18,4) largest", 3, "numeric(18,4)", "null", "922337203685477.5807", nullptr,
     "922337203685477.5807", "9223372036854775807", std::int64_t{INT64_MAX}},
    {"NUMERIC(18,4) beyond its range", 3, "numeric(18,4)", "1.5", "1000000000000000",
     "1000000000000000 is not a valid value for field 'V'. The allowed range is "
     "-922337203685477.5808 to 922337203685477.5807",
     "1.5000", "15000", std::nullopt},
    {"NUMERIC(9,2) beyond its integer", 1, "numeric(9,2)", "2.5", "30000000",
     "30000000 is not a valid value for field 'V'. The allowed range is -21474836.48 to "
     "21474836.47",
     "2.50", "250", std::nullopt},
    {"dialect 3 DATE refuses a time of day", 3, "date", "'2021-05-06'", "2021-05-06 07:08:09",
     "'2021-05-06 07:08:09' is not a valid date for field 'V', which holds no time of day",
     "2021-05-06", "2021-05-06T00:00:00.0000", std::nullopt},
    {"dialect 3 DATE takes midnight", 3, "date", "'2021-05-06'", "2021-05-07 00:00", nullptr,
     "2021-05-07", "2021-05-07T00:00:00.0000", at(2021, 5, 7)},
    {"dialect 1 DATE keeps its time", 1, "date", "null", "2021-05-06 07:08:09", nullptr,
     "2021-05-06 07:08:09", "2021-05-06T07:08:09.0000", at(2021, 5, 6, 7, 8, 9)},
    {"DOUBLE typed as its largest", 1, "double precision", "null", "1.7976931348623157e+308",
     nullptr, "1.7976931348623157e+308", "1.7976931348623157e+308",
     std::numeric_limits<double>::max()},
    {"dialect 1 NUMERIC(18,4) is a double with every digit", 1, "numeric(18,4)",
     "922337203685477.5807", nullptr, nullptr, "922337203685477.6", "922337203685477.6",
     std::nullopt},
    {"dialect 1 DATE typed with a tenth of a millisecond", 1, "date", "null",
     "0001-01-01 00:00:00.0001", nullptr, "0001-01-01 00:00:00.0001", "0001-01-01T00:00:00.0001",
     DateTime{daysFromCivil(1, 1, 1), 1}},
    {"dialect 1 DATE read with four decimals and left alone", 1, "date",
     "'2024-02-29 23:59:59.9999'", nullptr, nullptr, "2024-02-29 23:59:59.9999",
     "2024-02-29T23:59:59.9999", std::nullopt},
    // Not UTF-8, so the snapshot carries the bytes as base64; the last byte is a blank.
    {"CHAR OCTETS keeps its trailing blank", 1, "char(16) character set octets",
     "x'C4697469208000000000000000000020'", nullptr, nullptr,
     "\\xC4iti \\x80\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00 ",
     "<V encoding=\"base64\">xGl0aSCAAAAAAAAAAAAAIA==</V>", std::nullopt},
    // A CHAR of bytes is filled up with zero bytes in the database, and so in the cache.
    {"CHAR OCTETS typed as text holds the bytes the database fills it with", 1,
     "char(16) character set octets", "null", "abc", nullptr,
     "abc\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00",
     "<V encoding=\"base64\">/2FiYwAAAAAAAAAAAAAAAAA=</V>",
     std::string("abc\0\0\0\0\0\0\0\0\0\0\0\0\0", 16)},
    {"VARCHAR OCTETS typed as text holds its bytes", 1, "varchar(16) character set octets", "null",
     "abc", nullptr, "abc", "<V encoding=\"base64\">/2FiYw==</V>", std::string("abc")},
    {"dialect 3 TIME typed to a tenth of a millisecond", 3, "time", "null", "23:59:59.9999",
     nullptr, "23:59:59.9999", "1858-11-17T23:59:59.9999", DateTime{0, 863999999}, true},
    {"dialect 3 TIMESTAMP typed with its first tenth of a millisecond", 3, "timestamp", "null",
     "0001-01-01 00:00:00.0001", nullptr, "0001-01-01 00:00:00.0001", "0001-01-01T00:00:00.0001",
     DateTime{daysFromCivil(1, 1, 1), 1}, true},
    {"binary BLOB left alone", 1, "blob sub_type 0", "x'00FF0D0A'", nullptr, nullptr, "(BLOB)",
     "AP8NCg==", std::nullopt},
    {"binary BLOB refuses its placeholder", 1, "blob sub_type 0", "x'00FF0D0A'", "(BLOB)zz",
     "Field 'V' cannot be modified", "(BLOB)", "AP8NCg==", std::nullopt},
};

std::string rawQuery(const ValueCase& c) {
    // The client hands a BLOB over as an id; its bytes come as a varchar of character set OCTETS.
    return std::string(c.type).starts_with("blob")
               ? "select cast(V as varchar(100) character set octets) from T"
               : "select V from T";
}

void runCase(const ValueCase& c) {
    // No key: every column identifies the row, so the where clause compares V with the value read.
    test::TestDatabase database{
        {std::string("create table T (ID integer, V ") + c.type + ", W varchar(10))",
         std::string("insert into T values (1, ") + c.initial + ", 'a')"},
        c.dialect};
    const Value before = fromRaw(database.queryRaw(rawQuery(c)));
    snapshot::DataSetPacketFile packetFile;
    test::ProviderWiring window{database.path()};
    window.connection.databaseDialect = c.ownDialect;
    window.query.setText(QStringLiteral("select * from T"));
    window.build();
    ClientDataSet& dataSet = window.dataSet;
    Field& v = dataSet.fieldByName(QStringLiteral("V"));
    if (!std::string(c.type).starts_with("blob")) {
        ASSERT_EQ(describe(v.value()), describe(before)) << "read";
    }

    dataSet.edit();
    dataSet.fieldByName(QStringLiteral("W")).setText(QStringLiteral("b"));
    if (c.typed != nullptr) {
        try {
            v.setText(QString::fromUtf8(c.typed));
            EXPECT_EQ(c.error, nullptr) << "taken";
        } catch (const Exception& error) {
            EXPECT_EQ(error.message().toStdString(), c.error ? c.error : "");
        }
    }
    dataSet.post();
    EXPECT_EQ(v.displayText().toStdString(), c.shown);
    EXPECT_EQ(v.editText().toStdString(),
              std::string(c.type).starts_with("blob") ? "(BLOB)" : c.shown);
    ASSERT_EQ(dataSet.applyUpdates(0), 0);
    ASSERT_EQ(database.queryText("select W from T"), "b") << "the row was not written";

    const Value after = fromRaw(database.queryRaw(rawQuery(c)));
    EXPECT_EQ(describe(after), describe(c.stored ? *c.stored : before)) << "in the database";
    EXPECT_EQ(describe(v.value()), describe(after)) << "the cache against the database";

    const QString file = QString::fromStdString((database.directory() / "lir.xml").string());
    dataSet.setPacketFile(&packetFile);
    dataSet.saveToFile(file, DataPacketFormat::Xml);
    QFile xml(file);
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    const std::string cell =
        c.xml[0] == '<' ? std::string(c.xml) : "<V>" + std::string(c.xml) + "</V>";
    const std::string row = "<R><V>1</V>" + cell + "<V>b</V></R>";
    const std::string written = xml.readAll().toStdString();
    EXPECT_NE(written.find(row), std::string::npos) << row << "\n" << written;

    ClientDataSet reloaded{QStringLiteral("ClientDataSetXML")};
    reloaded.setPacketFile(&packetFile);
    reloaded.loadFromFile(file);
    const Field& again = reloaded.fieldByName(QStringLiteral("V"));
    EXPECT_EQ(describe(again.value()), describe(after)) << "read back from the snapshot";
    EXPECT_EQ(again.displayText().toStdString(), c.shown);
}

TEST(ValueExactness, DatabaseCacheAndSnapshotAgree) {
    for (const ValueCase& c : kCases) {
        SCOPED_TRACE(c.name);
        runCase(c);
    }
}

} // namespace
} // namespace lirko
