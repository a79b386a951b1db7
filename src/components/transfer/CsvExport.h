#pragma once

#include "data/dataset/CellRange.h"
#include "export/text/SqlText.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace lirko {

class ClientDataSet;
class DataSetView;
class ProgressWindow;
namespace snapshot {
class RowsTextWriter;
}

// A kind of file the rows can be exported as: its name ("CSV"), the file dialog's filter, the
// file name's suffix, and its writer (snapshot/, one per format).
struct ExportFormat {
    QString name;
    QString filter;
    QString suffix;
    std::function<std::unique_ptr<snapshot::RowsTextWriter>(const ClientDataSet&,
                                                            const DataSetView*)>
        writer;
};

ExportFormat csvExportFormat();
ExportFormat jsonExportFormat();
// INSERT statements for the table `table` gives when the export starts, then COMMIT.
ExportFormat sqlExportFormat(std::function<snapshot::SqlTable()> table);

// What an export asks the user: where to save, and (with a filter active) which rows. The
// program asks with dialogs; tests answer themselves.
class CsvExportQuestions {
public:
    enum class Rows { All, Shown, Range, Cancel };

    virtual ~CsvExportQuestions() = default;
    // The file to write; empty when the user cancelled.
    virtual QString fileName(QWidget* parent) = 0;
    // The same for a format, offered under a name (the table's, with the format's suffix).
    virtual QString fileNameFor(QWidget* parent, const ExportFormat& format,
                                const QString& suggested) {
        (void)format;
        (void)suggested;
        return fileName(parent);
    }
    // Asked only while a filter hides rows.
    virtual Rows rows(QWidget* parent, int shown, int all) = 0;
    // Asked when several cells are selected: the selected cells (`rangeRows` rows of
    // `rangeColumns` fields), or the rows shown (of all, with a filter). Without a range of its
    // own, what rows() answers, or the rows shown when no filter hides any.
    virtual Rows rowsOrRange(QWidget* parent, int shown, int all, int rangeRows, int rangeColumns) {
        (void)rangeRows;
        (void)rangeColumns;
        return shown < all ? rows(parent, shown, all) : Rows::Shown;
    }
};

// The questions the program asks: the dialogs, unless a test put its own answers in place
// (null puts the dialogs back).
CsvExportQuestions& csvExportQuestions();
void setCsvExportQuestions(CsvExportQuestions* questions);

// "Export as CSV...": completes a pending edit, asks, and writes the result set's rows (the rows
// shown, in the view's order, or all in the order read) as CSV text. False when the user
// cancelled at a question or in the progress window. Raises EFCreateError when the file cannot
// be written.
bool exportCsv(QWidget* parent, ClientDataSet& dataSet);
// The same in any format; `baseName` (the table's name) names the file it suggests. With a
// range of several cells, the user may choose to write just those cells.
bool exportRows(QWidget* parent, ClientDataSet& dataSet, const ExportFormat& format,
                const QString& baseName = {}, const CellRange& selected = {});

// Writes the rows (those of view, or all in the order read without one) to fileName at once:
// the file appears whole or not at all, an earlier file staying as it was on failure or cancel.
// Steps progress, when given, between pieces; false when it was cancelled there.
bool writeCsvFile(const QString& fileName, const ClientDataSet& dataSet, const DataSetView* view,
                  ProgressWindow* progress = nullptr);
bool writeRowsFile(const QString& fileName, const snapshot::RowsTextWriter& writer,
                   ProgressWindow* progress = nullptr);

} // namespace lirko
