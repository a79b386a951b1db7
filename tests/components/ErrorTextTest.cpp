/*
 * Checks the wording of two text builders, one for an error box and one for the last message about
 * an unhandled exception. The first runs over a table of message and expected text, the second is
 * compared as one whole string, line ends included. Both are plain functions of their arguments,
 * so the cases need no setup and no order.
 */
#include "components/dialogs/ErrorText.h"

#include <gtest/gtest.h>

namespace lirko {
namespace {

// The last character decides: a full stop follows when its code is above that of '.' (0x2E). So
// '2' (0x32), '?' (0x3F) and 'ä' (0xE4) get one, while '!' (0x21), ')' (0x29), ',' (0x2C), '-'
// (0x2D), a blank and '.' itself do not. An empty message stays empty.
TEST(ErrorBoxText, AppendsAFullStopOnlyAfterCharactersAboveIt) {
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"Field 'X' must have a value", "Field 'X' must have a value."},
        {"Unable to Load gds32.dll", "Unable to Load gds32.dll."},
        {"Error 42", "Error 42."},
        {"Update affected more than 1 record.", "Update affected more than 1 record."},
        {"Stop!", "Stop!"},
        {"Really?", "Really?."},
        {"(see above)", "(see above)"},
        {"a, b,", "a, b,"},
        {"dash -", "dash -"},
        {"trailing blank ", "trailing blank "},
        {"Ääkkönen ä", "Ääkkönen ä."},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(errorBoxText(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown));
    }
}

TEST(LastChanceText, NamesClassModuleAndAddressThenTheMessage) {
    // The address is padded to eight upper-case hex digits, and the message follows the same full
    // stop rule as above.
    EXPECT_EQ(lastChanceText(QStringLiteral("EDatabaseError"), QStringLiteral("lirko"), 0x1a2b,
                             QStringLiteral("DBEditNimi: Field 'NIMI' not found")),
              QStringLiteral("Exception EDatabaseError in module lirko at 00001A2B.\n"
                             "DBEditNimi: Field 'NIMI' not found.\n"));
    EXPECT_EQ(lastChanceText(QStringLiteral("EConvertError"), QStringLiteral("lirko"), 0,
                             QStringLiteral("Done.")),
              QStringLiteral("Exception EConvertError in module lirko at 00000000.\nDone.\n"));
    // An empty message still leaves its own line end, hence the two at the end.
    EXPECT_EQ(lastChanceText(QStringLiteral("Exception"), QStringLiteral("lirko"), 0, QString()),
              QStringLiteral("Exception Exception in module lirko at 00000000.\n\n"));
}

} // namespace
} // namespace lirko
