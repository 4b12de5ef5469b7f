#pragma once
// National language parameters of a session, as KORTA.SET_NLS_PARAMETERS sets them. Before that
// call a session has Oracle's defaults for an American client.

#include <string>

namespace erpdb {

struct Nls
{
    std::string dateFormat = "DD-MON-RR";
    char decimal = '.';
    char group = ',';
    std::string dateLanguage = "AMERICAN";
    std::string currency = "$";
};

} // namespace erpdb
