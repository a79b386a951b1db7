#pragma once

#include <functional>

class QWidget;

namespace lirko {

enum class PendingAnswer { Apply, Discard, Cancel };

// The modal box before unapplied changes would be thrown away: Apply (the default), Discard and
// Cancel; Escape is Cancel.
PendingAnswer askAboutPendingChanges(QWidget* parent, int changeCount);

// Tests answer the box without showing it; an empty hook restores the real box.
void setPendingQuestionHook(std::function<PendingAnswer(int changeCount)> hook);

} // namespace lirko
