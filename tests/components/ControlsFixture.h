/*
 * Gives control tests a ready form whose navigator, grid and two edits share one data source. The
 * constructor wires the controls and installs the recorders; a test then calls open(), which loads
 * generated rows, binds the edits to their fields and activates the window. After that, tests act
 * on the controls and read back the dataset, the focus or the recorded messages.
 */
#pragma once

// A window with a navigator bar, a grid and bound edits on one data source over a real client
// dataset opened from a data packet, shown offscreen. Error boxes and confirmations are answered
// by recorders so that no modal box blocks.

#include "components/application/Application.h"
#include "components/controls/DBEdit.h"
#include "components/controls/DBGrid.h"
#include "components/controls/DBNavigator.h"
#include "components/dialogs/Confirm.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/DataSource.h"
#include "data/dataset/FieldText.h"
#include "data/dataset/TestDoubles.h"
#include "support/MenuItems.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace lirko::test {

// Rows are numbered from 1, so three rows carry the names row1, row2 and row3. None has a change
// record, and a count of 0 gives a packet with fields only.
inline DataPacket packetOf(std::vector<FieldDef> fields, int rows) {
    DataPacket packet;
    packet.fields = std::move(fields);
    for (int i = 1; i <= rows; ++i)
        packet.rows.push_back(Row{makeRecord(person(i, "row" + std::to_string(i))), nullptr});
    return packet;
}

class ControlsTest : public ::testing::Test {
protected:
    // Declared before the form on purpose: members are destroyed in reverse, so the controls go
    // with the form while the source and dataset still exist.
    ClientDataSet ds{QStringLiteral("ClientDataSetLir")};
    DataSource source{QStringLiteral("DataSourceLir")};
    QWidget form;
    // The form owns the controls as their parent, so the fixture never deletes them.
    DBNavigator* nav = new DBNavigator(QStringLiteral("DBNavigator1"), &form);
    DBGrid* grid = new DBGrid(QStringLiteral("DBGrid1"), &form);
    DBEdit* nimi = new DBEdit(QStringLiteral("DBEditNimi"), &form, 40);
    DBEdit* idEdit = new DBEdit(QStringLiteral("DBEdit1"), &form);
    QLineEdit* other = new QLineEdit(&form); // somewhere else to put the focus
    QStringList errors;
    QStringList confirms;
    // Read at the moment of each question, so a test can change the answer between two
    // confirmations.
    bool confirmAnswer = true;

    ControlsTest() {
        auto* layout = new QVBoxLayout(&form);
        for (QWidget* w :
             {static_cast<QWidget*>(nav), static_cast<QWidget*>(grid), static_cast<QWidget*>(nimi),
              static_cast<QWidget*>(idEdit), static_cast<QWidget*>(other)})
            layout->addWidget(w);
        nav->setMinimumHeight(25);
        grid->setMinimumHeight(200);
        form.resize(600, 420);
        source.setDataSet(&ds);
        nav->setDataSource(&source);
        grid->setDataSource(&source);
        nimi->setDataSource(&source);
        idEdit->setDataSource(&source);
        Application::instance()->setErrorBoxHook([this](const QString& text) { errors << text; });
        setConfirmHook([this](const QString& text) {
            confirms << text;
            return confirmAnswer;
        });
    }
    // The hooks capture this fixture and live outside it, so they must be cleared before it goes;
    // a later message would otherwise call into a destroyed object.
    ~ControlsTest() override {
        form.hide();
        Application::instance()->setErrorBoxHook({});
        setConfirmHook({});
    }

    // Opens the dataset, binds the edits, shows the window and puts the focus in the grid.
    void open(int rows, bool idRequired = false) {
        ds.openPacket(packetOf(personFields(idRequired), rows));
        nimi->setDataField(QStringLiteral("nimi"));
        idEdit->setDataField(QStringLiteral("ID"));
        show(grid);
    }
    void show(QWidget* focus) {
        form.show();
        form.activateWindow();
        QApplication::setActiveWindow(&form);
        // A failed assertion here returns from show() only: the focus is then not set, but the
        // calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        focus->setFocus();
        QApplication::processEvents();
    }

    // Reads column 1 of the dataset's current record and formats it as display text, so it shows
    // what the data holds even while an edit contains something else.
    QString nimiAt(int row) const {
        const FieldDef& def = ds.fieldDefs()[1];
        return fieldDisplayText(def, ds.rowAt(row).current.value(1, slotKind(def.type)));
    }
    int column() const { return grid->currentIndex().column(); }
    QWidget* focus() const { return QApplication::focusWidget(); }
    // An open cell editor takes the focus itself, so descendants of the grid count as well.
    bool focusInGrid() const { return focus() == grid || grid->isAncestorOf(focus()); }
};

} // namespace lirko::test
