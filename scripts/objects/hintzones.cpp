// The hint zones: each is the running function of a help zone of the level data that proposes one or two
// hints while the main actor stands in it, in its one world, and hands the zone back to its waiting
// function when the actor leaves. One body serves them, over a row per zone; the rows that differ in
// how they end are their own rules.
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aiworld.h"
#include "scripts/camera/camera_model.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/helpzone.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/hint_manager.h"
#include "scripts/objects/hint_manager_vars.h"
#include "scripts/player/talvan_reads.h"

namespace scripts::HelpZone
{
namespace
{
// The camera's counter that two zones read.
constexpr auto kCameraCounter = VarOf<std::int32_t>(Camera::kVars, "mi_SubMode");

constexpr std::int32_t kA = 0x10000000;
constexpr std::int32_t kC = 0x20000000;
constexpr float kTimedHint = 4.0f;

enum class Rule
{
    FlagClear,        // hint A while the player flag is clear
    Timed,            // hint A for 4 s once the two answers hold
    Counter,          // hint A, or hint B while the camera's counter is the value; then the track stops
    WhileHolds,       // hint A while the answer holds (reversed: while it does not), else the waiting function
    HoldsFreeVolume,  // hint A while the answer holds, and no volume test then
    Holds,            // hint A while the answer holds
    AlwaysFreeVolume, // hint A always; no volume test while the answer holds
    SlowMotion,       // the track stops while the combat manager's slow motion runs; else hint A
    TwoAnswers,       // hint A on the second answer, hint B on the first
    BothClear,        // hint A when both answers are no
    DirectFreeVolume, // hint A direct while the answer holds (reversed: does not), no volume test then
    Direct,           // hint A direct when it may show
    Plain,            // hint A
    FirstThenSecond,  // on the first answer: hint B with the second too, else hint A
    StrandSwing,      // hint A direct when it may show and the main actor swings above level 1
    Value448,         // hint A while the manager's value is set and the flag clear, until the answer holds
};

struct Question
{
    std::int32_t kind = 0;
    std::int32_t mask = 0;
    std::int32_t code = 0;
};

struct Zone
{
    std::int32_t world;
    Rule rule;
    std::int32_t hintA;
    std::int32_t hintB = -1;
    Question first = {};
    Question second = {};
    bool reversed = false;
    std::int32_t value = 0;
};

// In registry order (kHintZoneKeys).
constexpr Zone kZones[] = {
    {0x3B001283, Rule::FlagClear, 57},
    {0x2B082848, Rule::Timed, 48, -1, {4, kC, 2}, {4, kA, 3}},
    {0x2B082848, Rule::Counter, 33, 34, {4, kA, 3}, {}, false, 1},
    {0x11003240, Rule::WhileHolds, 71, -1, {4, kA, 6}},
    {0x2B082848, Rule::Counter, 35, 36, {4, kA, 3}, {}, false, 2},
    {0x3B001283, Rule::HoldsFreeVolume, 68, -1, {4, kA, 8}},
    {0x3B001283, Rule::HoldsFreeVolume, 68, -1, {4, kA, 3}},
    {0x0812FF32, Rule::WhileHolds, 67, -1, {4, kC, 2}, {}, true},
    {0x3B001283, Rule::Holds, 63, -1, {4, kA, 2}},
    {0x04000EE3, Rule::AlwaysFreeVolume, 61, -1, {4, kA, 7}},
    {0x04000EE3, Rule::AlwaysFreeVolume, 59, -1, {4, kA, 7}},
    {0x3B0012D2, Rule::SlowMotion, 76},
    {0x3B001283, Rule::TwoAnswers, 56, 58, {4, kA, 5}, {4, kA, 3}},
    {0x11003240, Rule::BothClear, 73, -1, {4, kC, 1}, {4, kA, 3}},
    {0x2B082848, Rule::DirectFreeVolume, 43, -1, {4, kA, 3}},
    {0x2B082848, Rule::DirectFreeVolume, 42, -1, {4, kA, 3}, {}, true},
    {0x2B082848, Rule::Direct, 53},
    {0x2B08277A, Rule::Plain, 31},
    {0x11003240, Rule::FirstThenSecond, 70, 72, {4, kA, 6}, {4, kC, 3}},
    {0x11003240, Rule::StrandSwing, 72},
    {0x3300C40D, Rule::Value448, 74, -1, {12, kC, 2}},
};
static_assert(std::size(kZones) == std::size(kHintZoneKeys));

// What the zone does after its proposal.
enum class Then
{
    VolumeTest,
    Stay,
    Wait,
    Stop,
};

enum Slot : std::size_t
{
    kManager,
    kWait,
    kCamera,
    kCombatManager,
};

KeyCache<4>& Keys()
{
    static KeyCache keys({KeySpec{type::Object, Hint_Manager::kObjectKey}, KeySpec{type::Function, kWaitKey},
                          KeySpec{type::Object, Camera::kObjectKey}, KeySpec{type::Object, 0x08002717}});
    keys.Refresh();
    return keys;
}

struct ZoneRun
{
    ObjRef zone;
    AI_Instance* self;
    ObjRef manager;
    const Zone& row;

    bool Ask(const Question& q) const
    {
        std::int32_t yes = 0;
        Hint_Manager::fn_AskCombat(zone, &yes, kMainActor, q.kind, q.mask, q.code);
        return yes != 0;
    }
    bool PlayerFlag() const
    {
        std::int32_t flag = 0;
        Hint_Manager::fn_GetPlayerFlag(manager, &flag);
        return flag != 0;
    }
    bool CanShow(std::int32_t n) const
    {
        std::int32_t can = 0;
        Hint_Manager::fn_CanShow(manager, &can, n);
        return can != 0;
    }
    AI_TextRef Text(bool second) const { return Hint_Manager::TextOf(self, second ? mt_SecondText : mi_HelpData); }
    void Propose(std::int32_t n, bool second = false) const
    {
        const AI_TextRef text = Text(second);
        Hint_Manager::fn_RequestHint(manager, n, &text);
    }
    void Direct(std::int32_t n, bool second = false) const { Hint_Manager::ProposeDirect(manager, n, Text(second)); }
};

Then Timed(const ZoneRun& r)
{
    if (r.Ask(r.row.first))
    {
        Set(r.self, mi_Result, 1);
    }
    if (r.Ask(r.row.second))
    {
        Set(r.self, mi_Result, 0);
    }
    const bool holds = Get(r.self, mi_Result) && r.Ask({2, kA, 2});
    const bool started = Get(r.self, mi_Result2) != 0;
    if (!holds && !started)
    {
        return Then::Wait;
    }
    const float now = AI_Time_GetCurrent();
    if (!started)
    {
        Set(r.self, mi_Result2, 1);
        Set(r.self, mf_StartTime, now);
    }
    if (now - Get(r.self, mf_StartTime) >= kTimedHint)
    {
        Set(r.self, mi_Result, 0);
        Set(r.self, mi_Result2, 0);
        return Then::Wait;
    }
    if (holds)
    {
        r.Propose(r.row.hintA);
    }
    return Then::VolumeTest;
}

Then Counter(const ZoneRun& r)
{
    Set(r.self, mi_Result, r.Ask(r.row.first) ? 1 : 0);
    Set(r.self, mi_Result2, r.PlayerFlag() ? 1 : 0);
    if (Get(r.self, mi_Result) || Get(r.self, mi_Result2) || !r.CanShow(r.row.hintA))
    {
        return Then::VolumeTest;
    }
    Procedure camera(Keys()[kCamera], Camera::kModel);
    const bool counted = Get(camera.instance(), kCameraCounter) == r.row.value;
    if (counted)
    {
        r.Direct(r.row.hintB, true);
        Set(r.self, mi_Result3, 1);
    }
    else if (Get(r.self, mi_Result3))
    {
        return Then::Stop;
    }
    else
    {
        r.Direct(r.row.hintA);
    }
    return Then::VolumeTest;
}

Then Value448(const ZoneRun& r)
{
    std::int32_t value = 0;
    Hint_Manager::fn_GetValue448(r.manager, &value);
    Set(r.self, mi_Result, value);
    Set(r.self, mi_Result3, r.PlayerFlag() ? 1 : 0);
    if (value && !Get(r.self, mi_Result3))
    {
        r.Propose(r.row.hintA);
    }
    if (r.Ask(r.row.first))
    {
        Set(r.self, mi_Result2, 1);
    }
    return Then::VolumeTest;
}

Then Apply(const ZoneRun& r)
{
    const Zone& z = r.row;
    switch (z.rule)
    {
    case Rule::FlagClear:
        Set(r.self, mi_Result, r.PlayerFlag() ? 1 : 0);
        if (!Get(r.self, mi_Result))
        {
            r.Propose(z.hintA);
        }
        return Then::VolumeTest;
    case Rule::Timed:
        return Timed(r);
    case Rule::Counter:
        return Counter(r);
    case Rule::WhileHolds:
        if (r.Ask(z.first) == z.reversed)
        {
            return Then::Wait;
        }
        r.Propose(z.hintA);
        return Then::VolumeTest;
    case Rule::HoldsFreeVolume:
        if (!r.Ask(z.first))
        {
            return Then::VolumeTest;
        }
        r.Propose(z.hintA);
        return Then::Stay;
    case Rule::Holds:
        if (r.Ask(z.first))
        {
            r.Propose(z.hintA);
        }
        return Then::VolumeTest;
    case Rule::AlwaysFreeVolume:
        r.Propose(z.hintA);
        return r.Ask(z.first) ? Then::Stay : Then::VolumeTest;
    case Rule::SlowMotion:
    {
        std::int32_t slowMotion = 0;
        Combat_Manager::fni_SlowMotion_IsActive(Keys()[kCombatManager], &slowMotion);
        if (slowMotion)
        {
            return Then::Stop;
        }
        r.Propose(z.hintA);
        return Then::VolumeTest;
    }
    case Rule::TwoAnswers:
        if (r.Ask(z.second))
        {
            r.Propose(z.hintA);
        }
        if (r.Ask(z.first))
        {
            r.Propose(z.hintB, true);
        }
        return Then::VolumeTest;
    case Rule::BothClear:
        Set(r.self, mi_Result, r.Ask(z.first) ? 1 : 0);
        Set(r.self, mi_Result2, r.Ask(z.second) ? 1 : 0);
        if (!Get(r.self, mi_Result) && !Get(r.self, mi_Result2))
        {
            r.Propose(z.hintA);
        }
        return Then::VolumeTest;
    case Rule::DirectFreeVolume:
        Set(r.self, mi_Result, r.Ask(z.first) ? 1 : 0);
        if ((Get(r.self, mi_Result) != 0) == z.reversed)
        {
            return Then::VolumeTest;
        }
        if (r.CanShow(z.hintA))
        {
            r.Direct(z.hintA);
        }
        return Then::Stay;
    case Rule::Direct:
        if (r.CanShow(z.hintA))
        {
            r.Direct(z.hintA);
        }
        return Then::VolumeTest;
    case Rule::Plain:
        r.Propose(z.hintA);
        return Then::VolumeTest;
    case Rule::FirstThenSecond:
        Set(r.self, mi_Result, r.Ask(z.first) ? 1 : 0);
        Set(r.self, mi_Result2, r.Ask(z.second) ? 1 : 0);
        if (Get(r.self, mi_Result))
        {
            Get(r.self, mi_Result2) ? r.Propose(z.hintB, true) : r.Propose(z.hintA);
        }
        return Then::VolumeTest;
    case Rule::StrandSwing:
    {
        std::int32_t level = 0;
        Talvan::fni_GetPlayerInt1924(kMainActor, &level);
        if (r.CanShow(z.hintA) && level > 1)
        {
            r.Direct(z.hintA);
        }
        return Then::VolumeTest;
    }
    case Rule::Value448:
        return Value448(r);
    }
    return Then::VolumeTest;
}

int RunZone(std::size_t row)
{
    OBJ_GameObject* zone = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const Zone& z = kZones[row];
    const std::int32_t index = AI_Wor_FindKeyIndex(z.world);
    Set(self, mi_WorldIndex, index);
    if (index == -1 || static_cast<std::uint32_t>(index) != AI_Wor_GetCurrentIndex())
    {
        return kGoOn;
    }
    const ZoneRun r{RefOf(zone), self, Keys()[kManager], z};
    const Then then = Apply(r);
    const bool left = !AI_Col_IsObjectInBV(zone, ObjectOf(kMainActor));
    if (then == Then::Wait || (then == Then::VolumeTest && left))
    {
        AI_Flow_SwitchCurrentTrack(Keys().Function(kWait));
    }
    if (then == Then::Stop || (z.rule == Rule::Value448 && Get(self, mi_Result2)))
    {
        if (z.rule == Rule::Value448)
        {
            Hint_Manager::fn_SetValue448(r.manager, 0);
        }
        AI_Flow_StopCurrentTrack();
    }
    return kGoOn;
}
} // namespace

template <int Position> int bhv_Help()
{
    static_assert(Position >= kFirstHintZonePosition && Position < kFirstHintZonePosition + std::size(kZones));
    return RunZone(Position - kFirstHintZonePosition);
}

template int bhv_Help<484>();
template int bhv_Help<485>();
template int bhv_Help<486>();
template int bhv_Help<487>();
template int bhv_Help<488>();
template int bhv_Help<489>();
template int bhv_Help<490>();
template int bhv_Help<491>();
template int bhv_Help<492>();
template int bhv_Help<493>();
template int bhv_Help<494>();
template int bhv_Help<495>();
template int bhv_Help<496>();
template int bhv_Help<497>();
template int bhv_Help<498>();
template int bhv_Help<499>();
template int bhv_Help<500>();
template int bhv_Help<501>();
template int bhv_Help<502>();
template int bhv_Help<503>();
template int bhv_Help<504>();

} // namespace scripts::HelpZone
