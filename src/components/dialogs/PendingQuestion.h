#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace lirko {

enum class PendingAnswer { Apply, Discard, Cancel };

// "One change has not been sent to the database yet." or "<n> changes have not been sent to the
// database yet.": the first line of every question about unapplied changes.
QString changesNotSentText(int changeCount);

// The modal box before unapplied changes would be thrown away: Apply (the default), Discard and
// Cancel; Escape is Cancel.
PendingAnswer askAboutPendingChanges(QWidget* parent, int changeCount);

// Tests answer the box without showing it; an empty hook restores the real box.
void setPendingQuestionHook(std::function<PendingAnswer(int changeCount)> hook);

} // namespace lirko
