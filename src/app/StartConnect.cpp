/*
 * Translates between the installation settings and the connect dialog's values, and runs the loop
 * that builds the window with them. Each failed connect puts the settings and the error's message
 * into the dialog, and the answer becomes the settings of the next try. The loop ends with a built
 * window or an exception.
 */
#include "app/StartConnect.h"

#include "app/LirkoForm.h"
#include "components/dialogs/ConnectDialog.h"
#include "components/dialogs/RecentDatabases.h"
#include "core/Exceptions.h"
#include "snapshot/PacketPreload.h"

namespace lirko {

ConnectValues connectValuesOf(const InstallationSettings& settings) {
    return {settings.database,
            settings.userName,
            settings.password,
            settings.roleName.value_or(QString()),
            settings.characterSet,
            settings.wireCrypt.compare(QStringLiteral("Required"), Qt::CaseInsensitive) == 0};
}

InstallationSettings withConnectValues(InstallationSettings settings, const ConnectValues& values) {
    settings.database = values.database;
    settings.userName = values.userName;
    settings.password = values.password;
    settings.roleName = values.roleName;
    settings.characterSet = values.characterSet;
    // The dialog knows only required or not, so a setting such as "Enabled" comes back as an empty
    // text.
    settings.wireCrypt = values.wireCryptRequired ? QStringLiteral("Required") : QString();
    // The file's Database is not what was tried any more.
    settings.databaseByDefault = false;
    settings.filePath.clear();
    return settings;
}

bool isLoginRefused(const QString& message) {
    return message.contains(QStringLiteral("user name and password"), Qt::CaseInsensitive);
}

std::unique_ptr<TFormLirko>
buildWindowAsking(InstallationSettings settings, const StartRequest& start,
                  const std::function<std::unique_ptr<snapshot::PacketPreload>()>& preload) {
    while (true) {
        bool connected = false;
        StartRequest request = start;
        // Takes the place of a callback that came with start; the flag begins as false in each
        // try.
        request.connected = [&connected] { connected = true; };
        try {
            // preload() is called again for each try, because the window is handed the object it
            // returns.
            auto form = std::make_unique<TFormLirko>(settings, preload(), request);
            // Reached only when the window was built, so a database that failed to open is not
            // remembered here.
            RecentDatabases::remember(settings.database);
            return form;
        } catch (const EAbort&) {
            // Caught ahead of Exception so that an abort does not bring up the dialog.
            throw;
        } catch (const Exception& error) {
            if (connected || !start.databaseNamed)
                throw;
            const ConnectRequest ask{connectValuesOf(settings), error.message(),
                                     isLoginRefused(error.message()), RecentDatabases::load()};
            const std::optional<ConnectValues> answer = askToConnect(nullptr, ask);
            if (!answer)
                abortOperation();
            settings = withConnectValues(std::move(settings), *answer);
        }
    }
}

} // namespace lirko
