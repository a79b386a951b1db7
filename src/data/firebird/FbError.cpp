#include "data/firebird/FbError.h"

namespace lirko::firebird {

DbxStatus FbError::take() {
    std::string message;
    const ISC_STATUS* cursor = status_;
    char line[1024];
    while (client_->interpret(line, sizeof line, &cursor) > 0) {
        if (!message.empty())
            message += '\n';
        message += line;
    }
    text_ = std::move(message);
    // The SQL code as an unsigned 16-bit number lies above 254 for every negative code, so the
    // message is always the client's own text.
    const ISC_LONG code = client_->sqlcode(status_);
    return code < 0 ? static_cast<DbxStatus>(code) : DbxStatus{0xFFFF};
}

DbxStatus FbError::set(DbxStatus status, std::string text) {
    text_ = std::move(text);
    return status;
}

} // namespace lirko::firebird
