// The window's wiring of the table chooser, the query edit's completion and history, and the
// rows a start from the command line opens with.
#include "app/LirkoForm.h"
#include "components/application/Application.h"
#include "components/controls/DBEdit.h"
#include "components/controls/GridToolsMenu.h"
#include "components/dialogs/TableChooser.h"
#include "components/queryedit/QueryEditAssist.h"
#include "core/Identifier.h"
#include "data/dataset/ClientDataSet.h"
#include "data/sql/ConnectionSession.h"
#include "data/sql/SQLConnection.h"
#include "data/sql/SQLQuery.h"
#include "data/sql/SchemaCatalog.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

namespace lirko {

void TFormLirko::buildTableTools(const InstallationSettings& settings) {
    catalog_ = std::make_unique<SchemaCatalog>(*SQLConnectionLir);

    tableChooserAction_ = new QAction(openTableText(), this);
    tableChooserAction_->setObjectName(QStringLiteral("ActionOpenTable"));
    tableChooserAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    tableChooserAction_->setShortcutContext(Qt::WindowShortcut);
    addAction(tableChooserAction_);
    connect(tableChooserAction_, &QAction::triggered, this,
            [this] { runHandled([this] { ShowTableChooser(); }); });

    queryAssist_ = new QueryEditAssist(EditHakuehto,
                                       QueryHistory(QueryHistory::filePathFor(settings.database)));
    queryAssist_->setNames([this] {
        // The catalog is read through the connection, which is not this thread's while a job
        // of its own thread runs: no names until it is done.
        if (!SQLConnectionLir->clientThread().idle())
            return CompletionNames{};
        const QString quote = SQLConnectionLir->quoteChar();
        const std::vector<CatalogTable>& tables = catalog_->tables();
        CompletionNames names;
        for (const QString& name : tableNames(tables))
            names.tables << Identifier(name).sql(quote);
        names.columnsOf = [this, quote](const QString& table) {
            QStringList columns;
            // A quoted name is found as written, an unquoted one whatever its case.
            const QString plain =
                table.startsWith(u'"') ? Identifier::fromSql(table, quote).name() : table;
            if (const CatalogTable* found = catalog_->find(plain)) {
                for (const CatalogColumn& column : found->columns)
                    columns << Identifier(column.name).sql(quote);
            }
            return columns;
        };
        return names;
    });
}

void TFormLirko::openStartRows() {
    switch (startShape(start_, *catalog_)) {
    case StartShape::Default:
        ClientDataSetLir->open();
        break;
    case StartShape::Table:
        // Any table: the yellow edit shows its first column, as after "&Hae".
        SQLDataSetLir->setSql(
            {selectAllFrom(start_.table, *catalog_, SQLConnectionLir->quoteChar())});
        DBEditNimi->setDataField(QString());
        ClientDataSetLir->open();
        DBEditNimi->setDataField(ClientDataSetLir->field(0).fieldName());
        break;
    case StartShape::Choose:
        DBEditNimi->setDataField(QString());
        chooseTableAtStart_ = true;
        break;
    }
}

void TFormLirko::ShowTableChooser() {
    if (jobRuns())
        return;
    TableChooser chooser(
        [this](bool refresh) {
            std::vector<TableChoice> choices;
            session().run(SessionJob::Catalog, [&] {
                if (refresh)
                    catalog_->refresh();
                choices = tableChoices(catalog_->tables());
            });
            return choices;
        },
        this);
    if (chooser.exec() != QDialog::Accepted || chooser.chosenName().isEmpty())
        return;
    // The path of "&Hae", the question about pending changes included. Asked before the edit
    // takes the statement: Cancel there (or an Apply that fails) leaves the edit as it was.
    if (!ResolvePendingChanges())
        return;
    EditHakuehto->setText(QStringLiteral("select * from ") +
                          Identifier(chooser.chosenName()).sql(SQLConnectionLir->quoteChar()));
    queryAssist_->remember(EditHakuehto->text());
    RunQuery(EditHakuehto->text());
}

} // namespace lirko
