// The gates with fixed switch-offs, a relayed report and switch-off conditions of their own.
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiworld.h"
#include "scripts/camera/global.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/gate.h"
#include "scripts/levels/gate_models.h"
#include "scripts/levels/gate_pickups.h"
#include "scripts/levels/levels.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/protocol.h"

namespace scripts::gates
{
namespace
{
// Decides, for two gates, how single object ids are switched, and answers the reports sent to the
// first of them. An apply function returns false to leave an id to the frame and true once it has
// dealt with it, whether or not anything was switched. The world keys come from the gate's own
// instance, at the offsets in the member's layout, so a Procedure frame is opened before any key
// is read.
constexpr std::int32_t kGate95AlwaysOff = 4502;
constexpr std::int32_t kByFirstRange = 4021;
constexpr std::int32_t kGate95RelayReport = 4508;
constexpr std::int32_t kGate95UpgradeReport = 4599;
constexpr std::int32_t kGate95UpgradeBit = 1;
constexpr std::int32_t kRelayValue = 3;
constexpr std::int32_t kGate95RelayStage = 3;
constexpr std::int32_t kWindowOrEnd = 7005;
constexpr std::int32_t kUntilEnd = 7006;
constexpr std::int32_t kByCount = 7007;
constexpr std::int32_t kGate95Counted = 7008;
constexpr std::int32_t kLateWorld = 0x3300c41d;

// Whether the rule of 7007 switches its target off.
bool CountRuleOff(const Member& member, const AI_Instance* self, ObjRef gate)
{
    const Layout& at = member.layout;
    if (InWindow(gate, GetAt(self, at.rFrom, 0), GetAt(self, at.rUntil, 0)))
    {
        // Inside the first range window only the count kept for 7008 decides, although the id
        // being switched is 7007.
        return CountIsSpent(kGate95Counted);
    }
    if (!Reached(gate, GetAt(self, at.rFrom, 1)))
    {
        return true;
    }
    // From RFrom[1] on, both worlds must have been reached; RUntil[1] alone does not switch the
    // target off.
    return Reached(gate, GetAt(self, at.rUntil, 1)) && Reached(gate, kLateWorld);
}
} // namespace

bool Gate95Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target)
{
    if (id == kGate95AlwaysOff)
    {
        levels::fn_Sector_SwitchOff(target);
        return true;
    }
    if (id != kByFirstRange)
    {
        return false;
    }
    Procedure frame(gate, *member.model);
    const std::int32_t first = AI_Wor_FindKeyIndex(GetAt(frame.instance(), member.layout.rFrom, 0));
    // Strictly less: if the first range starts at index 12, a current index of 12 still switches
    // on and 13 switches off.
    if (first < static_cast<std::int32_t>(AI_Wor_GetCurrentIndex()))
    {
        levels::fn_Sector_SwitchOff(target);
    }
    else
    {
        levels::fn_Sector_SwitchOn(target);
    }
    return true;
}

void Gate95Message(const Member&, std::uint32_t gate, const AI_Message& message)
{
    static KeyCache keys({KeySpec{type::Object, Global::kObjectKey}});
    keys.Refresh();
    if (message.id != objects::kMsgEvent || message.i1 != objects::kEventReport)
    {
        return;
    }
    if (message.i2 == kGate95UpgradeReport)
    {
        fn_Gate_GiveLifeUpgrade(gate, kGate95UpgradeBit);
    }
    else if (message.i2 == kGate95RelayReport)
    {
        if (OBJ_GameObject* second = ObjectOf(IoUnder(2)))
        {
            AI_Msg_SendFull(second, objects::kMsgSwitchOn, ObjectOf(gate), nullptr, {}, {}, 0, 0, 0, kRelayValue);
        }
        // Also runs when no object was found under 2, so the stage does not depend on the relay.
        Global::fn_EnterArea(keys[0], kGate95RelayStage);
    }
}

bool Gate100Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target)
{
    if (id < kWindowOrEnd || id > kGate95Counted)
    {
        return false;
    }
    Procedure frame(gate, *member.model);
    const AI_Instance* self = frame.instance();
    // 7005 gives 5 and 7006 gives 6. There are six From and seven Until keys, so 7006 may read
    // Until only.
    const std::int32_t j = id - member.base;
    bool off = false;
    if (id == kWindowOrEnd)
    {
        off = InWindow(frame.self(), GetAt(self, member.layout.from, j), GetAt(self, member.layout.until, j)) ||
              Reached(frame.self(), GetAt(self, member.layout.until, j));
    }
    else if (id == kUntilEnd)
    {
        off = !Reached(frame.self(), GetAt(self, member.layout.until, j));
    }
    else if (id == kByCount)
    {
        off = CountRuleOff(member, self, frame.self());
    }
    if (off)
    {
        SendFromGate(frame.self(), target, objects::kMsgSwitchOff);
    }
    // 7008 arrives here with off still false: nothing is sent, but true keeps the frame's rules
    // away from it.
    return true;
}

} // namespace scripts::gates
