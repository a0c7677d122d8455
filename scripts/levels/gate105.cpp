// The gate whose own main ids are only ever switched off, each in windows of its own, and which relays one
// object's report to another.
#include "engine/ai/aimessages.h"
#include "scripts/camera/global.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/gate.h"
#include "scripts/levels/gate_models.h"
#include "scripts/levels/gate_pickups.h"
#include "scripts/objects/protocol.h"

namespace scripts::gates
{
namespace
{
// The ids from 8505 to 8512 belong to Gate105Apply; other ids fall through to the frame's shared
// rules.
constexpr std::int32_t kFirstOwn = 8505;
constexpr std::int32_t kCounted = 8510;
constexpr std::int32_t kLastOwn = 8512;
constexpr std::int32_t kRelayReport = 8513;
constexpr std::int32_t kRelayTarget = 352;
constexpr std::int32_t kRelayStage = 9;
constexpr std::int32_t kUpgradeReport = 8599;
constexpr std::int32_t kUpgradeBit = 8;

constexpr auto kW1From = VarOf<std::int32_t>(kGate105Vars, "mk_W1From");
constexpr auto kW1Until = VarOf<std::int32_t>(kGate105Vars, "mk_W1Until");
constexpr auto kW2From = VarOf<std::int32_t>(kGate105Vars, "mk_W2From");
constexpr auto kW2Until = VarOf<std::int32_t>(kGate105Vars, "mk_W2Until");

// Whether the id's rule switches its target off: its own window first, then the shared windows.
bool SwitchesOff(const Member& member, const AI_Instance* self, ObjRef gate, std::int32_t id)
{
    const Layout& at = member.layout;
    // The id's distance from the base is its place in the From and Until arrays.
    const std::int32_t j = id - member.base;
    if (InWindow(gate, GetAt(self, at.from, j), GetAt(self, at.until, j)))
    {
        return true;
    }
    // The shared windows are asked only after the id's own window has failed; either one may be
    // enough, depending on the id.
    const bool inW1 = InWindow(gate, Get(self, kW1From), Get(self, kW1Until));
    const bool inW2 = InWindow(gate, Get(self, kW2From), Get(self, kW2Until));
    switch (id)
    {
    case 8505:
    case 8509:
        return inW2;
    case 8507:
    case 8508:
        return inW1;
    default: // 8506, 8511, 8512
        // Outside W1 two things must hold together: the world lies in range window 0 and the count
        // of the object under 8510 is down to 0 or less.
        return inW1 || (InWindow(gate, GetAt(self, at.rFrom, 0), GetAt(self, at.rUntil, 0)) && CountIsSpent(kCounted));
    }
}
} // namespace

bool Gate105Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target)
{
    if (id < kFirstOwn || id > kLastOwn)
    {
        return false;
    }
    Procedure frame(gate, *member.model);
    // The counted object is claimed but sent nothing; its count merely feeds the rule of 8506,
    // 8511 and 8512.
    if (id != kCounted && SwitchesOff(member, frame.instance(), frame.self(), id))
    {
        SendFromGate(frame.self(), target, objects::kMsgSwitchOff);
    }
    // True even when nothing was sent: a false would let the frame's window rule switch the target
    // on inside its window.
    return true;
}

void Gate105Message(const Member&, std::uint32_t gate, const AI_Message& message)
{
    static KeyCache keys({KeySpec{type::Object, Global::kObjectKey}});
    keys.Refresh();
    if (message.id != objects::kMsgEvent || message.i1 != objects::kEventReport)
    {
        return;
    }
    if (message.i2 == kUpgradeReport)
    {
        fn_Gate_GiveLifeUpgrade(gate, kUpgradeBit);
    }
    else if (message.i2 == kRelayReport)
    {
        // The relay does nothing when no object is registered under 352, but the area is entered
        // all the same.
        PassOn(gate, IoUnder(kRelayTarget), message);
        Global::fn_EnterArea(keys[0], kRelayStage);
    }
}

} // namespace scripts::gates
