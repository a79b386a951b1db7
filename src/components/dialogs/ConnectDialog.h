#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace lirko {

// What a connect is made with, as the user can correct it.
struct ConnectValues {
    QString database;
    QString userName;
    QString password;
    QString roleName;
    QString characterSet;
    bool wireCryptRequired = false;
};

// Why the dialog asks, and what it offers.
struct ConnectRequest {
    ConnectValues values;
    QString message; // the database's own message for the connect that failed; empty: none
    bool passwordRefused = false; // the focus starts in the password field
    QStringList recent;           // databases opened recently, newest first
};

// The connect dialog: the database (with the recent ones to pick from), user, password, role,
// character set and whether the wire must be encrypted, under the database's message. The
// password is shown as dots and kept only for this connect.
class ConnectDialog : public QDialog {
public:
    explicit ConnectDialog(const ConnectRequest& request, QWidget* parent = nullptr);

    ConnectValues values() const;
    QComboBox* databaseBox() const { return database_; }
    QLineEdit* passwordEdit() const { return password_; }
    QString message() const;

private:
    QLabel* message_;
    QComboBox* database_;
    QLineEdit* user_;
    QLineEdit* password_;
    QLineEdit* role_;
    QLineEdit* charSet_;
    QCheckBox* wireCrypt_;
};

// Shows the dialog modally; none when the user cancels.
std::optional<ConnectValues> askToConnect(QWidget* parent, const ConnectRequest& request);

// Tests answer the dialog without showing it; an empty hook restores the real dialog.
void setConnectDialogHook(std::function<std::optional<ConnectValues>(const ConnectRequest&)> hook);

} // namespace lirko
