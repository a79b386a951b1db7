#include "data/firebird/FbError.h"

namespace lirko::firebird {
namespace {

// Whether a status vector says that the attachment is gone for good.
bool connectionLost(const ISC_STATUS* status) {
    for (const ISC_STATUS* item = status; *item != isc_arg_end;) {
        const ISC_STATUS type = item[0];
        if (type == isc_arg_gds) {
            switch (item[1]) {
            case isc_network_error:
            case isc_net_read_err:
            case isc_net_write_err:
            case isc_conn_lost:
            case isc_lost_db_connection:
            case isc_att_shutdown:
            case isc_shutdown:
                return true;
            default:
                break;
            }
        }
        item += type == isc_arg_cstring ? 3 : 2;
    }
    return false;
}

} // namespace

bool FbError::holds(ISC_STATUS code) const {
    for (const ISC_STATUS* item = status_; *item != isc_arg_end;) {
        if (item[0] == isc_arg_gds && item[1] == code)
            return true;
        item += item[0] == isc_arg_cstring ? 3 : 2;
    }
    return false;
}

DbxStatus FbError::take() {
    if (lost_ && connectionLost(status_))
        *lost_ = true;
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
