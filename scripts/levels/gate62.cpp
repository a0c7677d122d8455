// The gate whose objects are switched by world windows combined with two tests of the player (before the start
// world, a weapon count of five), which passes shapes and variants on and plays a video sequence once.
#include "scripts/levels/gate62.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aiopmath.h"
#include "engine/ai/natives/aicinema.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/gfx/effectscript.h"
#include "scripts/camera/global.h"
#include "scripts/camera/menuingame_model.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/gate.h"
#include "scripts/levels/gate_models.h"
#include "scripts/levels/levels.h"
#include "scripts/objects/protocol.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Gate62
{
namespace
{
using gates::kGate62;
// Lives in the gate's instance, so the sequence keeps its place between runs of bhv_Video. Nothing
// here sets it back to 0.
constexpr auto mi_VideoStep = VarOf<std::int32_t>(gates::kGate62Vars, "mi_VideoStep");
constexpr auto mk_Start = VarOf<std::int32_t>(gates::kGate62Vars, "mk_Start");
constexpr auto kShapeFlag = CrossOf<std::int32_t>(gates::kGate62Reads, "PlayerShapeFlag");
// The video the sequence opens with; playback of a missing file is the video layer's concern.
constexpr const char* kClosingVideo = "closing.int";
constexpr std::int32_t kEffectKind = 25;
constexpr std::int32_t kEffectId = 13;
constexpr std::int32_t kNoticeMessage = 50;
constexpr std::int32_t kNoticeCode = 1031;
// A threshold and not an exact count: 4 fails, while 5 and 6 both pass.
constexpr std::int32_t kWeaponCountReached = 5;
constexpr std::int32_t kEventScreen = 8;

// The enumerators index the key cache, so their order must match the order of the specs in Keys().
enum Key
{
    kUniverse,
    kGlobal,
    kMenu,
};

KeyCache<3>& Keys()
{
    // Built on the first call only, but refreshed on each one, so callers fetch the cache through
    // this function before they use a key.
    static KeyCache keys({KeySpec{type::Object, kGameStateKey}, KeySpec{type::Object, Global::kObjectKey},
                          KeySpec{type::Object, MenuInGame::kObjectKey}});
    keys.Refresh();
    return keys;
}

void Notice(ObjRef gate)
{
    std::int32_t five = 0;
    fn_Gate_IsWeaponCountFive(gate, &five);
    // The code sent to the menu object depends on the weapon count: 53 when it has reached five,
    // otherwise 52.
    AI_Msg_SendFull(ObjectOf(Keys()[kMenu]), kNoticeMessage, ObjectOf(gate), nullptr, {}, {}, 1.0f, 0, kNoticeCode,
                    five ? 53 : 52);
}
} // namespace

void fn_Gate_IsBeforeStartWorld(ObjRef gate, std::int32_t* out)
{
    Procedure frame(gate, *kGate62.model);
    // A gate without an instance and a start world not in the list both end up as -1. The
    // comparison below is made on signed values for that reason: as unsigned, -1 would be the
    // largest number and each world would count as before the start. With start index 9, current
    // index 4 gives 1 and current index 9 gives 0.
    const std::int32_t start = frame.instance() ? AI_Wor_FindKeyIndex(Get(frame.instance(), mk_Start)) : -1;
    *out = static_cast<std::int32_t>(AI_Wor_GetCurrentIndex()) < start ? 1 : 0;
}

void fn_Gate_IsWeaponCountFive(ObjRef gate, std::int32_t* out)
{
    Procedure frame(gate, *kGate62.model);
    std::int32_t count = 0;
    if (ObjectOf(kMainActor))
    {
        Talvan::fn_GetWeaponStatA(kMainActor, &count, 0);
    }
    *out = count >= kWeaponCountReached ? 1 : 0;
}

void fn_Gate_GiveShape(ObjRef gate, std::int32_t shape)
{
    KeyCache<3>& keys = Keys();
    Procedure frame(gate, *kGate62.model);
    // Tested before either write, so the universe is not marked for a shape that no actor has
    // taken.
    if (!ObjectOf(kMainActor))
    {
        return;
    }
    Talvan::fn_SetShape(kMainActor, shape);
    // The flag is only ever raised here; giving another shape later does not clear it.
    if (shape == 1)
    {
        Set(GameStateOf(keys[kUniverse]), kShapeFlag, 1);
    }
}

void fn_Gate_ShowEventMessage8(ObjRef gate)
{
    KeyCache<3>& keys = Keys();
    Procedure frame(gate, *kGate62.model);
    if (Get(GameStateOf(keys[kUniverse]), Universe::kEventMessagesOn) != 0)
    {
        Global::fn_ShowEventScreen(keys[kGlobal], kEventScreen);
    }
}

int bhv_Video()
{
    KeyCache<3>& keys = Keys();
    // The instance and the object come from the AI's current context and not from a parameter, so
    // this must run as the gate's own track function.
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* gate = AI_CurObject;
    switch (Get(self, mi_VideoStep))
    {
    case 0:
        AI_Video_PlayFile(kClosingVideo, 1, 0);
        // Moving the step on is what lets the next run reach the typed video; otherwise the file
        // video would be started again on each run.
        Set(self, mi_VideoStep, 1);
        break;
    case 1:
        AI_Video_PlayByType(14, 0, 1, 0);
        // The effect has to exist under this id before the calls below can set its values, as they
        // address it by object and id.
        GFX_CreateEffectForObjectWithId(gate, kEffectKind, kEffectId);
        GFX_SetEffectInt(gate, kEffectId, 25100, static_cast<std::int32_t>(0xff000000u));
        GFX_SetEffectFloat(gate, kEffectId, 25000, 0.0f);
        GFX_SetEffectFloat(gate, kEffectId, 25002, 0.0f);
        GFX_SetEffectFloat(gate, kEffectId, 25001, 1000000.0f);
        Global::fn_EnterArea(keys[kGlobal], 30);
        Notice(RefOf(gate));
        Set(self, mi_VideoStep, 2);
        break;
    case 2:
        // The sequence is marked as finished before the map change is requested, so a further run
        // of this function falls to the default case and does not request it twice.
        Set(self, mi_VideoStep, 3);
        Global::fn_RequestMapChange(keys[kGlobal], Universe::kMainMenuWorldList, -1, 0.0f);
        // Track 2 is where Gate62Message starts the sequence, so the function takes itself off its
        // own track.
        AI_Flow_StopTrack(2);
        break;
    default:
        break;
    }
    return kGoOn;
}

} // namespace scripts::Gate62

namespace scripts::gates
{
namespace
{
// State ids are built as 71100 + 10 * state + digit: 71100 to 71109 belong to state 0, 71110 to
// 71119 to state 1, and 71120 to 71125 to state 2.
constexpr std::int32_t kFirstState = 71100;
constexpr std::int32_t kLastState = 71125;
constexpr std::int32_t kFirstHandOver = 71004;
constexpr std::int32_t kLastHandOver = 71006;
constexpr std::int32_t kStageReport = 71007;
constexpr std::int32_t kEventMessage = 969;

constexpr auto mk_U = VarOf<std::int32_t>(kGate62Vars, "mk_U");
constexpr auto mk_V = VarOf<std::int32_t>(kGate62Vars, "mk_V");
constexpr auto mk_X = VarOf<std::int32_t>(kGate62Vars, "mk_X");
constexpr auto mk_WA = VarOf<std::int32_t>(kGate62Vars, "mk_WA");
constexpr auto mk_WB = VarOf<std::int32_t>(kGate62Vars, "mk_WB");

// A world the list does not hold gives -1. Against a current index of 0 or more, "cur < Index" is
// then false and "cur >= Index" true, which the rules below must take into account.
std::int32_t Index(const AI_Instance* self, Var<std::int32_t> world)
{
    return AI_Wor_FindKeyIndex(Get(self, world));
}

// The map list the universe's current map is in: 1 for A, 2 for B, 0 for neither.
int MapList(const Member& member, ObjRef gate)
{
    static KeyCache keys({KeySpec{type::Object, kGameStateKey}});
    keys.Refresh();
    std::int32_t listed = 0;
    fn_Gate_IsCurrentMapListed(member, gate, &listed);
    // List A is asked first, so a map found in both lists counts as A.
    if (listed)
    {
        return 1;
    }
    constexpr auto kCurrentMap = CrossOf<std::int32_t>(detail::kReads, "CurrentMap");
    const auto map = static_cast<std::uint32_t>(Get(GameStateOf(keys[0]), kCurrentMap));
    for (std::uint32_t b : kGate62MapsB)
    {
        if (b == map)
        {
            return 2;
        }
    }
    return 0;
}

void Gate62Switch(ObjRef target, bool on)
{
    if (on)
    {
        levels::fn_Sector_SwitchOn(target);
    }
    else
    {
        levels::fn_Sector_SwitchOff(target);
    }
}
} // namespace

// Returns true for every id, those without a rule included. The rules rest on the current world
// index, the start-world test and the weapon-count test, and they give the target either a sector
// switch, an activation or a message.
bool Gate62Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target)
{
    Procedure frame(gate, *member.model);
    const AI_Instance* self = frame.instance();
    const auto cur = static_cast<std::int32_t>(AI_Wor_GetCurrentIndex());
    // This test and the one for five are lambdas so that their procedures run only for the rules
    // that need them, and only as far as the short-circuit goes.
    const auto before = [&]
    {
        std::int32_t out = 0;
        Gate62::fn_Gate_IsBeforeStartWorld(frame.self(), &out);
        return out != 0;
    };
    const auto five = [&]
    {
        std::int32_t out = 0;
        Gate62::fn_Gate_IsWeaponCountFive(frame.self(), &out);
        return out != 0;
    };
    if (id == 71000 || id == 71002)
    {
        // On before both world U and the start world. If U is missing from the list the first test
        // fails and the target is switched off.
        Gate62Switch(target, cur < Index(self, mk_U) && before());
    }
    else if (id == 71001)
    {
        // Read the other way round, the target is on when the current world is before V, not
        // before the start world, and the weapon count is below five. A missing V switches it off.
        Gate62Switch(target, !(cur >= Index(self, mk_V) || before() || five()));
    }
    else if (id == 71003)
    {
        // Needs the weapon count that 71001 excludes, so five() keeps the two from being on
        // together.
        Gate62Switch(target, cur < Index(self, mk_X) && !before() && five());
    }
    else if (id >= kFirstState && id <= kLastState)
    {
        // World X forces state 2 ahead of the other tests, even when it lies before the start
        // world. Otherwise the state is 0 before the start world, then 2 with five weapons counted
        // and 1 without.
        const std::int32_t state = cur == Index(self, mk_X) ? 2 : before() ? 0 : five() ? 2 : 1;
        const std::int32_t d = AI_Math_ModInt(id, 10);
        // For id 71113 the digit d is 3, and (71113 - 3 - 71100) / 10 gives 1, so that target is
        // active in state 1 and deactivated in states 0 and 2.
        const std::int32_t k = AI_Math::IntOp(AI_Math::Op::Div, id - d - kFirstState, 10);
        if (k == state)
        {
            fn_Gate_ActivateTarget(member, frame.self(), target);
        }
        else
        {
            fn_Gate_DeactivateTarget(member, frame.self(), target);
        }
    }
    else if (id >= 1 && id <= 4)
    {
        const int list = MapList(member, frame.self());
        // A map in neither list leaves the targets of ids 1 to 4 untouched.
        if (list == 0)
        {
            return true;
        }
        if (id <= 2)
        {
            objects::SendEvent(frame.self(), target, objects::kEventSelect, list == 1 ? 7 : 8);
            return true;
        }
        const std::int32_t w = Get(self, list == 1 ? mk_WA : mk_WB);
        const std::int32_t index = AI_Wor_FindKeyIndex(w);
        // The -1 test is needed because a current index of 0 or more would pass "cur >= -1" and
        // switch the target on for a world that is not in the list. Nothing is sent while the
        // world is not reached.
        if (w != objects::kNone && index != -1 && cur >= index)
        {
            SendFromGate(frame.self(), target, objects::kMsgSwitchOn);
        }
    }
    // 71004 to 71007 have no rule.
    return true;
}

void Gate62Message(const Member&, std::uint32_t gate, const AI_Message& message)
{
    // Slot 0 is the video function and slot 1 the global object; the calls below use these
    // positions directly.
    static KeyCache keys({KeySpec{type::Function, Gate62::kVideoKey}, KeySpec{type::Object, Global::kObjectKey}});
    keys.Refresh();
    if (message.id == objects::kMsgSwitchOff)
    {
        // A switch-off sent to the gate is what starts the video sequence, by putting the function
        // under kVideoKey on track 2.
        AI_Flow_SwitchTrack(2, keys.Function(0));
        return;
    }
    if (message.id == kEventMessage)
    {
        Gate62::fn_Gate_ShowEventMessage8(gate);
        return;
    }
    if (message.id != objects::kMsgEvent)
    {
        return;
    }
    switch (message.i1)
    {
    case objects::kEventReport:
        if (message.i2 == kStageReport)
        {
            Global::fn_EnterArea(keys[1], 24);
        }
        break;
    case objects::kEventShape:
        Gate62::fn_Gate_GiveShape(gate, message.i2);
        break;
    case objects::kEventVariant:
        Global::fn_SetWorldAlternative(keys[1], message.i2);
        break;
    // The same number is accepted as a message id above and as the first value of an event here,
    // and both lead to the same screen.
    case kEventMessage:
        Gate62::fn_Gate_ShowEventMessage8(gate);
        break;
    default:
        // 71004 to 71006 go on to the object of the same id with the whole message. 71007 is not
        // in this range, as it arrives as a report in i2.
        if (message.i1 >= kFirstHandOver && message.i1 <= kLastHandOver)
        {
            PassOn(gate, IoUnder(message.i1), message);
        }
        break;
    }
}

} // namespace scripts::gates
