/*
 * Moves a set of parts along or around an axis when a start message arrives, and keeps the outcome
 * in a saved record. bhv_Init turns the configured values into unit axes, radians and start
 * positions; bhv_Start then registers with IO_Manager, loads the record and puts bhv_Messages on
 * track 0. A start message puts bhv_Move on track 2, which takes each part from kStarting through
 * kMoving to kArrived and stops the track once none is moving. Loading a record and fn_SetStep
 * skip the motion and place the parts through Jump. These paths share mb_Done, mi_Step and
 * mai_PartState, which fn_Mem_Save packs into one word.
 */
#include "scripts/objects/io_mover.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolvolume.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/world/hierarchy.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/savedrecord.h"

#include <algorithm>

namespace scripts::IO_Mover
{
namespace
{
// Fraction of the motion already applied, from 0 to 1; rotations need it to turn only by the
// difference.
constexpr auto maf_Progress = ArrayOf<float>(kVars, "maf_Progress");
constexpr auto mf_StartTime = VarOf<float>(kVars, "mf_StartTime");
// Set when a run of the motion is over. It blocks further starts unless the mover is repeatable,
// where it lets the next step begin.
constexpr auto mb_Done = VarOf<std::int32_t>(kVars, "mb_Done");
constexpr auto mai_PartState = RunOf<std::int32_t>(kVars, "mai_PartState");
// Counts from 0, so a jump covers mi_Step + 1 distances.
constexpr auto mi_Step = VarOf<std::int32_t>(kVars, "mi_Step");
constexpr auto mai_PartMotion = RunOf<std::int32_t>(kVars, "mai_PartMotion");
constexpr auto mb_IgnoreOff = VarOf<std::int32_t>(kVars, "mb_IgnoreOff");
constexpr auto mai_GridAtEnd = RunOf<std::int32_t>(kVars, "mai_GridAtEnd");
constexpr auto mai_GridValueB = RunOf<std::int32_t>(kVars, "mai_GridValueB");
constexpr auto mi_IOId = VarOf<std::int32_t>(kVars, "mi_IOId");
constexpr auto maf_Duration = ArrayOf<float>(kVars, "maf_Duration");
constexpr auto mai_EndSoundGroup = RunOf<std::int32_t>(kVars, "mai_EndSoundGroup");
// 1, 2 or 3 for x, y or z, negative for the opposite direction; bhv_Init turns it into mav_Axis.
constexpr auto mai_AxisCode = RunOf<std::int32_t>(kVars, "mai_AxisCode");
constexpr auto maf_Distance = ArrayOf<float>(kVars, "maf_Distance");
constexpr auto mao_Parts = RunOf<std::uint32_t>(kVars, "mao_Parts");
constexpr auto mai_GridAtEndB = RunOf<std::int32_t>(kVars, "mai_GridAtEndB");
constexpr auto mb_Repeatable = VarOf<std::int32_t>(kVars, "mb_Repeatable");
// Degrees until bhv_Init has run, radians afterwards.
constexpr auto maf_Angle = ArrayOf<float>(kVars, "maf_Angle");
constexpr auto mb_SoundsAsMusic = VarOf<std::int32_t>(kVars, "mb_SoundsAsMusic");
constexpr auto mak_LoopSound = ArrayOf<std::uint32_t>(kVars, "mak_LoopSound");
constexpr auto mak_EndSound = ArrayOf<std::uint32_t>(kVars, "mak_EndSound");
// Key of the saved record; with kNone the mover neither saves nor loads.
constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner");
constexpr auto mao_Notify = RunOf<std::uint32_t>(kVars, "mao_Notify");
constexpr auto mb_Rearm = VarOf<std::int32_t>(kVars, "mb_Rearm");
constexpr auto mai_StartSoundGroup = RunOf<std::int32_t>(kVars, "mai_StartSoundGroup");
constexpr auto mai_GridValue = RunOf<std::int32_t>(kVars, "mai_GridValue");
constexpr auto mak_StartSound = ArrayOf<std::uint32_t>(kVars, "mak_StartSound");
// Where the current translation is measured from; a repeatable mover takes it anew for each step.
constexpr auto mav_StartPosition = ArrayOf<MATH_Vector>(kVars, "mav_StartPosition");
constexpr auto mai_LoopSoundGroup = RunOf<std::int32_t>(kVars, "mai_LoopSoundGroup");
constexpr auto mai_PartCollide = RunOf<std::int32_t>(kVars, "mai_PartCollide");
constexpr auto mav_Axis = ArrayOf<MATH_Vector>(kVars, "mav_Axis");
constexpr auto mb_KeepMatrices = VarOf<std::int32_t>(kVars, "mb_KeepMatrices");

// Values of mai_PartState. A part still at kStarting counts as unmoved when saving; the other two
// count as moved.
constexpr std::int32_t kStarting = 2;
constexpr std::int32_t kArrived = 8;
constexpr std::int32_t kMoving = 16;
constexpr std::int32_t kTranslate = 0;
constexpr std::int32_t kRotate = 1;
constexpr std::int32_t kMsgStep = 119;
constexpr std::int32_t kMusicRow = 29;
constexpr std::int32_t kWaitForMessage = 0x4000;
constexpr float kDegree = 0.017453f;
// Layout of the saved word: done in bit 30, step 1 in bit 29, step 2 in bit 28, and part i in bit
// 5 - i. fn_Mem_Save, fn_Mem_Load and Jump must agree on it.
constexpr std::uint32_t kDoneBit = 1u << 30;
constexpr std::uint32_t kStepOneBit = 1u << 29;
constexpr std::uint32_t kStepTwoBit = 1u << 28;
constexpr std::uint32_t kPartBits = 0x3FFF;

OBJ_GameObject* Part(const AI_Instance* self, std::uint32_t i)
{
    return ObjectOf(GetAt(self, mao_Parts, i));
}

// The part's sound of the row: a music request, or the event in its group.
void Play(OBJ_GameObject* part, const AI_Instance* self, std::uint32_t sound, std::int32_t group)
{
    // A sound of 0 means the part has none for this occasion.
    if (sound == 0)
    {
        return;
    }
    if (Get(self, mb_SoundsAsMusic))
    {
        AI_Snd_MusicRequest(part, 1, sound);
    }
    else
    {
        AI_Snd_PlayEvent(part, group, sound);
    }
}

// The grid cells under the part's bounding box take the value.
void StampGrid(OBJ_GameObject* part, std::int32_t value)
{
    MATH_Vector low{};
    MATH_Vector high{};
    AI_Col_GetBVMin(part, &low);
    AI_Col_GetBVMax(part, &high);
    // The box corners are offsets from the part's position, so the position is added to get world
    // points. The stamp therefore covers where the part stands at the moment of the call.
    const MATH_Vector at = PositionOf(RefOf(part));
    const MATH_Vector from{at.x + low.x, at.y + low.y, at.z + low.z};
    const MATH_Vector to{at.x + high.x, at.y + high.y, at.z + high.z};
    AI_Grid_StampRect(&from, &to, value);
}

// Makes the part's present place the origin of its next motion. Progress has to return to 0 along
// with it, or a rotation would turn by too little.
void Rest(AI_Instance* self, std::uint32_t i, OBJ_GameObject* part)
{
    SetAt(self, mai_PartState, i, kStarting);
    SetAt(self, maf_Progress, i, 0.0f);
    SetAt(self, mav_StartPosition, i, PositionOf(RefOf(part)));
}

// Each part the mask marks (all without one) jumps to where the step put it.
void Jump(AI_Instance* self, std::uint32_t marked)
{
    // The index is signed so that counting down can pass 0 and end the loop.
    for (std::int32_t i = static_cast<std::int32_t>(kParts) - 1; i >= 0; --i)
    {
        const auto slot = static_cast<std::uint32_t>(i);
        OBJ_GameObject* part = Part(self, slot);
        // Part 0 is bit 5 and part 5 is bit 0, as fn_Mem_Save writes them; a mask of ~0u marks
        // every part.
        if (!part || !(marked & (1u << (5 - i))))
        {
            continue;
        }
        if (!Get(self, mb_KeepMatrices))
        {
            OBJ_UpdateMatrices(part);
        }
        const MATH_Vector axis = GetAt(self, mav_Axis, slot);
        if (GetAt(self, mai_PartMotion, slot) == kTranslate)
        {
            // Step 0 moves one distance and step 2 three, so a single jump covers the steps that
            // separate runs would have made.
            const float d = static_cast<float>(WrappingSum(Get(self, mi_Step), 1)) * GetAt(self, maf_Distance, slot);
            AI_Obj_TranslateLocal(part, {axis.x * d, axis.y * d, axis.z * d});
        }
        else
        {
            AI_Obj_RotateAroundAxis(part, axis, GetAt(self, maf_Angle, slot));
        }
        // A repeatable mover's next step starts from here, so the new place becomes the start
        // position. The state that Rest sets is replaced by kArrived just below, so that the part
        // still counts as moved when saved.
        if (Get(self, mb_Repeatable) && Get(self, mb_Done))
        {
            Rest(self, slot, part);
        }
        SetAt(self, mai_PartState, slot, kArrived);
        if (GetAt(self, mai_PartCollide, slot))
        {
            AI_Col_ChangeGeometryFlags(part, 255, 0);
        }
    }
}

// Starts the motion; false when the message loop must wait for the running one to end first.
bool StartMotion(AI_Instance* self, AI_Function* move)
{
    const bool running = AI_Flow_IsTrackFunction(2, move) != 0;
    if (Get(self, mb_Repeatable))
    {
        // Re-bases the parts for another run. The step advances only if the last run finished;
        // mb_Done must then drop, or the test further down would return without starting.
        if (Get(self, mb_Done) || Get(self, mb_Rearm))
        {
            for (std::uint32_t i = 0; i < kParts; ++i)
            {
                if (OBJ_GameObject* part = Part(self, i))
                {
                    Rest(self, i, part);
                }
            }
            if (Get(self, mb_Done))
            {
                Set(self, mi_Step, WrappingSum(Get(self, mi_Step), 1));
            }
            Set(self, mb_Done, 0);
        }
        else if (running)
        {
            return false;
        }
    }
    // A finished mover that isn't repeatable ends here, as does one whose motion is already
    // running. The message counts as handled, so the loop goes on.
    if (Get(self, mb_Done) || AI_Flow_IsTrackFunction(2, move))
    {
        return true;
    }
    Set(self, mf_StartTime, AI_Time_GetCurrent());
    for (std::uint32_t i = 0; i < kParts; ++i)
    {
        OBJ_GameObject* part = Part(self, i);
        if (part && GetAt(self, mai_PartCollide, i))
        {
            // bhv_Init made the same call with the two masks the other way round, so this reverses
            // it for the parts that have mai_PartCollide.
            AI_Col_ChangeGeometryFlags(part, 255, 0);
        }
    }
    AI_Flow_SwitchTrack(2, move);
    return true;
}
} // namespace

int bhv_Messages()
{
    static KeyCache keys({KeySpec{type::Function, kMoveKey}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    const ObjRef mover = RefOf(AI_CurObject);
    constexpr int kWaitForTheMotion = 0;
    ForEachMessageUntil(AI_CurObject,
                        [&](const AI_Message& message)
                        {
                            const bool event = message.id == objects::kMsgEvent;
                            // Switch-on and event-on start the motion, and so does event-off
                            // unless mb_IgnoreOff is set. There is no reverse motion: all three
                            // lead to the same StartMotion.
                            const bool starts = message.id == objects::kMsgSwitchOn ||
                                                (event && message.i1 == objects::kEventOn) ||
                                                (event && message.i1 == objects::kEventOff && !Get(self, mb_IgnoreOff));
                            if (starts)
                            {
                                return StartMotion(self, keys.Function(0)) ? kGoOn : kWaitForTheMotion;
                            }
                            if (message.id == objects::kMsgNotify && message.i1 == objects::kNotifyCheckpoint)
                            {
                                fn_Mem_Save(mover);
                            }
                            else if (message.id == kMsgStep)
                            {
                                fn_SetStep(mover, message.i1);
                            }
                            return kGoOn;
                        });
    return kGoOn;
}

// Runs on track 2 and advances every part by the time since mf_StartTime. All parts share that
// start, but each has its own duration, so they may arrive in different runs.
int bhv_Move()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const float now = AI_Time_GetCurrent();
    bool moving = false;
    for (std::uint32_t i = 0; i < kParts; ++i)
    {
        OBJ_GameObject* part = Part(self, i);
        if (!part)
        {
            continue;
        }
        const std::int32_t state = GetAt(self, mai_PartState, i);
        // The first run only plays the sounds and marks the part as moving. Setting moving keeps
        // the track alive for the next run, where the part is first displaced.
        if (state == kStarting)
        {
            Play(part, self, GetAt(self, mak_StartSound, i), GetAt(self, mai_StartSoundGroup, i));
            Play(part, self, GetAt(self, mak_LoopSound, i), GetAt(self, mai_LoopSoundGroup, i));
            SetAt(self, mai_PartState, i, kMoving);
            moving = true;
            continue;
        }
        if (state == kArrived)
        {
            continue;
        }
        const float duration = GetAt(self, maf_Duration, i);
        // A part without a duration arrives at once.
        const float f = duration > 0.0f ? std::clamp((now - Get(self, mf_StartTime)) / duration, 0.0f, 1.0f) : 1.0f;
        const MATH_Vector axis = GetAt(self, mav_Axis, i);
        switch (GetAt(self, mai_PartMotion, i))
        {
        case kTranslate:
        {
            // The position is computed afresh from the start position in each run, so rounding
            // doesn't build up. With distance 4 and a quarter of the duration gone, d is 1.
            const float d = f * GetAt(self, maf_Distance, i);
            const MATH_Vector local{axis.x * d, axis.y * d, axis.z * d};
            MATH_Vector world{};
            AI_Obj_DirToWorld(part, &local, &world);
            const MATH_Vector start = GetAt(self, mav_StartPosition, i);
            const MATH_Vector at{start.x + world.x, start.y + world.y, start.z + world.z};
            AI_Obj_SetPosition(part, at);
            AI_Col_SetZoneMatrixPosition(part, at);
            break;
        }
        case kRotate:
            // Rotation is applied on top of the present one, so only the share since the last run
            // is added: progress 0, 0.25, 1 turns by 0.25 and then 0.75 of the angle, the whole
            // angle in sum.
            AI_Obj_RotateAroundAxis(part, axis, (f - GetAt(self, maf_Progress, i)) * GetAt(self, maf_Angle, i));
            break;
        default:
            Diag_Hook("IO_Mover: a part's motion is neither a translation nor a rotation");
            break;
        }
        // Stored after the motion, because the rotation above needs the previous value.
        SetAt(self, maf_Progress, i, f);
        if (f < 1.0f)
        {
            moving = true;
            continue;
        }
        Play(part, self, GetAt(self, mak_EndSound, i), GetAt(self, mai_EndSoundGroup, i));
        AI_Snd_MusicRequest(part, kMusicRow, 0);
        if (GetAt(self, mai_GridAtEnd, i) == 1)
        {
            StampGrid(part, GetAt(self, mai_GridValue, i));
        }
        // Covers the same rectangle as the stamp before it, so with both switches at 1 it is value
        // B that remains.
        if (GetAt(self, mai_GridAtEndB, i) == 1)
        {
            StampGrid(part, GetAt(self, mai_GridValueB, i));
        }
        SetAt(self, mai_PartState, i, kArrived);
    }
    // Also true when the mover has no parts at all, so such a mover reports itself finished on its
    // first run.
    if (!moving)
    {
        Set(self, mb_Done, 1);
        fn_Finished(RefOf(object));
        AI_Obj_ChangeExtendedBits(object, kWaitForMessage, 0);
        AI_Flow_StopTrack(2);
    }
    return kGoOn;
}

// Has to run before bhv_Start, whose record load may call Jump and needs the axes, the radians and
// the step set here.
int bhv_Init()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    AI_Inst_SetStateByte(object, 64);
    AI_Msg_EnableReceive(object);
    objects::CheckOwnerKey(Get(self, mk_owner), "IO_Mover: the owner key is not the object's own key");
    if (!AI_Obj_TestExtendedFlags(object, 0x1000))
    {
        Diag_Hook("IO_Mover: the object lacks extended flag 0x1000");
    }
    for (std::uint32_t i = 0; i < kParts; ++i)
    {
        OBJ_GameObject* part = Part(self, i);
        if (!part)
        {
            continue;
        }
        const bool translates = GetAt(self, mai_PartMotion, i) == kTranslate;
        if (!AI_Obj_TestExtendedFlags(object, translates ? 0x100 : 0x200))
        {
            Diag_Hook("IO_Mover: the object lacks the extended flag of a part's motion");
        }
        SetAt(self, mai_PartState, i, kStarting);
        SetAt(self, maf_Progress, i, 0.0f);
        const std::int32_t code = GetAt(self, mai_AxisCode, i);
        // The sign becomes the direction of the unit axis: code -2 gives (0, -1, 0). A code
        // outside 1 to 3 in size leaves mav_Axis as it was.
        const float sign = code < 0 ? -1.0f : 1.0f;
        // Widened to 64 bits before negating, since the smallest 32-bit value has no positive
        // counterpart.
        switch (code < 0 ? -static_cast<std::int64_t>(code) : code)
        {
        case 1:
            SetAt(self, mav_Axis, i, MATH_Vector{sign, 0, 0});
            break;
        case 2:
            SetAt(self, mav_Axis, i, MATH_Vector{0, sign, 0});
            break;
        case 3:
            SetAt(self, mav_Axis, i, MATH_Vector{0, 0, sign});
            break;
        default:
            break;
        }
        SetAt(self, mav_StartPosition, i, PositionOf(RefOf(part)));
        // Converts in place: 90 becomes about 1.571. Running this twice on the same instance would
        // scale the angle twice.
        SetAt(self, maf_Angle, i, GetAt(self, maf_Angle, i) * kDegree);
        if (GetAt(self, mai_PartCollide, i))
        {
            AI_Col_ChangeGeometryFlags(part, 0, 255);
        }
        if (GetAt(self, mai_GridAtEnd, i) == 1)
        {
            StampGrid(part, GetAt(self, mai_GridValue, i));
        }
    }
    Set(self, mi_Step, 0);
    Set(self, mf_StartTime, 0.0f);
    return kGoOn;
}

int bhv_Start()
{
    static KeyCache keys({KeySpec{type::Function, kMessagesKey}});
    keys.Refresh();
    const ObjRef mover = RefOf(AI_CurObject);
    if (IO_Manager::Ready())
    {
        // Registered before the record is loaded, because without a record fn_Mem_Load sends a
        // request carrying this id, and by then fn_GetIO can find the mover. An id of kNone is
        // ignored by the manager.
        IO_Manager::fn_RegisterIO(IO_Manager::Object(), mover, Get(AI_CurInstance, mi_IOId));
    }
    AI_Obj_ChangeExtendedBits(AI_CurObject, kWaitForMessage, 0);
    fn_Mem_Load(mover);
    // Comes last, so that messages are handled only after the saved state is back in place.
    AI_Flow_SwitchTrack(0, keys.Function(0));
    return kGoOn;
}

int bhv_Save()
{
    const ObjRef mover = RefOf(AI_CurObject);
    fn_Mem_Save(mover);
    if (IO_Manager::Ready())
    {
        // Done only while the manager is ready; the record above is written either way.
        IO_Manager::fn_UnregisterIO(IO_Manager::Object(), mover);
    }
    return kGoOn;
}

void fn_HasSavedState(ObjRef mover, std::int32_t* out)
{
    Procedure frame(mover, kModel);
    *out = frame.instance() && objects::HasRecord(Get(frame.instance(), mk_owner)) ? 1 : 0;
}

// Needed after parts have been moved by other means: bhv_Move measures translations from these
// positions and would otherwise pull the parts back to the old start.
void fn_RecordStartPositions(ObjRef mover)
{
    Procedure frame(mover, kModel);
    AI_Instance* self = frame.instance();
    for (std::uint32_t i = 0; self && i < kParts; ++i)
    {
        if (OBJ_GameObject* part = Part(self, i))
        {
            SetAt(self, mav_StartPosition, i, PositionOf(RefOf(part)));
        }
    }
}

void fn_SetStep(ObjRef mover, std::int32_t step)
{
    Procedure frame(mover, kModel);
    AI_Instance* self = frame.instance();
    if (!self || step <= 0)
    {
        return;
    }
    // Set before Jump, which for a repeatable mover then also takes the new places as start
    // positions.
    Set(self, mb_Done, 1);
    // Steps arrive counted from 1 and are stored from 0, with 2 as the ceiling: 1 gives 0, 3 gives
    // 2 and 7 gives 2 as well. Jump then moves one to three distances.
    Set(self, mi_Step, step < 4 ? step - 1 : 2);
    Jump(self, ~0u);
}

void fn_Mem_Save(ObjRef mover)
{
    Procedure frame(mover, kModel);
    const AI_Instance* self = frame.instance();
    if (!self || Get(self, mk_owner) == objects::kNone)
    {
        return;
    }
    // Example: done, step 1, parts 0 and 1 moved gives 0x40000000 + 0x20000000 + 0x20 + 0x10 =
    // 0x60000030.
    std::uint32_t value = Get(self, mb_Done) ? kDoneBit : 0;
    value |= Get(self, mi_Step) == 1 ? kStepOneBit : Get(self, mi_Step) == 2 ? kStepTwoBit : 0;
    for (std::uint32_t i = 0; i < kParts; ++i)
    {
        // A part still moving is marked too, so after loading it stands at the end of its motion
        // and not in the middle.
        if (Part(self, i) && GetAt(self, mai_PartState, i) != kStarting)
        {
            value |= 1u << (5 - i);
        }
    }
    objects::SavedState state;
    state.hasValue = true;
    state.value = static_cast<std::int32_t>(value);
    objects::SaveRecord(Get(self, mk_owner), "", state);
}

void fn_Mem_Load(ObjRef mover)
{
    Procedure frame(mover, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    objects::SavedState state;
    if (Get(self, mk_owner) == objects::kNone ||
        objects::LoadRecord(Get(self, mk_owner), "", &state) == objects::LoadResult::NoRecord)
    {
        // With nothing stored, the mover asks the gates through the manager instead of placing its
        // parts.
        fn_Announce(mover);
        return;
    }
    if (!state.hasValue)
    {
        return;
    }
    const auto value = static_cast<std::uint32_t>(state.value);
    Set(self, mb_Done, value & kDoneBit ? 1 : 0);
    // With neither step bit set, the step keeps its present value, which is 0 after bhv_Init.
    Set(self, mi_Step, value & kStepOneBit ? 1 : value & kStepTwoBit ? 2 : Get(self, mi_Step));
    if (value & kPartBits)
    {
        // Done and step have to be restored first, because Jump reads both: step 1 makes it move
        // two distances. The higher bits in the word do no harm, as Jump tests only the part bits.
        Jump(self, value);
    }
}

void fn_Announce(ObjRef mover)
{
    Procedure frame(mover, kModel);
    const std::int32_t id = Get(frame.instance(), mi_IOId);
    if (!frame.instance() || id == objects::kNone)
    {
        return;
    }
    // Names the mover as the source and goes to the manager, whose bhv_Messages relays requests to
    // the gates.
    AI_Message message = objects::EventMessage(frame.self(), objects::kEventRequest, id);
    AI_Msg_Send(ObjectOf(IO_Manager::Object()), &message);
}

void fn_Finished(ObjRef mover)
{
    Procedure frame(mover, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Tells the linked objects directly with event-on, which starts another mover linked here.
    // Empty entries are skipped.
    for (std::uint32_t i = 0; i < mao_Notify.count; ++i)
    {
        if (OBJ_GameObject* notified = ObjectOf(GetAt(self, mao_Notify, i)))
        {
            AI_Msg_SendId(notified, objects::kMsgEvent, objects::kEventOn);
        }
    }
    // Calls the gate relay directly instead of messaging the manager, so the report doesn't pass
    // through bhv_Messages.
    IO_Manager::fn_SendToGPs(IO_Manager::Object(),
                             objects::EventMessage(frame.self(), objects::kEventReport, Get(self, mi_IOId)));
}

} // namespace scripts::IO_Mover
