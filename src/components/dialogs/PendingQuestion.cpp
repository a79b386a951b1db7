/*
 * Asks what to do with unapplied changes and turns the clicked button into a PendingAnswer. The
 * wording of the count is a function of its own, and a hook, when set, replaces the whole box.
 */
#include "components/dialogs/PendingQuestion.h"

#include <QMessageBox>
#include <QPushButton>

namespace lirko {
namespace {

std::function<PendingAnswer(int)>& pendingQuestionHook() {
    static std::function<PendingAnswer(int)> hook;
    return hook;
}

} // namespace

// 1 gives "One change has not…", 3 gives "3 changes have not…"; 0 takes the plural form too.
QString changesNotSentText(int changeCount) {
    return changeCount == 1 ? QStringLiteral("One change has not been sent to the database yet.")
                            : QStringLiteral("%1 changes have not been sent to the database yet.")
                                  .arg(changeCount);
}

PendingAnswer askAboutPendingChanges(QWidget* parent, int changeCount) {
    // Checked before the box is constructed, so a hooked call creates no widget and does not use
    // the parent.
    if (pendingQuestionHook())
        return pendingQuestionHook()(changeCount);
    // NoButton leaves the box empty, so that the three buttons added below are the full set and
    // their pointers can be compared after exec().
    QMessageBox box(QMessageBox::Question, QStringLiteral("Unapplied changes"),
                    changesNotSentText(changeCount), QMessageBox::NoButton, parent);
    box.setInformativeText(QStringLiteral("Apply them before the new query, or discard them?"));
    QPushButton* apply = box.addButton(QStringLiteral("&Apply"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("&Discard"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(apply);
    box.setEscapeButton(cancel);
    box.exec();
    // Compares pointers rather than exec()'s result, which for custom buttons is an opaque value.
    // Whatever is neither Apply nor Discard falls through to Cancel, so the changes are kept in
    // doubt.
    if (box.clickedButton() == apply)
        return PendingAnswer::Apply;
    if (box.clickedButton() == discard)
        return PendingAnswer::Discard;
    return PendingAnswer::Cancel;
}

void setPendingQuestionHook(std::function<PendingAnswer(int)> hook) {
    pendingQuestionHook() = std::move(hook);
}

} // namespace lirko
