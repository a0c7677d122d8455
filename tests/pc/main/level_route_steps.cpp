#include "tests/pc/main/level_route_steps.h"

#include "tools/demo/demoactor.h"
#include "tools/demo/demoroute.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

using namespace tvm_tools;

namespace
{
// The player's action holding the lever's handle.
constexpr int kLeverHold = 293;
// The action the Disciple's model holds its dead body in once its death has played.
constexpr int kDiscipleDeadBody = 100;

using Memory = LevelRouteSteps::Memory;

// What a step looks at: the player's line, the route's time on it (from its first frame), the lever's and
// the door's lines.
struct Seen
{
    const DumpedObject& a;
    long long ms;
    const DumpedObject& lever;
    const DumpedObject& door;
    const DumpedObject* disciple;
};

// The Disciple is down once a frame shows its dead body, or no longer shows it after it was seen.
bool DiscipleDown(const Seen& s, const Memory& m)
{
    return m.discipleDown || (m.discipleAt >= 0 && !s.disciple && s.a.milliseconds > m.discipleAt + 500);
}

// Whether he stands free to strike: in his wait or his fight stance, neither striking nor reeling.
bool Free(const DumpedObject& a)
{
    constexpr int kFightStance = 522, kFightMove = 524;
    return a.action == kDemoWaitAction || a.action == kDemoArmedWaitAction || a.action == kFightStance ||
           a.action == kFightMove;
}

// Whether the Disciple stands within his sword's reach: the blade ends 1.46 ahead of him, low, and its body
// is 0.5 round, while its own blade reaches him from 2; from farther his strikes meet air.
bool InReach(const Seen& s)
{
    constexpr float kSwordReach = 1.5f;
    return s.disciple && FlatDistance(s.a, *s.disciple) < kSwordReach;
}

// Whether the Disciple's blow is coming: it winds up one of its attacks (37 to 47, or 168 and 169, its turns
// into 45), whose blade is out from 0.3 s to 0.45 s of their 0.8; his strike, landing 0.2 s after the press,
// would meet its blow as it knocks him back.
bool ItsBlowComes(const DumpedObject* disciple)
{
    constexpr float kBladeIn = 0.45f;
    return disciple && ((disciple->action >= 37 && disciple->action <= 47 && disciple->played < kBladeIn) ||
                        disciple->action == 168 || disciple->action == 169);
}

// A strike once he stands free to strike, the last one over (a strike holds him 0.75 s, and the press shows
// in his action a frame later: 0.8 s), and no blow of the Disciple's coming; or at once when it is down.
bool StrikeAgain(const Seen& s, Memory& m)
{
    const bool strike =
        DiscipleDown(s, m) || ((m.struckAt < 0 || s.ms >= m.struckAt + 800) && Free(s.a) && !ItsBlowComes(s.disciple));
    m.struckAt = strike ? s.ms : m.struckAt;
    return strike;
}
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
    {"off", [](const Seen& s, Memory&) { return s.a.y < kDemoRouteLedgeBack && s.a.z < kDemoRouteLedgeHeight - 0.1f; }},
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
    // South-west off the run wall's foot, to come down to the lever's arm (pointing west at rest) near its
    // end, then south until he stops short of it.
    {"south", [](const Seen& s, Memory&) { return s.a.x <= kDemoRouteLeverAt.x - 0.8f; }},
    {"stop", [](const Seen& s, Memory&) { return s.a.y <= kDemoRouteLeverAt.y + 1.1f; }},
    {"take", [](const Seen& s, Memory&) { return s.a.action == kDemoWaitAction; }},
    {"turn", [](const Seen& s, Memory&) { return s.a.action == kLeverHold; }},
    // The stick follows him round the pivot as the arm goes round to point south (its X axis from -y to +x):
    // south-east from the twelfth of a turn, east from 70 degrees.
    {"round", [](const Seen& s, Memory&) { return s.lever.ax > 0.5f; }},
    {"square", [](const Seen& s, Memory&) { return s.lever.ax > 0.94f; }},
    {"turned", [](const Seen& s, Memory&) { return LeverAtItsLimit(s.lever); }},
    {"doorway", [](const Seen& s, Memory&) { return s.a.x <= 0.9f && s.door.z >= 4.4f; }},
    // The Disciple come up to him in the gallery: he walks on toward it until it stands within his sword's
    // reach (it strikes from farther), then strikes at it with the attack button until it is down (the first
    // strike from his stance draws the sword), then goes on south.
    {"meet", [](const Seen& s, Memory&) { return s.disciple && FlatDistance(s.a, *s.disciple) < 3.0f; }},
    {"near", [](const Seen& s, Memory&) { return InReach(s); }},
    {"strike1", StrikeAgain},
    {"strike2", StrikeAgain},
    {"strike3", StrikeAgain},
    {"strike4", StrikeAgain},
    {"strike5", StrikeAgain},
    {"strike6", StrikeAgain},
    {"strike7", StrikeAgain},
    {"strike8", StrikeAgain},
    {"strike9", StrikeAgain},
    {"strike10", StrikeAgain},
    {"onward", [](const Seen& s, Memory& m) { return DiscipleDown(s, m); }},
};

// The step of the gate (the steps' count when none has it).
std::size_t StepOf(std::string_view gate)
{
    const auto step = std::find_if(std::begin(kSteps), std::end(kSteps),
                                   [&](const Step& s) { return std::string_view(s.gate) == gate; });
    return static_cast<std::size_t>(step - std::begin(kSteps));
}
} // namespace

LevelRouteSteps::LevelRouteSteps(Fight fight) : m_count(fight == Fight::Fought ? std::size(kSteps) : StepOf("meet")) {}

bool IsDiscipleDeadBody(int action)
{
    return action == kDiscipleDeadBody;
}

bool OnTheLedge(const DumpedObject& actor)
{
    return actor.action == kDemoWaitAction && std::fabs(actor.z - kDemoRouteLedgeHeight) < 0.05f &&
           actor.y < kDemoRouteLedgeFront && actor.y > kDemoRouteLedgeBack;
}

bool LeverAtItsLimit(const DumpedObject& lever)
{
    return lever.ax > 0.999f && std::fabs(lever.ay) < 1e-3f;
}

const char* LevelRouteSteps::Next(const DumpedObject& actor, const DumpedObject* lever, const DumpedObject* door,
                                  const DumpedObject* disciple)
{
    m_start = m_start < 0 ? actor.milliseconds : m_start;
    m_lever = lever ? *lever : m_lever;
    m_door = door ? *door : m_door;
    if (disciple)
    {
        m_memory.discipleAt = disciple->milliseconds;
        m_memory.discipleDown = m_memory.discipleDown || IsDiscipleDeadBody(disciple->action);
    }
    const long long ms = actor.milliseconds - m_start;
    if (Done() || !kSteps[m_next].reached(Seen{actor, ms, m_lever, m_door, disciple}, m_memory))
    {
        return nullptr;
    }
    m_opened += " " + std::string(kSteps[m_next].gate) + "@" + std::to_string(actor.milliseconds);
    return kSteps[m_next++].gate;
}

bool LevelRouteSteps::Done() const
{
    return m_next == m_count;
}

bool LevelRouteSteps::Passed(const char* gate) const
{
    return StepOf(gate) < m_next;
}
