#pragma once

#include "core/Exceptions.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/Field.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>

// What a user does to the rows of a result set, step by step, for the tests that drive one;
// callers link lirko_dataset.
namespace lirko::test {

// The message of the error `step` raises, or "<no error>".
inline QString failure(const std::function<void()>& step) {
    try {
        step();
    } catch (const Exception& error) {
        return error.message();
    }
    return QStringLiteral("<no error>");
}

// Makes the row whose ID is `id` current; a failed assertion when there is none.
inline void goToId(ClientDataSet& dataSet, int id) {
    dataSet.first();
    while (!dataSet.eof() &&
           dataSet.fieldByName(QStringLiteral("ID")).editText() != QString::number(id))
        dataSet.next();
    ASSERT_FALSE(dataSet.eof()) << "no row " << id;
}

// Types `text` into the field, as an edit does.
inline void setText(ClientDataSet& dataSet, const char* field, const char* text) {
    dataSet.fieldByName(QString::fromUtf8(field)).setText(QString::fromUtf8(text));
}

// Changes one field of the row whose ID is `id` and posts it.
inline void modify(ClientDataSet& dataSet, int id, const char* field, const char* text) {
    goToId(dataSet, id);
    dataSet.edit();
    setText(dataSet, field, text);
    dataSet.post();
}

// Sets the NIMI of the row at recNo and posts it.
inline void setNimi(ClientDataSet& dataSet, int recNo, const Value& value) {
    dataSet.setRecNo(recNo);
    dataSet.edit();
    dataSet.fieldByName(QStringLiteral("NIMI")).setValue(value);
    dataSet.post();
}

inline void remove(ClientDataSet& dataSet, int id) {
    goToId(dataSet, id);
    dataSet.deleteRecord();
}

} // namespace lirko::test
