#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

class QWidget;

namespace lirko {

enum class ResumeAnswer { Resume, Keep };

// What the question names: how many changes, to which table, saved when, and where they wait
// (lir.xml, shown on the page "XML", or a file of their own).
struct ResumeOffer {
    int count = 0;
    QString table;
    QDateTime saved;
    QString file;
    bool onPageXml = false;
};

// The modal box after a start that found changes not sent: "Resume" (the default) or "Keep on
// page XML" ("Keep the file" for a file of their own); Escape keeps.
ResumeAnswer askToResume(QWidget* parent, const ResumeOffer& offer);

// After a resume that found some rows missing: how many changes were not made, and where they
// stay.
void tellNotResumed(QWidget* parent, int count, const QString& where);

// Tests answer the box without showing it, and hear what the second one would say; an empty hook
// restores the real box.
void setNotResumedHook(std::function<void(int count, const QString& where)> hook);
void setResumeQuestionHook(std::function<ResumeAnswer(const ResumeOffer&)> hook);

} // namespace lirko
