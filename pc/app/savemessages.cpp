// stand-in: see savemessages.h.
#include "pc/app/savemessages.h"

int APP_SaveKind = -1;

namespace
{
std::vector<std::string> g_requests;
}

void APP_SetSaveKind(int kind)
{
    APP_SaveKind = kind;
}

int APP_RequestSaveMessage(int flag)
{
    g_requests.push_back(flag ? "save 1" : "save 0");
    return 0;
}

int APP_RequestLoadMessage()
{
    g_requests.emplace_back("load");
    return 0;
}

std::vector<std::string> APP_TakeMessageRequests()
{
    std::vector<std::string> requests;
    requests.swap(g_requests);
    return requests;
}
