// The gate that sets game stages when the current world follows one of two worlds, gives a weapon on a report
// of the object under 2003, passes a notice on once and switches main ids off once their window has passed.
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiworld.h"
#include "scripts/camera/global.h"
#include "scripts/camera/menuingame_model.h"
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
constexpr std::int32_t kWeaponObject = 2003;
// The ids from this one to kLastOffAfter in steps of two, 2007, 2009 and so on to 2019, are the
// ones Gate119Apply switches off; the even ids between them have no rule.
constexpr std::int32_t kFirstOffAfter = 2007;
constexpr std::int32_t kLastOffAfter = 2019;
constexpr std::int32_t kWeaponSlot = 1;
constexpr std::int32_t kWeaponReport = 3;
constexpr std::int32_t kNotice = 1031;
constexpr std::int32_t kNoticeMessage = 50;
constexpr std::int32_t kNoticeValue = 50;
constexpr std::int32_t kNoticeDone = 1;
constexpr auto kOnceFlags = CrossOf<std::int32_t>(kGate119Reads, "OnceFlags");

// The world-list index right after the key's; -1 for a key the list does not hold.
std::int32_t After(std::int32_t key)
{
    // The missing key must be caught before the addition: -1 + 1 would give 0 and make the first
    // world of the list a match.
    const std::int32_t index = AI_Wor_FindKeyIndex(key);
    return index == -1 ? -1 : index + 1;
}

void GiveWeapon(ObjRef gate)
{
    fn_Gate_GiveWeapon(gate, kWeaponSlot, 0);
}
} // namespace

void Gate119Refreshing(const Member& member, std::uint32_t gate)
{
    static KeyCache keys({KeySpec{type::Object, Global::kObjectKey}});
    keys.Refresh();
    Procedure frame(gate, *member.model);
    const AI_Instance* self = frame.instance();
    const auto cur = static_cast<std::int32_t>(AI_Wor_GetCurrentIndex());
    // The match is with the world just after the stored one: with slot 0's world at index 12, area
    // 1 is entered at index 13. Slot 0 is tested first, so it wins if both slots give the same
    // index.
    if (cur == After(GetAt(self, member.layout.rFrom, 0)))
    {
        Global::fn_EnterArea(keys[0], 1);
    }
    else if (cur == After(GetAt(self, member.layout.rFrom, 1)))
    {
        Global::fn_EnterArea(keys[0], 20);
    }
}

bool Gate119Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target)
{
    const bool offAfter = id >= kFirstOffAfter && id <= kLastOffAfter && (id - kFirstOffAfter) % 2 == 0;
    if (id != kWeaponObject && !offAfter)
    {
        // False marks an id without a rule here; the true below is returned even when the rule
        // sent nothing.
        return false;
    }
    Procedure frame(gate, *member.model);
    const AI_Instance* self = frame.instance();
    const std::int32_t j = id - member.base;
    const std::int32_t from = GetAt(self, member.layout.from, j), until = GetAt(self, member.layout.until, j);
    const bool inside = InWindow(frame.self(), from, until);
    if (id == kWeaponObject && inside)
    {
        GiveWeapon(frame.self());
    }
    else if (offAfter && !inside && Reached(frame.self(), until))
    {
        // Being outside the window holds before it as well as after it; Reached on the closing
        // world holds the message back until the window has passed.
        SendFromGate(frame.self(), target, objects::kMsgSwitchOff);
    }
    return true;
}

void Gate119Message(const Member&, std::uint32_t gate, const AI_Message& message)
{
    static KeyCache keys({KeySpec{type::Object, kGameStateKey}, KeySpec{type::Object, MenuInGame::kObjectKey}});
    keys.Refresh();
    if (message.id == objects::kMsgNotify && message.i1 == kWeaponReport)
    {
        OBJ_GameObject* holder = ObjectOf(IoUnder(kWeaponObject));
        // The sender must be the object now under 2003; the null test keeps an empty id from
        // matching a sender without an object.
        if (holder && ObjectOf(message.sender) == holder)
        {
            GiveWeapon(gate);
        }
        return;
    }
    if (message.id != objects::kMsgEvent || message.i1 != kNotice)
    {
        return;
    }
    AI_Instance* universe = GameStateOf(keys[0]);
    const std::int32_t flags = Get(universe, kOnceFlags);
    if (flags & kNoticeDone)
    {
        return;
    }
    if (OBJ_GameObject* menu = ObjectOf(keys[1]))
    {
        // The notice keeps the received message's other fields, its sender too.
        AI_Message notice = message;
        notice.id = kNoticeMessage;
        notice.i1 = kNotice;
        notice.i2 = kNoticeValue;
        notice.f1 = 1.0f;
        AI_Msg_Send(menu, &notice);
    }
    // The bit is set even when there is no menu object to take the notice, so the notice has one
    // chance. The other bits of the flags are kept.
    Set(universe, kOnceFlags, flags | kNoticeDone);
}

} // namespace scripts::gates
