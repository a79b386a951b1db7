// Statement parameters turned into what the client reads at the execute, without an engine: the
// descriptor's type, length, scale and sub-type, the bytes and the null indicator, and the bytes
// that go into a BLOB.
#include "data/firebird/FbParameters.h"

#include "NativeBytes.h"
#include "data/firebird/FbSession.h"

#include <gtest/gtest.h>

namespace lirko::firebird {
namespace {

using test::nativeOf;
using test::rawOf;
using test::varyingOf;

// The low bit of sqltype says whether the column takes NULL. The SQL_ type codes are even, so the
// flag can be or-ed onto them and masked off again without changing the type.
constexpr short kBindNullable = 1;
// The id handed out for a new BLOB. Its two halves differ and are not zero, so a slot holding
// these bytes shows that the writer's id was passed on whole.
const ISC_QUAD kWrittenBlob{7, 9};
const std::int32_t kBindDay = 60369;       // 2024-02-29
// 13:45:30 is 13 * 3600 + 45 * 60 + 30 = 49530 seconds; in ten-thousandths of a second that is
// 495300000, and the 1234 on top are the .1234.
const std::uint32_t kBindTime = 495301234; // 13:45:30.1234

// A parameter as prepare describes it: the type of the column it goes to.
struct Described {
    // Includes the nullable bit, so a bind that adds or drops that bit fails the comparison.
    short sqlType;
    // In bytes. For a VARCHAR the two length bytes in front of the text are not counted, so a
    // buffer for 100 needs 102.
    short length;
    // For numbers it is minus the count of decimals, so -2 is two decimals. A text BLOB carries
    // its character set's id here instead, such as 53 for WIN1252.
    short scale = 0;
    // For CHAR and VARCHAR this is the character set's id; for a BLOB, 1 means text; for an exact
    // number, 1 or 2 marks NUMERIC or DECIMAL.
    short subtype = 0;
};

// The braces zero the whole descriptor, so sqldata and sqlind start as null pointers. The later
// checks on them therefore show that the bind itself set them.
XSQLVAR describedVar(const Described& d) {
    XSQLVAR var{};
    var.sqltype = d.sqlType;
    var.sqllen = d.length;
    var.sqlscale = d.scale;
    var.sqlsubtype = d.subtype;
    return var;
}

// Binds as the statement does: in the set of the described column, BLOBs to `written`.
DbxStatus bindAsStatement(XSQLVAR& var, const SqlParam& param, ParameterSlot& slot,
                          std::string& written, std::string& message,
                          DbxStatus blobStatus = dbx::kSuccess) {
    // A new session keeps its default for columns of NONE; the cases without a set expect their
    // text to go as UTF-8.
    const FbSession session;
    // Must be looked up before the bind, which rewrites the descriptor: a bound text has sub-type
    // 0 and no longer tells the column's set. The local also keeps the set alive while
    // bindParameter uses the bare pointer.
    const auto set = session.charSetOf(var);
    // Takes the engine's part: it keeps the bytes, gives out the fixed id and answers with the
    // status the case asks for. Even with a failing status `written` is filled, so a caller can
    // see whether the writer was reached.
    const BlobWriter writeBlob = [&](const std::string& bytes, ISC_QUAD& id) {
        written = bytes;
        id = kWrittenBlob;
        return blobStatus;
    };
    return bindParameter(var, param, set.get(), slot, writeBlob, message);
}

// The first half is input, the column as described and the parameter; from `bound` on, the members
// are what the descriptor, the slot and the BLOB writer must hold after the bind.
struct BindCase {
    const char* name;
    Described described;
    SqlParam param;
    // Scale and sub-type left out of a case are still compared, as zero. That is how the text
    // cases check that the column's set is cleared from the descriptor.
    Described bound; // as the client reads it
    // The slot's whole buffer, compared with its length: the number itself, a VARCHAR with its two
    // length bytes, a BLOB's id, or zeros for NULL.
    std::string bytes;
    // 0 for a value and -1 for NULL, the way the client reads it.
    short indicator = 0;
    // Stays empty in the cases that make no BLOB, matching `written`, which starts empty in the
    // test.
    std::string blobBytes = {}; // what went into a new BLOB
};

// Two bytes in UTF-8 but the single byte C4 in WIN1252, so a length taken before the conversion
// differs from one taken after it.
const std::string kUtf8Ae = "\xC3\x84"; // Ä

// The string constructor with a count repeats a single char only, and the letter repeated here has
// two bytes.
std::string repeated(const std::string& text, int count) {
    std::string result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

// Whole numbers go in eight bytes even for a four-byte column. A BCD value keeps its digits and
// has its scale negated: 12345 with scale 2 goes as 12345 with sqlscale -2, which is 123.45. Text
// is measured after conversion: the euro sign, a blank and S with caron are 3 + 1 + 2 = 6 bytes in
// UTF-8 but 3 in WIN1252, and 32765 times Ä is 65530 bytes in UTF-8 yet just fits as 32765. A NULL
// keeps the column's own description and gains the nullable bit if that was missing.
const BindCase kBindCases[] = {
    {"integer into INTEGER goes as a BIGINT",
     {SQL_LONG | kBindNullable, 4},
     {FieldType::ftInteger, std::int64_t{42}},
     {SQL_INT64 | kBindNullable, 8},
     nativeOf<ISC_INT64>(42)},
    {"BIGINT's least value",
     {SQL_INT64 | kBindNullable, 8},
     {FieldType::ftLargeint, std::int64_t{INT64_MIN}},
     {SQL_INT64 | kBindNullable, 8},
     nativeOf<ISC_INT64>(INT64_MIN)},
    {"NUMERIC(9,2): the digits with their scale",
     {SQL_LONG | kBindNullable, 4, -2, 1},
     {FieldType::ftBCD, std::int64_t{12345}, 2},
     {SQL_INT64 | kBindNullable, 8, -2},
     nativeOf<ISC_INT64>(12345)},
    {"DECIMAL(18,4) on a BIGINT",
     {SQL_INT64 | kBindNullable, 8, -4, 2},
     {FieldType::ftBCD, std::int64_t{-99999}, 4},
     {SQL_INT64 | kBindNullable, 8, -4},
     nativeOf<ISC_INT64>(-99999)},
    {"integer into BOOLEAN",
     {SQL_BOOLEAN | kBindNullable, 1},
     {FieldType::ftBoolean, std::int64_t{5}},
     {SQL_BOOLEAN | kBindNullable, 1},
     "\x01"},
    {"false into BOOLEAN",
     {SQL_BOOLEAN | kBindNullable, 1},
     {FieldType::ftBoolean, std::int64_t{0}},
     {SQL_BOOLEAN | kBindNullable, 1},
     std::string(1, '\0')},
    {"DOUBLE PRECISION",
     {SQL_DOUBLE | kBindNullable, 8},
     {FieldType::ftFloat, 0.1},
     {SQL_DOUBLE | kBindNullable, 8},
     nativeOf(0.1)},
    {"FLOAT goes as a double",
     {SQL_FLOAT | kBindNullable, 4},
     {FieldType::ftFloat, 1.5},
     {SQL_DOUBLE | kBindNullable, 8},
     nativeOf(1.5)},
    {"a dialect 1 NUMERIC(15,2) takes a double without a scale",
     {SQL_DOUBLE | kBindNullable, 8, -2},
     {FieldType::ftFloat, 1234.56},
     {SQL_DOUBLE | kBindNullable, 8},
     nativeOf(1234.56)},
    {"DATE",
     {SQL_TYPE_DATE | kBindNullable, 4},
     {FieldType::ftDate, DateTime{kBindDay, 0}},
     {SQL_TYPE_DATE | kBindNullable, 4},
     nativeOf<ISC_DATE>(kBindDay)},
    {"TIME keeps its tenths of a millisecond",
     {SQL_TYPE_TIME | kBindNullable, 4},
     {FieldType::ftTime, DateTime{0, kBindTime}},
     {SQL_TYPE_TIME | kBindNullable, 4},
     nativeOf<ISC_TIME>(kBindTime)},
    {"TIMESTAMP",
     {SQL_TIMESTAMP | kBindNullable, 8},
     {FieldType::ftDateTime, DateTime{kBindDay, kBindTime}},
     {SQL_TIMESTAMP | kBindNullable, 8},
     nativeOf(ISC_TIMESTAMP{kBindDay, kBindTime})},
    {"a date and time for a text column goes as a timestamp",
     {SQL_VARYING | kBindNullable, 20},
     {FieldType::ftDateTime, DateTime{kBindDay, 1}},
     {SQL_TIMESTAMP | kBindNullable, 8},
     nativeOf(ISC_TIMESTAMP{kBindDay, 1})},
    {"text into VARCHAR of NONE as UTF-8",
     {SQL_VARYING | kBindNullable, 40},
     {FieldType::ftString, "B" + kUtf8Ae + "ck"},
     {SQL_VARYING | kBindNullable, 5},
     varyingOf("B" + kUtf8Ae + "ck")},
    {"text into VARCHAR of WIN1252 in its set",
     {SQL_VARYING | kBindNullable, 20, 0, 53},
     {FieldType::ftString, std::string("\xE2\x82\xAC \xC5\xA0")},
     {SQL_VARYING | kBindNullable, 3},
     varyingOf("\x80 \x8A")},
    {"text into VARCHAR of UTF8",
     {SQL_VARYING | kBindNullable, 80, 0, 4},
     {FieldType::ftString, std::string("\xF0\x9F\x98\x80")},
     {SQL_VARYING | kBindNullable, 4},
     varyingOf("\xF0\x9F\x98\x80")},
    {"text into CHAR of SJIS_0208",
     {SQL_TEXT | kBindNullable, 20, 0, 5},
     {FieldType::ftString, std::string("\xE6\x97\xA5\xE6\x9C\xAC")},
     {SQL_VARYING | kBindNullable, 4},
     varyingOf("\x93\xFA\x96\x7B")},
    {"fixed text goes as CHAR of its own length",
     {SQL_TEXT | kBindNullable, 10},
     {FieldType::ftFixedChar, std::string("A")},
     {SQL_TEXT | kBindNullable, 1},
     "A"},
    {"empty text",
     {SQL_VARYING | kBindNullable, 20},
     {FieldType::ftString, std::string()},
     {SQL_VARYING | kBindNullable, 0},
     varyingOf("")},
    {"a raw value of NONE goes back as its bytes",
     {SQL_VARYING | kBindNullable, 20},
     {FieldType::ftString, rawOf("\xC4iti")},
     {SQL_VARYING | kBindNullable, 4},
     varyingOf("\xC4iti")},
    {"a raw value of WIN1252 goes back as its bytes",
     {SQL_VARYING | kBindNullable, 20, 0, 53},
     {FieldType::ftString, rawOf("\x81")},
     {SQL_VARYING | kBindNullable, 1},
     varyingOf("\x81")},
    {"ASCII into OCTETS",
     {SQL_TEXT | kBindNullable, 4, 0, 1},
     {FieldType::ftFixedChar, std::string("AB")},
     {SQL_TEXT | kBindNullable, 2},
     "AB"},
    {"32765 bytes, the longest string",
     {SQL_VARYING | kBindNullable, 32765},
     {FieldType::ftString, std::string(32765, 'x')},
     {SQL_VARYING | kBindNullable, 32765},
     varyingOf(std::string(32765, 'x'))},
    {"the length is the column's bytes, not the text's",
     {SQL_VARYING | kBindNullable, 32765, 0, 53},
     {FieldType::ftString, repeated(kUtf8Ae, 32765)},
     {SQL_VARYING | kBindNullable, 32765},
     varyingOf(std::string(32765, '\xC4'))},
    {"text BLOB of WIN1252: its set in the scale, written in it",
     {SQL_BLOB | kBindNullable, 8, 53, 1},
     {FieldType::ftMemo, kUtf8Ae + "iti \xE2\x82\xAC"},
     {SQL_BLOB | kBindNullable, 8, 0, 1},
     nativeOf(kWrittenBlob),
     0,
     "\xC4iti \x80"},
    {"a text BLOB longer than any string",
     {SQL_BLOB | kBindNullable, 8, 4, 1},
     {FieldType::ftMemo, std::string(100000, 'y')},
     {SQL_BLOB | kBindNullable, 8, 0, 1},
     nativeOf(kWrittenBlob),
     0,
     std::string(100000, 'y')},
    {"binary BLOB: its bytes as they are",
     {SQL_BLOB | kBindNullable, 8},
     {FieldType::ftBlob, std::string("\xFF\x00\x80", 3)},
     {SQL_BLOB | kBindNullable, 8},
     nativeOf(kWrittenBlob),
     0,
     std::string("\xFF\x00\x80", 3)},
    {"NULL into INTEGER: zeros with room for any value",
     {SQL_LONG | kBindNullable, 4, -2, 1},
     {FieldType::ftBCD, Value{}, 2},
     {SQL_LONG | kBindNullable, 4, -2, 1},
     std::string(10, '\0'),
     -1},
    {"NULL into VARCHAR(100)",
     {SQL_VARYING | kBindNullable, 100, 0, 53},
     {FieldType::ftString, Value{}},
     {SQL_VARYING | kBindNullable, 100, 0, 53},
     std::string(102, '\0'),
     -1},
    {"NULL where the description said not nullable",
     {SQL_TYPE_DATE, 4},
     {FieldType::ftDate, Value{}},
     {SQL_TYPE_DATE | kBindNullable, 4},
     std::string(10, '\0'),
     -1},
};

// Descriptor, slot and texts are made anew for each case, so nothing left by one bind can satisfy
// the checks of the next.
TEST(FbParameters, EachValueGoesInItsOwnType) {
    for (const BindCase& c : kBindCases) {
        SCOPED_TRACE(c.name);
        XSQLVAR var = describedVar(c.described);
        ParameterSlot slot;
        std::string written;
        std::string message;
        // A refused bind ends the whole test here, since the checks below would read a descriptor
        // that was not filled in.
        ASSERT_EQ(bindAsStatement(var, c.param, slot, written, message), dbx::kSuccess) << message;
        EXPECT_EQ(var.sqltype, c.bound.sqlType);
        EXPECT_EQ(var.sqllen, c.bound.length);
        EXPECT_EQ(var.sqlscale, c.bound.scale);
        EXPECT_EQ(var.sqlsubtype, c.bound.subtype);
        EXPECT_EQ(slot.data, c.bytes);
        // The client reads through these pointers at the execute, so they must lead into the slot
        // and not to a temporary; the slot has to stay in place until then.
        EXPECT_EQ(var.sqldata, slot.data.data());
        // Set for values too, not only for NULL: the bound types carry the nullable bit, so the
        // client will look at the indicator.
        EXPECT_EQ(var.sqlind, &slot.null);
        EXPECT_EQ(slot.null, c.indicator);
        EXPECT_EQ(written, c.blobBytes);
    }
}

TEST(FbParameters, WhatCannotGoIsRefusedWithItsReason) {
    struct Case {
        const char* name;
        Described described;
        SqlParam param;
        DbxStatus status;
        std::string message;
        // What the BLOB writer answers. Only the case about a failed BLOB changes it; in the
        // others the refusal has to come from the bind itself.
        DbxStatus blobStatus = dbx::kSuccess;
    };
    // The limit of 32765 bytes is tested from just above, once with plain ASCII and once with a
    // two-byte letter: 16383 * 2 = 32766. The second would pass if characters were counted instead
    // of bytes.
    const Case cases[] = {
        {"a character WIN1252 lacks",
         {SQL_VARYING | kBindNullable, 20, 0, 53},
         {FieldType::ftString, std::string("\xD0\x9C\xD0\xB8\xD1\x80")},
         dbx::kDriverOwnMessage,
         "Text has a character that character set WIN1252 cannot hold"},
        {"a letter beyond ASCII into OCTETS",
         {SQL_TEXT | kBindNullable, 4, 0, 1},
         {FieldType::ftFixedChar, kUtf8Ae},
         dbx::kDriverOwnMessage,
         "Text has a character that character set OCTETS cannot hold"},
        {"a character the BLOB's set lacks, before the BLOB is made",
         {SQL_BLOB | kBindNullable, 8, 53, 1},
         {FieldType::ftMemo, std::string("\xD0\x9C")},
         dbx::kDriverOwnMessage,
         "Text has a character that character set WIN1252 cannot hold"},
        {"a string of 32766 bytes",
         {SQL_VARYING | kBindNullable, 32765},
         {FieldType::ftString, std::string(32766, 'x')},
         dbx::kInvalidLength,
         "String parameter is too long"},
        {"32766 bytes in the column's set",
         {SQL_VARYING | kBindNullable, 32765},
         {FieldType::ftString, repeated(kUtf8Ae, 16383)},
         dbx::kInvalidLength,
         "String parameter is too long"},
        {"a BLOB the client did not make: its status, its own text",
         {SQL_BLOB | kBindNullable, 8},
         {FieldType::ftBlob, std::string("x")},
         0xFFFF,
         "",
         0xFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XSQLVAR var = describedVar(c.described);
        ParameterSlot slot;
        // A marker the writer would overwrite. An empty string would not do, because a BLOB
        // written with no bytes would look the same.
        std::string written = "<none>";
        std::string message;
        EXPECT_EQ(bindAsStatement(var, c.param, slot, written, message, c.blobStatus), c.status);
        // When the BLOB writer fails, its status comes back unchanged and the message stays empty,
        // so the bind adds no text of its own to a client error.
        EXPECT_EQ(message, c.message);
        // Where the writer is made to fail it has been called and `written` holds its bytes, so
        // the marker is checked only in the other cases. They show that text is converted before a
        // BLOB is made.
        if (c.blobStatus == dbx::kSuccess) {
            EXPECT_EQ(written, "<none>") << "no BLOB is made for a value that cannot go";
        }
    }
}

// Every execute binds into the slots of the one before: a value after a NULL is not NULL.
TEST(FbParameters, ASlotReusedAfterANullHoldsTheValue) {
    const Described integer{SQL_LONG | kBindNullable, 4};
    ParameterSlot slot;
    std::string written;
    std::string message;
    XSQLVAR var = describedVar(integer);
    ASSERT_EQ(bindAsStatement(var, {FieldType::ftInteger, Value{}}, slot, written, message), 0);
    EXPECT_EQ(slot.null, -1);
    // Described again because a bind rewrites the type and length: this INTEGER of four bytes
    // becomes a BIGINT of eight.
    var = describedVar(integer);
    ASSERT_EQ(bindAsStatement(var, {FieldType::ftInteger, std::int64_t{3}}, slot, written, message),
              0);
    EXPECT_EQ(slot.null, 0);
    // The NULL left a longer run of zeros in the slot, so the comparison also shows that the
    // buffer was replaced by exactly the value's eight bytes.
    EXPECT_EQ(slot.data, nativeOf<ISC_INT64>(3));
}

} // namespace
} // namespace lirko::firebird
