// The gates with message windows and saved-state exceptions, and with two map lists for the global ids.
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiworld.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/gate.h"
#include "scripts/levels/gate_models.h"
#include "scripts/levels/levels.h"
#include "scripts/objects/io_rotatinglever.h"
#include "scripts/objects/io_trapezetrigger.h"
#include "scripts/objects/protocol.h"

#include <algorithm>

namespace scripts::gates
{
namespace
{
constexpr std::int32_t kFirstMessageId = 21001;
constexpr std::int32_t kLeverId = 21003;
constexpr std::int32_t kCodeA = 4;
constexpr std::int32_t kCodeB = 5;

constexpr auto mk_Y1 = VarOf<std::int32_t>(kGate77Vars, "mk_Y1");
constexpr auto mk_Y0 = VarOf<std::int32_t>(kGate77Vars, "mk_Y0");
constexpr auto kGate77WA = VarOf<std::int32_t>(kGate77Vars, "mk_WA");
constexpr auto kGate77WB = VarOf<std::int32_t>(kGate77Vars, "mk_WB");

bool Listed(std::span<const std::uint32_t> maps, std::int32_t map)
{
    return std::find(maps.begin(), maps.end(), static_cast<std::uint32_t>(map)) != maps.end();
}
} // namespace

// There are three outcomes. Inside the window the target is switched on; before it, switched off;
// once the end world is reached, switched off only if the target has no saved state. With a window
// from index 10 to 14, index 5 sends off, 12 sends on, and 20 asks for the saved state first.
bool Gate72Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target)
{
    if (id < kFirstMessageId || id > kLeverId)
    {
        return false;
    }
    Procedure frame(gate, *member.model);
    const AI_Instance* self = frame.instance();
    const std::int32_t j = id - member.base;
    const std::int32_t until = GetAt(self, member.layout.until, j);
    std::int32_t inside = 0;
    levels::fn_IsCurrentWorldInRange(frame.self(), &inside, GetAt(self, member.layout.from, j), until);
    if (inside)
    {
        SendFromGate(frame.self(), target, objects::kMsgSwitchOn);
        return true;
    }
    std::int32_t reached = 0;
    // Stays 0 unless the end world is reached, so before the window the switch-off goes out
    // without the saved state being asked for.
    std::int32_t saved = 0;
    levels::fn_IsCurrentWorldFrom(frame.self(), &reached, until);
    // The lever answers through its own class; 21001 and 21002 are asked as trapeze triggers.
    if (reached && id == kLeverId)
    {
        IO_RotatingLever::fn_HasSavedState(target, &saved);
    }
    else if (reached)
    {
        IO_TrapezeTrigger::fn_HasSavedState(target, &saved);
    }
    if (!saved)
    {
        SendFromGate(frame.self(), target, objects::kMsgSwitchOff);
    }
    return true;
}

bool Gate77Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target)
{
    static KeyCache keys({KeySpec{type::Object, kGameStateKey}});
    keys.Refresh();
    if (id < 1 || id > 4)
    {
        return false;
    }
    Procedure frame(gate, *member.model);
    const AI_Instance* self = frame.instance();
    const std::int32_t map = Get(GameStateOf(keys[0]), CrossOf<std::int32_t>(detail::kReads, "CurrentMap"));
    // List A takes precedence below: a map in both lists gets code 4 and world WA.
    const bool a = Listed(kGate77MapsA, map);
    const bool b = Listed(kGate77MapsB, map);
    // The id still belongs to this gate, so the answer is true although nothing is sent.
    if (!a && !b)
    {
        return true;
    }
    if (id <= 2)
    {
        objects::SendEvent(frame.self(), target, objects::kEventSelect, a ? kCodeA : kCodeB);
        return true;
    }
    const std::int32_t w = Get(self, a ? kGate77WA : kGate77WB);
    // Without a world for this list the target gets no message at all, not even the switch-off for
    // the closed window.
    if (w == objects::kNone)
    {
        return true;
    }
    std::int32_t closed = 0;
    levels::fn_IsCurrentWorldInRange(frame.self(), &closed, Get(self, mk_Y0), Get(self, mk_Y1));
    const std::int32_t index = AI_Wor_FindKeyIndex(w);
    // The closed window from Y0 to Y1 overrides the reached world, so a target whose world is
    // reached is still switched off inside it.
    if (closed)
    {
        SendFromGate(frame.self(), target, objects::kMsgSwitchOff);
    }
    else if (index != -1 && static_cast<std::int32_t>(AI_Wor_GetCurrentIndex()) >= index)
    {
        SendFromGate(frame.self(), target, objects::kMsgSwitchOn);
    }
    return true;
}

} // namespace scripts::gates
