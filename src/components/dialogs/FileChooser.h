#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace lirko {

enum class FileChoice { Open, Save };

// The file dialog for a file to read or to write; an empty name when the user cancels. `filter`
// lists the kinds of file offered ("CSV files (*.csv)"); `suggested` is the name it starts with.
QString chooseFile(QWidget* parent, FileChoice choice, const QString& caption,
                   const QString& filter = {}, const QString& suggested = {});

// Tests give the file name without showing the dialog; an empty hook restores the real dialog.
void setFileChooserHook(std::function<QString(FileChoice choice, const QString& caption)> hook);

} // namespace lirko
