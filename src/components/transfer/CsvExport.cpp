/*
 * Exports the rows of a dataset to a text file, in a format described by a small bundle of texts
 * and a writer factory. exportRows first settles which rows and which file through a replaceable
 * set of questions, then has the format build its writer and passes it to writeRowsFile. That one
 * writes in pieces, reporting progress and checking for Cancel after each, and puts the file in
 * place only when everything has been written. False means the user backed out at some point; true
 * means the file was committed.
 */
#include "components/transfer/CsvExport.h"

#include "components/dialogs/FileChooser.h"
#include "components/progress/ProgressWindow.h"
#include "core/Exceptions.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/DataSetView.h"
#include "data/dataset/RowTexts.h"
#include "export/text/CsvText.h"
#include "export/text/JsonText.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <algorithm>
#include <optional>

namespace lirko {
namespace {

// The questions' title and the buttons both questions offer.
const QString kExportTitle = QStringLiteral("Export");
const QString kRowsShownText = QStringLiteral("Rows shown");
const QString kAllRowsText = QStringLiteral("All rows");

// Rows per piece: small enough for a responsive Cancel, large enough to cost nothing.
constexpr int kRowsPerPiece = 20000;

// The questions as real dialogs, used unless setCsvExportQuestions has put others in their place.
class DialogQuestions final : public CsvExportQuestions {
public:
    QString fileName(QWidget* parent) override {
        return fileNameFor(parent, csvExportFormat(), {});
    }

    QString fileNameFor(QWidget* parent, const ExportFormat& format,
                        const QString& suggested) override {
        return chooseFile(parent, FileChoice::Save, QStringLiteral("Export as ") + format.name,
                          format.filter, suggested);
    }

    Rows rows(QWidget* parent, int shown, int all) override {
        // The box owns its buttons, so the pointers below are good for comparing as long as it
        // lives. Closing the box or pressing Escape matches neither of the two and ends as Cancel.
        QMessageBox box(
            QMessageBox::Question, kExportTitle,
            QStringLiteral("A filter shows %1 of the %2 rows. Which rows?").arg(shown).arg(all),
            QMessageBox::NoButton, parent);
        QPushButton* shownButton = box.addButton(kRowsShownText, QMessageBox::AcceptRole);
        QPushButton* allButton = box.addButton(kAllRowsText, QMessageBox::AcceptRole);
        box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(shownButton);
        box.exec();
        if (box.clickedButton() == shownButton)
            return Rows::Shown;
        if (box.clickedButton() == allButton)
            return Rows::All;
        return Rows::Cancel;
    }

    Rows rowsOrRange(QWidget* parent, int shown, int all, int rangeRows,
                     int rangeColumns) override {
        // Three selected rows in one column read "The selection holds 3 rows of one column." Both
        // parts go in with a single arg call, so the text of one is not searched for the other's
        // placeholder.
        QString text = QStringLiteral("The selection holds %1 of %2. Export it, or the rows?")
                           .arg(rangeRows == 1 ? QStringLiteral("one row")
                                               : QStringLiteral("%1 rows").arg(rangeRows),
                                rangeColumns == 1 ? QStringLiteral("one column")
                                                  : QStringLiteral("%1 columns").arg(rangeColumns));
        if (shown < all)
            text += QStringLiteral(" A filter shows %1 of the %2 rows.").arg(shown).arg(all);
        QMessageBox box(QMessageBox::Question, kExportTitle, text, QMessageBox::NoButton, parent);
        QPushButton* rangeButton =
            box.addButton(QStringLiteral("Selected cells"), QMessageBox::AcceptRole);
        QPushButton* shownButton = box.addButton(kRowsShownText, QMessageBox::AcceptRole);
        // Without hidden rows "All rows" would be the same choice as "Rows shown", so the button
        // is left out and the pointer stays null; the comparison below checks for that.
        QPushButton* allButton =
            shown < all ? box.addButton(kAllRowsText, QMessageBox::AcceptRole) : nullptr;
        box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(rangeButton);
        box.exec();
        if (box.clickedButton() == rangeButton)
            return Rows::Range;
        if (box.clickedButton() == shownButton)
            return Rows::Shown;
        if (allButton != nullptr && box.clickedButton() == allButton)
            return Rows::All;
        return Rows::Cancel;
    }
};

// Not owned: whoever sets it must keep it alive while exports may run, and set null to bring the
// dialogs back.
CsvExportQuestions* replacement = nullptr;

// A short write counts as a failure too, not only an error result; a full disk can show up this
// way.
void writeAll(QSaveFile& file, const std::string& text, const QString& fileName) {
    if (file.write(text.data(), static_cast<qint64>(text.size())) !=
        static_cast<qint64>(text.size()))
        failCreate(fileName, file.errorString());
}

} // namespace

CsvExportQuestions& csvExportQuestions() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static DialogQuestions dialogs;
    return replacement != nullptr ? *replacement : dialogs;
}

void setCsvExportQuestions(CsvExportQuestions* questions) {
    replacement = questions;
}

// The name appears in the file dialog's title and in the progress text, the suffix in the
// suggested file name. The writer is only built when the factory is called, after the questions.
ExportFormat csvExportFormat() {
    return {QStringLiteral("CSV"), QStringLiteral("CSV files (*.csv)"), QStringLiteral("csv"),
            [](const ClientDataSet& dataSet, const DataSetView* view) {
                return std::make_unique<snapshot::CsvWriter>(dataSet, view);
            }};
}

ExportFormat jsonExportFormat() {
    return {QStringLiteral("JSON"), QStringLiteral("JSON files (*.json)"), QStringLiteral("json"),
            [](const ClientDataSet& dataSet, const DataSetView* view) {
                return std::make_unique<snapshot::JsonWriter>(dataSet, view);
            }};
}

ExportFormat sqlExportFormat(std::function<snapshot::SqlTable()> table) {
    return {QStringLiteral("SQL"), QStringLiteral("SQL scripts (*.sql)"), QStringLiteral("sql"),
            [table = std::move(table)](const ClientDataSet& dataSet, const DataSetView* view) {
                // The table is asked for when the writer is built, not when the format is, so it
                // describes the state at the time of the export.
                return std::make_unique<snapshot::SqlScriptWriter>(dataSet, view, table());
            }};
}

bool writeCsvFile(const QString& fileName, const ClientDataSet& dataSet, const DataSetView* view,
                  ProgressWindow* progress) {
    // The temporary writer lives until the whole call has returned, so passing it by reference is
    // fine.
    return writeRowsFile(fileName, snapshot::CsvWriter(dataSet, view), progress);
}

bool writeRowsFile(const QString& fileName, const snapshot::RowsTextWriter& writer,
                   ProgressWindow* progress) {
    // QSaveFile writes to a temporary file and replaces the target at commit. Leaving this method
    // earlier, by Cancel or by an exception, keeps an existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        failCreate(fileName, file.errorString());
    std::string piece;
    // The header stays in the buffer and goes out together with the first rows.
    writer.appendHeader(piece);
    const int rows = writer.rowCount();
    if (progress != nullptr)
        progress->setTotal(rows);
    // With 45000 rows the pieces are 0 to 20000, 20000 to 40000 and 40000 to 45000; the end is
    // exclusive.
    for (int begin = 0; begin < rows; begin += kRowsPerPiece) {
        const int end = std::min(rows, begin + kRowsPerPiece);
        writer.appendRows(begin, end, piece);
        writeAll(file, piece, fileName);
        // appendRows adds to the buffer, so without this the earlier rows would be written again.
        piece.clear();
        // The step gets the number of rows done so far, not the size of the piece. A Cancel after
        // the last piece still counts, because the commit comes later.
        if (progress != nullptr && !progress->step(end)) {
            file.cancelWriting();
            return false;
        }
    }
    writer.appendFooter(piece);
    writeAll(file, piece, fileName); // the header of a result without rows, the footer
    // Errors that surface only when the data is flushed or the file renamed are reported here, so
    // success must not be assumed before.
    if (!file.commit())
        failCreate(fileName, file.errorString());
    return true;
}

bool exportCsv(QWidget* parent, ClientDataSet& dataSet) {
    return exportRows(parent, dataSet, csvExportFormat());
}

bool exportRows(QWidget* parent, ClientDataSet& dataSet, const ExportFormat& format,
                const QString& baseName, const CellRange& selected) {
    dataSet.checkBrowseMode();
    CsvExportQuestions& questions = csvExportQuestions();
    // The rows as the grid shows them: the view's filter and order.
    const DataSetView* view = dataSet.view().active() ? &dataSet.view() : nullptr;
    // A filter that hides nothing, say 50 of 50 rows, raises no question.
    const bool hidden =
        !dataSet.view().filterText().isEmpty() && dataSet.recordCount() < dataSet.storedCount();
    // A single selected cell is not taken as a wish to export just that cell.
    const bool range = !selected.empty() && !selected.single();
    // Stays as it is when there is neither a range nor a hidden row: the export then goes straight
    // to the file name. With a range, its question also covers the choice between shown and all
    // rows.
    CsvExportQuestions::Rows answer = CsvExportQuestions::Rows::Shown;
    if (range)
        answer = questions.rowsOrRange(parent, dataSet.recordCount(), dataSet.storedCount(),
                                       selected.rows(), selected.columns());
    else if (hidden)
        answer = questions.rows(parent, dataSet.recordCount(), dataSet.storedCount());
    // Declared outside the switch because the writer built at the end reads from it until the file
    // is complete.
    std::optional<ClientDataSet> cells;
    switch (answer) {
    case CsvExportQuestions::Rows::Shown:
        break;
    case CsvExportQuestions::Rows::All:
        // Without a view the writer takes the stored rows, unfiltered and not in the grid's order.
        view = nullptr;
        break;
    case CsvExportQuestions::Rows::Range:
        // The selected cells, through the same writer as a dataset of their own.
        cells.emplace(dataSet.name());
        cells->openPacket(rangePacket(dataSet, selected));
        // The view belongs to the original dataset and must not be applied to the copied cells.
        view = nullptr;
        break;
    case CsvExportQuestions::Rows::Cancel:
        return false;
    }
    // A base name "emp" with the CSV format suggests "emp.csv"; without a base name nothing is
    // suggested.
    const QString suggested = baseName.isEmpty() ? QString() : baseName + u'.' + format.suffix;
    const QString fileName = questions.fileNameFor(parent, format, suggested);
    // An empty name means the file dialog was cancelled; nothing has been written yet.
    if (fileName.isEmpty())
        return false;
    ProgressWindow progress(QStringLiteral("Exporting the rows as %1...").arg(format.name), true,
                            parent);
    // Both branches name an existing dataset, so the choice makes no copy. The writer returned by
    // the factory is destroyed only after the write has finished.
    return writeRowsFile(fileName, *format.writer(cells ? *cells : dataSet, view), &progress);
}

} // namespace lirko
