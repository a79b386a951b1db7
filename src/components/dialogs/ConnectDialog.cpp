#include "components/dialogs/ConnectDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lirko {
namespace {

std::function<std::optional<ConnectValues>(const ConnectRequest&)>& hook() {
    static std::function<std::optional<ConnectValues>(const ConnectRequest&)> answer;
    return answer;
}

} // namespace

ConnectDialog::ConnectDialog(const ConnectRequest& request, QWidget* parent)
    : QDialog(parent), message_(new QLabel(request.message, this)), database_(new QComboBox(this)),
      user_(new QLineEdit(request.values.userName, this)),
      password_(new QLineEdit(request.values.password, this)),
      role_(new QLineEdit(request.values.roleName, this)),
      charSet_(new QLineEdit(request.values.characterSet, this)),
      wireCrypt_(
          new QCheckBox(QStringLiteral("Require an encrypted connection to the server"), this)) {
    setObjectName(QStringLiteral("ConnectDialog"));
    setWindowTitle(QStringLiteral("Open database"));
    message_->setWordWrap(true);
    message_->setTextFormat(Qt::PlainText);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message_->setVisible(!request.message.isEmpty());

    database_->setEditable(true);
    database_->addItems(request.recent);
    database_->setEditText(request.values.database);
    database_->setMinimumContentsLength(40);
    database_->lineEdit()->setPlaceholderText(QStringLiteral("file, or host:path on a server"));
    password_->setEchoMode(QLineEdit::Password);
    charSet_->setPlaceholderText(QStringLiteral("the database's own"));
    wireCrypt_->setChecked(request.values.wireCryptRequired);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Database:"), database_);
    form->addRow(QStringLiteral("&User:"), user_);
    form->addRow(QStringLiteral("&Password:"), password_);
    form->addRow(QStringLiteral("&Role:"), role_);
    form->addRow(QStringLiteral("C&haracter set:"), charSet_);
    form->addRow(QString(), wireCrypt_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    QPushButton* connectButton =
        buttons->addButton(QStringLiteral("&Connect"), QDialogButtonBox::AcceptRole);
    connectButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message_);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // After a refused password, the password is what to correct.
    QWidget* first = request.passwordRefused ? static_cast<QWidget*>(password_) : database_;
    first->setFocus();
    if (request.passwordRefused)
        password_->selectAll();
}

ConnectValues ConnectDialog::values() const {
    return {database_->currentText().trimmed(),
            user_->text(),
            password_->text(),
            role_->text().trimmed(),
            charSet_->text().trimmed(),
            wireCrypt_->isChecked()};
}

QString ConnectDialog::message() const {
    return message_->text();
}

std::optional<ConnectValues> askToConnect(QWidget* parent, const ConnectRequest& request) {
    if (hook())
        return hook()(request);
    ConnectDialog dialog(request, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.values();
}

void setConnectDialogHook(std::function<std::optional<ConnectValues>(const ConnectRequest&)> hook) {
    lirko::hook() = std::move(hook);
}

} // namespace lirko
