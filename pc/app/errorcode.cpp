#include "pc/app/errorcode.h"

#include <atomic>

namespace
{
std::atomic<int> g_errorCode{0};
} // namespace

int APP_GetErrorCode()
{
    return g_errorCode.load();
}

void APP_SetErrorCode(int code)
{
    g_errorCode.store(code);
}
