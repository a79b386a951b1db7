/*
 * Gives the dataset tests an in-memory provider, an in-memory packet file, a link that logs
 * notifications, and a fixture that joins the provider to a ClientDataSet. The dataset finds the
 * provider by name through a lookup, asks it for records and receives packets built from its
 * table. Changes sent back are copied into a log and leave the table alone. Tests steer the
 * doubles by setting their public members before a call and read the logs after it.
 */
#pragma once

// Stand-ins for the layers above the dataset (provider, packet file), which are built elsewhere.

#include "core/Exceptions.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/DataProvider.h"
#include "data/dataset/DataSource.h"
#include "support/QtPrinters.h"

#include <QStringList>
#include <memory>
#include <string>
#include <vector>

namespace lirko::test {

// The record gets as many columns as there are values, and an empty Value makes its column null.
inline Record makeRecord(const std::vector<Value>& values) {
    RecordWriter writer(static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        writer.setValue(static_cast<int>(i), values[i]);
    return writer.finish();
}

// Tests reach these columns by position as well as by name, ID as 0, NIMI as 1 and NOTE as 2, so
// the order must stay.
inline std::vector<FieldDef> personFields(bool idRequired = false) {
    return {
        FieldDef{QStringLiteral("ID"), FieldType::ftInteger, 0, 0, 0, idRequired, false},
        FieldDef{QStringLiteral("NIMI"), FieldType::ftString, 10, 0, 0, false, false},
        FieldDef{QStringLiteral("NOTE"), FieldType::ftMemo, 0, 0, 0, false, false},
    };
}

// Follows the column order of personFields and leaves NOTE null.
inline std::vector<Value> person(int id, std::string name) {
    return {std::int64_t{id}, std::move(name), Value{}};
}

// Holds a table in memory and answers get-records requests from it.
class MemoryProvider : public DataProvider {
public:
    // Comparable, so that a test can check the whole list of requests at once.
    struct Request {
        int count;
        bool reset;
        bool withMetaData;
        friend bool operator==(const Request&, const Request&) = default;
    };
    // Holds copies of the values, as the rows passed to applyUpdates belong to the caller. A list
    // stays empty where the row has no such record, as for the original of an inserted row.
    struct AppliedEntry {
        RowStatus status;
        std::vector<Value> original;
        std::vector<Value> current;
        std::vector<bool> assigned;
    };

    std::vector<FieldDef> fields = personFields();
    // One list of values per row, in the order of fields. An apply does not change it, so a later
    // read gives the old values unless the test edits the table itself.
    std::vector<std::vector<Value>> table;
    // Refreshes are logged here too, since they go through getRecords.
    std::vector<Request> requests;
    std::vector<std::vector<AppliedEntry>> applies;
    ApplyResult answer; // what the next apply returns

    QString name() const override { return QStringLiteral("DataSetProviderLir"); }

    // A count of 0 gives the packet without rows, fit for reading only the field definitions. Any
    // other count, even a small positive one, gives the whole table.
    DataPacket getRecords(int count, bool reset, bool withMetaData) override {
        requests.push_back({count, reset, withMetaData});
        DataPacket packet;
        if (withMetaData)
            packet.fields = fields;
        packet.lcid = 0;
        if (count == 0)
            return packet;
        for (const auto& values : table)
            packet.rows.push_back(Row{makeRecord(values), nullptr});
        return packet;
    }

    // The rows come with the provider's fields; the dataset compares them with its own.
    DataPacket refreshRecords(const std::vector<FieldDef>& /*fields*/) override {
        // Logged as {-1, true, false}. That request asks for no metadata, so the fields are put in
        // afterwards.
        DataPacket packet = getRecords(-1, true, false);
        packet.fields = fields;
        return packet;
    }

    ApplyResult applyUpdates(const std::vector<FieldDef>& defs,
                             const std::vector<const Row*>& changes, int /*maxErrors*/) override {
        std::vector<AppliedEntry> entries;
        for (const Row* row : changes) {
            // Reads the change entry without a test, so every row passed in must have one.
            AppliedEntry entry{row->change->status, {}, {}, row->change->assigned};
            for (std::size_t i = 0; i < defs.size(); ++i) {
                const auto kind = slotKind(defs[i].type);
                // A record that is not there has no values to read, so both sides are tested
                // before reading.
                if (row->change->original)
                    entry.original.push_back(
                        row->change->original.value(static_cast<int>(i), kind));
                if (row->current)
                    entry.current.push_back(row->current.value(static_cast<int>(i), kind));
            }
            entries.push_back(std::move(entry));
        }
        applies.push_back(std::move(entries));
        // The prepared answer is moved out, so a test that needs a certain result from a further
        // apply sets it again.
        return std::move(answer);
    }
};

// Keeps written packets' shapes and hands out a prepared packet for reading.
class MemoryPacketFile : public DataPacketFile {
public:
    // Keeps only counts, taken at the moment of saving, so later edits of the dataset do not alter
    // them.
    struct Write {
        QString fileName;
        DataPacketFormat format;
        int rows;
        int changes;
    };
    std::vector<Write> writes;
    std::vector<FieldDef> fields = personFields();
    std::vector<std::vector<Value>> table;
    bool failWrites = false;

    // The name is ignored: every load gives the same prepared packet.
    DataPacket load(const QString& /*fileName*/) override {
        DataPacket packet;
        packet.fields = fields;
        for (const auto& values : table)
            packet.rows.push_back(Row{makeRecord(values), nullptr});
        return packet;
    }

    void save(const ClientDataSet& dataSet, const QString& fileName,
              DataPacketFormat format) override {
        // Thrown before the write is logged, so a failed save leaves no entry in writes.
        if (failWrites)
            throw EFCreateError(
                QStringLiteral("Cannot create file \"%1\". Access denied").arg(fileName));
        writes.push_back({fileName, format, dataSet.recordCount(), dataSet.changeCount()});
    }
};

// Writes every notification as a line of text.
class RecordingLink : public DataLink {
public:
    // In the order received, so a test can compare both which notifications came and their
    // sequence.
    QStringList events;

    void activeChanged() override { events << QStringLiteral("active"); }
    void dataSetChanged() override { events << QStringLiteral("changed"); }
    void dataSetScrolled(int distance) override {
        events << QStringLiteral("scrolled %1").arg(distance);
    }
    void recordChanged(Field* field) override {
        // A null field is written as "*".
        events << QStringLiteral("record %1").arg(field ? field->fieldName() : QStringLiteral("*"));
    }
    void editingChanged() override { events << QStringLiteral("editing"); }
    void layoutChanged() override { events << QStringLiteral("layout"); }
    void updateData() override { events << QStringLiteral("updateData"); }
    void focusControl(Field* field) override {
        // Unlike recordChanged, this one needs a field that is not null.
        events << QStringLiteral("focus %1").arg(field->fieldName());
    }
};

// The cached result set over a provider holding the given rows.
struct ProviderFixture {
    // Declared before the dataset and therefore destroyed after it, so the pointer given out by
    // the lookup stays valid for the dataset's whole life.
    MemoryProvider provider;
    std::unique_ptr<ClientDataSet> dataSet;

    // Fills the table with ids 1 to rows, named row1, row2 and so on. The dataset is left closed,
    // so that a test can still change the provider before it opens it.
    explicit ProviderFixture(int rows, bool idRequired = false) {
        provider.fields = personFields(idRequired);
        for (int i = 1; i <= rows; ++i)
            provider.table.push_back(person(i, "row" + std::to_string(i)));
        dataSet = std::make_unique<ClientDataSet>(QStringLiteral("ClientDataSetLir"));
        dataSet->setProviderName(QStringLiteral("DataSetProviderLir"));
        // Captures this, so the fixture must stay where it was constructed. Any other name finds
        // no provider.
        dataSet->setProviderLookup([this](const QString& name) -> DataProvider* {
            return name == provider.name() ? &provider : nullptr;
        });
    }
};

} // namespace lirko::test
