// The routine of an AoSair guard may fail without ending the process: leaving normally its
// error reaches the caller (and the error dialog of the event's dispatcher); leaving by another
// exception that one goes on and the routine's error reaches the application's handler.

#include "data/U_AoSair.h"

#include "ErpDatabase.h"
#include "FailingReads.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "ui/core/Application.h"
#include "ui/core/Guarded.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

class AoSairTest : public testsupport::ErpTest
{
protected:
    void SetUp() override
    {
        ErpTest::SetUp();
        app.setExceptionHandler([this](const std::exception& e) { errors.push_back(e.what()); });
        exec("INSERT INTO korta_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'UM')");
        companies.setDatabaseName("Data_Base");
        companies.sql().setText("SELECT razao_social FROM korta_fis.empresa");
    }

    // A handler shaped as the screens write theirs: work, then the list read again on every
    // way out.
    void handler(bool workFails)
    {
        AoSair rele([this] {
            companies.close();
            companies.open();
        });
        ++worked;
        if (workFails)
            throw db::DatabaseError("ORA-02292: integrity constraint violated");
    }

    ui::Application app;
    std::vector<std::string> errors;
    db::Query companies;
    int worked = 0;
};

TEST_F(AoSairTest, AFailingRereadReachesTheErrorHandlerWithoutEndingTheHost)
{
    struct Case
    {
        const char* name;
        bool workFails;
        bool readFails;
        std::vector<std::string> errors; // as the application's handler got them, in order
    };
    const Case cases[] = {
        {"both succeed", false, false, {}},
        {"the reread fails", false, true, {"interrupted"}},
        {"the work fails", true, false, {"ORA-02292: integrity constraint violated"}},
        {"both fail: the work's error travels, the reread's is reported",
         true,
         true,
         {"interrupted", "ORA-02292: integrity constraint violated"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        companies.close();
        testsupport::FailingReads falha(erp.native(), c.readFails ? "EMPRESA" : "NO SUCH TABLE");
        // As a button's click dispatches it.
        const bool completed = ui::guarded([&] { handler(c.workFails); });
        EXPECT_EQ(completed, !c.workFails && !c.readFails);
        ASSERT_EQ(errors.size(), c.errors.size());
        for (std::size_t i = 0; i < errors.size(); ++i)
            EXPECT_NE(errors[i].find(c.errors[i]), std::string::npos) << errors[i];
        EXPECT_EQ(falha.failures() > 0, c.readFails);
        EXPECT_EQ(companies.isActive(), !c.readFails);
    }
    EXPECT_EQ(worked, 4);
}

TEST_F(AoSairTest, AnErrorLeavingNormallyTravelsToTheCaller)
{
    testsupport::FailingReads falha(erp.native(), "EMPRESA");
    EXPECT_THROW(handler(false), db::DatabaseError);
    // Leaving by an exception, the caller gets the first one; the reread's went to the handler.
    errors.clear();
    EXPECT_THROW(
        {
            try {
                handler(true);
            } catch (const db::DatabaseError& e) {
                EXPECT_NE(std::string(e.what()).find("ORA-02292"), std::string::npos);
                throw;
            }
        },
        db::DatabaseError);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("interrupted"), std::string::npos);
}

TEST_F(AoSairTest, AnAbortInTheRoutineIsSilent)
{
    errors.clear();
    EXPECT_THROW(
        {
            AoSair para([] { db::abortOperation(); });
            throw std::runtime_error("first");
        },
        std::runtime_error);
    EXPECT_TRUE(errors.empty());
}

} // namespace
