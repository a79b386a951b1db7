/*
 * Turns the status vector a failed client call left behind into the message, error kind, database
 * codes and driver status the rest of the driver reports. take() does this work and must run
 * before another call overwrites the vector; it also raises the session's loss flag where one was
 * given. set() records a failure the driver found itself and leaves the vector alone.
 */
#include "data/firebird/FbError.h"

namespace lirko::firebird {
namespace {

// Whether a status vector says that the attachment is gone for good.
bool connectionLost(const ISC_STATUS* status) {
    // The vector is a run of tagged items up to isc_arg_end. A counted string takes three entries
    // (tag, length, pointer) and other items two; a wrong step would read an argument as a tag and
    // could run past the end.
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

// The kind of a failure by the error codes its status vector names, the most telling first.
ErrorKind kindOf(const FbError& error, const ISC_STATUS* status) {
    // Order decides when a vector names several codes: one holding both isc_deadlock and
    // isc_update_conflict is a Conflict, not a Lock.
    if (connectionLost(status))
        return ErrorKind::ConnectionLost;
    if (error.holds(isc_login))
        return ErrorKind::Login;
    if (error.holds(isc_update_conflict))
        return ErrorKind::Conflict;
    if (error.holds(isc_lock_conflict) || error.holds(isc_deadlock))
        return ErrorKind::Lock;
    for (const ISC_STATUS code : {isc_unique_key_violation, isc_no_dup, isc_foreign_key,
                                  isc_not_valid, isc_check_constraint})
        if (error.holds(code))
            return ErrorKind::Constraint;
    for (const ISC_STATUS code : {isc_arith_except, isc_convert_error, isc_string_truncation})
        if (error.holds(code))
            return ErrorKind::Conversion;
    if (error.holds(isc_cancelled))
        return ErrorKind::Cancelled;
    return ErrorKind::Other;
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
    // The flag is only ever raised here, so a later failure of another kind does not clear it.
    if (lost_ && connectionLost(status_))
        lost_->store(true);
    std::string message;
    const ISC_STATUS* cursor = status_;
    char line[1024];
    // Each call writes one line and moves the cursor on, ending with 0; the lines are joined by
    // newlines with none at the end.
    while (client_->interpret(line, sizeof line, &cursor) > 0) {
        if (!message.empty())
            message += '\n';
        message += line;
    }
    text_ = std::move(message);
    kind_ = kindOf(*this, status_);
    // Cleared first, so that no code of an earlier failure survives where this one has none.
    codes_ = DatabaseCodes{};
    if (status_[0] == isc_arg_gds)
        codes_.iscCode = status_[1];
    codes_.sqlCode = static_cast<int>(client_->sqlcode(status_));
    if (client_->sqlstate) {
        // Five characters and the terminating zero.
        char state[6] = {};
        client_->sqlstate(state, status_);
        codes_.sqlState = QString::fromLatin1(state, 5);
    }
    // The SQL code as an unsigned 16-bit number lies above 254 for every negative code, so the
    // message is always the client's own text.
    const ISC_LONG code = client_->sqlcode(status_);
    return code < 0 ? static_cast<DbxStatus>(code) : DbxStatus{0xFFFF};
}

// Kind and codes are reset so the new text is not paired with those of an earlier client failure.
// The status comes back unchanged, so a caller can record and return in one statement.
DbxStatus FbError::set(DbxStatus status, std::string text) {
    text_ = std::move(text);
    kind_ = ErrorKind::Other;
    codes_ = DatabaseCodes{};
    return status;
}

} // namespace lirko::firebird
