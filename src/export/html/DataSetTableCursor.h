#pragma once

#include "export/html/TableCursor.h"

namespace lirko {
class ClientDataSet;
}

namespace lirko::snapshot {

// A client dataset as the HTML table producer reads it; moves the dataset's own cursor.
class DataSetTableCursor final : public TableCursor {
public:
    explicit DataSetTableCursor(ClientDataSet& dataSet) : dataSet_(dataSet) {}

    bool active() const override;
    void open() override;
    void close() override;
    int fieldCount() const override;
    QString fieldName(int field) const override;
    QString displayLabel(int field) const override;
    QString displayText(int field) const override;
    bool browsing() const override;
    bool eof() const override;
    void next() override;

private:
    ClientDataSet& dataSet_;
};

} // namespace lirko::snapshot
