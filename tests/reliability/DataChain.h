#pragma once

#include "core/Exceptions.h"
#include "data/dataset/ClientDataSet.h"
#include "data/provider/DataSetProvider.h"
#include "data/sql/SQLConnection.h"
#include "data/sql/SQLQuery.h"
#include "support/ConnectionSetup.h"

#include <QString>
#include <string>

namespace lirko::test {

// The window's data components wired as the window wires them: connection, query, provider and
// the cached result set, on one database.
struct DataChain {
    SQLConnection connection{QStringLiteral("SQLConnectionLir")};
    SQLQuery query{QStringLiteral("SQLDataSetLir")};
    DataSetProvider provider{QStringLiteral("DataSetProviderLir")};
    ClientDataSet dataSet{QStringLiteral("ClientDataSetLir")};

    DataChain(const std::string& database, const QString& password,
              const QString& sql = QStringLiteral("select * from lir")) {
        applyProgramSettings(connection, database, QStringLiteral("SYSDBA"), password);
        query.setConnection(&connection);
        query.setText(sql);
        provider.setDataSet(&query);
        dataSet.setProviderName(provider.name());
        dataSet.setProviderLookup([this](const QString&) -> DataProvider* { return &provider; });
    }

    // Sets the text of a column in the row with the given ID and posts it.
    void change(int id, const QString& column, const QString& text) {
        dataSet.first();
        while (!dataSet.eof() &&
               dataSet.fieldByName(QStringLiteral("ID")).value() != Value{std::int64_t{id}})
            dataSet.next();
        dataSet.edit();
        dataSet.fieldByName(column).setText(text);
        dataSet.post();
    }

    // The change log as texts, to compare before and after a failed apply.
    QStringList changeLogTexts() const {
        QStringList texts;
        for (const Row* row : dataSet.changeLog()) {
            QString text = QString::number(static_cast<int>(row->change->status)) + ':';
            for (int c = 0; c < dataSet.fieldCount(); ++c) {
                const FieldDef& def = dataSet.fieldDefs()[static_cast<std::size_t>(c)];
                const SlotKind kind = slotKind(def.type);
                if (row->current)
                    text += QStringLiteral(" %1").arg(valueText(row->current.value(c, kind)));
                if (row->change->original)
                    text += QStringLiteral(" was %1").arg(
                        valueText(row->change->original.value(c, kind)));
            }
            texts << text;
        }
        return texts;
    }

    static QString valueText(const Value& value) {
        if (const auto* i = std::get_if<std::int64_t>(&value))
            return QString::number(*i);
        if (const auto* s = std::get_if<std::string>(&value))
            return QString::fromStdString(*s);
        return isNull(value) ? QStringLiteral("<null>") : QStringLiteral("<value>");
    }
};

// Runs the apply as the Update button does; the error text it raises, or "" when it returns.
inline QString applyError(ClientDataSet& dataSet, int* result = nullptr) {
    try {
        const int errors = dataSet.applyUpdates(0);
        if (result)
            *result = errors;
    } catch (const Exception& error) {
        return error.message();
    }
    return {};
}

} // namespace lirko::test
