// stand-in: see camera.h.
#include "scripts/camera/camera.h"

namespace scripts::Camera
{
namespace
{
bool g_recording = false;
} // namespace

void fnm_ProcessRequest(ObjRef, AI_Message* answer, AI_Message* request)
{
    if (g_recording)
    {
        RequestLog().push_back(*request);
    }
    answer->id = kUnhandledAnswer;
}

std::vector<AI_Message>& RequestLog()
{
    static std::vector<AI_Message> log;
    return log;
}

void RecordRequests(bool on)
{
    g_recording = on;
    RequestLog().clear();
}

} // namespace scripts::Camera
