/*
 * Exports a dataset's rows to a text file as CSV, JSON or an SQL script. exportRows asks which
 * rows and which file, makes the format's writer and hands it to writeRowsFile, which writes piece
 * by piece and reports to a progress window. The formats differ only in their names, file filter,
 * suffix and writer factory, so the rest of the path is shared. The questions go through a
 * replaceable object, which lets an export run without dialogs.
 */
#include "components/CsvExport.h"

#include "components/FileChooser.h"
#include "components/ProgressWindow.h"
#include "core/Exceptions.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/DataSetView.h"
#include "snapshot/CsvText.h"
#include "snapshot/JsonText.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <algorithm>

namespace lirko {
namespace {

// Rows per piece: small enough for a responsive Cancel, large enough to cost nothing.
constexpr int kRowsPerPiece = 20000;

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

    // Both row buttons have the accept role, so the answer is told by the clicked button itself.
    // Anything else, including a box that was closed, counts as Cancel.
    Rows rows(QWidget* parent, int shown, int all) override {
        QMessageBox box(
            QMessageBox::Question, QStringLiteral("Export"),
            QStringLiteral("A filter shows %1 of the %2 rows. Which rows?").arg(shown).arg(all),
            QMessageBox::NoButton, parent);
        QPushButton* shownButton =
            box.addButton(QStringLiteral("Rows shown"), QMessageBox::AcceptRole);
        QPushButton* allButton = box.addButton(QStringLiteral("All rows"), QMessageBox::AcceptRole);
        box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(shownButton);
        box.exec();
        if (box.clickedButton() == shownButton)
            return Rows::Shown;
        if (box.clickedButton() == allButton)
            return Rows::All;
        return Rows::Cancel;
    }
};

// Not owned here; null means that the dialogs ask.
CsvExportQuestions* replacement = nullptr;

// A write that takes fewer bytes than the text has is treated as a failure, with the file's own
// error text.
void writeAll(QSaveFile& file, const std::string& text, const QString& fileName) {
    if (file.write(text.data(), static_cast<qint64>(text.size())) !=
        static_cast<qint64>(text.size()))
        failCreate(fileName, file.errorString());
}

} // namespace

CsvExportQuestions& csvExportQuestions() {
    static DialogQuestions dialogs;
    return replacement != nullptr ? *replacement : dialogs;
}

// The object must outlive its use, since only the pointer is kept; null brings the dialogs back.
void setCsvExportQuestions(CsvExportQuestions* questions) {
    replacement = questions;
}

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
    // table is called when the writer is made, not when the format is, so the script gets the
    // table as it is at the time of the export.
    return {QStringLiteral("SQL"), QStringLiteral("SQL scripts (*.sql)"), QStringLiteral("sql"),
            [table = std::move(table)](const ClientDataSet& dataSet, const DataSetView* view) {
                return std::make_unique<snapshot::SqlScriptWriter>(dataSet, view, table());
            }};
}

bool writeCsvFile(const QString& fileName, const ClientDataSet& dataSet, const DataSetView* view,
                  ProgressWindow* progress) {
    return writeRowsFile(fileName, snapshot::CsvWriter(dataSet, view), progress);
}

bool writeRowsFile(const QString& fileName, const snapshot::RowsTextWriter& writer,
                   ProgressWindow* progress) {
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a cancelled
    // or failed export leaves an existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        failCreate(fileName, file.errorString());
    std::string piece;
    writer.appendHeader(piece);
    const int rows = writer.rowCount();
    if (progress != nullptr)
        progress->setTotal(rows);
    // 45000 rows go out as 0 to 20000, 20000 to 40000 and 40000 to 45000. The header is still in
    // piece on the first pass and is written with the first rows.
    for (int begin = 0; begin < rows; begin += kRowsPerPiece) {
        const int end = std::min(rows, begin + kRowsPerPiece);
        writer.appendRows(begin, end, piece);
        writeAll(file, piece, fileName);
        piece.clear();
        // Asked after the last piece too: a Cancel at that point still discards the whole file.
        if (progress != nullptr && !progress->step(end)) {
            file.cancelWriting();
            return false;
        }
    }
    writer.appendFooter(piece);
    writeAll(file, piece, fileName); // the header of a result without rows, the footer
    // Errors that show only when buffered data reaches the disk, or when the target is replaced,
    // surface here.
    if (!file.commit())
        failCreate(fileName, file.errorString());
    return true;
}

bool exportCsv(QWidget* parent, ClientDataSet& dataSet) {
    return exportRows(parent, dataSet, csvExportFormat());
}

bool exportRows(QWidget* parent, ClientDataSet& dataSet, const ExportFormat& format,
                const QString& baseName) {
    // Comes before the row counts and the view are read, so that they are taken after the
    // dataset's own check.
    dataSet.checkBrowseMode();
    CsvExportQuestions& questions = csvExportQuestions();
    // A null view stands for all the stored rows; only the answer Shown sets it.
    const DataSetView* view = nullptr;
    // The question is asked only when a filter really hides rows; a filter that lets every row
    // through exports without asking.
    if (!dataSet.view().filterText().isEmpty() && dataSet.recordCount() < dataSet.storedCount()) {
        switch (questions.rows(parent, dataSet.recordCount(), dataSet.storedCount())) {
        case CsvExportQuestions::Rows::Shown:
            view = &dataSet.view();
            break;
        case CsvExportQuestions::Rows::All:
            break;
        case CsvExportQuestions::Rows::Cancel:
            return false;
        }
    }
    // A base name "lir" with the CSV format suggests "lir.csv"; without a base name nothing is
    // suggested.
    const QString suggested = baseName.isEmpty() ? QString() : baseName + u'.' + format.suffix;
    const QString fileName = questions.fileNameFor(parent, format, suggested);
    if (fileName.isEmpty())
        return false;
    // Made only after the questions are answered, so it does not stand beside their dialogs.
    ProgressWindow progress(QStringLiteral("Exporting the rows as %1...").arg(format.name), true,
                            parent);
    // The writer is a temporary that lives until writeRowsFile returns, and the dataset and view
    // it was made from must stay unchanged until then.
    return writeRowsFile(fileName, *format.writer(dataSet, view), &progress);
}

} // namespace lirko
