// stand-in: see talvan_calllog.h.
#include "scripts/player/talvan_calllog.h"

#include <map>

namespace scripts::Talvan
{
namespace
{
bool g_recording = false;

std::map<std::string, float>& Answers()
{
    static std::map<std::string, float> answers;
    return answers;
}
} // namespace

std::vector<StandInCall>& StandInLog()
{
    static std::vector<StandInCall> log;
    return log;
}

void RecordStandIns(bool on)
{
    g_recording = on;
    StandInLog().clear();
    Answers().clear();
}

void LogStandIn(const char* name, ObjRef actor, std::initializer_list<float> values)
{
    if (g_recording)
    {
        StandInLog().push_back({name, actor, values});
    }
}

void SetStandInAnswer(const char* name, float answer)
{
    Answers()[name] = answer;
}

float StandInAnswer(const char* name)
{
    const auto it = Answers().find(name);
    return it == Answers().end() ? 0.0f : it->second;
}

} // namespace scripts::Talvan
