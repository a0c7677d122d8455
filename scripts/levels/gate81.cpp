// The gate with an object woken in its window, switch-offs and warnings by world, a lever set once its world
// is reached, and reports that switch sectors on and move the world list.
#include "scripts/levels/gate81.h"

#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiworld.h"
#include "scripts/camera/global.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/gate.h"
#include "scripts/levels/gate_models.h"
#include "scripts/levels/gate_pickups.h"
#include "scripts/levels/levels.h"
#include "scripts/objects/io_rotatinglever.h"
#include "scripts/objects/protocol.h"

namespace scripts::Gate81
{
namespace
{
constexpr std::int32_t kWoken = 11501;
constexpr std::int32_t kSecondSector = 11503;
constexpr std::int32_t kFirstSector = 11504;
constexpr std::int32_t kSwitchReport = 11506;
constexpr std::int32_t kLinkedWorld = 11508;
constexpr std::int32_t kSecondReport = 11509;
constexpr std::int32_t kWarned = 11512;
constexpr std::int32_t kLever = 11515;
constexpr std::int32_t kOffAfterJumpA = 11516;
constexpr std::int32_t kOffAfterJumpB = 11517;
constexpr std::int32_t kUpgradeReport = 11599;
constexpr std::int32_t kUpgradeBit = 16;
constexpr std::int32_t kJumpStage = 16;
constexpr float kLeverAngle = -1.570796f;

// The world-list index of the object's key; -1 for no object or a key the list does not hold.
std::int32_t WorldIndexOf(ObjRef object)
{
    OBJ_GameObject* o = ObjectOf(object);
    return o ? AI_Wor_FindKeyIndex(AI_Obj_GetKey(o)) : -1;
}
} // namespace

// The two reports are independent of each other, and another number does nothing. For 11506, a
// missing sector does not stop the world index from moving.
void fn_Gate_SwitchOnByEvent(ObjRef gate, std::int32_t report)
{
    Procedure frame(gate, *gates::kGate81.model);
    if (report == kSwitchReport)
    {
        if (const ObjRef sector = gates::IoUnder(kFirstSector); sector != kNoObject)
        {
            levels::fn_Sector_SwitchOn(sector);
        }
        // The index moves without the interface object or the universe being told.
        const std::int32_t k = WorldIndexOf(gates::IoUnder(kLinkedWorld));
        // Guards the cast below, where -1 would become a huge unsigned index.
        if (k != -1)
        {
            AI_Wor_SetCurrentIndex(static_cast<std::uint32_t>(k));
        }
    }
    else if (report == kSecondReport)
    {
        if (const ObjRef sector = gates::IoUnder(kSecondSector); sector != kNoObject)
        {
            levels::fn_Sector_SwitchOn(sector);
        }
    }
}

void fn_Gate_AdvanceToLinkedWorld(ObjRef gate)
{
    // Slot 0 is the universe and slot 1 the global object, as used by the calls below.
    static KeyCache keys({KeySpec{type::Object, kGameStateKey}, KeySpec{type::Object, Global::kObjectKey}});
    keys.Refresh();
    Procedure frame(gate, *gates::kGate81.model);
    const ObjRef linked = gates::IoUnder(kLinkedWorld);
    const std::int32_t k = WorldIndexOf(linked);
    // Covers both a missing object and a world the list does not hold, so the linked object is
    // known to exist when its key is read again inside.
    if (k != -1)
    {
        const std::int32_t world = AI_Obj_GetKey(ObjectOf(linked));
        // List index, world variants and checkpoint world are set to the same world here, whereas
        // report 11506 moves only the index.
        AI_Wor_SetCurrentIndex(static_cast<std::uint32_t>(k));
        Global::fn_SetWorldVariants(keys[1], world);
        Set(GameStateOf(keys[0]), Universe::kCheckpointWorld, world);
    }
    // The two switch-offs and the area change are outside the test above, so they happen even when
    // no world could be moved to.
    gates::SendFromGate(frame.self(), gates::IoUnder(kOffAfterJumpA), objects::kMsgSwitchOff);
    gates::SendFromGate(frame.self(), gates::IoUnder(kOffAfterJumpB), objects::kMsgSwitchOff);
    Global::fn_EnterArea(keys[1], kJumpStage);
}

} // namespace scripts::Gate81

namespace scripts::gates
{

// True means that the id has a case here, whether or not its world test passed. Other ids give
// false.
bool Gate81Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target)
{
    Procedure frame(gate, *member.model);
    const AI_Instance* self = frame.instance();
    const Layout& at = member.layout;
    const std::int32_t j = id - member.base;
    // Both tests are lambdas, so the window arrays are read only once a case has matched. For an
    // id without a case, j need not be a valid slot.
    const auto inside = [&] { return InWindow(frame.self(), GetAt(self, at.from, j), GetAt(self, at.until, j)); };
    const auto ended = [&] { return Reached(frame.self(), GetAt(self, at.until, j)); };
    switch (id)
    {
    case Gate81::kWoken:
        // The target is only ever woken here; leaving the window does not put it back to sleep.
        if (inside())
        {
            AI_Obj_SetUpdateDisabled(ObjectOf(target), 0);
            AI_Obj_SetDeactivated(ObjectOf(target), 0);
        }
        return true;
    case 11510:
    case 11511:
        // These two need just their end world reached, while 11513 and 11514 below are switched
        // off only inside their window.
        if (ended())
        {
            SendFromGate(frame.self(), target, objects::kMsgSwitchOff);
        }
        return true;
    case Gate81::kWarned:
        // The warning waits until the window is over: its end world must be reached and the
        // current world must no longer count as inside.
        if (!inside() && ended())
        {
            SendFromGate(frame.self(), target, objects::kMsgSwitchOnFire);
        }
        return true;
    case 11513:
    case 11514:
        if (inside())
        {
            SendFromGate(frame.self(), target, objects::kMsgSwitchOff);
        }
        return true;
    case Gate81::kLever:
        // Before the end world is reached the lever is left as it stands. Afterwards each call for
        // this id sets the same angle again.
        if (ended())
        {
            IO_RotatingLever::fn_SetAngle(target, Gate81::kLeverAngle);
        }
        return true;
    default:
        return false;
    }
}

void Gate81Message(const Member&, std::uint32_t gate, const AI_Message& message)
{
    // Only report events matter to this gate; the report number is then taken from i2.
    if (message.id != objects::kMsgEvent || message.i1 != objects::kEventReport)
    {
        return;
    }
    switch (message.i2)
    {
    case Gate81::kSwitchReport:
    case Gate81::kSecondReport:
        Gate81::fn_Gate_SwitchOnByEvent(gate, message.i2);
        break;
    // 11515 is used twice: as the id of the lever in Gate81Apply and here as the report that
    // advances the world.
    case Gate81::kLever:
        Gate81::fn_Gate_AdvanceToLinkedWorld(gate);
        break;
    case Gate81::kUpgradeReport:
        fn_Gate_GiveLifeUpgrade(gate, Gate81::kUpgradeBit);
        break;
    default:
        break;
    }
}

} // namespace scripts::gates
