// stand-in: see talvan_standins.h.
#include "scripts/player/talvan_standins.h"

namespace scripts::Talvan
{
namespace
{
bool g_recording = false;
} // namespace

void fn_ForgetObject(ObjRef player, ObjRef object)
{
    if (g_recording)
    {
        ForgetLog().push_back({player, object});
    }
}

std::vector<ForgetCall>& ForgetLog()
{
    static std::vector<ForgetCall> log;
    return log;
}

void RecordForgets(bool on)
{
    g_recording = on;
    ForgetLog().clear();
}

} // namespace scripts::Talvan
