#pragma once

#include "export/html/TableCursor.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace lirko::snapshot {

enum class HtmlAlign { haDefault, haLeft, haRight, haCenter };
enum class HtmlVAlign { haVDefault, haTop, haMiddle, haBottom, haBaseline };

struct HtmlTableAttributes {
    HtmlAlign align = HtmlAlign::haDefault;
    int width = 100; // per cent; 0 or less writes none
    int cellSpacing = -1;
    int cellPadding = -1;
    int border = -1;
    QString bgColor;
    QString custom;
};

// Row, cell and column title attributes share one shape.
struct HtmlRowAttributes {
    HtmlAlign align = HtmlAlign::haDefault;
    HtmlVAlign vAlign = HtmlVAlign::haVDefault;
    QString bgColor;
    QString custom;
};

struct HtmlTableColumn {
    int field = -1;    // index in the dataset's fields; -1 for a column without a field
    QString fieldName; // shown in the header when the column has no field
    HtmlRowAttributes attributes;
    QString titleCaption;
    HtmlRowAttributes titleAttributes;
};

// Renders a dataset as HTML table source, from its current row on, at most maxRows rows. Texts
// go in unchanged: the result is shown as source and never rendered.
class DataSetTableProducer {
public:
    void setDataSet(TableCursor* dataSet) { dataSet_ = dataSet; }
    TableCursor* dataSet() const { return dataSet_; }

    HtmlTableAttributes tableAttributes;
    HtmlRowAttributes rowAttributes;
    int maxRows = 20;
    QString caption;
    QStringList header;
    QStringList footer;
    // Built from the dataset's fields when empty and the dataset is open.
    std::vector<HtmlTableColumn> columns;

    QString content();

private:
    QString table();
    QString rowStartTag() const;

    TableCursor* dataSet_ = nullptr;
};

} // namespace lirko::snapshot
