#include "app/GridTransfer.h"

#include "components/controls/DBGrid.h"
#include "components/controls/DataSetModel.h"
#include "components/transfer/CsvExport.h"
#include "components/transfer/CsvImport.h"
#include "data/dataset/ClientDataSet.h"
#include "data/firebird/FbCharacterSets.h"
#include "data/sql/SQLConnection.h"

namespace lirko {
namespace {

// Encodings the database's texts come in, as Firebird names them; the first ones always.
std::vector<TextDecoding> decodingsFor(const ClientDataSet& dataSet,
                                       const SQLConnection* connection) {
    QStringList names = {QStringLiteral("WIN1252"), QStringLiteral("ISO8859_1")};
    if (connection != nullptr && !connection->textEncoding.isEmpty())
        names.prepend(connection->textEncoding);
    for (const FieldDef& field : dataSet.fieldDefs())
        if (field.charSet && !field.charSet->holdsBytes())
            names.prepend(field.charSet->name());
    std::vector<TextDecoding> decodings;
    QStringList taken;
    for (const QString& name : names) {
        const std::string normal = normalEncodingName(name.toStdString());
        if (normal == "UTF8" || normal == "NONE" || taken.contains(QString::fromStdString(normal)))
            continue;
        std::shared_ptr<const CharacterSet> set = firebird::noneCharacterSet(name.toStdString());
        if (!set)
            continue;
        taken.append(QString::fromStdString(normal));
        decodings.push_back(
            {name, [set](const QByteArray& bytes) -> std::optional<QString> {
                 std::string text;
                 set->decode(
                     std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                     text);
                 return QString::fromStdString(text);
             }});
    }
    return decodings;
}

} // namespace

void addGridTransfers(DBGrid* grid, const SQLConnection* connection, GridRowsOrigin origin) {
    const auto exportAs = [grid, origin](const ExportFormat& format) {
        return [grid, origin, format] {
            // The file is named by the table, without the quotes of a delimited name.
            if (DataSetModel* model = grid->dataModel(); model->active())
                exportRows(grid, *model->dataSet(), format,
                           origin.tableName ? origin.tableName().remove(u'"') : QString(),
                           grid->selectedRange());
        };
    };
    grid->addExportHandler(QStringLiteral("Export as CSV..."), exportAs(csvExportFormat()));
    grid->addExportHandler(QStringLiteral("Export as JSON..."), exportAs(jsonExportFormat()));
    if (origin.sqlTable)
        grid->addExportHandler(QStringLiteral("Export as SQL..."),
                               exportAs(sqlExportFormat(origin.sqlTable)));
    grid->setImportHandler([grid, connection, origin] {
        DataSetModel* model = grid->dataModel();
        if (!model->active())
            return;
        ClientDataSet& dataSet = *model->dataSet();
        CsvImportSetup setup;
        setup.decodings = decodingsFor(dataSet, connection);
        if (origin.keyColumns)
            setup.keyFields = origin.keyColumns();
        importCsv(grid, dataSet, setup);
    });
}

} // namespace lirko
