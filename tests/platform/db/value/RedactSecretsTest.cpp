/*
 * Checks that db::redactSecrets masks the password of an IDENTIFIED BY clause and returns other
 * statements unchanged. One table varies white space, comments, letter case and quoting around the
 * clause; the other holds near misses that must not be altered.
 */
#include "db/DatabaseError.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RedactSecretsTest, APasswordNeverSurvivesWhateverItsSpacingOrComments)
{
    for (const char* sql : {
             "SET ROLE KORTA_USER IDENTIFIED BY SEGREDO123",
             "/* tela */ SET ROLE KORTA_USER IDENTIFIED BY SEGREDO123",
             "-- programa\nSET ROLE KORTA_USER IDENTIFIED BY SEGREDO123",
             "SET ROLE KORTA_USER IDENTIFIED  BY SEGREDO123",
             "SET ROLE KORTA_USER IDENTIFIED\nBY SEGREDO123",
             "set\trole korta_user identified by\r\n  SEGREDO123",
             "SET ROLE KORTA_USER IDENTIFIED /* x */ BY \"SEGREDO123\"",
             "SET ROLE KORTA_USER IDENTIFIED -- x\nBY SEGREDO123",
             "ALTER USER DEMO IDENTIFIED BY SEGREDO123",
         }) {
        const std::string shown = db::redactSecrets(sql);
        EXPECT_EQ(shown.find("SEGREDO123"), std::string::npos) << shown;
        // The mask must be present as well, or a function that returned an empty string would pass
        // the check above.
        EXPECT_NE(shown.find("***"), std::string::npos) << shown;
    }
}

TEST(RedactSecretsTest, OtherStatementsAreShownAsTheyAre)
{
    // IDENTIFIED inside a literal or as a column name is not a password clause, and SET ROLE
    // without a password has nothing to mask.
    for (const char* sql : {
             "SELECT * FROM korta_mat.material WHERE nome LIKE 'IDENTIFIED%'",
             "SET ROLE KORTA_USER",
             "UPDATE t SET identified = 1, by_user = 2",
             "",
         })
        EXPECT_EQ(db::redactSecrets(sql), sql);
}

} // namespace
