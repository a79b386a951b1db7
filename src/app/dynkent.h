#pragma once

#include "components/controls/DBEdit.h"

#include <QLabel>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>

namespace lirko {

class DataSource;
class ScrollBox;

// The box owns the label and the edit: when the box destroys them first (the field form was
// not freed because the destroy sequence stopped early), the references become empty instead
// of dangling, and the form's own Clear has nothing left to free.
struct TFieldRow {
    QPointer<QLabel> Label;
    QPointer<DBEdit> Edit;
    std::int32_t Index = 0;
};

// The generated form of the "Lomake" page: one label and bound edit per field, at most 20,
// placed by a fixed rule inside a scroll box that owns them.
class cKentat {
public:
    static constexpr int MaxRows = 20;

    explicit cKentat(ScrollBox* box);
    virtual ~cKentat();
    cKentat(const cKentat&) = delete;
    cKentat& operator=(const cKentat&) = delete;

    void Clear();
    void Rebuild(DataSource* dataSource);
    void SetEditWidth(std::int32_t width);
    void SetLabelWidth(std::int32_t width);

    std::int32_t count() const { return Count; }
    const TFieldRow& row(int slot) const { return Rows[static_cast<std::size_t>(slot)]; }
    std::int32_t labelWidth() const { return LabelWidth; }
    std::int32_t editWidth() const { return EditWidth; }

private:
    void AddField(const QString& fieldName, DataSource* dataSource);
    void Arrange(TFieldRow& row);
    void ArrangeAll();

    std::array<TFieldRow, MaxRows> Rows{};
    ScrollBox* Box;
    std::int32_t Count = 0;
    std::int32_t RowHeight = 0;
    std::int32_t LabelWidth = 60;
    std::int32_t EditWidth = 200;
};

} // namespace lirko
