// stand-in: see talvan_calllog.h.
#include "scripts/player/talvan_calllog.h"

#include <algorithm>
#include <map>

namespace scripts::Talvan
{
namespace
{
bool g_recording = false;

std::map<std::string, double>& SetAnswers()
{
    static std::map<std::string, double> answers;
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
    SetAnswers().clear();
}

void LogStandIn(const char* name, ObjRef actor, std::initializer_list<double> values)
{
    if (g_recording)
    {
        StandInLog().push_back({name, actor, values});
    }
}

bool StandInCalled(const char* name)
{
    const std::vector<StandInCall>& log = StandInLog();
    return std::any_of(log.begin(), log.end(), [&](const StandInCall& call) { return call.name == name; });
}

void SetStandInAnswer(const char* name, double answer)
{
    SetAnswers()[name] = answer;
}

double StandInAnswer(const char* name, double fallback)
{
    // An answer set to 0 is still found here, so it wins over the fallback.
    const auto it = SetAnswers().find(name);
    return it == SetAnswers().end() ? fallback : it->second;
}

} // namespace scripts::Talvan
