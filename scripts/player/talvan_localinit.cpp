// The player's local set-up: the starting values of its variable block and body (dynamics, channel
// objects, collision zones and the action tables the behaviours read), which the start-up runs in full and
// a form change again without the dynamics and collision; and the helper objects put back on the body.
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolvolume.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_lifepoints.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_timepowers.h"
#include "scripts/player/talvan_timevars.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"
#include "scripts/player/talvan_weaponvars.h"

#include <array>
#include <cstddef>
#include <iterator>

namespace scripts::Talvan
{
namespace
{
constexpr auto kLocalinitFoot1Effector = VarOf<ObjRef>(kVars, "mo_Foot1Effector");
constexpr auto kLocalinitFoot2Effector = VarOf<ObjRef>(kVars, "mo_Foot2Effector");
constexpr auto mo_Channel99Object = VarOf<ObjRef>(kVars, "mo_Channel99Object");
constexpr auto mi_InitCountA = VarOf<std::int32_t>(kVars, "mi_InitCountA");
constexpr auto mi_InitCountB = VarOf<std::int32_t>(kVars, "mi_InitCountB");
constexpr auto mi_InitCountC = VarOf<std::int32_t>(kVars, "mi_InitCountC");
constexpr auto kLocalinitGrabFinishActions = Array2Of<std::int32_t>(kVars, "mai_GrabFinishActions");
constexpr auto kLocalinitHighVaultActions = Array2Of<std::int32_t>(kVars, "mai_HighVaultActions");
constexpr auto kLocalinitWallAttackActions = Array2Of<std::int32_t>(kVars, "mai_WallAttackActions");
constexpr auto kLocalinitGrabDropActions = RunOf<std::int32_t>(kVars, "mai_GrabDropActions");
constexpr auto kLocalinitGrabActions = Array2Of<std::int32_t>(kVars, "mai_GrabActions");
constexpr auto kLocalinitGrabAttackActionsAlt = RunOf<std::int32_t>(kVars, "mai_GrabAttackActionsAlt");
constexpr auto kLocalinitGrabAttackActions = RunOf<std::int32_t>(kVars, "mai_GrabAttackActions");
constexpr auto kLocalinitCheatButtons = RunOf<float>(kVars, "maf_CheatButtons");
constexpr auto kLocalinitCheatSequences = Array2Of<std::int32_t>(kVars, "mai_CheatSequences");

constexpr std::uint32_t kDynamicsFlags = 0x40021004;
constexpr float kGravityZ = -25.0f;
constexpr float kSubRecordValue = 1.0f;
constexpr float kAuxValue = 0.3f;
constexpr float kCollisionFactor = 0.694658f;
constexpr std::int32_t kMaskBSet = 0x2CC4;
constexpr std::int32_t kMaskBClear = 0x220;
constexpr std::int32_t kMaskASet = 0x17;
constexpr std::int32_t kAllGeometryFlags = -1;
constexpr std::int32_t kFeetZone = 2;
constexpr std::int32_t kFormModifierType = 23;
constexpr std::int32_t kSecondFormDrainTimer = 15;
// Written after the last button of each cheat sequence; it must differ from the button numbers,
// which run from 0 to 3.
constexpr std::int32_t kLocalinitSequenceEnd = -1;

// Pairs a channel number of the player's body with the variable that receives the object found
// there.
struct ChannelRow
{
    std::int32_t channel;
    Var<ObjRef> variable;
};
// fn_LocalInit walks this table in full, so a new channel needs only a new row. The order of the
// rows has no effect as long as no variable appears twice.
constexpr ChannelRow kChannels[] = {
    {1, mo_Channel1Object},       {10, mo_Hand1Effector},   {20, mo_Hand2Effector}, {5, kLocalinitFoot1Effector},
    {6, kLocalinitFoot2Effector}, {3, mo_PelvisObject},     {21, mo_BlurObject2},   {13, mo_Channel13Object},
    {14, mo_Channel14Object},     {16, mo_BlurObject3},     {17, mo_BlurObject4},   {11, mo_Channel11Object},
    {12, mo_Channel12Object},     {99, mo_Channel99Object},
};

// Entry n belongs with entry n of kZdeSizes, since FillTables writes both to the same indexes; add
// or move entries in both together.
constexpr MATH_Vector kZdeCentres[] = {{0, 0, 0.85f},     {0, 0, 0.75f}, {0, 0, 1.2f},
                                       {0, -0.5f, 0.85f}, {0, 0, 0.4f},  {0, 0, 0.4f}};
constexpr MATH_Vector kZdeSizes[] = {{0.6f, 0.6f, 1.7f}, {0.6f, 0.6f, 1.2f}, {0.6f, 0.6f, 2.1f},
                                     {0.6f, 0.6f, 1.7f}, {0.6f, 0.6f, 0.8f}, {0.6f, 0.6f, 0.8f}};
constexpr MATH_Vector kZoneCentres[] = {{0, 0, 0.5f}, {0, -0.05f, 1.5f}, {0, -0.05f, 1.1f}};
constexpr float kStickLevels[] = {0.0f, 0.25f, 0.9f};
constexpr std::int32_t kReboundActions[] = {732, 733, 734};
constexpr std::int32_t kGrabDropActions[] = {596, 597, 598, 599};
constexpr std::int32_t kGrabAttackActionsAlt[] = {634, 637, 635, 636};
constexpr std::int32_t kGrabAttackActions[] = {640, 643, 641, 642};
constexpr float kCheatButtons[] = {0.0f, 1.0f, 2.0f, 3.0f, 11.0f};

// Element (i, j) of a table, as the scripts index it: the row first.
struct Cell
{
    std::int64_t i;
    std::int64_t j;
    std::int32_t value;
};
// Movement actions by movement (wait, walk, run) and movement set.
constexpr Cell kMoveActions[] = {{0, 0, 1}, {1, 0, 3}, {2, 0, 4}, {0, 1, 2}, {1, 1, 3},
                                 {2, 1, 5}, {0, 2, 1}, {1, 2, 3}, {2, 2, 6}};
// The columns j = 0 to 3 have four, two, four and one entries. Pairs not listed, such as (2, 1),
// are not written, so those elements keep what they held.
constexpr Cell kGrabActions[] = {{0, 0, 806}, {1, 0, 807}, {2, 0, 808}, {3, 0, 809}, {0, 1, 810}, {1, 1, 811},
                                 {0, 2, 824}, {1, 2, 825}, {2, 2, 826}, {3, 2, 827}, {0, 3, 828}};
// Rows of four, one column per quarter or side.
constexpr std::int32_t kGrabFinishRows[][4] = {{564, 565, 566, 567}, {568, 570, 572, 574}, {569, 571, 573, 575},
                                               {576, 577, 578, 579}, {580, 581, 582, 583}, {611, 614, 612, 613}};
constexpr std::int32_t kHighVaultRow0[] = {605, 606, 607, 608};
// Fills all four columns of row 3, so the action there is the same whichever column is picked.
// Rows 1 and 2 are not written by FillTables.
constexpr std::int32_t kHighVaultRow3Action = 609;
constexpr std::int32_t kWallAttackRows[][4] = {{616, 617, 618, 619}, {620, 621, 622, 623}};
// The cheat sequences: eight buttons each, then the end mark.
constexpr std::int32_t kCheatSequences[][8] = {
    {0, 1, 2, 3, 0, 1, 2, 3}, {3, 2, 1, 0, 3, 2, 1, 0}, {0, 0, 1, 1, 2, 2, 3, 3},
    {3, 3, 2, 2, 1, 1, 0, 0}, {0, 2, 1, 3, 0, 2, 1, 3},
};
// The position of a key here is its index in mao_CollectedWeapons, so reordering the list changes
// which slot holds which weapon. CollectedWeapons names each entry by index and has to grow with
// this list.
constexpr std::uint32_t kCollectedWeaponKeys[] = {0x3300E630, 0x13013841, 0x3300E62D, 0x3300E62E,
                                                  0x1301381C, 0x3300E62F, 0x3300E632, 0x3300E634};
constexpr std::uint32_t kFigureKey = 0x330005EC;
constexpr std::uint32_t kPartnerKey = 0x130033FD;
constexpr std::uint32_t kReferenceKey = 0x330057FD;

// N is deduced from the source table, so the variable has to have room for at least that many
// elements; elements past N are left alone.
template <class T, std::size_t N> void LocalinitFill(AI_Instance* instance, Run<T> run, const T (&values)[N])
{
    for (std::size_t i = 0; i < N; ++i)
    {
        SetAt(instance, run, static_cast<std::int64_t>(i), values[i]);
    }
}
template <class T, std::size_t N> void LocalinitFill(AI_Instance* instance, Array<T> array, const T (&values)[N])
{
    for (std::size_t i = 0; i < N; ++i)
    {
        SetAt(instance, array, static_cast<std::int64_t>(i), values[i]);
    }
}
// Swaps the indexes, because the variable tables take the column first while a cell names its row
// first: the cell {2, 1, 5} is stored at column 1, row 2.
template <std::size_t N> void LocalinitFill(AI_Instance* instance, Array2<std::int32_t> table, const Cell (&cells)[N])
{
    for (const Cell& c : cells)
    {
        SetAt(instance, table, {c.j, c.i}, c.value);
    }
}
// The parameter order is row then values, but the element is again addressed as column, row.
void FillRow(AI_Instance* instance, Array2<std::int32_t> table, std::int64_t row, const std::int32_t (&values)[4])
{
    for (std::int64_t column = 0; column < 4; ++column)
    {
        SetAt(instance, table, {column, row}, values[column]);
    }
}

// Runs only in the full set-up, so a form change keeps the dynamics state the player already has.
void SetUpDynamics(OBJ_GameObject* player)
{
    AI_Dyn_SetHighFlag(player);
    AI_Dyn_SetFlags(player, kDynamicsFlags, 0);
    AI_Dyn_SetMass(player, 1.0f);
    const MATH_Vector gravity{0.0f, 0.0f, kGravityZ};
    AI_Dyn_SetGravity(player, &gravity);
    // A value-initialised vector is all zeros, so this clears the drive.
    const MATH_Vector none{};
    AI_Dyn_SetDrive(player, &none);
    AI_Dyn_SetSubRecordValue(player, kSubRecordValue);
    AI_Dyn_SetAuxValue2(player, kAuxValue);
    const MATH_Vector down{0.0f, 0.0f, -1.0f};
    AI_Dyn_SetAuxVector2(player, &down);
}

// Takes the player in both forms because the script functions want the reference and the engine
// calls want the object; both must name the same actor.
void SetUpCollision(ObjRef actor, OBJ_GameObject* player)
{
    AI_Col_SetSharedFloat(kCollisionFactor);
    // The two masks share no bit, so no bit is asked to be set and cleared at once. Keep them
    // disjoint when changing either.
    AI_Col_ChangeZoneMaskB(player, kMaskBSet, kMaskBClear);
    AI_Col_ChangeZoneMaskA(player, kMaskASet, 0);
    // -1 has all 32 bits set, so the whole flag word is covered.
    AI_Col_ChangeGeometryFlags(player, kAllGeometryFlags, 0);
    fn_ResetBodyZones(actor);
    fn_ResetBodyZoneSizes(actor);
    SetupZde(actor, 0);
    AI_Col_SetZoneUserByte(player, kFeetZone, 1);
    AI_Obj_ChangeMiscFlags(player, 1, 0);
}

// Needs the channel variables already stored in the instance, since the trail objects are copied
// from them. It runs on a form change as well as at the start, so values changed during play in
// these tables go back to their starting ones.
void FillTables(ObjRef actor, AI_Instance* instance, const KeyCache<std::size(kCollectedWeaponKeys)>& weapons)
{
    LocalinitFill(instance, mav_ZdeCenter, kZdeCentres);
    LocalinitFill(instance, mav_ZdeSize, kZdeSizes);
    for (std::int64_t slot = 0; slot < 3; ++slot)
    {
        SetAt(instance, maf_BladeSegment, {slot, 0}, -0.7f);
        // Slots 0 and 1 get the pair -0.7 and 1.4, slot 2 the shorter pair -0.7 and 0.5.
        SetAt(instance, maf_BladeSegment, {slot, 1}, slot < 2 ? 1.4f : 0.5f);
    }
    // The references are gathered before any is written. The third one is read from element 3 of
    // mao_TrailObjects itself and goes back to the same place, so that element keeps its object
    // while its neighbours are renewed.
    const ObjRef trails[] = {Get(instance, kLocalinitFoot1Effector), Get(instance, kLocalinitFoot2Effector),
                             GetAt(instance, mao_TrailObjects, 3),   Get(instance, mo_Channel11Object),
                             Get(instance, mo_Channel12Object),      Get(instance, mo_Hand1Effector),
                             Get(instance, mo_Hand2Effector),        Get(instance, mo_Channel13Object),
                             Get(instance, mo_Channel14Object)};
    // Shifted by one: the first foot goes to element 1 and the channel 14 object, the ninth entry,
    // to element 9. Element 0 is not touched here.
    for (std::size_t i = 0; i < std::size(trails); ++i)
    {
        SetAt(instance, mao_TrailObjects, static_cast<std::int64_t>(i + 1), trails[i]);
    }
    LocalinitFill(instance, mai_MoveActions, kMoveActions);
    Set(instance, mi_InitCountA, 7);
    Set(instance, mi_InitCountB, 7);
    Set(instance, mi_InitCountC, 11);
    LocalinitFill(instance, maf_StickLevels, kStickLevels);
    LocalinitFill(instance, mai_ReboundActions, kReboundActions);
    fn_InitComboTables(actor);
    for (std::size_t row = 0; row < std::size(kGrabFinishRows); ++row)
    {
        FillRow(instance, kLocalinitGrabFinishActions, static_cast<std::int64_t>(row), kGrabFinishRows[row]);
    }
    FillRow(instance, kLocalinitHighVaultActions, 0, kHighVaultRow0);
    FillRow(instance, kLocalinitHighVaultActions, 3,
            {kHighVaultRow3Action, kHighVaultRow3Action, kHighVaultRow3Action, kHighVaultRow3Action});
    for (std::size_t row = 0; row < std::size(kWallAttackRows); ++row)
    {
        FillRow(instance, kLocalinitWallAttackActions, static_cast<std::int64_t>(row), kWallAttackRows[row]);
    }
    LocalinitFill(instance, kLocalinitGrabDropActions, kGrabDropActions);
    LocalinitFill(instance, kLocalinitGrabActions, kGrabActions);
    LocalinitFill(instance, kLocalinitGrabAttackActionsAlt, kGrabAttackActionsAlt);
    LocalinitFill(instance, kLocalinitGrabAttackActions, kGrabAttackActions);
    fn_InitFightMoveTables(actor);
    fn_InitFigureTables(actor);
    // Both sets start out with the same three centres.
    LocalinitFill(instance, mav_ZoneCentersA, kZoneCentres);
    LocalinitFill(instance, mav_ZoneCentersB, kZoneCentres);
    LocalinitFill(instance, kLocalinitCheatButtons, kCheatButtons);
    for (std::size_t sequence = 0; sequence < std::size(kCheatSequences); ++sequence)
    {
        const auto s = static_cast<std::int64_t>(sequence);
        for (std::size_t step = 0; step < std::size(kCheatSequences[sequence]); ++step)
        {
            // Here the sequence is the first index and the step the second.
            SetAt(instance, kLocalinitCheatSequences, {s, static_cast<std::int64_t>(step)},
                  kCheatSequences[sequence][step]);
        }
        // The mark lands one past the last button, at step 8, so each sequence needs room for nine
        // elements.
        SetAt(instance, kLocalinitCheatSequences, {s, static_cast<std::int64_t>(std::size(kCheatSequences[sequence]))},
              kLocalinitSequenceEnd);
    }
    for (std::size_t i = 0; i < std::size(kCollectedWeaponKeys); ++i)
    {
        SetAt(instance, mao_CollectedWeapons, static_cast<std::int64_t>(i), weapons[i]);
    }
}

// One static cache serves all calls: it is built on the first and refreshed on each. The reference
// stays valid after the return, but a later call refreshes the same object.
KeyCache<std::size(kCollectedWeaponKeys)>& CollectedWeapons()
{
    static KeyCache<std::size(kCollectedWeaponKeys)> cache({{type::Object, kCollectedWeaponKeys[0]},
                                                            {type::Object, kCollectedWeaponKeys[1]},
                                                            {type::Object, kCollectedWeaponKeys[2]},
                                                            {type::Object, kCollectedWeaponKeys[3]},
                                                            {type::Object, kCollectedWeaponKeys[4]},
                                                            {type::Object, kCollectedWeaponKeys[5]},
                                                            {type::Object, kCollectedWeaponKeys[6]},
                                                            {type::Object, kCollectedWeaponKeys[7]}});
    cache.Refresh();
    return cache;
}

// The object at its father's origin with the three axes.
void PlaceAtOrigin(OBJ_GameObject* object, const MATH_Vector& axisX, const MATH_Vector& sight, const MATH_Vector& up)
{
    AI_Obj_SetLocalPlacement(object, MATH_Vector{}, axisX, sight, up);
}
} // namespace

// The order matters: the channel objects are stored first, then the channel 99 object is read back
// and FillTables copies the others into the trail table. A zero for full leaves out only the
// dynamics and collision steps; the rest runs either way.
void fn_LocalInit(ObjRef actor, std::int32_t full)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    // Without a variable block or a body nothing is set up, not even in part.
    if (!instance || !player)
    {
        return;
    }
    const KeyCache<std::size(kCollectedWeaponKeys)>& weapons = CollectedWeapons();
    AI_Msg_EnableReceive(player);
    if (full)
    {
        SetUpDynamics(player);
    }
    for (const ChannelRow& row : kChannels)
    {
        Set(instance, row.variable, RefOf(AI_Ani_GetChannelObject(player, row.channel)));
    }
    // Stays 0, meaning off, if the query writes nothing.
    std::int32_t shapeOn = 0;
    fn_IsShapeOn(actor, &shapeOn);
    // Only with the shape off and an object present on channel 99 is the modifier switched; with
    // the shape on it is left as it is.
    if (OBJ_GameObject* form = ObjectOf(Get(instance, mo_Channel99Object)); form && !shapeOn)
    {
        AI_Mdf_SetDisabled(form, kFormModifierType, 0, 1);
    }
    if (full)
    {
        SetUpCollision(actor, player);
    }
    FillTables(actor, instance, weapons);
    // Life goes up to the maximum already stored in mi_LifeMax, which is not recomputed here. With
    // the shape off, life and power keep their values through a form change.
    if (shapeOn)
    {
        fn_RestoreLife(actor);
        fn_RefillPower(actor);
    }
    // Stopped on every completed run, whichever form is active, so a timer started earlier does
    // not carry over.
    AI_Time_StopTimer(kSecondFormDrainTimer);
}

// Each object is handled on its own: one that does not resolve is passed over and the others are
// still attached. The three calls at the end run in any case once the variable block exists.
void fn_AttachHelperObjects(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return;
    }
    // The order of the keys is relied on below: 0 and 1 go to the body object, 2 to the player.
    static KeyCache<3> cache({{type::Object, kFigureKey}, {type::Object, kPartnerKey}, {type::Object, kReferenceKey}});
    cache.Refresh();
    // Uses the channel 1 object that fn_LocalInit stores, so that set-up has to come first;
    // without it these two helpers stay where they are.
    if (OBJ_GameObject* body = ObjectOf(Get(instance, mo_Channel1Object)))
    {
        for (std::size_t i = 0; i < 2; ++i)
        {
            if (OBJ_GameObject* helper = cache.Object(i))
            {
                // The father is set before the placement because the placement is local, measured
                // from the father.
                AI_Obj_AttachToFather(helper, body);
                // A turned but still right-handed set of axes: the helper's x axis lies along the
                // body's z and its up axis along the body's x, with the sight axis along minus y.
                PlaceAtOrigin(helper, {0, 0, 1}, {0, -1, 0}, {1, 0, 0});
            }
        }
    }
    // This one hangs on the player itself and not on the channel 1 object. Its axes are the unit
    // axes, so it shares the player's position and orientation exactly.
    if (OBJ_GameObject* reference = cache.Object(2))
    {
        AI_Obj_AttachToFather(reference, frame.object());
        PlaceAtOrigin(reference, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    }
    fn_ResnapWeaponsToFathers(actor);
    fn_PlaceChannel50Object(actor);
    fn_AttachSlot2ObjectToBody(actor, 1);
}

} // namespace scripts::Talvan
