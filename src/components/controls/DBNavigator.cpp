/*
 * Turns clicks on a row of buttons into calls on the dataset behind the navigator's link, and
 * keeps each button enabled only while its action applies. A click goes through runHandled() to
 * btnClick(), which checks the dataset again before acting. The link's notifications lead back to
 * updateButtons(), so the states follow the dataset and not the clicks. The Button values index
 * the looks, the buttons and the enabled states alike, so their orders must stay the same.
 */
#include "components/controls/DBNavigator.h"

#include "components/application/Application.h"
#include "components/controls/EditRefusal.h"
#include "components/dialogs/Confirm.h"
#include "data/dataset/ClientDataSet.h"

#include <QStyle>
#include <QToolButton>

namespace lirko {
namespace {

struct ButtonLook {
    const char* symbol;
    const char* hint;
};

constexpr std::array<ButtonLook, DBNavigator::ButtonCount> kButtons{{
    {"\u23EE", "First record"},
    {"\u25C0", "Prior record"},
    {"\u25B6", "Next record"},
    {"\u23ED", "Last record"},
    {"+", "Insert record"},
    {"\u2212", "Delete record"},
    {"\u270E", "Edit record"},
    {"\u2714", "Post edit"},
    {"\u2716", "Cancel edit"},
    {"\u21BB", "Refresh data"},
}};

} // namespace

DBNavigator::DBNavigator(const QString& name, QWidget* parent) : QWidget(parent), link_(*this) {
    setObjectName(name);
    for (int i = 0; i < ButtonCount; ++i) {
        auto* button = new QToolButton(this);
        const auto which = static_cast<Button>(i);
        // The first and last symbols are missing from common fonts: the style draws those.
        if (which == nbFirst || which == nbLast)
            button->setIcon(style()->standardIcon(which == nbFirst ? QStyle::SP_MediaSkipBackward
                                                                   : QStyle::SP_MediaSkipForward));
        else
            button->setText(QString::fromUtf8(kButtons[static_cast<std::size_t>(i)].symbol));
        button->setAccessibleName(hintText(which));
        // A click must not take the focus, so it stays in the control the user was working in.
        button->setFocusPolicy(Qt::NoFocus);
        if (which == nbPrior || which == nbNext) {
            // Held down, the button repeats: first after 400 ms, then every 100 ms.
            button->setAutoRepeat(true);
            button->setAutoRepeatDelay(400);
            button->setAutoRepeatInterval(100);
        }
        // Errors are handled here, around the click; btnClick() catches nothing, so code that
        // calls it directly gets its exceptions.
        connect(button, &QToolButton::clicked, this,
                [this, which] { runHandled([this, which] { btnClick(which); }); });
        buttons_[static_cast<std::size_t>(i)] = button;
    }
    // Only now may the states be set: updateButtons() uses every pointer in buttons_ unchecked,
    // and they are null until the loop has filled them.
    updateButtons();
}

DBNavigator::~DBNavigator() = default;

QString DBNavigator::hintText(Button which) {
    return QString::fromLatin1(kButtons[static_cast<std::size_t>(which)].hint);
}

void DBNavigator::setDataSource(DataSource* dataSource) {
    link_.setDataSource(dataSource);
    updateButtons();
}

void DBNavigator::btnClick(Button which) {
    ClientDataSet* dataSet = link_.dataSet();
    if (dataSet == nullptr || !link_.active())
        return;
    switch (which) {
    case nbFirst:
        dataSet->first();
        break;
    case nbPrior:
        dataSet->prior();
        break;
    case nbNext:
        dataSet->next();
        break;
    case nbLast:
        dataSet->last();
        break;
    case nbInsert:
        dataSet->insert();
        break;
    case nbDelete:
        // With confirmDelete_ off the question is skipped and the record is deleted at once.
        if (!confirmDelete_ || confirmDeleteRecord(window()))
            dataSet->deleteRecord();
        break;
    case nbEdit:
        dataSet->edit();
        break;
    case nbPost:
        dataSet->post();
        break;
    case nbCancel:
        dataSet->cancel();
        break;
    case nbRefresh:
        if (refreshHandler_)
            refreshHandler_();
        else
            dataSet->refresh();
        break;
    case ButtonCount:
        break;
    }
}

// Works out all states afresh from the dataset. Without an active one each flag is false, so all
// buttons are disabled.
void DBNavigator::updateButtons() {
    ClientDataSet* dataSet = link_.dataSet();
    const bool active = dataSet != nullptr && link_.active();
    const bool canModify = active && dataSet->canModify();
    const bool editing = active && dataSet->editing();
    const bool bof = active && dataSet->bof();
    const bool eof = active && dataSet->eof();
    // Rows that can be written nowhere can still be read again.
    const QString refusal = active ? editRefusal(*dataSet) : QString();
    // Rows that cannot be modified can be refreshed only when there is a refusal text and no
    // changes are being applied.
    const bool canRefresh = canModify || (!refusal.isEmpty() && !dataSet->applying());
    // Listed in the order of Button; an entry out of place would enable the wrong button.
    const std::array<bool, ButtonCount> enabled{
        active && !bof,
        active && !bof,
        active && !eof,
        active && !eof,
        canModify,
        canModify && !dataSet->isEmpty(),
        canModify && !editing,
        canModify && editing,
        canModify && editing,
        canRefresh,
    };
    // The buttons that change rows say why they cannot, when the rows can be written nowhere.
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->setEnabled(enabled[i]);
        // Relies on the changing buttons being neighbours in Button, from nbInsert to nbCancel. A
        // new value between them gets the refusal as its tip too.
        const bool changesRows = i >= nbInsert && i <= nbCancel;
        buttons_[i]->setToolTip(changesRows ? refusal : QString());
    }
}

void DBNavigator::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutButtons();
}

void DBNavigator::layoutButtons() {
    // The bar's width is shared evenly among its buttons, as the classic bar does.
    const int count = static_cast<int>(buttons_.size());
    const int w = width();
    for (int i = 0; i < count; ++i) {
        // Multiplying before dividing spreads the remainder: at a width of 103 the edges are 0,
        // 10, 20, 30, 41 and so on to 103, so some buttons are 11 wide and no gap is left.
        const int left = w * i / count;
        const int right = w * (i + 1) / count;
        buttons_[static_cast<std::size_t>(i)]->setGeometry(left, 0, right - left, height());
    }
}

} // namespace lirko
