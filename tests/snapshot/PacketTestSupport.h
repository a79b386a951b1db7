/*
 * Builds fields, records and rows from short lists and compares whole packets for the snapshot
 * tests. The comparison goes from packet to row to record, with a trace at each step that names
 * the place of a difference. A failed ASSERT leaves only the function it stands in, so the callers
 * go on to the next record or row. The statement is not compared; tests that need it check it
 * themselves.
 */
#pragma once

#include "data/dataset/DataPacket.h"
#include "snapshot/PacketSource.h"

#include <QFile>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>

namespace lirko::snapshot::testing {

// The whole content of a file, or "<missing>".
inline QByteArray contentOf(const QString& path) {
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Precision, scale and readOnly keep the defaults of FieldDef; callers set them afterwards.
inline FieldDef field(QString name, FieldType type, int size = 0, bool required = false) {
    FieldDef def;
    def.name = std::move(name);
    def.type = type;
    def.size = size;
    def.required = required;
    return def;
}

// Values fill the columns in list order, so the list must follow the packet's fields; Value{}
// stands for a null.
inline Record record(std::initializer_list<Value> values) {
    RecordWriter writer(static_cast<int>(values.size()));
    int column = 0;
    for (const Value& value : values)
        writer.setValue(column++, value);
    return writer.finish();
}

// Leaves change unset, which means no change-log entry; callers add one where they need it.
inline Row plainRow(std::initializer_list<Value> values) {
    Row row;
    row.current = record(values);
    return row;
}

// Keeps the full length of the view, NUL bytes included.
inline Value text(std::string_view bytes) {
    return std::string(bytes);
}

// Values compare by their bits, so that every double (NaN and -0.0 included) must come back exact.
inline bool sameValue(const Value& a, const Value& b) {
    if (const auto* x = std::get_if<double>(&a)) {
        const auto* y = std::get_if<double>(&b);
        // y is null when b holds another type, so a double never equals a null or an integer.
        return y && std::memcmp(x, y, sizeof(double)) == 0;
    }
    return a == b;
}

inline void expectSameRecord(const Record& expected, const Record& actual,
                             const std::vector<FieldDef>& fields, const char* what) {
    SCOPED_TRACE(what);
    // Either record may be empty, such as the current one of a deleted row; both must then be.
    ASSERT_EQ(static_cast<bool>(expected), static_cast<bool>(actual));
    if (!expected)
        return;
    ASSERT_EQ(actual.columnCount(), static_cast<int>(fields.size()));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Both records are read by the expected field's kind; a differing type is reported by the
        // comparison of the fields.
        const SlotKind kind = slotKind(fields[i].type);
        const Value a = expected.value(static_cast<int>(i), kind);
        const Value b = actual.value(static_cast<int>(i), kind);
        EXPECT_TRUE(sameValue(a, b))
            << "column " << i << " (" << fields[i].name.toStdString() << ")";
    }
}

inline void expectSameRow(const Row& expected, const Row& actual,
                          const std::vector<FieldDef>& fields) {
    expectSameRecord(expected.current, actual.current, fields, "current values");
    // Stops here if only one row has an entry, as the lines below use both pointers.
    ASSERT_EQ(expected.change == nullptr, actual.change == nullptr);
    if (!expected.change)
        return;
    EXPECT_EQ(expected.change->status, actual.change->status);
    EXPECT_EQ(expected.change->sequence, actual.change->sequence);
    EXPECT_EQ(expected.change->assigned, actual.change->assigned);
    expectSameRecord(expected.change->original, actual.change->original, fields, "old values");
}

inline void expectSamePacket(const DataPacket& expected, const DataPacket& actual) {
    EXPECT_EQ(expected.fields, actual.fields);
    EXPECT_EQ(expected.lcid, actual.lcid);
    // The sizes must match before the loop indexes both lists.
    ASSERT_EQ(expected.rows.size(), actual.rows.size());
    for (std::size_t i = 0; i < expected.rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        expectSameRow(expected.rows[i], actual.rows[i], expected.fields);
    }
    ASSERT_EQ(expected.deleted.size(), actual.deleted.size());
    for (std::size_t i = 0; i < expected.deleted.size(); ++i) {
        SCOPED_TRACE("deleted row " + std::to_string(i));
        expectSameRow(expected.deleted[i], actual.deleted[i], expected.fields);
    }
}

} // namespace lirko::snapshot::testing
