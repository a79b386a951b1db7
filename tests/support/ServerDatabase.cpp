/*
 * Creates a database through a running server and drops it when the object goes. The constructor
 * sends CREATE DATABASE and detaches at once, so the tests make their own connections to
 * location(). The destructor attaches again, because a drop needs an attachment, and does nothing
 * when the creation failed.
 */
#include "support/ServerDatabase.h"

#include <gtest/gtest.h>
#include <ibase.h>
#include <unistd.h>

namespace lirko::test {

ServerDatabase::ServerDatabase(const TestServer& server, const std::string& name)
    : location_(server.databaseString(server.dataDirectory + "/" + name + "-" +
                                      std::to_string(getpid()) + ".fdb")),
      password_(server.password) {
    const std::string create = "CREATE DATABASE '" + location_ + "' USER 'SYSDBA' PASSWORD '" +
                               password_ + "' PAGE_SIZE 8192 DEFAULT CHARACTER SET NONE";
    ISC_STATUS status[ISC_STATUS_LENGTH] = {};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, create.c_str(), 1, nullptr)) {
        ADD_FAILURE() << "cannot create " << location_;
        return;
    }
    isc_detach_database(status, &db);
    created_ = true;
}

ServerDatabase::~ServerDatabase() {
    if (!created_)
        return;
    // Each entry is a tag, a length byte and the bytes: 6 is the length of SYSDBA. The password's
    // length also has to fit one byte, so it may have at most 255 bytes.
    std::string dpb{isc_dpb_version1,
                    isc_dpb_user_name,
                    6,
                    'S',
                    'Y',
                    'S',
                    'D',
                    'B',
                    'A',
                    isc_dpb_password,
                    static_cast<char>(password_.size())};
    dpb += password_;
    ISC_STATUS status[ISC_STATUS_LENGTH] = {};
    isc_db_handle db = 0;
    if (isc_attach_database(status, 0, location_.c_str(), &db, static_cast<short>(dpb.size()),
                            dpb.data()) == 0)
        isc_drop_database(status, &db);
}

} // namespace lirko::test
