/*
 * Renders a dataset as an HTML table between header and footer lines. The entry point opens the
 * dataset if needed, has the table built from its current row on, and closes it again only if it
 * opened it. Small helpers append attributes and cells to one growing text, leaving out each
 * attribute that is not set. Rendering moves the dataset's cursor forward and does not put it
 * back.
 */
#include "export/html/DataSetTableProducer.h"

namespace lirko::snapshot {
namespace {

const QString kLineBreak = QStringLiteral("\r\n");

// Each piece brings its own leading space, so it can follow a tag name or another piece directly;
// the default value adds nothing.
void appendAlign(QString& tag, HtmlAlign align) {
    switch (align) {
    case HtmlAlign::haDefault:
        break;
    case HtmlAlign::haLeft:
        tag += QStringLiteral(" Align=\"left\"");
        break;
    case HtmlAlign::haRight:
        tag += QStringLiteral(" Align=\"right\"");
        break;
    case HtmlAlign::haCenter:
        tag += QStringLiteral(" Align=\"center\"");
        break;
    }
}

void appendVAlign(QString& tag, HtmlVAlign align) {
    switch (align) {
    case HtmlVAlign::haVDefault:
        break;
    case HtmlVAlign::haTop:
        tag += QStringLiteral(" VAlign=\"top\"");
        break;
    case HtmlVAlign::haMiddle:
        tag += QStringLiteral(" VAlign=\"middle\"");
        break;
    case HtmlVAlign::haBottom:
        tag += QStringLiteral(" VAlign=\"bottom\"");
        break;
    case HtmlVAlign::haBaseline:
        tag += QStringLiteral(" VAlign=\"baseline\"");
        break;
    }
}

// The pieces a row start tag, a cell or a column title carries, in their fixed order.
void appendRowPieces(QString& tag, const HtmlRowAttributes& attributes) {
    appendAlign(tag, attributes.align);
    appendVAlign(tag, attributes.vAlign);
    if (!attributes.bgColor.isEmpty())
        tag += QStringLiteral(" BgColor=\"") + attributes.bgColor + QLatin1Char('"');
    // The custom text goes in as written, after one space, so it must bring its own quotes.
    if (!attributes.custom.isEmpty())
        tag += QLatin1Char(' ') + attributes.custom;
}

// "<%s" with the tag name and the pieces, then ">": the same for every cell of a column.
QString cellStart(const QString& tagName, const HtmlRowAttributes& attributes) {
    // With right alignment, the background "silver" and nothing else set, the tag name is followed
    // by Align="right" BgColor="silver".
    QString tag = QLatin1Char('<') + tagName;
    appendRowPieces(tag, attributes);
    return tag + QLatin1Char('>');
}

// The start tag, the text and "</%s>" with the tag name, appended in place: a table of many
// cells builds no temporary text per cell.
void appendCell(QString& out, const QString& start, const QString& text, QLatin1String end) {
    out += start;
    out += text;
    out += end;
}

// The last line gets its line break too, so what follows starts on a new line; an empty list gives
// an empty text.
QString lines(const QStringList& list) {
    QString text;
    for (const QString& line : list)
        text += line + kLineBreak;
    return text;
}

} // namespace

QString DataSetTableProducer::content() {
    // Without a dataset there is no table, but header and footer still appear.
    if (!dataSet_)
        return lines(header) + lines(footer);
    // A closed dataset is opened for the rendering and closed again afterwards.
    const bool openedHere = !dataSet_->active();
    // Opening stands outside the try block: if it fails, there is nothing opened here to close.
    if (openedHere)
        dataSet_->open();
    QString text;
    try {
        text = lines(header) + table() + lines(footer);
    } catch (...) {
        // A failed rendering must not leave open a dataset that was closed before; one the caller
        // had open stays open.
        if (openedHere)
            dataSet_->close();
        throw;
    }
    if (openedHere)
        dataSet_->close();
    return text;
}

QString DataSetTableProducer::rowStartTag() const {
    QString tag = QStringLiteral("<TR");
    appendRowPieces(tag, rowAttributes);
    return tag + QLatin1Char('>');
}

QString DataSetTableProducer::table() {
    // Without columns set up, every field of the dataset gets one in field order. They stay in the
    // member, so a later rendering finds them and does not build them again.
    if (columns.empty() && dataSet_->active()) {
        for (int i = 0; i < dataSet_->fieldCount(); ++i) {
            HtmlTableColumn column;
            column.field = i;
            column.fieldName = dataSet_->fieldName(i);
            columns.push_back(std::move(column));
        }
    }

    QString tag = QStringLiteral("<Table");
    // The width is a percentage: 80 gives Width="80%". The percent sign is followed by a quote and
    // not a digit, so the later arg calls do not take it for a place marker.
    if (tableAttributes.width > 0)
        tag = QStringLiteral("%1 Width=\"%2%\"").arg(tag).arg(tableAttributes.width);
    appendAlign(tag, tableAttributes.align);
    // For spacing, padding and border 0 is a real setting and is written; only a negative number
    // leaves the attribute out.
    if (tableAttributes.cellSpacing >= 0)
        tag = QStringLiteral("%1 CellSpacing=%2").arg(tag).arg(tableAttributes.cellSpacing);
    if (tableAttributes.cellPadding >= 0)
        tag = QStringLiteral("%1 CellPadding=%2").arg(tag).arg(tableAttributes.cellPadding);
    if (tableAttributes.border >= 0)
        tag = QStringLiteral("%1 Border=%2").arg(tag).arg(tableAttributes.border);
    if (!tableAttributes.bgColor.isEmpty())
        tag = QStringLiteral("%1 BgColor=\"%2\"").arg(tag, tableAttributes.bgColor);
    if (!tableAttributes.custom.isEmpty())
        tag = QStringLiteral("%1 %2").arg(tag, tableAttributes.custom);
    QString text = tag + QLatin1Char('>');
    if (!caption.isEmpty())
        text += QStringLiteral("<Caption>") + caption + QStringLiteral("</Caption>");
    text += kLineBreak;

    // Built once, as the title row and all data rows share the same start tag.
    const QString rowStart = rowStartTag();
    text += rowStart;
    for (const HtmlTableColumn& column : columns) {
        // The column's own caption comes first, then the dataset's display label; a column tied to
        // no field (a negative index) falls back on its field name.
        QString label = column.titleCaption;
        if (label.isEmpty())
            label = column.field >= 0 ? dataSet_->displayLabel(column.field) : column.fieldName;
        appendCell(text, cellStart(QStringLiteral("TH"), column.titleAttributes), label,
                   QLatin1String("</TH>"));
    }
    text += QStringLiteral("</TR>") + kLineBreak;

    // Outside the browse state the table ends after its title row.
    if (dataSet_->browsing()) {
        std::vector<QString> cellStarts;
        cellStarts.reserve(columns.size());
        for (const HtmlTableColumn& column : columns)
            cellStarts.push_back(cellStart(QStringLiteral("TD"), column.attributes));
        // Starts at the cursor's current row, without going back to the first. With maxRows at 10
        // and more rows to come, the cursor ends on the eleventh; at 0 no data row is written.
        for (int row = 0; row < maxRows && !dataSet_->eof(); ++row) {
            text += rowStart;
            for (std::size_t i = 0; i < columns.size(); ++i) {
                // A column without a field still writes an empty cell, so the cells after it stay
                // under their titles.
                const int field = columns[i].field;
                appendCell(text, cellStarts[i],
                           field >= 0 ? dataSet_->displayText(field) : QString(),
                           QLatin1String("</TD>"));
            }
            text += QLatin1String("</TR>");
            text += kLineBreak;
            dataSet_->next();
        }
    }
    return text + QStringLiteral("</Table>");
}

} // namespace lirko::snapshot
