#include "components/dialogs/ConflictDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lirko {
namespace {

QString explanationOf(const RowConflict& conflict) {
    const QString row = conflict.rowName.isEmpty()
                            ? QStringLiteral("This row")
                            : QStringLiteral("The row %1").arg(conflict.rowName);
    const bool deletedHere = conflict.kind == RowStatus::Deleted;
    if (conflict.goneFromDatabase)
        return deletedHere
                   ? QStringLiteral("%1, which you deleted, is no longer in the database: "
                                    "someone else deleted it.")
                         .arg(row)
                   : QStringLiteral("%1 is no longer in the database: someone else deleted it "
                                    "after it was read. Insert it again with your values, or "
                                    "drop your change.")
                         .arg(row);
    return deletedHere ? QStringLiteral("%1, which you deleted, was changed in the database after "
                                        "it was read. Keep your deletion, or take the row as the "
                                        "database holds it now.")
                             .arg(row)
                       : QStringLiteral("%1 was changed in the database after it was read. Keep "
                                        "your values (the next Update writes them over the "
                                        "database's), or take the row as the database holds it.")
                             .arg(row);
}

} // namespace

ConflictDialog::ConflictDialog(const RowConflict& conflict,
                               std::function<void(ConflictChoice)> choose, QWidget* parent)
    : QDialog(parent), choose_(std::move(choose)), table_(new QTableWidget(this)),
      explanation_(explanationOf(conflict)) {
    setObjectName(QStringLiteral("ConflictDialog"));
    setWindowTitle(conflict.goneFromDatabase ? QStringLiteral("Row deleted by another user")
                                             : QStringLiteral("Row changed by another user"));
    auto* text = new QLabel(explanation_, this);
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);

    table_->setColumnCount(4);
    table_->setHorizontalHeaderLabels({QStringLiteral("Column"), QStringLiteral("As read"),
                                       QStringLiteral("In the database now"),
                                       QStringLiteral("Yours")});
    table_->setRowCount(static_cast<int>(conflict.columns.size()));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    for (int i = 0; i < table_->rowCount(); ++i) {
        const ConflictColumn& column = conflict.columns[static_cast<std::size_t>(i)];
        const QString cells[] = {
            column.name, column.asRead,
            conflict.goneFromDatabase ? QStringLiteral("(no row)") : column.now,
            conflict.kind == RowStatus::Deleted ? QStringLiteral("(deleted)") : column.mine};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // What someone else changed stands out from what only the user changed.
            if (c == 2 && column.changedMeanwhile) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            table_->setItem(i, c, item);
        }
    }
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->resizeColumnsToContents();

    auto* box = new QDialogButtonBox(this);
    const auto add = [this, box](ConflictChoice choice, const QString& caption) {
        QPushButton* button = box->addButton(caption, QDialogButtonBox::AcceptRole);
        buttons_[static_cast<int>(choice)] = button;
        connect(button, &QPushButton::clicked, this, [this, choice] {
            // Closed first: the choice may change the rows this dialog was about.
            const auto chosen = choose_;
            accept();
            chosen(choice);
        });
    };
    if (!conflict.goneFromDatabase) {
        add(ConflictChoice::KeepMine, QStringLiteral("Keep &mine"));
        add(ConflictChoice::TakeTheirs, QStringLiteral("Take &theirs"));
    } else {
        if (conflict.kind == RowStatus::Modified)
            add(ConflictChoice::InsertAgain, QStringLiteral("&Insert again"));
        add(ConflictChoice::DropChange, QStringLiteral("&Drop my change"));
    }
    box->addButton(QDialogButtonBox::Cancel);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(table_);
    layout->addWidget(box);
    resize(640, 320);
}

QPushButton* ConflictDialog::button(ConflictChoice choice) const {
    return buttons_[static_cast<int>(choice)];
}

QString ConflictDialog::explanation() const {
    return explanation_;
}

} // namespace lirko
