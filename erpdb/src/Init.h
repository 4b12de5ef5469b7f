#pragma once
// Building an ERP database directory: schema files, generated integrity triggers, the role
// and its password hash, users, and optionally demo or scale data.

#include <string>
#include <vector>

namespace erpdb {

class Session;

struct InitSpec
{
    enum class Content { Empty, Demo, Scale };
    std::string dir;
    bool force = false;
    bool groupShared = false; // folder and files for the owner's group too
    Content content = Content::Empty;
    long scaleRequests = 0;
    std::string rolePassword;
    unsigned rolePasswordIterations = 0; // 0: the current default
    double today = 0; // 0: the clock
    std::vector<std::string> users;
};

// Throws std::runtime_error with a message fit for a person. On failure the files it created
// are removed again.
void initDatabase(const InitSpec& spec);

void setRolePassword(const std::string& dir, const std::string& role, const std::string& password);

// Creates a database user who is an ERP user of every company with role KORTA_USER.
void createErpUser(Session& session, const std::string& user);

// Data builders (Demo.cpp, Scale.cpp), run inside the init transaction.
void loadDemo(Session& session);
void loadScale(Session& session, long requests);

} // namespace erpdb
