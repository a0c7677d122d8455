// The crumbling floor's groups, one frame of each: an actor on an armed group's tile triggers it, it
// shakes while someone stands on it or until its time runs out, its tiles fall onto their ground points,
// land and may freeze. A state change runs on into the next state's step in the same frame.
#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolvolume.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/trackend.h"
#include "scripts/objects/io_crumblingfloor.h"
#include "scripts/objects/io_crumblingfloor_vars.h"
#include "scripts/objects/protocol.h"

#include <algorithm>

namespace scripts::IO_CrumblingFloor
{
namespace
{
// Sent to an actor with kMsgEvent when it stands on an armed group's tile, at most once per actor
// in a run of bhv_Crumble.
constexpr std::int32_t kEventStepOn = 700;
constexpr std::int32_t kFallenGrid = 128;
constexpr std::int32_t kGroundReport = 64;
// Snapping puts the tile on the landing point exactly, x and y included, so the next frame's
// height test finds it landed.
constexpr float kSnap = 0.1f;
constexpr std::uint32_t kRumbleManager = 0x320031FA;

// Built anew in each bhv_Crumble and shared by its steps. SteppedOn and ShakesOn take it by plain
// reference because they write told and rumble; the other steps only read it.
struct Run
{
    OBJ_GameObject* floor;
    AI_Instance* self;
    // The second entry stays null unless mb_SecondActor is set, so each loop over the actors has
    // to skip null.
    OBJ_GameObject* actors[2];
    // Same index as actors. It lasts across groups, so an actor on the tiles of two armed groups
    // triggers both but gets one message.
    bool told[2];
    // Raised by a held group and read once after the group loop, so several shaking groups add one
    // rumble in a frame, not several.
    bool rumble;
};

// The group's sounds all play on its tile 0, which must therefore exist; without it the call
// reports and plays nothing. The tile is tested before the event, so the report comes even when no
// sound is set.
void PlayOnFirstTile(const Run& run, std::int32_t group, Var<std::uint32_t> sound, Var<std::int32_t> channel)
{
    OBJ_GameObject* first = Tile(run.self, group, 0);
    if (!first)
    {
        Diag_Hook("IO_CrumblingFloor: a group without tile 0 for its sound");
        return;
    }
    if (const std::uint32_t event = Get(run.self, sound))
    {
        AI_Snd_PlayEvent(first, Get(run.self, channel), event);
    }
}

// One particle entry at each tile of the group, with the three vectors.
void EmitAtTiles(const Run& run, std::int32_t group, Var<std::uint32_t> emitter, Var<MATH_Vector> a, Var<MATH_Vector> b,
                 Var<MATH_Vector> c)
{
    OBJ_GameObject* generator = ObjectOf(Get(run.self, emitter));
    if (!generator)
    {
        return;
    }
    for (std::int32_t j = 0; j < TileCount(run.self, group); ++j)
    {
        AI_PartGen_AddEntry(generator, PositionOf(RefOf(Tile(run.self, group, j))), Get(run.self, a), Get(run.self, b),
                            Get(run.self, c), nullptr);
    }
}

// Whether an actor stands on one of the armed group's tiles; each such actor is told once in the run.
bool SteppedOn(Run& run, std::int32_t group)
{
    // The group box is a coarse test before the tiles: an actor outside it is never compared with
    // a tile, so the box has to enclose them all.
    const MATH_Vector low = GetAt(run.self, maav_GroupBox, {0, group});
    const MATH_Vector high = GetAt(run.self, maav_GroupBox, {1, group});
    bool stepped = false;
    for (int a = 0; a < 2; ++a)
    {
        OBJ_GameObject* actor = run.actors[a];
        const MATH_Vector at = PositionOf(RefOf(actor));
        if (!actor || !AI_Vec_IsBetween(&low, &high, &at))
        {
            continue;
        }
        for (std::int32_t j = 0; j < TileCount(run.self, group); ++j)
        {
            if (InTileBox(Tile(run.self, group, j), at))
            {
                if (!run.told[a])
                {
                    AI_Msg_SendId(actor, objects::kMsgEvent, kEventStepOn);
                    run.told[a] = true;
                }
                stepped = true;
                // Ends the tile loop only. The other actor is still tested, so that it gets its
                // own message.
                break;
            }
        }
    }
    return stepped;
}

// Must run once per group: it turns the timer's stored offset into a clock time by adding the
// current time. With 0.5 stored and the clock at 20 the timer becomes 20.5. A second run would add
// the clock again; bhv_Crumble prevents it by moving to kShaking directly afterwards.
void Trigger(const Run& run, std::int32_t group, std::int32_t* kept)
{
    SetAt(run.self, maf_GroupTimer, group, GetAt(run.self, maf_GroupTimer, group) + AI_Time_GetCurrent());
    PlayOnFirstTile(run, group, mk_StartSound, mi_StartSoundGroup);
    // The bit goes into the kept part of the state word, so it outlives the changes from shaking
    // to falling.
    if (Get(run.self, mk_LoopSound))
    {
        PlayOnFirstTile(run, group, mk_LoopSound, mi_LoopSoundGroup);
        *kept |= kLoopBit;
    }
    EmitAtTiles(run, group, mo_BurstEmitter, mv_EmitVecA, mv_EmitVecB, mv_EmitVecC);
}

// Whether the group shakes on: someone holds it and its time has not run out.
bool ShakesOn(Run& run, std::int32_t group)
{
    // Asked first, so a group whose time has run out falls even with an actor still on it.
    if (AI_Time_IsElapsed(GetAt(run.self, maf_GroupTimer, group), Get(run.self, mf_ShakeTime)))
    {
        return false;
    }
    bool held = false;
    for (OBJ_GameObject* actor : run.actors)
    {
        if (!actor)
        {
            continue;
        }
        const MATH_Vector at = PositionOf(RefOf(actor));
        // With mb_GroupHolds set, an actor that exists holds the group wherever it is, provided
        // the group has a tile. Without tiles the loop never runs and the group counts as left.
        for (std::int32_t j = 0; !held && j < TileCount(run.self, group); ++j)
        {
            held = Get(run.self, mb_GroupHolds) || InTileBox(Tile(run.self, group, j), at);
        }
    }
    // The timer goes back by the whole shake time, as if that had passed: 20.5 with a shake time
    // of 2 becomes 18.5.
    if (!held)
    {
        // Nobody on it: it falls at once.
        SetAt(run.self, maf_GroupTimer, group, GetAt(run.self, maf_GroupTimer, group) - Get(run.self, mf_ShakeTime));
        return false;
    }
    // Only the main actor is asked for the report, even when it is the second one that holds the
    // group.
    if (AI_Col_HasReport(run.actors[0], kGroundReport))
    {
        run.rumble = true;
    }
    // mai_NoShake holds back the movement alone; the group still keeps its time and may still
    // raise the rumble.
    for (std::int32_t j = 0; !GetAt(run.self, mai_NoShake, group) && j < TileCount(run.self, group); ++j)
    {
        fn_ShakeTile(RefOf(run.floor), group, j);
    }
    return true;
}

// Runs once, between shaking and the first falling step. The falling bit set at its end is cleared
// by Fell when no tile is left above its landing point.
void StartFall(const Run& run, std::int32_t group, std::int32_t* kept)
{
    if (Get(run.self, mo_TrailEmitter) != kNoObject)
    {
        EmitAtTiles(run, group, mo_BurstEmitter, mv_EmitVecA, mv_EmitVecB, mv_EmitVecC);
        for (std::int32_t j = 0; Get(run.self, mb_CollisionOffOnFall) && j < TileCount(run.self, group); ++j)
        {
            OBJ_GameObject* tile = Tile(run.self, group, j);
            if (AI_Obj_TestIdentityFlags(tile, kHasCollision))
            {
                SetGeometry(tile, false);
            }
        }
    }
    // Both sounds must be set. The stop sound uses the loop's own channel variable, and the loop
    // bit is cleared with it; without a stop sound the bit stays set.
    if (Get(run.self, mk_LoopSound) && Get(run.self, mk_LoopStopSound))
    {
        PlayOnFirstTile(run, group, mk_LoopStopSound, mi_LoopSoundGroup);
        *kept &= ~kLoopBit;
    }
    PlayOnFirstTile(run, group, mk_FallSound, mi_FallSoundGroup);
    fn_SetTilesFalling(RefOf(run.floor), group, 1);
}

// One frame of the falling tiles; whether every tile stood on its landing point already.
bool Fell(const Run& run, std::int32_t group, float dt)
{
    AI_Instance* self = run.self;
    // Stays false for a group without tiles, which therefore lands in the same frame.
    bool above = false;
    for (std::int32_t j = 0; j < TileCount(self, group); ++j)
    {
        OBJ_GameObject* tile = Tile(self, group, j);
        const MATH_Vector at = PositionOf(RefOf(tile));
        const MATH_Vector land = GetAt(self, maav_LandPoint, {j, group});
        if (at.z <= land.z)
        {
            // A landed tile gets no more trail, movement or spin while the others are still
            // falling.
            continue;
        }
        // Set before the move, so a tile that reaches its landing point now still counts as
        // falling; the group lands one frame later.
        above = true;
        if (OBJ_GameObject* trail = ObjectOf(Get(self, mo_TrailEmitter)))
        {
            AI_PartGen_AddEntry(trail, at, Get(self, mv_TrailVecA), Get(self, mv_TrailVecB), Get(self, mv_TrailVecC),
                                nullptr);
        }
        // The speed is not stored: it is the height lost since the previous frame, carried on,
        // plus the acceleration times dt squared. At 10, previously 10.2, with acceleration -20
        // and dt 0.1: 20 - 10.2 - 0.2 = 9.6. The acceleration has to be negative to pull the tile
        // down.
        const float z = 2.0f * at.z - GetAt(self, maav_PrevPosition, {j, group}).z +
                        dt * dt * GetAt(self, maaf_FallAccel, {j, group});
        const MATH_Vector next{at.x, at.y, z};
        // The clamp needs land.z <= at.z, which the test above ensures. It stops a tile from
        // rising or passing its landing height: from 5.5 with landing height 5, a computed 4.2
        // becomes 5.
        AI_Obj_SetPosition(
            tile, AI_Vec_IsInBox(&next, &land, kSnap) ? land : MATH_Vector{at.x, at.y, std::clamp(z, land.z, at.z)});
        // Stores the position read before the move; storing the new one would wipe out the speed
        // for the next frame.
        SetAt(self, maav_PrevPosition, {j, group}, at);
        const float spin = GetAt(self, maaf_SpinSpeed, {j, group});
        if (spin > 0.0f)
        {
            const float angle = dt * spin;
            const MATH_Vector axis = GetAt(self, maav_SpinAxis, {j, group});
            AI_Obj_RotateLocal(tile, {axis.x * angle, axis.y * angle, axis.z * angle});
            const float done = GetAt(self, maaf_SpinDone, {j, group}) + angle;
            SetAt(self, maaf_SpinDone, {j, group}, done);
            const float limit = GetAt(self, maaf_SpinLimit, {j, group});
            // A limit of 0 lets the tile spin until it lands. At speed 2 and dt 0.25 each frame
            // adds 0.5, so a limit of 1 ends the spin on the second frame.
            if (limit != 0.0f && done >= limit)
            {
                SetAt(self, maaf_SpinSpeed, {j, group}, 0.0f);
                // The factor is applied once only, since the speed of 0 set above closes this
                // branch for the following frames.
                if (GetAt(self, maai_SlowAfterSpin, {j, group}) == 1)
                {
                    SetAt(self, maaf_FallAccel, {j, group},
                          GetAt(self, maaf_FallAccel, {j, group}) * GetAt(self, maaf_AccelAfterSpin, {j, group}));
                }
            }
        }
    }
    if (!above)
    {
        fn_SetTilesFalling(RefOf(run.floor), group, 0);
    }
    return !above;
}

// Called for kLanded only; a group stored as kSettling goes to kDone without it.
void Land(const Run& run, std::int32_t group)
{
    if (Get(run.self, mb_MarkGrid))
    {
        const MATH_Vector low = GetAt(run.self, maav_GroupBox, {0, group});
        const MATH_Vector high = GetAt(run.self, maav_GroupBox, {1, group});
        AI_Grid_StampRect(&low, &high, kFallenGrid);
    }
    PlayOnFirstTile(run, group, mk_LandSound, mi_LandSoundGroup);
    if (!Get(run.self, mb_NoLandParticles))
    {
        EmitAtTiles(run, group, mo_LandEmitter, mv_LandVecA, mv_LandVecB, mv_LandVecC);
    }
}
} // namespace

int bhv_Crumble()
{
    // Static, so it is shared by all the floors that run this function; keys[0] is the rumble
    // manager's.
    static KeyCache keys({KeySpec{type::Object, kRumbleManager}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    const float dt = AI_Time_GetFrameTime();
    Run run{AI_CurObject,
            self,
            {ObjectOf(kMainActor), Get(self, mb_SecondActor) ? ObjectOf(kSecondSlot) : nullptr},
            {false, false},
            false};
    // Becomes true for a group whose state is a single bit from kArmed to kSettling: 4 & 3 is 0
    // and counts, 6 & 5 is 4 and does not. State 0 and kDone do not count either, while a group
    // still waiting for an actor does.
    bool busy = false;
    for (std::int32_t i = 0; i < Groups(self); ++i)
    {
        const std::int32_t word = GetAt(self, mai_GroupState, i);
        std::int32_t kept = word & kKeptBits;
        std::int32_t s = word & kStateBits;
        // The tests from here on are separate ifs in the order of the states, and that order lets
        // a group pass several in one frame. A stored kTriggered enters at the next test, without
        // an actor on the tiles.
        if (s == kArmed && SteppedOn(run, i))
        {
            s = kTriggered;
        }
        if (s == kTriggered)
        {
            Trigger(run, i, &kept);
            s = kShaking;
        }
        if (s == kShaking && !ShakesOn(run, i))
        {
            s = kFall;
        }
        if (s == kFall)
        {
            StartFall(run, i, &kept);
            s = kFalling;
        }
        if (s == kFalling && Fell(run, i, dt))
        {
            s = kLanded;
        }
        if (s == kLanded)
        {
            Land(run, i);
        }
        if (s == kLanded || s == kSettling)
        {
            for (std::int32_t j = 0; Get(self, mb_FreezeWhenLanded) && j < TileCount(self, i); ++j)
            {
                Freeze(Tile(self, i, j), true);
            }
            s = kDone;
        }
        // Puts the word together again: shaking with the loop bit is 0x0004 | 0x2000 = 0x2004.
        // Bits 10 to 12 lie in neither mask and are dropped here.
        SetAt(self, mai_GroupState, i, s | kept);
        // Only the listed states keep the track running.
        busy = busy || (s >= kArmed && s <= kSettling && (s & (s - 1)) == 0);
    }
    if (run.rumble)
    {
        FX_Manager::fn_Rumble_Add(keys[0], 1, 0.001f, 110, 120);
    }
    if (!busy)
    {
        AI_Flow_StopTrack(2);
    }
    return kGoOn;
}

} // namespace scripts::IO_CrumblingFloor
