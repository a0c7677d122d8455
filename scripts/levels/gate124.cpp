// The gate that moves the world-list index on the level objects' commands, keeps two world indices and two
// flags on the interface object, and turns a lever to a quarter chosen from the world list.
#include "scripts/levels/gate124.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/airecord.h"
#include "engine/ai/natives/aiworld.h"
#include "scripts/camera/anyobject.h"
#include "scripts/camera/global.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/gate.h"
#include "scripts/levels/gate_models.h"
#include "scripts/levels/gate_pickups.h"
#include "scripts/levels/levels.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/rotatingleverex.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Gate124
{
namespace
{
using gates::kGate124;
constexpr std::int32_t kLever = 5500;
constexpr std::uint32_t kP = 4;  // RFrom[4]
constexpr std::uint32_t kQ = 5;  // RFrom[5]
constexpr std::uint32_t kSP = 5; // Until[5]
constexpr std::uint32_t kSQ = 6; // Until[6]
constexpr std::int32_t kRows = 6;
constexpr std::int32_t kCells = 10;
constexpr auto maak_TurnTable = Array2Of<std::int32_t>(gates::kGate124Vars, "maak_TurnTable");
constexpr auto kShapeFlag = VarOf<std::int32_t>(Universe::kVars, "mi_PlayerShapeFlag");

using gates::Keys;
using gates::kGlobal;
using gates::kUniverse;

// Signed, so that it can be compared with the -1 that AI_Wor_FindKeyIndex gives for a world the
// list does not hold.
std::int32_t Current()
{
    return static_cast<std::int32_t>(AI_Wor_GetCurrentIndex());
}

std::int32_t IndexOfSlot(const AI_Instance* self, std::uint32_t slot)
{
    return AI_Wor_FindKeyIndex(GetAt(self, kGate124.layout.rFrom, slot));
}

bool Flag4()
{
    std::int32_t set = 0;
    Global::fnb_GetFlag4Bit2(Keys()[kGlobal], &set);
    return set != 0;
}

bool Flag8()
{
    std::int32_t set = 0;
    Global::fnb_GetFlag4Bit3(Keys()[kGlobal], &set);
    return set != 0;
}

// The index moved to i, the universe's current world to the key there; the world's settings from the key
// given (none: -1).
void MoveTo(std::int32_t i, std::int32_t settings)
{
    KeyCache<2>& keys = Keys();
    AI_Wor_SetCurrentIndex(static_cast<std::uint32_t>(i));
    if (settings != objects::kNone)
    {
        Global::fn_SetWorldVariants(keys[kGlobal], settings);
    }
    // The key is read back from the list at the new index, so the checkpoint world and the index
    // name the same place.
    Set(GameStateOf(keys[kUniverse]), Universe::kCheckpointWorld, AI_Wor_GetKeyAt(static_cast<std::uint32_t>(i)));
}

void Command(ObjRef gate, std::int32_t command)
{
    KeyCache<2>& keys = Keys();
    std::int32_t stored = 0;
    switch (command)
    {
    case 0:
    case 2:
        // Commands 0 and 2 go back to the index kept in count 0 or 1, and commands 1 and 3 keep
        // the current index there. Command 3 at index 17 puts 17 in count 1, and a later command 2
        // moves to 17. fn_Gate_StoreWorldIndices writes the same two counts.
        Global::fni_GetCount(keys[kGlobal], &stored, command == 0 ? 0 : 1);
        MoveTo(stored, objects::kNone);
        break;
    case 1:
    case 3:
        Global::fn_SetCount(keys[kGlobal], command == 1 ? 0 : 1, Current());
        break;
    case 4:
        fn_Gate_JumpToNextWorld(gate);
        break;
    default:
        break;
    }
}
} // namespace

void fn_Gate_GiveShape(ObjRef gate, std::int32_t shape)
{
    KeyCache<2>& keys = Keys();
    Procedure frame(gate, *kGate124.model);
    if (!ObjectOf(kMainActor))
    {
        return;
    }
    Talvan::fn_SetShape(kMainActor, shape);
    if (shape == 0)
    {
        Set(GameStateOf(keys[kUniverse]), kShapeFlag, 0);
    }
}

void fn_Gate_JumpToNextWorld(ObjRef gate)
{
    Procedure frame(gate, *kGate124.model);
    const AI_Instance* self = frame.instance();
    const std::int32_t cur = Current(), p = IndexOfSlot(self, kP), q = IndexOfSlot(self, kQ);
    if (Flag4() && Flag8())
    {
        // Only a move forward is allowed: with P at 10 and Q at 20, world 15 jumps to 21, while
        // from 21 on nothing happens.
        if (q >= cur)
        {
            MoveTo(q + 1, GetAt(self, kGate124.layout.until, kSQ));
        }
    }
    else if (cur == p || cur == q)
    {
        // This branch runs with at most one flag set. Both P and Q lead to the world after P, so
        // with the same numbers world 20 goes back to 11.
        MoveTo(p + 1, GetAt(self, kGate124.layout.until, kSP));
    }
}

void fn_Gate_StoreWorldIndices(ObjRef gate)
{
    KeyCache<2>& keys = Keys();
    Procedure frame(gate, *kGate124.model);
    const AI_Instance* self = frame.instance();
    const std::int32_t cur = Current(), p = IndexOfSlot(self, kP), q = IndexOfSlot(self, kQ);
    if (p < cur && cur <= q)
    {
        // With P at 10 and Q at 20, world 15 keeps 11 in count 1, the world after P. Once flag 4
        // or 8 is set nothing is written, so another pass between P and Q does not replace the
        // kept index.
        if (!Flag4() && !Flag8())
        {
            Global::fn_SetFlag4Bit2(keys[kGlobal], 1);
            Global::fn_SetCount(keys[kGlobal], 1, p + 1);
        }
    }
    else if (cur > q)
    {
        // Each flag guards its own count. World 25 with no flag set keeps 10 in count 1 and 20 in
        // count 0; if world 15 had already set flag 4, count 1 stays at 11 and only count 0 is
        // written.
        if (!Flag4())
        {
            Global::fn_SetFlag4Bit2(keys[kGlobal], 1);
            Global::fn_SetCount(keys[kGlobal], 1, p);
        }
        if (!Flag8())
        {
            Global::fn_SetFlag4Bit3(keys[kGlobal], 1);
            Global::fn_SetCount(keys[kGlobal], 0, q);
        }
    }
}

void fn_Gate_ChooseLeverQuarter(ObjRef gate)
{
    constexpr auto kCurrentMap = CrossOf<std::int32_t>(gates::detail::kReads, "CurrentMap");
    KeyCache<2>& keys = Keys();
    Procedure frame(gate, *kGate124.model);
    const AI_Instance* self = frame.instance();
    const std::int32_t cur = Current(), p = IndexOfSlot(self, kP), q = IndexOfSlot(self, kQ);
    std::int32_t orientation = -1, held = -1, before = -1;
    if (cur == p + 1 || cur == q + 1)
    {
        // The map decides only in the world right after P or Q. A map not named here leaves
        // orientation at -1, and the turn table is searched instead.
        switch (static_cast<std::uint32_t>(Get(GameStateOf(keys[kUniverse]), kCurrentMap)))
        {
        case 0x04000e42:
        case 0x110076a1:
        case 0x110076a3:
            orientation = 3;
            break;
        case 0x04000e40:
        case 0x04000e4a:
            orientation = 1;
            break;
        default:
            break;
        }
    }
    // The later row holding the current world wins; without one, the row of the latest world before it (the
    // first of equals).
    for (std::int32_t i = 0; orientation == -1 && i < kRows; ++i)
    {
        for (std::int32_t j = 0; j < kCells; ++j)
        {
            const std::int32_t cell = GetAt(self, maak_TurnTable, {j, i});
            if (cell != 0 && AI_Wor_FindKeyIndex(cell) == cur)
            {
                held = i;
                // This leaves the cells of one row only; the rows go on, so a later row overwrites
                // held.
                break;
            }
        }
    }
    std::int32_t latest = -1;
    for (std::int32_t i = 0; orientation == -1 && held == -1 && i < kRows; ++i)
    {
        for (std::int32_t j = 0; j < kCells; ++j)
        {
            const std::int32_t cell = GetAt(self, maak_TurnTable, {j, i});
            const std::int32_t index = cell != 0 ? AI_Wor_FindKeyIndex(cell) : -1;
            // Starting latest at -1 also drops empty cells and worlds the list does not hold, as
            // both give -1. For world 12, if rows 0 and 3 each have a world at 9 as their nearest,
            // the strict comparison keeps row 0.
            if (index < cur && index > latest)
            {
                latest = index;
                before = i;
            }
        }
    }
    if (orientation == -1)
    {
        // The row number is used as the orientation itself, row 2 giving a half turn. Both may be
        // -1, when the table has nothing at or before the current world; the lever is then left as
        // it is.
        orientation = held != -1 ? held : before;
    }
    if (orientation != -1)
    {
        fn_Gate_SetLeverQuarter(frame.self(), orientation);
    }
}

void fn_Gate_SetLeverQuarter(ObjRef gate, std::int32_t orientation)
{
    constexpr float kAngles[] = {0.0f, 1.570796f, 3.141592f, 4.712388f, 0.0f, 4.712388f};
    Procedure frame(gate, *kGate124.model);
    // An orientation outside the table is ignored, which also keeps the index within the six
    // angles.
    if (orientation >= 0 && orientation < kRows)
    {
        RotatingLeverEx::fn_SetAngle(gates::IoUnder(kLever), kAngles[orientation]);
    }
}

} // namespace scripts::Gate124

namespace scripts::gates
{
namespace
{
constexpr std::int32_t kByCountFirst = 5504;
constexpr std::int32_t kAlwaysOff = 5507;
constexpr std::int32_t kByCountSecond = 5548;
constexpr std::int32_t kByStoredValue = 5549;
constexpr std::int32_t kByOneFlag = 5551;
constexpr std::int32_t kOffOutside = 5553;
constexpr std::int32_t kStored = 5554;
constexpr std::int32_t kLeverEvent = 712;
constexpr std::int32_t kOnceTurnA = 2;
constexpr std::int32_t kOnceTurnB = 4;
constexpr float kHalfTurn = 3.141592f;
constexpr float kThreeQuarters = 4.712388f;
constexpr auto kGate124OnceFlags = VarOf<std::int32_t>(Universe::kVars, "mi_OnceFlags");

void Switch(ObjRef target, bool on)
{
    on ? levels::fn_Sector_SwitchOn(target) : levels::fn_Sector_SwitchOff(target);
}

// The lever under 5500: its quarter chosen while it has no record, its once-per-game turns, its record written
// when it had none or was just turned, and Event 712 a tenth of a second later.
void LeverRule(const Member& member, const AI_Instance* self, ObjRef gate, ObjRef lever)
{
    KeyCache<2>& keys = Keys();
    const Layout& at = member.layout;
    std::int32_t saved = 0;
    RotatingLeverEx::fn_HasSavedState(lever, &saved);
    if (!saved)
    {
        Gate124::fn_Gate_ChooseLeverQuarter(gate);
        Gate124::fn_Gate_StoreWorldIndices(gate);
    }
    AI_Instance* universe = GameStateOf(keys[kUniverse]);
    const ObjRef registered = IoUnder(Gate124::kLever);
    const auto window = [&](std::uint32_t k)
    { return InWindow(gate, GetAt(self, at.rFrom, k), GetAt(self, at.rUntil, k)); };
    bool changed = false;
    // Window 8 comes before the one-time turns: inside it the lever is set to a half turn on each
    // pass, no bit is used up and changed stays false.
    if (window(8))
    {
        RotatingLeverEx::fn_SetAngle(registered, kHalfTurn);
    }
    else
    {
        for (auto [k, bit] : {std::pair{7u, kOnceTurnA}, std::pair{9u, kOnceTurnB}})
        {
            const std::int32_t once = Get(universe, kGate124OnceFlags);
            if (window(k) && !(once & bit))
            {
                RotatingLeverEx::fn_SetAngle(registered, kThreeQuarters);
                Set(universe, kGate124OnceFlags, once | bit);
                changed = true;
                // One turn for each pass: if windows 7 and 9 overlap, 7 goes first and 9 keeps its
                // bit for a later pass.
                break;
            }
        }
    }
    RotatingLeverEx::fn_HasSavedState(lever, &saved);
    // An existing record is written again after a one-time turn: the turn's bit is now set, so a
    // later pass would not repeat it to make up for an old angle in the record.
    if (!saved || changed)
    {
        RotatingLeverEx::fn_Mem_Save(lever);
        AI_InstRec_Commit(ObjectOf(lever));
    }
    objects::SendAfter(ObjectOf(lever), objects::EventMessage(gate, kLeverEvent, 0), objects::kRequestDelay);
}
} // namespace

bool Gate124Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target)
{
    Procedure frame(gate, *member.model);
    const AI_Instance* self = frame.instance();
    const std::int32_t j = id - member.base;
    const auto inside = [&]
    { return InWindow(frame.self(), GetAt(self, member.layout.from, j), GetAt(self, member.layout.until, j)); };
    switch (id)
    {
    case Gate124::kLever:
        LeverRule(member, self, frame.self(), target);
        return true;
    case kByCountFirst:
    case kByCountSecond:
    {
        // Without a main actor the count stays 0 and the sector is switched off. A count of 1 or 3
        // switches it off too, as only 2 will do.
        std::int32_t count = 0;
        if (ObjectOf(kMainActor))
        {
            Talvan::fn_GetWeaponStatA(kMainActor, &count, 0);
        }
        Switch(target, inside() && ObjectOf(kMainActor) && count == 2);
        return true;
    }
    case kAlwaysOff:
        levels::fn_Sector_SwitchOff(target);
        return true;
    case kByStoredValue:
    {
        // Starting at 1 means that with no object under 5554 the target gets no switch-off; it
        // takes a stored 0 as well as the closing world reached.
        std::int32_t stored = 1;
        if (const ObjRef holder = IoUnder(kStored); holder != kNoObject)
        {
            camera::fn_GetStoredValue(holder, &stored);
        }
        if (Reached(frame.self(), GetAt(self, member.layout.until, j)) && stored == 0)
        {
            SendFromGate(frame.self(), target, objects::kMsgSwitchOff);
        }
        return true;
    }
    case kByOneFlag:
        // On with exactly one flag set. Starting from no flags, fn_Gate_StoreWorldIndices sets
        // only flag 4 between P and Q, which gives on, and both flags past Q, which gives off.
        Switch(target, Gate124::Flag4() != Gate124::Flag8());
        return true;
    case kOffOutside:
        if (!inside())
        {
            fn_Gate_DeactivateTarget(member, frame.self(), target);
        }
        return true;
    default:
        return false;
    }
}

void Gate124Message(const Member&, std::uint32_t gate, const AI_Message& message)
{
    KeyCache<2>& keys = Keys();
    if (message.id != objects::kMsgEvent)
    {
        return;
    }
    switch (message.i1)
    {
    case objects::kEventReport:
        if (message.i2 == 5552)
        {
            fn_Gate_GiveWeapon(gate, 4, 258);
        }
        else if (message.i2 == 5599)
        {
            fn_Gate_GiveLifeUpgrade(gate, 2);
        }
        else if (message.i2 == kStored || message.i2 == 5555)
        {
            Global::fn_EnterArea(keys[kGlobal], message.i2 == kStored ? 12 : 25);
        }
        break;
    case objects::kEventWorldList:
    {
        Procedure frame(gate, *kGate124.model);
        const std::int32_t q = Gate124::IndexOfSlot(frame.instance(), Gate124::kQ);
        // World-list commands count only up to and including Q. Q at 20 lets a command through at
        // 20, but not at 21, where a jump with both flags set ends; a Q missing from the list
        // stops them all.
        if (q != -1 && Gate124::Current() <= q)
        {
            Gate124::Command(frame.self(), message.i2);
        }
        break;
    }
    case objects::kEventShape:
        Gate124::fn_Gate_GiveShape(gate, message.i2);
        break;
    case objects::kEventVariant:
    {
        std::int32_t inShape1 = 0;
        const bool mainActor = ObjectOf(kMainActor) != nullptr;
        if (mainActor)
        {
            Talvan::fn_IsShapeOn(kMainActor, &inShape1);
        }
        // Alternatives 0 and 2 are held back only while a main actor is there and not in shape 1.
        // With no main actor they go through, and other values go through in either case.
        if (!((message.i2 == 0 || message.i2 == 2) && mainActor && !inShape1))
        {
            Global::fn_SetWorldAlternative(keys[kGlobal], message.i2);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace scripts::gates
