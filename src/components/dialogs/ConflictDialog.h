#pragma once

#include "data/provider/RowConflict.h"

#include <QDialog>
#include <functional>

class QPushButton;
class QTableWidget;

namespace lirko {

enum class ConflictChoice { KeepMine, TakeTheirs, InsertAgain, DropChange };

// A pending row that the database holds otherwise than it was read: the row by its key values,
// and for each column the user changed (or another user changed meanwhile) its value as read,
// as the database holds it now and the user's. The choices the row allows, and Cancel, which
// leaves everything as it is. Nothing is written: the next "&Update" sends what was chosen.
// Opened beside the window, so that the rows can be looked at meanwhile.
class ConflictDialog : public QDialog {
public:
    ConflictDialog(const RowConflict& conflict, std::function<void(ConflictChoice)> choose,
                   QWidget* parent = nullptr);

    // The choices shown, for tests and scripted runs; null when the row does not allow it.
    QPushButton* button(ConflictChoice choice) const;
    QTableWidget* table() const { return table_; }
    QString explanation() const;

private:
    std::function<void(ConflictChoice)> choose_;
    QTableWidget* table_;
    QString explanation_;
    QPushButton* buttons_[4] = {};
};

} // namespace lirko
