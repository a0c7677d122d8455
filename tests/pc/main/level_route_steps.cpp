#include "tests/pc/main/level_route_steps.h"

#include "tools/demo/demoactor.h"
#include "tools/demo/demoroute.h"

#include <cmath>
#include <iterator>

using namespace tvm_tools;

namespace
{
// The player's action holding the lever's handle.
constexpr int kLeverHold = 293;

using Memory = LevelRouteSteps::Memory;

// What a step looks at: the player's line, the route's time on it (from its first frame), the lever's and
// the door's lines.
struct Seen
{
    const DumpedObject& a;
    long long ms;
    const DumpedObject& lever;
    const DumpedObject& door;
};
struct Step
{
    const char* gate;
    bool (*reached)(const Seen& s, Memory& m);
};

const Step kSteps[] = {
    {"go", [](const Seen& s, Memory&) { return s.ms >= 4100; }},
    {"jump", [](const Seen& s, Memory&) { return s.a.y <= kDemoRouteLedgeFront + 1.5f; }},
    {"hang",
     [](const Seen& s, Memory& m)
     {
         m.hangAt = s.a.action == kDemoLowHangAction && m.hangAt < 0 ? s.ms : m.hangAt;
         return m.hangAt >= 0 && s.ms >= m.hangAt + 1500;
     }},
    // Pulled up: standing on the ledge's top.
    {"ontop", [](const Seen& s, Memory&) { return OnTheLedge(s.a); }},
    // Over its far edge, dropping, the stick lets go, so that he lands clear of the ledge and stops short of
    // the run wall's end (let go while still on the top, he slides off slowly and lands right behind it).
    {"off", [](const Seen& s, Memory&)
     { return s.a.y < kDemoRouteLedgeBack && s.a.z < kDemoRouteLedgeHeight - 0.1f; }},
    {"wall", [](const Seen& s, Memory&) { return s.a.y <= kDemoRouteRunWallNorth - 0.3f && s.a.z <= 0.01f; }},
    // Facing east: the sight (X.y, -X.x) along +x.
    {"walling", [](const Seen& s, Memory&) { return s.a.ay >= 0.99f; }},
    // The walling button is held until the run is over: its whole climb, however late the press came.
    {"walled",
     [](const Seen& s, Memory& m)
     {
         const bool running = s.a.action == kDemoWallRunEntryAction || s.a.action == kDemoWallRunAction;
         m.onTheWall = m.onTheWall || running;
         return m.onTheWall && !running;
     }},
    {"tolever",
     [](const Seen& s, Memory& m)
     {
         m.climbed = m.climbed || s.a.z > 1.0f;
         return m.climbed && s.a.z <= 0.01f && s.a.action == kDemoWaitAction;
     }},
    {"stop", [](const Seen& s, Memory&) { return s.a.y <= kDemoRouteLeverAt.y + 2.1f; }},
    {"take", [](const Seen& s, Memory&) { return s.a.action == kDemoWaitAction; }},
    {"turn", [](const Seen& s, Memory&) { return s.a.action == kLeverHold; }},
    // The stick follows him round the pivot: south-west from the twelfth of a turn, south from 70 degrees.
    {"round", [](const Seen& s, Memory&) { return s.lever.ay < -0.5f; }},
    {"square", [](const Seen& s, Memory&) { return s.lever.ay < -0.94f; }},
    {"turned", [](const Seen& s, Memory&) { return s.lever.ay < -0.999f && s.lever.ax > -1e-3f; }},
    {"west", [](const Seen& s, Memory&) { return s.a.y >= -13.0f; }},
    {"doorway", [](const Seen& s, Memory&) { return s.a.x <= 0.9f && s.door.z >= 4.4f; }},
};
} // namespace

bool OnTheLedge(const DumpedObject& actor)
{
    return actor.action == kDemoWaitAction && std::fabs(actor.z - kDemoRouteLedgeHeight) < 0.05f &&
           actor.y < kDemoRouteLedgeFront && actor.y > kDemoRouteLedgeBack;
}

const char* LevelRouteSteps::Next(const DumpedObject& actor, const DumpedObject* lever, const DumpedObject* door)
{
    m_start = m_start < 0 ? actor.milliseconds : m_start;
    m_lever = lever ? *lever : m_lever;
    m_door = door ? *door : m_door;
    if (Done() || !kSteps[m_next].reached(Seen{actor, actor.milliseconds - m_start, m_lever, m_door}, m_memory))
    {
        return nullptr;
    }
    m_opened += " " + std::string(kSteps[m_next].gate) + "@" + std::to_string(actor.milliseconds);
    return kSteps[m_next++].gate;
}

bool LevelRouteSteps::Done() const
{
    return m_next == std::size(kSteps);
}
