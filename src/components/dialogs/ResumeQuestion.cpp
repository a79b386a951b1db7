/*
 * Holds the two boxes around resuming changes that were not sent: the question whether to resume
 * them, and the notice about those that could not be resumed. Both put their sentences together
 * from singular or plural pieces chosen by the count. Each box has its own hook, tested first, so
 * that one can be replaced while the other stays real.
 */
#include "components/dialogs/ResumeQuestion.h"

#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

namespace lirko {
namespace {

std::function<ResumeAnswer(const ResumeOffer&)>& resumeQuestionHook() {
    static std::function<ResumeAnswer(const ResumeOffer&)> hook;
    return hook;
}

// Separate from the question's hook: this one only receives the count and the place, as the notice
// has no answer to return.
std::function<void(int, const QString&)>& notResumedHook() {
    static std::function<void(int, const QString&)> hook;
    return hook;
}

} // namespace

void tellNotResumed(QWidget* parent, int count, const QString& where) {
    if (notResumedHook()) {
        notResumedHook()(count, where);
        return;
    }
    // With 3 and "lir.xml" the text starts "3 changes were not resumed: their rows are not among
    // the rows" and ends "They stay in lir.xml." A count of 1 switches all four pieces to the
    // singular, so a change to the wording has to fit both forms.
    QMessageBox::information(
        parent, QStringLiteral("Changes not resumed"),
        QStringLiteral("%1 not resumed: %2 not among the rows of the current query, or %3 "
                       "changed already. %4 in %5.")
            .arg(count == 1 ? QStringLiteral("One change was")
                            : QStringLiteral("%1 changes were").arg(count),
                 count == 1 ? QStringLiteral("its row is") : QStringLiteral("their rows are"),
                 count == 1 ? QStringLiteral("it is") : QStringLiteral("they are"),
                 count == 1 ? QStringLiteral("It stays") : QStringLiteral("They stay"), where));
}

void setNotResumedHook(std::function<void(int, const QString&)> hook) {
    notResumedHook() = std::move(hook);
}

ResumeAnswer askToResume(QWidget* parent, const ResumeOffer& offer) {
    if (resumeQuestionHook())
        return resumeQuestionHook()(offer);
    const QString changes = offer.count == 1 ? QStringLiteral("One change")
                                             : QStringLiteral("%1 changes").arg(offer.count);
    // An offer may lack its table or its time; the sentence then says so in words instead of
    // leaving a gap.
    const QString table = offer.table.isEmpty() ? QStringLiteral("an unknown table")
                                                : QStringLiteral("the table %1").arg(offer.table);
    const QString when = offer.saved.isValid()
                             ? QLocale().toString(offer.saved, QLocale::ShortFormat)
                             : QStringLiteral("an unknown time");
    // For 2 changes to ORDERS it reads "2 changes to the table ORDERS, saved …, were not sent to
    // the database." The four values go in with a single arg() call, so a "%2" inside a table name
    // is not taken for a placeholder.
    const QString text =
        QStringLiteral("%1 to %2, saved %3, %4 not sent to the database.")
            .arg(changes, table, when,
                 offer.count == 1 ? QStringLiteral("was") : QStringLiteral("were"));
    QMessageBox box(QMessageBox::Question, QStringLiteral("Changes not sent"), text,
                    QMessageBox::NoButton, parent);
    const bool one = offer.count == 1;
    QString info = QStringLiteral("Resume makes %1 again, to be sent with Update.")
                       .arg(one ? QStringLiteral("it a pending change of the current rows")
                                : QStringLiteral("them pending changes of the current rows"));
    // The file is named only when the changes wait in one of their own; for the page XML the Keep
    // button's label already says where they are.
    if (!offer.onPageXml)
        info += QStringLiteral(" %1 kept in %2.")
                    .arg(one ? QStringLiteral("It is") : QStringLiteral("They are"), offer.file);
    box.setInformativeText(info);
    QPushButton* resume = box.addButton(QStringLiteral("&Resume"), QMessageBox::AcceptRole);
    QPushButton* keep = box.addButton(offer.onPageXml ? QStringLiteral("&Keep on page XML")
                                                      : QStringLiteral("&Keep the file"),
                                      QMessageBox::RejectRole);
    box.setDefaultButton(resume);
    // A custom button is not tied to Escape by itself in every combination, so it is named here;
    // dismissing the box then leaves the changes where they are.
    box.setEscapeButton(keep);
    box.exec();
    // Resume needs an explicit click or the default key; every other way out counts as Keep.
    return box.clickedButton() == resume ? ResumeAnswer::Resume : ResumeAnswer::Keep;
}

void setResumeQuestionHook(std::function<ResumeAnswer(const ResumeOffer&)> hook) {
    resumeQuestionHook() = std::move(hook);
}

} // namespace lirko
