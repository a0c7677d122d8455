/*
 * Prepares a floor made of groups of tiles that fall, and handles its switching, saving and
 * restoring. bhv_Init measures each group, finds the ground below each tile and stores both in the
 * instance, then loads the saved state and starts the crumbling if the floor is active. The group
 * states in mai_GroupState link the parts: messages trigger groups, bhv_Sync brings tiles and
 * sounds into line with them, and saving packs them into one number. The remaining functions are
 * small tile operations such as shaking, freezing and letting go.
 */
#include "scripts/objects/io_crumblingfloor.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolvolume.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/objects/io_crumblingfloor_vars.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/savedrecord.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace scripts::IO_CrumblingFloor
{
namespace
{
constexpr std::uint32_t kDefaultBurst = 0x25000443;
constexpr std::uint32_t kDefaultTrail = 0x0800148B;
constexpr std::int32_t kNeedsExtended = 0x1000;
constexpr std::int32_t kTileNeeds = 0x100;
constexpr std::int32_t kSpinNeeds = 0x200;
constexpr std::int32_t kTileBits = 0x21;
constexpr std::int32_t kFallingBit = 8;
constexpr std::int32_t kStandingGrid = 134;
// Starting value for the group boxes, meant to lie beyond any tile.
constexpr float kFar = 9999999.0f;
constexpr float kNoGroundDrop = 128.0f;
// Indexed by mi_FallMode and multiplied by mf_FallFactor: mode 1 with a factor of 0.5 gives -20.
// The values are negative because up is positive z.
constexpr float kFallAccels[] = {-10.0f, -40.0f, -80.0f};
constexpr const char* kNoOwnerText = "IO_CrumblingFloor: no owner key";

// Group i's ground points, box and states from its tiles; true when it has any.
bool SetUpGroup(AI_Instance* self, std::int32_t i)
{
    // The box starts inside out, its low corner far above its high one, so the first tile replaces
    // both. Index 0 is the low corner and 1 the high one. A group without tiles keeps this
    // inverted box.
    SetAt(self, maav_GroupBox, {0, i}, MATH_Vector{kFar, kFar, kFar});
    SetAt(self, maav_GroupBox, {1, i}, MATH_Vector{-kFar, -kFar, -kFar});
    SetAt(self, mai_TileCount, i, 0);
    SetAt(self, mai_LoopApplied, i, 0);
    for (std::int32_t j = 0; j < static_cast<std::int32_t>(kTiles); ++j)
    {
        OBJ_GameObject* tile = Tile(self, i, j);
        if (!tile)
        {
            // The first empty slot ends the group, as in TileCount, so tiles must fill the slots
            // from 0 without gaps; a tile after a gap would be ignored.
            break;
        }
        if (!AI_Obj_TestExtendedFlags(tile, kTileNeeds))
        {
            Diag_Hook("IO_CrumblingFloor: a tile without extended flag 0x100");
        }
        AI_Obj_ChangeExtendedBits(tile, kTileBits, 0);
        SetAt(self, mai_TileCount, i, j + 1);
        SetAt(self, maf_GroupTimer, i, 0.0f);
        const MATH_Vector at = PositionOf(RefOf(tile));
        // The two-index tile variables take the tile first and the group second, while Tile takes
        // the group first. Swapping them compiles and reads another tile's data.
        SetAt(self, maav_PrevPosition, {j, i}, at);
        MATH_Vector low{};
        MATH_Vector high{};
        AI_Col_GetBVMin(tile, &low);
        AI_Col_GetBVMax(tile, &high);
        // The bounding corners are relative to the tile, so its position is added before they are
        // merged into the group's box.
        low = COL_Add(at, low);
        high = COL_Add(at, high);
        MATH_Vector boxLow = GetAt(self, maav_GroupBox, {0, i});
        MATH_Vector boxHigh = GetAt(self, maav_GroupBox, {1, i});
        boxLow = {std::min(boxLow.x, low.x), std::min(boxLow.y, low.y), std::min(boxLow.z, low.z) * 0.99f};
        boxHigh = {std::max(boxHigh.x, high.x), std::max(boxHigh.y, high.y), std::max(boxHigh.z, high.z) * 1.01f};
        SetAt(self, maav_GroupBox, {0, i}, boxLow);
        SetAt(self, maav_GroupBox, {1, i}, boxHigh);
        const std::int32_t mode = Get(self, mi_FallMode);
        // A mode outside 0 to 2 leaves the stored accelerations as they are instead of reading
        // past the table.
        if (mode >= 0 && mode < static_cast<std::int32_t>(std::size(kFallAccels)))
        {
            SetAt(self, maaf_FallAccel, {j, i}, Get(self, mf_FallFactor) * kFallAccels[mode]);
        }
        if (GetAt(self, maaf_SpinSpeed, {j, i}) > 0.0f)
        {
            if (!AI_Obj_TestExtendedFlags(tile, kSpinNeeds))
            {
                Diag_Hook("IO_CrumblingFloor: a spinning tile without extended flag 0x200");
            }
            MATH_Vector axis = GetAt(self, maav_SpinAxis, {j, i});
            // Without a given axis, each tile gets a random one, so the tiles of a group do not
            // turn alike. Both kinds are normalised, so the length of a given axis has no effect.
            if (!GetAt(self, maai_AxisGiven, {j, i}))
            {
                axis = {AI_Rand_Float(-1.0f, 1.0f), AI_Rand_Float(-1.0f, 1.0f), AI_Rand_Float(-1.0f, 1.0f)};
            }
            MATH_Vector unit{};
            AI_Vec_Normalize(&axis, &unit);
            SetAt(self, maav_SpinAxis, {j, i}, unit);
        }
        // The ray starts mf_RayStartHeight above the tile's position and its second vector holds
        // direction and length together.
        const MATH_Vector origin = COL_Add(at, {0.0f, 0.0f, Get(self, mf_RayStartHeight)});
        if (AI_Col_RayCast(tile, origin, {0.0f, 0.0f, -Get(self, mf_RayLength)}, -1, 0, 0, 1))
        {
            MATH_Vector point{};
            MATH_Vector normal{};
            AI_Col_GetLastHitPoint(tile, &point);
            AI_Col_GetLastHitNormal(tile, &normal);
            // The landing point is kept because fn_Mem_Load later places fallen tiles there
            // without letting them fall again.
            SetAt(self, maav_LandNormal, {j, i}, normal);
            SetAt(self, maav_LandPoint, {j, i}, point);
            if (Get(self, mb_Trace))
            {
                Diag_Hook("IO_CrumblingFloor: ground point", {point.x, point.y, point.z, normal.x, normal.y, normal.z});
            }
        }
        else
        {
            // With no ground found, the tile is given a landing point 128 below its place, so
            // there is still somewhere to put it. The stored normal is not changed.
            SetAt(self, maav_LandPoint, {j, i}, COL_Add(at, {0.0f, 0.0f, -kNoGroundDrop}));
        }
        // Leaves the tile hanging; fn_SetTilesFalling sets this bit again when the group is to
        // drop.
        AI_Obj_ChangeExtendedBits(tile, 0, kFallingBit);
    }
    const bool tiles = GetAt(self, mai_TileCount, i) > 0;
    if (tiles)
    {
        // The random start offset alone, whether the group starts triggered or armed: the trigger adds now.
        SetAt(self, maf_GroupTimer, i, Get(self, mb_RandomStart) ? AI_Rand_Float(0.0f, 1.0f) : 0.0f);
        SetAt(self, mai_GroupState, i, Get(self, mb_FallOnSwitch) ? kTriggered : kArmed);
        // Waits until all tiles are merged, since the rectangle stamped is the finished box of the
        // whole group.
        if (Get(self, mb_MarkGrid))
        {
            const MATH_Vector low = GetAt(self, maav_GroupBox, {0, i});
            const MATH_Vector high = GetAt(self, maav_GroupBox, {1, i});
            AI_Grid_StampRect(&low, &high, kStandingGrid);
        }
    }
    if (Get(self, mb_Trace))
    {
        const MATH_Vector low = GetAt(self, maav_GroupBox, {0, i});
        const MATH_Vector high = GetAt(self, maav_GroupBox, {1, i});
        Diag_Hook("IO_CrumblingFloor: group box", {low.x, low.y, low.z, high.x, high.y, high.z});
    }
    return tiles;
}

// One cache shared by bhv_Init and bhv_Messages. It is refreshed at every call, so the callers
// need not do it themselves.
KeyCache<1>& Crumble()
{
    static KeyCache keys({KeySpec{type::Function, kCrumbleKey}});
    keys.Refresh();
    return keys;
}
} // namespace

// Turns all eight low geometry flags on or off: one argument names the bits to set and the other
// those to clear.
void SetGeometry(OBJ_GameObject* tile, bool on)
{
    AI_Col_ChangeGeometryFlags(tile, on ? 255 : 0, on ? 0 : 255);
}

// Counts up to the first empty slot or to kTiles, whichever comes first.
std::int32_t TileCount(const AI_Instance* self, std::int32_t group)
{
    std::int32_t count = 0;
    while (count < static_cast<std::int32_t>(kTiles) && Tile(self, group, count))
    {
        ++count;
    }
    return count;
}

// Freezing stops the tile's update and also takes away its geometry; thawing restores both. Code
// that wants the geometry to stay off must therefore call SetGeometry after a thaw.
void Freeze(OBJ_GameObject* tile, bool frozen)
{
    AI_Obj_SetUpdateDisabled(tile, frozen ? 1 : 0);
    SetGeometry(tile, !frozen);
}

// Tests against the tile's bounding box stretched by 3 percent from its position: corners at -50
// and 50 become -51.5 and 51.5, which lets a point just outside the surface count.
bool InTileBox(OBJ_GameObject* tile, const MATH_Vector& point)
{
    const MATH_Vector at = PositionOf(RefOf(tile));
    MATH_Vector low{};
    MATH_Vector high{};
    AI_Col_GetBVMin(tile, &low);
    AI_Col_GetBVMax(tile, &high);
    const MATH_Vector a = COL_Add(at, {low.x * 1.03f, low.y * 1.03f, low.z * 1.03f});
    const MATH_Vector b = COL_Add(at, {high.x * 1.03f, high.y * 1.03f, high.z * 1.03f});
    return AI_Vec_IsBetween(&a, &b, &point) != 0;
}

int bhv_Init()
{
    // The order matters: below, 0 is the burst emitter, 1 the trail emitter and 2 the message
    // function.
    static KeyCache keys({KeySpec{type::Object, kDefaultBurst}, KeySpec{type::Object, kDefaultTrail},
                          KeySpec{type::Function, kMessagesKey}});
    keys.Refresh();
    OBJ_GameObject* floor = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    AI_Inst_SetStateByte(floor, 64);
    AI_Msg_EnableReceive(floor);
    if (!AI_Obj_TestExtendedFlags(floor, kNeedsExtended))
    {
        Diag_Hook("IO_CrumblingFloor: no extended flag 0x1000");
    }
    objects::CheckOwnerKey(Get(self, mk_owner), "IO_CrumblingFloor: the owner key is not the object's own key");
    if (Get(self, mf_RayLength) == 0.0f)
    {
        Set(self, mf_RayLength, -1.0f);
        Diag_Hook("IO_CrumblingFloor: a ground ray of length 0");
    }
    // The burst emitter decides for the whole set: if it is missing, the trail and landing
    // settings are replaced as well, even if they had been filled in.
    if (Get(self, mo_BurstEmitter) == kNoObject)
    {
        Set(self, mo_BurstEmitter, keys[0]);
        Set(self, mo_TrailEmitter, keys[1]);
        Set(self, mb_NoLandParticles, 0);
        Set(self, mo_LandEmitter, kNoObject);
    }
    Set(self, mb_Stopped, 0);
    Set(self, mi_GroupCount, 0);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kGroups); ++i)
    {
        if (SetUpGroup(self, i))
        {
            Set(self, mi_GroupCount, Get(self, mi_GroupCount) + 1);
        }
    }
    // Must follow the group setup, which provides the landing points and would otherwise overwrite
    // the restored states, and must come before the crumbling starts, so that fallen groups are
    // already marked done.
    fn_Mem_Load(RefOf(floor));
    AI_Flow_SwitchTrack(0, keys.Function(2));
    if (Get(self, mb_Active))
    {
        // An active floor goes on in the track this runs on; otherwise that track ends and the
        // message loop on track 0 waits for the switch-on.
        AI_Flow_SwitchTrack(AI_Flow_GetRunningTrack(), Crumble().Function(0));
    }
    else
    {
        AI_Flow_StopTrack(AI_Flow_GetRunningTrack());
    }
    return kGoOn;
}

int bhv_Messages()
{
    const ObjRef floor = RefOf(AI_CurObject);
    AI_Instance* self = AI_CurInstance;
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       // A switch-on is ignored while mb_Active is set, so repeated messages do
                       // not start the crumbling again. The switch-off below leaves mb_Active as
                       // it is.
                       if (message.id == objects::kMsgSwitchOn && !Get(self, mb_Active))
                       {
                           Set(self, mb_Active, 1);
                           for (std::int32_t i = 0;
                                Get(self, mb_FallOnSwitch) && i < static_cast<std::int32_t>(kGroups); ++i)
                           {
                               const std::int32_t state = GetAt(self, mai_GroupState, i);
                               if (state & kArmed)
                               {
                                   // Groups past the armed state are left alone, and the kept bits
                                   // survive because the state shares its word with them.
                                   SetAt(self, mai_GroupState, i, (state & kKeptBits) | kTriggered);
                               }
                           }
                           AI_Flow_SwitchTrack(2, Crumble().Function(0));
                       }
                       else if (message.id == objects::kMsgSwitchOff)
                       {
                           Set(self, mb_Stopped, 1);
                           AI_Flow_StopTrack(2);
                       }
                       else if (message.id == objects::kMsgNotify && message.i1 == objects::kNotifyCheckpoint)
                       {
                           fn_Mem_Save(floor);
                       }
                   });
    return kGoOn;
}

int bhv_Save()
{
    fn_Mem_Save(RefOf(AI_CurObject));
    return kGoOn;
}

// Applies the stored group words to the tiles and sounds. The comparisons rely on the numeric
// order of the states, so a new state must be given a value that fits it.
int bhv_Sync()
{
    const ObjRef floor = RefOf(AI_CurObject);
    AI_Instance* self = AI_CurInstance;
    for (std::int32_t i = 0; i < Groups(self); ++i)
    {
        const std::int32_t word = GetAt(self, mai_GroupState, i);
        const std::int32_t state = word & kStateBits;
        if (state < kSettling)
        {
            fn_SetTilesFalling(floor, i, state & kFalling ? 1 : 0);
            for (std::int32_t j = 0; j < TileCount(self, i); ++j)
            {
                OBJ_GameObject* tile = Tile(self, i, j);
                // Before the fall a tile has to be solid again, but one without collision of its
                // own is not given any.
                if (state < kFall && AI_Obj_TestIdentityFlags(tile, kHasCollision))
                {
                    SetGeometry(tile, true);
                }
                if (Get(self, mb_FreezeWhenLanded))
                {
                    Freeze(tile, false);
                }
            }
        }
        const std::int32_t loop = word & kLoopBit;
        // mai_LoopApplied remembers the loop bit last dealt with, so the sound calls below come
        // once per change and not on every call.
        if (loop == GetAt(self, mai_LoopApplied, i))
        {
            continue;
        }
        // The first tile sounds for the whole group.
        OBJ_GameObject* first = Tile(self, i, 0);
        const std::int32_t group = Get(self, mi_LoopSoundGroup);
        if ((state & kShaking) && !loop && Get(self, mk_LoopSound))
        {
            AI_Snd_PlayEventForced(first, group, Get(self, mk_LoopSound));
        }
        else if (!(state & kShaking) && loop && Get(self, mk_LoopSound) && Get(self, mk_LoopStopSound))
        {
            AI_Snd_PlayEventForced(first, group, Get(self, mk_LoopStopSound));
        }
        SetAt(self, mai_LoopApplied, i, loop);
    }
    return kGoOn;
}

// Packs one bit per group into a number, group 0 ending up highest. With three groups of which 0
// and 2 are past kArmed, the steps give 1, 2 and 5. A group caught in the middle of its fall is
// stored like a finished one.
void fn_Mem_Save(ObjRef floor)
{
    Procedure frame(floor, kModel);
    const AI_Instance* self = frame.instance();
    if (!self || Get(self, mk_owner) == objects::kNone)
    {
        return;
    }
    std::uint32_t bits = 0;
    for (std::int32_t i = 0; i < Groups(self); ++i)
    {
        bits = bits * 2 + ((GetAt(self, mai_GroupState, i) & kStateBits) > kArmed ? 1u : 0u);
    }
    objects::SavedState state;
    state.hasValue = true;
    state.value = static_cast<std::int32_t>(bits);
    objects::SaveRecord(Get(self, mk_owner), kNoOwnerText, state);
}

void fn_Mem_Load(ObjRef floor)
{
    Procedure frame(floor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, mk_owner) == objects::kNone)
    {
        return;
    }
    objects::SavedState state;
    if (objects::LoadRecord(Get(self, mk_owner), kNoOwnerText, &state) != objects::LoadResult::Restored ||
        !state.hasValue)
    {
        return;
    }
    auto bits = static_cast<std::uint32_t>(state.value);
    // Reads the bits back from the last group to the first, the reverse of saving. For 5 and three
    // groups, group 2 takes 1, group 1 takes 0 and group 0 takes 1. The number of groups must be
    // the same as at saving, or the bits land on the wrong groups.
    for (std::int32_t n = Groups(self) - 1; n >= 0; --n, bits >>= 1)
    {
        if (!(bits & 1u))
        {
            continue;
        }
        // The group skips its fall: it is marked done and its tiles are put straight at their
        // landing points.
        SetAt(self, mai_GroupState, n, (GetAt(self, mai_GroupState, n) & kKeptBits) | kDone);
        for (std::int32_t j = 0; j < TileCount(self, n); ++j)
        {
            OBJ_GameObject* tile = Tile(self, n, j);
            AI_Obj_SetPosition(tile, GetAt(self, maav_LandPoint, {j, n}));
            if (Get(self, mb_FreezeWhenLanded))
            {
                Freeze(tile, true);
            }
        }
    }
}

void fn_SetTilesFalling(ObjRef floor, std::int32_t group, std::int32_t flag)
{
    Procedure frame(floor, kModel);
    const AI_Instance* self = frame.instance();
    for (std::int32_t j = 0; self && j < TileCount(self, group); ++j)
    {
        OBJ_GameObject* tile = Tile(self, group, j);
        // A flag of 1 sets the bit and 0 clears it; with another value both arguments are 0 and
        // nothing changes.
        AI_Obj_ChangeExtendedBits(tile, flag == 1 ? kFallingBit : 0, flag == 0 ? kFallingBit : 0);
    }
}

void fn_ShakeTile(ObjRef floor, std::int32_t group, std::int32_t tile)
{
    Procedure frame(floor, kModel);
    const AI_Instance* self = frame.instance();
    OBJ_GameObject* object = Tile(self, group, tile);
    const MATH_Matrix* rest = object ? AI_Obj_GetLastMatrix(object) : nullptr;
    if (!rest)
    {
        return;
    }
    // The group timer serves as a start time here, so t is the time passed since then.
    const float t = AI_Time_GetCurrent() - GetAt(self, maf_GroupTimer, group);
    // Row 3 of the matrix holds the position; x and y are kept. The factor tile + 1 gives each
    // tile its own rate, tile 1 shaking twice as fast as tile 0, so a group does not move as one
    // slab. At t = 0 the offset is the full 0.02.
    const MATH_Vector at{rest->m[3][0], rest->m[3][1],
                         rest->m[3][2] + 0.02f * AI_Math_Cos(t * 50.0f * static_cast<float>(tile + 1))};
    AI_Obj_SetPosition(object, at);
}

} // namespace scripts::IO_CrumblingFloor
