/*
 * Builds packets in memory, writes them into a buffer, reads the bytes back and compares the two
 * packets. Each builder function gathers one sort of difficulty, and kCases pairs it with a name;
 * the parameterised test then runs it through both the XML and the binary writer, so a builder
 * added to that table is tested in both forms. The two XmlPacketLayout tests cover what the
 * comparison cannot see: the exact text of the XML, and the statement, which expectSamePacket does
 * not compare.
 */
#include "PacketTestSupport.h"
#include "snapshot/BinaryPacket.h"
#include "snapshot/PacketReader.h"
#include "snapshot/XmlPacketWriter.h"

#include <QBuffer>
#include <limits>
#include <random>

namespace lirko::snapshot {
namespace {

using namespace testing;

// The loops below cast each integer from 0 up to this one to a FieldType, so the enumeration must
// have no gaps, and a type placed after this one would go untested.
constexpr auto kLastType = static_cast<int>(FieldType::ftFMTBcd);

std::string allBytes() {
    std::string bytes;
    // The counter is an int because a char could not reach 256 and the loop would not end.
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<char>(i));
    return bytes;
}

std::string randomBytes(std::size_t size) {
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// One column of every type, then rows of ordinary values, extreme values and nulls.
DataPacket everyFieldType() {
    DataPacket packet;
    for (int t = 0; t <= kLastType; ++t) {
        const auto type = static_cast<FieldType>(t);
        // The type number doubles as the size, so each column has a different one and a mix-up
        // between columns shows. mid(2) drops the first two characters of the identifier.
        packet.fields.push_back(field(fieldTypeIdentifier(type).mid(2), type, t));
    }
    // Indexing by type works because the columns were added in type order: column t has type t.
    packet.fields[static_cast<std::size_t>(FieldType::ftBCD)].precision = 9;
    packet.fields[static_cast<std::size_t>(FieldType::ftBCD)].scale = 2;
    const auto rowOf = [&](int variant) {
        RecordWriter writer(kLastType + 1);
        for (int t = 0; t <= kLastType; ++t) {
            const auto type = static_cast<FieldType>(t);
            switch (slotKind(type)) {
            case SlotKind::Int:
                // The 64-bit minimum goes into each Int column whatever its declared type, and
                // must come back unchanged; the read in this test does not ask for
                // ValueChecks::AsTyped.
                writer.setInt(t, variant == 0 ? 12345 : std::numeric_limits<std::int64_t>::min());
                break;
            case SlotKind::Double:
                // 0.1 has no exact binary form, so printing too few digits would change its bits.
                // The smallest denormal would turn into 0 if it were flushed or rounded.
                writer.setDouble(t, variant == 0 ? 0.1 : std::numeric_limits<double>::denorm_min());
                break;
            case SlotKind::DateTime:
                // The second pair holds the limits of both members' types and has to come back as
                // it is, not carried over into another day.
                writer.setDateTime(t, variant == 0
                                          ? DateTime{60676, 451234567}
                                          : DateTime{std::numeric_limits<int>::min(),
                                                     std::numeric_limits<unsigned>::max()});
                break;
            case SlotKind::Bytes:
                // allBytes() goes into text columns as well as binary ones. It holds a NUL and
                // bytes that are not UTF-8, which XML cannot carry as plain characters.
                writer.setBytes(t, variant == 0 ? std::string("text ä") : allBytes());
                break;
            }
        }
        Row row;
        row.current = writer.finish();
        return row;
    };
    packet.rows.push_back(rowOf(0));
    packet.rows.push_back(rowOf(1));
    packet.rows.push_back(Row{RecordWriter(kLastType + 1).finish(), nullptr}); // all null
    return packet;
}

DataPacket numbersAndDates() {
    DataPacket packet;
    packet.fields = {field("I", FieldType::ftLargeint), field("D", FieldType::ftFloat),
                     field("T", FieldType::ftDateTime)};
    // Infinities have no digits to print, and -0.0 equals 0.0 under ==, so only the bitwise
    // comparison in sameValue notices a lost sign.
    const double doubles[] = {-0.0,
                              1.0 / 3,
                              1e308,
                              -2.2250738585072014e-308,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::max()};
    std::int64_t i = std::numeric_limits<std::int64_t>::max();
    std::int32_t day = -700000;
    for (double d : doubles) {
        packet.rows.push_back(plainRow({i, d, DateTime{day, 0}}));
        // Dividing by -7 flips the sign and shrinks the number: 9223372036854775807,
        // -1317624576693539401, 188232082384791343 and so on. The days go from -700000 to 800000
        // over the seven rows, passing from negative to positive.
        i /= -7;
        day += 250000;
    }
    // The last fraction before midnight: rounding it up would move the value to the next day.
    packet.rows.push_back(
        plainRow({std::int64_t{0}, 0.0, DateTime{0, DateTime::kFractionsPerDay - 1}}));
    return packet;
}

// Texts a plain XML text node would change or refuse, as one row each in a string and a memo.
DataPacket awkwardTexts() {
    DataPacket packet;
    packet.fields = {field("S", FieldType::ftString, 40), field("M", FieldType::ftMemo)};
    // The text with a NUL inside needs its length of 10 spelled out, as a view made from the bare
    // literal would end after "nul". The empty text must come back as a text, not as a null.
    const std::string_view texts[] = {
        "",
        "   ",
        "  leading and trailing  ",
        "\xc3\xa4\xe2\x82\xac\xf0\x9d\x84\x9e", // ä € and a character beyond the BMP
        "<a href=\"x\">&amp; ]]> '</a>",
        "tab\tand\nline feed",
        "carriage\r\nreturn\r",
        std::string_view("nul\0inside", 10),
        "bell\x07 and \x1f",
        "caf\xe9", // Latin-1, not UTF-8
        "\xff\xfe broken",
        "\xef\xbf\xbf noncharacter",
        "\xed\xa0\x80 surrogate",
    };
    for (std::string_view t : texts)
        packet.rows.push_back(plainRow({text(t), text(t)}));
    return packet;
}

DataPacket bigValues() {
    DataPacket packet;
    packet.fields = {field("B", FieldType::ftBlob), field("M", FieldType::ftMemo)};
    // A line feed at each 61st byte, starting with the first, gives 81968 lines in a single value.
    // The random bytes beside it would take 6666668 characters as base64.
    std::string memo(5'000'000, 'x');
    for (std::size_t i = 0; i < memo.size(); i += 61)
        memo[i] = '\n';
    packet.rows.push_back(plainRow({text(randomBytes(5'000'000)), text(memo)}));
    return packet;
}

// Every kind of change-log entry: modified with old values and new-value marks, inserted,
// a row marked but unchanged, and deleted rows with their old values.
DataPacket changeLog() {
    DataPacket packet;
    packet.lcid = 1035;
    packet.fields = {field("ID", FieldType::ftInteger, 0, true),
                     field("NIMI", FieldType::ftString, 40)};
    packet.rows.push_back(plainRow({std::int64_t{1}, text("unchanged")}));

    // The current record holds the new values and the original the old ones. The marks go by
    // column: only NIMI was assigned.
    Row modified = plainRow({std::int64_t{2}, text("new")});
    modified.change = std::make_unique<RowChange>();
    modified.change->status = RowStatus::Modified;
    modified.change->original = record({std::int64_t{2}, text("old")});
    modified.change->assigned = {false, true};
    modified.change->sequence = 3;
    packet.rows.push_back(std::move(modified));

    // The original stays empty, since an inserted row has no old values, and the null column
    // carries no mark.
    Row inserted = plainRow({std::int64_t{3}, Value{}});
    inserted.change = std::make_unique<RowChange>();
    inserted.change->status = RowStatus::Inserted;
    inserted.change->assigned = {true, false};
    inserted.change->sequence = 1;
    packet.rows.push_back(std::move(inserted));

    // An entry without marks or old values still has to survive: dropping it as empty would lose
    // its sequence number.
    Row marked = plainRow({std::int64_t{4}, text("x")});
    marked.change = std::make_unique<RowChange>();
    marked.change->status = RowStatus::Unchanged;
    marked.change->sequence = 7;
    packet.rows.push_back(std::move(marked));

    // A deleted row has no current record, only the original. The IDs come out as 12 and 15. Over
    // the whole packet the sequence numbers are 1, 2, 3, 5 and 7, with gaps and not in row order,
    // so a reader that renumbered them would fail.
    for (std::uint64_t sequence : {2u, 5u}) {
        Row deleted;
        deleted.change = std::make_unique<RowChange>();
        deleted.change->status = RowStatus::Deleted;
        deleted.change->original = record({std::int64_t(10 + sequence), Value{}});
        deleted.change->sequence = sequence;
        packet.deleted.push_back(std::move(deleted));
    }
    return packet;
}

DataPacket fieldSettings() {
    DataPacket packet;
    // The name holds a quote, markup characters and letters outside ASCII, so it must be escaped
    // as an XML attribute. Without rows, the settings are all that is compared.
    packet.fields = {field("Määrä \"&<>'", FieldType::ftBCD, 0, true),
                     field("ID_1", FieldType::ftFixedChar, 10),
                     field("a b", FieldType::ftWideString, 3)};
    packet.fields[0].precision = 18;
    packet.fields[0].scale = 4;
    packet.fields[1].readOnly = true;
    return packet;
}

DataPacket noFields() {
    return {};
}

// Keeps a function rather than a finished packet, so that the large values are built only when
// their test runs.
struct RoundTripCase {
    const char* name;
    DataPacket (*make)();

    // GoogleTest finds this by argument-dependent lookup; without it a failure would print the raw
    // bytes of the struct.
    friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }
};

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
const RoundTripCase kCases[] = {
    {"EveryFieldType", everyFieldType},
    {"NumbersAndDates", numbersAndDates},
    {"AwkwardTexts", awkwardTexts},
    {"BigValues", bigValues},
    {"ChangeLog", changeLog},
    {"FieldSettingsWithoutRows", fieldSettings},
    {"NoFields", noFields},
};

enum class Form { Xml, Binary };

// Combine supplies the tuple: seven cases in two forms make fourteen tests.
class PacketRoundTrip : public ::testing::TestWithParam<std::tuple<RoundTripCase, Form>> {};

TEST_P(PacketRoundTrip, ReadsBackWhatWasWritten) {
    const auto& [testCase, form] = GetParam();
    const DataPacket packet = testCase.make();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const DataPacketSource source(packet);
    ASSERT_TRUE(form == Form::Xml ? writeXmlPacket(buffer, source)
                                  : writeBinaryPacket(buffer, source));
    if (form == Form::Xml) {
        ASSERT_TRUE(buffer.data().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    }
    // readPacket is not told the form, so it has to recognise it from the bytes alone.
    const DataPacket back = readPacket(buffer.data());
    expectSamePacket(packet, back);
}

INSTANTIATE_TEST_SUITE_P(Packets, PacketRoundTrip,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Form::Xml, Form::Binary)),
                         [](const auto& param) {
                             // Gives names such as "BigValues_Xml", by which one test can be
                             // picked with a filter.
                             return std::string(std::get<0>(param.param).name) +
                                    (std::get<1>(param.param) == Form::Xml ? "_Xml" : "_Binary");
                         });

// Compares the whole output, so any change of layout, attribute order or line ends fails here,
// even one the reader would accept. The carriage return in the third row would be read as a line
// feed if written raw, so the bytes 78 0D 79 travel as "eA15".
TEST(XmlPacketLayout, ShowsValuesReadablyAndMarksNullsAndEncodedTexts) {
    DataPacket packet;
    packet.lcid = 11;
    packet.fields = {field("ID", FieldType::ftInteger, 0, true),
                     field("NIMI", FieldType::ftString, 40)};
    packet.rows.push_back(plainRow({std::int64_t{1}, text("a<b")}));
    packet.rows.push_back(plainRow({std::int64_t{2}, Value{}}));
    packet.rows.push_back(plainRow({std::int64_t{3}, text("x\ry")}));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(writeXmlPacket(buffer, DataPacketSource(packet)));
    EXPECT_EQ(buffer.data().toStdString(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<LirkoDataPacket version=\"1\" lcid=\"11\">\n"
              "<Fields>\n"
              "<Field name=\"ID\" type=\"ftInteger\" size=\"0\" precision=\"0\" scale=\"0\" "
              "required=\"true\" readOnly=\"false\"/>\n"
              "<Field name=\"NIMI\" type=\"ftString\" size=\"40\" precision=\"0\" scale=\"0\" "
              "required=\"false\" readOnly=\"false\"/>\n"
              "</Fields>\n"
              "<Rows>\n"
              "<R><V>1</V><V>a&lt;b</V></R>\n"
              "<R><V>2</V><N/></R>\n"
              "<R><V>3</V><V encoding=\"base64\">eA15</V></R>\n"
              "</Rows>\n"
              "</LirkoDataPacket>\n");
}

// The statement the rows came from goes into the root, exactly, whatever its characters; one an
// attribute cannot carry is left out, and the packet still saves.
TEST(XmlPacketLayout, TheStatementGoesIntoTheRootExactlyOrNotAtAll) {
    // Raw line ends and tabs in an attribute are read back as blanks, so they survive only as
    // character references. XML 1.0 has no form at all for U+0001 or a lone surrogate.
    const struct {
        const char* name;
        QString statement;
        bool kept;
    } cases[] = {
        {"plain", QStringLiteral("select * from LIR"), true},
        {"line ends, tab, quotes and markup",
         QStringLiteral("select *\r\nfrom \"Sales Data\"\twhere A < 'x&y' > 0\n"), true},
        {"beyond the basic plane", QStringLiteral("select '\U0001F600' from LIR"), true},
        {"a control character", QStringLiteral("select '\x01' from LIR"), false},
        {"a lone surrogate", QString(QChar(0xD800)) + QStringLiteral(" from LIR"), false},
        {"none", QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataPacket packet;
        packet.fields = {field("ID", FieldType::ftInteger)};
        packet.rows.push_back(plainRow({std::int64_t{1}}));
        packet.statement = c.statement;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(writeXmlPacket(buffer, DataPacketSource(packet)));
        const DataPacket back = readPacket(buffer.data());
        // A statement that was left out reads back as empty, the same as none.
        EXPECT_EQ(back.statement, c.kept ? c.statement : QString());
        QBuffer again;
        again.open(QIODevice::WriteOnly);
        ASSERT_TRUE(writeXmlPacket(again, DataPacketSource(back)));
        EXPECT_EQ(again.data(), buffer.data()) << "the file changes when saved again";
    }
}

} // namespace
} // namespace lirko::snapshot
