// The trap's set-up on track 4, once its world is up: its emitters, and by kind its hurt type, hurting
// zones, weapons on the animation channels, effects and collision geometry; a spike line's holes, queue
// and driven trap.
#include "scripts/objects/io_traps.h"

#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/objects/io_traps_vars.h"

namespace scripts::IO_Traps
{
namespace
{
// Lets two passes go by, then builds everything the trap carries in a single pass and stops its
// own track. The kind selects one row of a table, and that row decides the weapons, zones and flag
// checks, with a few kinds adding steps of their own. Whatever is made is kept in the instance's
// slots, and a slot already filled is not given a second object. A spike line ends by duplicating
// itself as the trap it drives; the copy goes through this same set-up with hole mode 0, so it
// makes no further copy.
constexpr std::int32_t kTrapsSetupHidden = 0x40000;
constexpr std::int32_t kHurtingZones = 0x8;
constexpr std::int32_t kSetUpFrames = 2;
// Negative because 0 is already a real template, kBlades.
constexpr std::int32_t kNoTemplate = -1;

// Handed to the local placement in this order, as directions in the trap's own frame.
struct Axes
{
    MATH_Vector x, sight, up;
};
constexpr Axes kEmitterAxes{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
// Unlike the other two sets, this one points the sight along the trap's third axis and the up
// direction along its second.
constexpr Axes kSliderEffectAxes{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
constexpr Axes kRamEffectAxes{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}};

// The per-load templates: the weapons first, then the effects.
enum Template
{
    // Each enumerator is the index of its key in Templates(), so a new one must go in at the same
    // position in both lists and the cache size must grow with them.
    kBlades,
    kHammer,
    kWallBlade,
    kWideBlade,
    kCrusherBlade,
    kSpear,
    kRamDust,
    kSliderDust,
    kSliderSparks,
    kSliderTrail,
};

struct KindSetup
{
    std::int32_t kind;
    std::int32_t hurtType;
    std::int32_t channel10; // template of the weapon on channel 10 (part 0)
    std::int32_t channel20; // template of the weapon on channel 20 (part 2)
    bool zone2, zone3;      // zones whose user byte marks them hurting
    bool clearGeometry;
    std::int32_t required; // extended flags the kind needs
};

// Kind 3, for example, has hurt type 5, blades on channel 10, a hammer on channel 20, and needs
// flags 0x4000 and 0x400 together. A kind with no row, such as 7, is reported as unknown.
constexpr KindSetup kKinds[] = {
    {1, 2, kNoTemplate, kNoTemplate, true, true, false, 0x400},
    {2, 2, kNoTemplate, kNoTemplate, false, true, false, 0},
    {3, 5, kBlades, kHammer, false, false, false, 0x4400},
    {4, 8, kSpear, kNoTemplate, false, false, false, 0x4400},
    {5, 6, kNoTemplate, kNoTemplate, true, true, true, 0x500},
    {6, 4, kWallBlade, kWallBlade, false, false, false, 0x4400},
    {8, 3, kCrusherBlade, kNoTemplate, false, false, true, 0x4400},
    {9, 11, kNoTemplate, kNoTemplate, false, true, false, 0x4400},
    {12, 4, kWideBlade, kWideBlade, false, false, false, 0x4400},
    {13, 7, kNoTemplate, kNoTemplate, false, true, false, 0},
    {14, 2, kNoTemplate, kNoTemplate, true, true, false, 0x400},
    {15, 3, kCrusherBlade, kCrusherBlade, false, false, true, 0x4400},
};

const KindSetup* SetupOf(std::int32_t kind)
{
    for (const KindSetup& row : kKinds)
    {
        if (row.kind == kind)
        {
            return &row;
        }
    }
    return nullptr;
}

// One cache serves all traps. bhv_Setup refreshes it before the first template is read.
KeyCache<10>& Templates()
{
    static KeyCache keys({KeySpec{type::Object, 0x32001D1E}, KeySpec{type::Object, 0x32001D17},
                          KeySpec{type::Object, 0x32001D1B}, KeySpec{type::Object, 0x3200317E},
                          KeySpec{type::Object, 0x32001D26}, KeySpec{type::Object, 0x32001D29},
                          KeySpec{type::Object, 0x87004B6B}, KeySpec{type::Object, 0x87004B5D},
                          KeySpec{type::Object, 0x87004B61}, KeySpec{type::Object, 0x87004B68}});
    return keys;
}

// The object of the slot, copied from the template with a particle generator of its own when the slot is
// empty, carried by the trap at its origin with the axes, and hidden.
void CarryHidden(OBJ_GameObject* trap, AI_Instance* self, Var<std::uint32_t> slot, OBJ_GameObject* from,
                 const Axes& axes)
{
    if (from && !ObjectOf(Get(self, slot)))
    {
        if (OBJ_GameObject* copy = AI_Obj_Duplicate(from, PositionOf(RefOf(trap)), trap))
        {
            Set(self, slot, RefOf(copy));
            AI_Obj_DuplicateGraphicObject(copy);
        }
    }
    // Read again from the slot, so a fresh copy and an object already there take the same path.
    // With no template and an empty slot nothing is carried.
    OBJ_GameObject* held = ObjectOf(Get(self, slot));
    if (!held)
    {
        return;
    }
    AI_Obj_SetWorldToMain(held);
    // Attached first, because the placement that follows is relative to the father.
    AI_Obj_AttachToFather(held, trap);
    AI_Obj_SetLocalPlacement(held, {0, 0, 0}, axes.x, axes.sight, axes.up);
    AI_PartGen_ChangeFlags(held, kTrapsSetupHidden, 0);
}

void Weapon(ObjRef trap, AI_Instance* self, std::uint32_t part, std::int32_t channel, std::int32_t which)
{
    // Slots are 4 bytes apart: part 2 lies at 224 + 8 = 232.
    const Var<std::uint32_t> slot{mao_Parts.offset + 4 * part};
    if (which == kNoTemplate || ObjectOf(Get(self, slot)))
    {
        return;
    }
    ObjRef weapon = kNoObject;
    fn_AttachWeapon(trap, &weapon, channel, Templates()[static_cast<std::size_t>(which)]);
    Set(self, slot, weapon);
}

void SetUpKind(ObjRef trap, OBJ_GameObject* object, AI_Instance* self, const KindSetup& row)
{
    Set(self, mi_HurtType, row.hurtType);
    // The modifier is switched off directly, and both flags are set so that the wanted and the
    // applied state start out equal.
    if (row.kind == 5)
    {
        AI_Mdf_SetDisabled(object, 15, -1, 1);
        Set(self, mb_ModifierOff, 1);
        Set(self, mb_ModifierOffApplied, 1);
    }
    // A trap that starts active has had no message to name an activator, so the main actor stands
    // in. Kind 12 is tested by its own number, as it becomes 6 only further down.
    if ((row.kind == 6 || row.kind == 12) && Get(self, mb_StartActive))
    {
        Set(self, mo_Activator, kMainActor);
    }
    if (row.zone2)
    {
        AI_Col_SetZoneUserByte(object, 2, 8);
    }
    if (row.zone3)
    {
        AI_Col_SetZoneUserByte(object, 3, 8);
    }
    Weapon(trap, self, 0, 10, row.channel10);
    Weapon(trap, self, 2, 20, row.channel20);
    if (row.clearGeometry)
    {
        AI_Col_ChangeGeometryFlags(object, 0, 255);
    }
    if (row.kind == 5)
    {
        CarryHidden(object, self, mo_Effect1, Templates().Object(kSliderDust), kSliderEffectAxes);
        CarryHidden(object, self, mo_Effect2, Templates().Object(kSliderSparks), kSliderEffectAxes);
        CarryHidden(object, self, mo_Effect3, Templates().Object(kSliderTrail), kSliderEffectAxes);
    }
    if (row.kind == 9)
    {
        CarryHidden(object, self, mo_Effect1, Templates().Object(kRamDust), kRamEffectAxes);
    }
    // A missing flag is only reported and the set-up carries on. Kind 5 needs 0x500, so lacking
    // both bits gives three reports: one for 0x400 and two for 0x100.
    for (const std::int32_t flag : {0x400, 0x4000, 0x100})
    {
        if ((row.required & flag) && !AI_Obj_TestExtendedFlags(object, flag))
        {
            Diag_Hook("IO Traps: the object lacks an extended flag its kind needs");
            // The slider checks its collision flag twice.
            if (flag == 0x100)
            {
                Diag_Hook("IO Traps: the object lacks an extended flag its kind needs");
            }
        }
    }
    // From here on the rest of the trap's code sees kind 6. The row is chosen before this, so the
    // wide blades are already in place.
    if (row.kind == 12)
    {
        Set(self, mi_Kind, 6);
    }
    if (row.kind == 14 && Get(self, mi_HoleMode) == 1)
    {
        fn_SpikeLine_Setup(trap);
    }
}
} // namespace

int bhv_Setup()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef trap = RefOf(object);
    const std::int32_t frames = Get(self, mi_FrameCount);
    // Counts 0 and 1 only wait, and the third pass does the work. The driven copy starts at 8 and
    // does not wait.
    if (frames < kSetUpFrames)
    {
        Set(self, mi_FrameCount, frames + 1);
        return kGoOn;
    }
    Templates().Refresh();
    if (!AI_Obj_TestExtendedFlags(object, 0x1000))
    {
        Diag_Hook("IO Traps: the object lacks extended flag 0x1000");
    }
    for (std::uint32_t i = 0; i < mao_Emitters.count; ++i)
    {
        // Emitter i comes from template i; an empty template leaves an empty emitter slot empty.
        CarryHidden(object, self, Var<std::uint32_t>{mao_Emitters.offset + 4 * i},
                    ObjectOf(GetAt(self, mak_EmitterTemplates, i)), kEmitterAxes);
    }
    if (const KindSetup* row = SetupOf(Get(self, mi_Kind)))
    {
        SetUpKind(trap, object, self, *row);
    }
    else
    {
        Diag_Hook("IO Traps: unknown trap kind");
    }
    // Reached for known and unknown kinds alike, once the weapons and effects exist.
    fn_Disarm(trap);
    // Ends the track this function runs on, so the set-up is not repeated every frame.
    AI_Flow_StopTrack(4);
    return kGoOn;
}

// Hangs a copy of the template on the object of the given channel. The result is cleared first and
// filled only at the end, so every early return hands back kNoObject and the caller's slot stays
// empty.
void fn_AttachWeapon(ObjRef trap, ObjRef* weapon, std::int32_t channel, ObjRef from)
{
    Procedure frame(trap);
    *weapon = kNoObject;
    OBJ_GameObject* carrier = AI_Ani_GetChannelObject(frame.object(), channel);
    if (!carrier)
    {
        Diag_Hook("Invalid WEAPON CHANNEL to attach the weapon to");
        return;
    }
    OBJ_GameObject* original = ObjectOf(from);
    if (!original)
    {
        Diag_Hook("Invalid Weapon Template");
        return;
    }
    OBJ_GameObject* copy = AI_Obj_Duplicate(original, PositionOf(RefOf(carrier)), original);
    if (!copy)
    {
        return;
    }
    AI_Obj_SetWorldToMain(copy);
    MATH_Vector sight{};
    MATH_Vector up{};
    AI_Obj_GetSight(carrier, &sight);
    AI_Obj_GetWorldAxisZ(carrier, &up);
    // The copy takes the carrier's sight and up before it is attached, so it hangs aligned with
    // the channel object.
    AI_Obj_SetUpAndSight(copy, sight, up);
    AI_Obj_AttachToFather(copy, carrier);
    // Not hurting until the trap arms its parts.
    AI_Col_ChangeZoneMaskA(copy, 0, kHurtingZones);
    AI_Col_SetZoneUserByte(copy, 3, 8);
    *weapon = RefOf(copy);
}

void fn_SpikeLine_Setup(ObjRef trap)
{
    Procedure frame(trap, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Only reported: the set-up goes on, with -1 as the last hole.
    if (GetAt(self, mao_Holes, 0) == kNoObject)
    {
        Diag_Hook("No hole defined for spike line. Spike line won't work.");
    }
    Set(self, mi_RoamSlot, 0);
    // The list ends at the first empty entry. With holes 0 to 3 set and 4 empty the last is 3,
    // even if later entries are filled; with all fifteen set it stays 14.
    std::int32_t last = static_cast<std::int32_t>(mao_Holes.count) - 1;
    for (std::uint32_t i = 0; i < mao_Holes.count; ++i)
    {
        if (GetAt(self, mao_Holes, i) == kNoObject)
        {
            last = static_cast<std::int32_t>(i) - 1;
            break;
        }
    }
    Set(self, mi_LastHole, last);
    fn_MoveToHole(trap, 0);
    Set(self, mf_HoleWaitTime, Get(self, mf_WarmUpTime));
    fn_ClearHoleQueue(trap);
    OBJ_GameObject* line = frame.object();
    OBJ_GameObject* driven = AI_Obj_Duplicate(line, PositionOf(trap), line);
    Set(self, mo_HoleTrap, RefOf(driven));
    if (driven)
    {
        AI_Obj_SetWorldFromObject(driven, line);
        AI_Obj_SetWorldToMain(driven);
        AI_Obj_SetUpdateDisabled(driven, 1);
        AI_Obj_SetDeactivated(driven, 1);
        // The copy has an instance of its own: its set-up runs at once and it moves no holes itself.
        Procedure copy(RefOf(driven), kModel);
        AI_Instance* own = copy.instance();
        // Closes the link in both directions: the line finds its copy through mo_HoleTrap, and the
        // copy finds the line here.
        Set(own, mo_HoleOwner, trap);
        Set(own, mi_FrameCount, 8);
        // Keeps the copy from setting up a line of its own, from passing an activation on, and
        // from saving a record.
        Set(own, mi_HoleMode, 0);
        Set(own, mi_HoleOwnerSlot, 0);
    }
    SetAt(self, mai_HoleLock, 0, -1);
}

} // namespace scripts::IO_Traps
