/*
 * Feeds readPacket content that is wrong, or just within the limits, and checks the EDBClient
 * message that comes back. The XML cases join a fixed head with a few rows, so the line and column
 * in a message can be worked out by counting characters, and a change to a head moves the expected
 * positions. The binary cases are raw bytes, or packets built in memory and passed through
 * writeBinaryPacket. Tests of ranges and lengths ask for ValueChecks::AsTyped; the others use the
 * reader's default. The last test damages valid packets and accepts either a normal return or an
 * EDBClient.
 */
#include "PacketTestSupport.h"
#include "core/Exceptions.h"
#include "snapshot/BinaryPacket.h"
#include "snapshot/PacketReader.h"
#include "snapshot/XmlPacketWriter.h"

#include <QBuffer>
#include <random>

namespace lirko::snapshot {
namespace {

using namespace testing;

const char* const kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<LirkoDataPacket version=\"1\" lcid=\"0\">\n"
                          "<Fields>\n"
                          "<Field name=\"ID\" type=\"ftInteger\" size=\"0\" precision=\"0\" "
                          "scale=\"0\" required=\"true\" readOnly=\"false\"/>\n"
                          "<Field name=\"T\" type=\"ftDateTime\" size=\"0\" precision=\"0\" "
                          "scale=\"0\" required=\"false\" readOnly=\"false\"/>\n"
                          "</Fields>\n"
                          "<Rows>\n";

// The default tail closes the packet. A case passes its own tail to add a Deleted section, or an
// empty one to leave the document open, as the truncated case does.
std::string withRows(const std::string& rows,
                     const std::string& tail = "</Rows>\n</LirkoDataPacket>\n") {
    // One operand of the first + has to be a std::string, and rows is; the result then takes the
    // tail.
    return kHead + rows + tail;
}

// The content is a std::string because the binary cases hold zero bytes, which a plain C string
// would end at.
struct ErrorCase {
    const char* name;
    std::string content;
    const char* message; // the whole message: what is wrong and where

    // GoogleTest finds this friend through the argument's type and prints the short name for a
    // parameter instead of its raw bytes.
    friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }
};

const ErrorCase kErrors[] = {
    {"NotXml", "this is not a packet",
     "Invalid data packet at line 1, column 2: Start tag expected."},
    {"OtherXml", "<?xml version=\"1.0\"?>\n<html><body/></html>",
     "Invalid data packet at line 2, column 7: the file is not a Lirko data packet (root element "
     "<html>, expected <LirkoDataPacket>)"},
    {"NewerVersion", "<LirkoDataPacket version=\"2\" lcid=\"0\">",
     "Invalid data packet at line 1, column 39: the packet has format version 2, which is newer "
     "than the version 1 this program reads"},
    {"MissingVersion", "<LirkoDataPacket lcid=\"0\">",
     "Invalid data packet at line 1, column 27: attribute \"version\" of <LirkoDataPacket> is "
     "missing"},
    {"BrokenInteger", withRows("<R><V>12x</V><N/></R>\n"),
     "Invalid data packet at line 8, column 14: \"12x\" is not a valid Integer value for field "
     "\"ID\""},
    {"BrokenDate", withRows("<R><V>1</V><V>2024-02-30T00:00:00.0000</V></R>\n"),
     "Invalid data packet at line 8, column 43: \"2024-02-30T00:00:00.0000\" is not a valid "
     "DateTime value for field \"T\""},
    // The hour's 18 digits once overflowed into 2000-01-01T00:00:00.0256.
    {"HourOfEighteenDigits",
     withRows("<R><V>1</V><V>2000-01-01T120587390828954545:00:00.0000</V></R>\n"),
     "Invalid data packet at line 8, column 59: \"2000-01-01T120587390828954545:00:00.0000\" is "
     "not a valid DateTime value for field \"T\""},
    {"SequenceUsedTwice",
     withRows("<R change=\"inserted\" sequence=\"4\"><V>1</V><N/></R>\n"
              "<R change=\"modified\" sequence=\"4\"><V>2</V><N/><Old><V>2</V><N/></Old></R>\n"),
     "Invalid data packet at line 9, column 35: the change sequence 4 is used twice"},
    {"SequenceUsedTwiceByADeletion",
     withRows("<R change=\"inserted\" sequence=\"4\"><V>1</V><N/></R>\n",
              "</Rows>\n<Deleted>\n<R change=\"deleted\" sequence=\"4\"><V>2</V><N/></R>\n"
              "</Deleted>\n</LirkoDataPacket>\n"),
     "Invalid data packet at line 11, column 34: the change sequence 4 is used twice"},
    {"TooFewValues", withRows("<R><V>1</V></R>\n"),
     "Invalid data packet at line 8, column 16: the row has 1 values, the packet has 2 fields"},
    {"TooManyValues", withRows("<R><V>1</V><N/><V>3</V></R>\n"),
     "Invalid data packet at line 8, column 19: the row has more values than the packet has "
     "fields (2)"},
    {"UnknownType",
     "<LirkoDataPacket version=\"1\"><Fields><Field name=\"X\" type=\"ftNothing\" size=\"0\" "
     "precision=\"0\" scale=\"0\" required=\"false\" readOnly=\"false\"/>",
     "Invalid data packet at line 1, column 139: field \"X\" has the unknown type \"ftNothing\""},
    {"ModifiedWithoutOldValues",
     withRows("<R change=\"modified\" sequence=\"1\"><V>1</V><N/></R>\n"),
     "Invalid data packet at line 8, column 51: a modified row has no old values"},
    {"BadMarks",
     withRows("<R change=\"inserted\" sequence=\"1\" assigned=\"1\"><V>1</V><N/></R>\n"),
     "Invalid data packet at line 8, column 48: attribute \"assigned\" must have one mark per "
     "field (2)"},
    {"Truncated", withRows("<R><V>1</V><N/></R>\n<R><V>2", ""),
     "Invalid data packet at line 9, column 8: Premature end of document."},
    {"ContentAfterPacket", withRows("") + "<R/>",
     "Invalid data packet at line 10, column 5: Extra content at end of document."},
    {"DocumentType", "<!DOCTYPE x [<!ENTITY a \"b\">]><LirkoDataPacket version=\"1\"/>",
     "Invalid data packet at line 1, column 31: a document type declaration is not allowed"},
    {"BinaryTruncated", std::string("LirkoPkt\0\0\0\1\0\0", 14),
     "Invalid data packet at byte 14: the packet ends early or is damaged"},
    {"BinaryNewerVersion", std::string("LirkoPkt\0\0\0\2", 12),
     "Invalid data packet at byte 12: unsupported format version 2"},
};

// Takes its content from kErrors, one test per entry, so a new error text needs a new entry and no
// new code.
class PacketReadError : public ::testing::TestWithParam<ErrorCase> {};

// Compares the whole message, so a change of wording, line or column in the reader fails here. An
// exception of another type is not caught and fails the test as well.
TEST_P(PacketReadError, TellsWhatIsWrongAndWhere) {
    const ErrorCase& c = GetParam();
    try {
        readPacket(QByteArray::fromStdString(c.content));
        // FAIL records the failure and returns from the test; it throws nothing, so the handler
        // below does not see it.
        FAIL() << "no error";
    } catch (const EDBClient& e) {
        EXPECT_EQ(e.message().toStdString(), c.message);
    }
}

// The case name becomes part of the test name, so it must be unique in the table and made of
// letters and digits, without spaces.
INSTANTIATE_TEST_SUITE_P(Contents, PacketReadError, ::testing::ValuesIn(kErrors),
                         [](const auto& param) { return std::string(param.param.name); });

// Binary packets pass the XML reader's checks too; both forms are saved the same way.
TEST(PacketRead, ABinaryPacketWithASequenceUsedTwiceIsRefused) {
    const struct {
        const char* name;
        std::uint64_t secondSequence;
        bool deleted; // the second change is a deletion
        const char* message;
    } cases[] = {
        {"two shown rows", 4, false,
         "Invalid data packet: it holds data a snapshot cannot keep (Invalid data packet at line "
         "9, column 35: the change sequence 4 is used twice)"},
        {"a shown row and a deletion", 4, true,
         "Invalid data packet: it holds data a snapshot cannot keep (Invalid data packet at line "
         "11, column 34: the change sequence 4 is used twice)"},
        {"different sequences", 5, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataPacket packet;
        packet.fields = {field("ID", FieldType::ftInteger), field("T", FieldType::ftTime)};
        // The time part of a day or more only a binary packet can hold; it loads as it is.
        Row inserted = plainRow({std::int64_t{1}, DateTime{0, UINT32_MAX}});
        // This row holds sequence 4 in all three cases; the second row then repeats it or takes 5.
        inserted.change = std::make_unique<RowChange>();
        inserted.change->status = RowStatus::Inserted;
        inserted.change->sequence = 4;
        packet.rows.push_back(std::move(inserted));
        Row second = plainRow({std::int64_t{2}, Value{}});
        second.change = std::make_unique<RowChange>();
        second.change->status = c.deleted ? RowStatus::Deleted : RowStatus::Modified;
        second.change->sequence = c.secondSequence;
        // Both kinds of second change carry their old values here: a modified row needs them
        // beside its current ones, and a deletion has no other values.
        second.change->original = record({std::int64_t{2}, Value{}});
        if (c.deleted) {
            // plainRow filled the current values, but a deleted row is described by its original
            // record alone, so they are emptied before the row moves to the deleted list.
            second.current = Record();
            packet.deleted.push_back(std::move(second));
        } else {
            packet.rows.push_back(std::move(second));
        }
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(writeBinaryPacket(buffer, DataPacketSource(packet)));
        // The control case: with sequences 4 and 5 the packet must load and equal what was
        // written, including the time part of UINT32_MAX. It shows that the repeated sequence is
        // what refuses the other two.
        if (!c.message) {
            expectSamePacket(packet, readPacket(buffer.data()));
            continue;
        }
        try {
            readPacket(buffer.data());
            // ADD_FAILURE does not return, unlike FAIL, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const EDBClient& e) {
            EXPECT_EQ(e.message().toStdString(), c.message);
        }
    }
}

// Every value meets the checks a typed value meets: one that does not fit its field refuses the
// whole packet, naming the row and the field; values at the limits load.
TEST(PacketRead, AValueThatDoesNotFitItsFieldIsRefusedWithTheRowAndTheField) {
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<LirkoDataPacket version=\"1\" lcid=\"0\">\n<Fields>\n"
        "<Field name=\"S\" type=\"ftSmallint\" size=\"0\" precision=\"0\" scale=\"0\" "
        "required=\"false\" readOnly=\"false\"/>\n"
        "<Field name=\"B\" type=\"ftBoolean\" size=\"0\" precision=\"0\" scale=\"0\" "
        "required=\"false\" readOnly=\"false\"/>\n"
        "<Field name=\"N\" type=\"ftBCD\" size=\"2\" precision=\"9\" scale=\"2\" "
        "required=\"false\" readOnly=\"false\"/>\n"
        "<Field name=\"D\" type=\"ftDate\" size=\"0\" precision=\"0\" scale=\"0\" "
        "required=\"false\" readOnly=\"false\"/>\n"
        "<Field name=\"NIMI\" type=\"ftString\" size=\"3\" precision=\"0\" scale=\"0\" "
        "required=\"false\" readOnly=\"false\"/>\n"
        "</Fields>\n<Rows>\n";
    // Every value at its field's limit: three characters of two bytes each, 12 bytes that are not
    // text (at most 4 a character).
    const std::string fits = "<R><V>-32768</V><V>1</V><V>2147483647</V>"
                             "<V>2024-02-29T00:00:00.0000</V><V>\xc3\xa4\xc3\xb6\xc3\xbc</V></R>\n"
                             "<R><V>32767</V><V>0</V><V>-2147483648</V><N/>"
                             "<V encoding=\"base64\">/8TExMTExMTExMTExA==</V></R>\n";
    const std::string end = "</Rows>\n</LirkoDataPacket>\n";
    // Values that fit the five fields, for the first deletion in the last case. That deletion
    // passes, so the error has to name the second one.
    const std::string fitsOld = "<V>1</V><V>1</V><V>1</V><N/><V>abc</V>";
    // The BCD values are written as whole numbers without the point: with a scale of 2, 2147483647
    // stands for 21474836.47, and 2147483648 is one step too far. The limit is that of a signed
    // 32-bit number and not of the precision 9, since these ten-digit values load. Rows are
    // numbered from 1, and deleted rows have a count of their own: the last case says deleted row
    // 2 although two shown rows come before. The scale case ends right after its field, so a bad
    // definition is refused before any row is read.
    const struct {
        const char* name;
        std::string content;
        const char* message; // null: the packet loads
    } cases[] = {
        {"values at the limits", head + fits + end, nullptr},
        {"a smallint beyond its range", head + fits + "<R><V>32768</V><N/><N/><N/><N/></R>\n" + end,
         "Invalid data packet at line 13, column 16: row 3: 32768 is not a valid value for field "
         "'S'. The allowed range is -32768 to 32767"},
        {"a boolean of 2", head + "<R><N/><V>2</V><N/><N/><N/></R>\n" + end,
         "Invalid data packet at line 11, column 16: row 1: '2' is not a valid boolean value"},
        {"a number beyond what its column stores",
         head + "<R><N/><N/><V>2147483648</V><N/><N/></R>\n" + end,
         "Invalid data packet at line 11, column 29: row 1: 21474836.48 is not a valid value for "
         "field 'N'. The allowed range is -21474836.48 to 21474836.47"},
        {"a date with a time of day",
         head + "<R><N/><N/><N/><V>2024-02-29T07:08:09.0000</V><N/></R>\n" + end,
         "Invalid data packet at line 11, column 47: row 1: '2024-02-29 07:08:09' is not a valid "
         "date for field 'D', which holds no time of day"},
        {"a text one character too long",
         head + fits + "<R><N/><N/><N/><N/><V>abcd</V></R>\n" + end,
         "Invalid data packet at line 13, column 31: row 3: Text is too long for field 'NIMI': 4 "
         "characters, at most 3"},
        {"bytes beyond the column's",
         head + "<R><N/><N/><N/><N/><V encoding=\"base64\">/8TExMTExMTExMTExMQ=</V></R>\n" + end,
         "Invalid data packet at line 11, column 65: row 1: Text is too long for field 'NIMI': 13 "
         "bytes, at most 12"},
        {"in the old values of a change",
         head + "<R change=\"modified\" sequence=\"1\">" +
             "<V>1</V><V>1</V><V>1</V><N/><V>abc</V>" +
             "<Old><V>1</V><V>1</V><V>1</V><N/><V>abcd</V></Old></R>\n" + end,
         "Invalid data packet at line 11, column 117: the old values of row 1: Text is too long "
         "for field 'NIMI': 4 characters, at most 3"},
        // Once shown with 1,431,655,765 digits after the point (a fuzzer's binary packet).
        {"a scale beyond what a number holds",
         "<LirkoDataPacket version=\"1\"><Fields><Field name=\"N\" type=\"ftBCD\" size=\"19\" "
         "precision=\"18\" scale=\"19\" required=\"false\" readOnly=\"false\"/>",
         "Invalid data packet at line 1, column 138: field \"N\" has 19 digits after the point, "
         "more than the 18 a number holds"},
        {"in a deleted row",
         head + fits + "</Rows>\n<Deleted>\n<R change=\"deleted\" sequence=\"1\">" + fitsOld +
             "</R>\n<R change=\"deleted\" sequence=\"2\"><V>-32769</V><N/><N/><N/><N/></R>\n"
             "</Deleted>\n</LirkoDataPacket>\n",
         "Invalid data packet at line 16, column 47: deleted row 2: -32769 is not a valid value "
         "for field 'S'. The allowed range is -32768 to 32767"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // AsTyped turns on the checks this test is about. The result is kept so that the row
            // count can be looked at when the packet loads.
            const DataPacket packet =
                readPacket(QByteArray::fromStdString(c.content), ValueChecks::AsTyped);
            // Reached only when nothing was thrown, so a case with an expected message fails here
            // as having loaded.
            EXPECT_EQ(c.message, nullptr) << "loaded";
            if (!c.message) {
                // The one case that loads consists of the two rows of fits.
                EXPECT_EQ(packet.rows.size(), 2u);
            }
        } catch (const EDBClient& e) {
            // When a packet that should load is refused, the message is null; comparing with an
            // empty text instead reports the unexpected error and avoids reading a null string.
            EXPECT_EQ(e.message().toStdString(), c.message ? c.message : "");
        }
    }
}

// Far too long a value is refused before the rest of it is held: a megabyte of text for a field
// of 40 characters.
TEST(PacketRead, AHugeValueForASmallFieldIsRefused) {
    // One field of 40 characters and one open value; the text and the closing tags are appended
    // afterwards, so the packet is well formed and its length is the sole thing wrong with it.
    std::string content = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<LirkoDataPacket version=\"1\" lcid=\"0\">\n<Fields>\n"
                          "<Field name=\"NIMI\" type=\"ftString\" size=\"40\" precision=\"0\" "
                          "scale=\"0\" required=\"false\" readOnly=\"false\"/>\n"
                          "</Fields>\n<Rows>\n<R><V>";
    content.append(1'000'000, 'x');
    content += "</V></R>\n</Rows>\n</LirkoDataPacket>\n";
    try {
        readPacket(QByteArray::fromStdString(content), ValueChecks::AsTyped);
        FAIL() << "loaded";
    } catch (const EDBClient& e) {
        // Only the end of the message is compared, which leaves the line and column open. It must
        // state the full 1000000 characters, so the reader has to go on counting after it has
        // passed the limit of 40.
        EXPECT_TRUE(e.message().endsWith(QStringLiteral(
            "row 1: Text is too long for field 'NIMI': 1000000 characters, at most 40")))
            << e.message().toStdString();
    }
}

TEST(PacketRead, EmptyContentIsAPacketWithoutFields) {
    // No bytes at all are not an error, unlike content that is not a packet: the result has
    // neither fields nor rows.
    const DataPacket packet = readPacket(QByteArray());
    EXPECT_TRUE(packet.fields.empty());
    EXPECT_TRUE(packet.rows.empty());
}

// Damaged copies of a valid packet: every one is read or refused with EDBClient, none crashes.
TEST(PacketRead, DamagedPacketsAreRefusedCleanly) {
    DataPacket packet;
    // The four types give the damage different kinds of value to hit. The string holds a control
    // character that XML 1.0 does not allow, and the blob starts with 0xff, which cannot occur in
    // UTF-8, so neither can stand in the XML form as plain text.
    packet.fields = {field("ID", FieldType::ftInteger), field("S", FieldType::ftString, 5),
                     field("B", FieldType::ftBlob), field("T", FieldType::ftTimeStamp)};
    for (int i = 0; i < 3; ++i)
        packet.rows.push_back(
            plainRow({std::int64_t{i}, text("a\x01"), text("\xff\x00"), DateTime{i, 5}}));
    Row modified = plainRow({std::int64_t{9}, Value{}, Value{}, Value{}});
    // Only the old values and the marks are set; the status and the sequence keep the defaults of
    // RowChange.
    modified.change = std::make_unique<RowChange>();
    modified.change->original = record({std::int64_t{8}, Value{}, Value{}, Value{}});
    // One mark per field, four here; the reader refuses another count, as the BadMarks case shows.
    modified.change->assigned = {true, false, false, false};
    packet.rows.push_back(std::move(modified));

    // The fixed seed makes the same damage come back in each run, so a failure can be repeated.
    // The generator runs on from the XML form into the binary one, so a change to the first also
    // changes the damage done to the second.
    std::mt19937 random(1);
    for (const bool xml : {true, false}) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        const DataPacketSource source(packet);
        ASSERT_TRUE(xml ? writeXmlPacket(buffer, source) : writeBinaryPacket(buffer, source));
        const QByteArray good = buffer.data();
        // The first rounds cut the packet to 0, 1, 2 and so on bytes, and the rest overwrite bytes
        // in a copy of full length. A packet of 500 bytes, for example, gets 500 cut copies and
        // 2500 overwritten ones.
        for (int round = 0; round < 3000; ++round) {
            QByteArray bad = good;
            if (round < good.size()) {
                bad.truncate(round);
            } else {
                // Draws 1 to 4 overwrites. A position may come up twice, and the new byte may
                // equal the old one, so a copy can also end up undamaged; that is fine, because a
                // successful read is accepted.
                for (int flips = 1 + static_cast<int>(random() % 4); flips > 0; --flips)
                    bad[static_cast<qsizetype>(random() % static_cast<unsigned>(bad.size()))] =
                        static_cast<char>(random());
            }
            try {
                // The result is dropped, as both outcomes are allowed. Another type of exception
                // passes the handler and fails the test.
                readPacket(bad);
            } catch (const EDBClient&) {
            }
        }
    }
}

} // namespace
} // namespace lirko::snapshot
