/*
 * Asks for a file name through Qt's static open or save dialog, unless a hook has been set, in
 * which case the hook's answer is returned and no dialog appears.
 */
#include "components/dialogs/FileChooser.h"

#include <QFileDialog>

namespace lirko {
namespace {

// The static is created on first use and holds an empty function, which tests as false.
std::function<QString(FileChoice, const QString&)>& chooserHook() {
    static std::function<QString(FileChoice, const QString&)> hook;
    return hook;
}

} // namespace

QString chooseFile(QWidget* parent, FileChoice choice, const QString& caption,
                   const QString& filter, const QString& suggested) {
    // The hook receives the choice and the caption, not the filter or the suggested name.
    if (chooserHook())
        return chooserHook()(choice, caption);
    return choice == FileChoice::Open
               ? QFileDialog::getOpenFileName(parent, caption, suggested, filter)
               : QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

void setFileChooserHook(std::function<QString(FileChoice, const QString&)> hook) {
    chooserHook() = std::move(hook);
}

} // namespace lirko
