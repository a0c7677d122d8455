/*
 * Drops a box from its starting height to the height of a second object, then lets that object
 * take its place. bhv_Setup1 and bhv_Setup2 record the start height, the drop and the saved
 * landing. After that bhv_Messages runs on track 0 and starts or stops the fall, while bhv_Fall
 * runs on track 2 until the box lands. The functions share mi_Falling, mi_Started and mi_Landed in
 * the box's instance, and of these only mi_Landed is saved. bhv_Fall relies on both set-ups,
 * because it compares the height covered since mf_StartZ with mf_Drop.
 */
#include "scripts/objects/io_fallingbox.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/sound/soundglue.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/savedrecord.h"

namespace scripts::IO_FallingBox
{
namespace
{
// Handles into the instance's variable block, looked up by name in kVars at compile time, so the
// offsets are written down in the model's table alone.
constexpr auto mi_Falling = VarOf<std::int32_t>(kVars, "mi_Falling");
constexpr auto mi_Started = VarOf<std::int32_t>(kVars, "mi_Started");
constexpr auto mf_Drop = VarOf<float>(kVars, "mf_Drop");
constexpr auto maf_LandDelay = ArrayOf<float>(kVars, "maf_LandDelay");
constexpr auto mf_StartZ = VarOf<float>(kVars, "mf_StartZ");
constexpr auto ms_FallSound = VarOf<std::uint32_t>(kVars, "ms_FallSound");
constexpr auto mo_Rest = VarOf<ObjRef>(kVars, "mo_Rest");
constexpr auto mi_GraphicObject = VarOf<std::int32_t>(kVars, "mi_GraphicObject");
constexpr auto mai_StartMsgId = RunOf<std::int32_t>(kVars, "mai_StartMsgId");
constexpr auto mf_Speed = VarOf<float>(kVars, "mf_Speed");
constexpr auto mai_LandMsgId = RunOf<std::int32_t>(kVars, "mai_LandMsgId");
constexpr auto mi_Element = VarOf<std::int32_t>(kVars, "mi_Element");
constexpr auto mf_VisualParam = VarOf<float>(kVars, "mf_VisualParam");
constexpr auto mi_Landed = VarOf<std::int32_t>(kVars, "mi_Landed");
constexpr auto mao_StartTargets = RunOf<ObjRef>(kVars, "mao_StartTargets");
constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner");
constexpr auto maf_StartDelay = ArrayOf<float>(kVars, "maf_StartDelay");
constexpr auto mao_LandTargets = RunOf<ObjRef>(kVars, "mao_LandTargets");
constexpr auto mi_SoundGroup = VarOf<std::int32_t>(kVars, "mi_SoundGroup");
constexpr auto mi_SoundId = VarOf<std::int32_t>(kVars, "mi_SoundId");

// Marks mi_SoundId as holding no sound; fn_StartFall plays one only in that state, so a restart in
// mid-fall does not layer a second sound.
constexpr std::int32_t kNoSound = -1;
constexpr std::int32_t kVisualParameter = 5;
// The box's model shares its texts with the pushable box's.
constexpr const char* kNoOwnerText = "IO Box: Object has no mk_owner to use to save it's data";

// The order of the two specs fixes the indices used below: 0 is the fall, 1 the message function.
// The cache is built on the first call and refreshed on each one.
KeyCache<2>& Functions()
{
    static KeyCache keys({KeySpec{type::Function, kFallKey}, KeySpec{type::Function, kMessagesKey}});
    keys.Refresh();
    return keys;
}

void SetVisual(OBJ_GameObject* box, const AI_Instance* self, float value)
{
    AI_Vis_SetLevelUVParam(box, Get(self, mi_GraphicObject), Get(self, mi_Element), kVisualParameter, value);
}

void Show(OBJ_GameObject* object, bool shown)
{
    if (object)
    {
        AI_Obj_SetUpdateDisabled(object, shown ? 0 : 1);
    }
}

// The resting copy takes the box's place (or gives it back).
void SwapWithRest(OBJ_GameObject* box, const AI_Instance* self, bool landed)
{
    // Without a resting copy neither object is touched, so the box is not hidden with nothing to
    // replace it.
    if (OBJ_GameObject* rest = ObjectOf(Get(self, mo_Rest)))
    {
        Show(rest, landed);
        Show(box, !landed);
    }
}

void StopSound(AI_Instance* self)
{
    // Clearing the handle after the fade makes a second call do nothing and lets the next fall
    // play its sound again.
    if (Get(self, mi_SoundId) != kNoSound)
    {
        SNDG_FadeOutSound(Get(self, mi_SoundId), 0.0f);
        Set(self, mi_SoundId, kNoSound);
    }
}

// Each set receiver gets the id from the box; a delay above 0 holds it back that long.
void SendAll(const AI_Instance* self, ObjRef box, Run<std::int32_t> ids, Run<ObjRef> targets, Array<float> delays)
{
    // Index i picks the id, target and delay of one receiver, so the three lists must be filled in
    // step. Empty target slots are skipped, and gaps between set ones do no harm.
    for (std::uint32_t i = 0; i < kMessages; ++i)
    {
        OBJ_GameObject* target = ObjectOf(GetAt(self, targets, i));
        if (!target)
        {
            continue;
        }
        AI_Message message;
        AI_Msg_Reset(&message);
        message.sender = box;
        message.id = GetAt(self, ids, i);
        objects::SendAfter(target, message, GetAt(self, delays, i));
    }
}
} // namespace

int bhv_Messages()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef box = RefOf(AI_CurObject);
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       const bool event = message.id == objects::kMsgEvent;
                       if (message.id == objects::kMsgSwitchOn || (event && message.i1 == objects::kEventOn))
                       {
                           // A repeated start while falling is ignored; otherwise the start
                           // messages would go out again.
                           if (!Get(self, mi_Falling))
                           {
                               fn_StartFall(box);
                           }
                       }
                       else if (message.id == objects::kMsgSwitchOff || (event && message.i1 == objects::kEventOff))
                       {
                           if (Get(self, mi_Falling))
                           {
                               fn_StopFall(box);
                           }
                       }
                       else if (message.id == objects::kMsgNotify && message.i1 == objects::kNotifyCheckpoint)
                       {
                           fn_Mem_Save(box);
                       }
                   });
    return kGoOn;
}

int bhv_Setup1()
{
    OBJ_GameObject* box = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    // The fixed reference for bhv_Fall: it measures from here and not from where a stopped fall
    // resumes, so stopping and restarting does not lengthen the drop.
    Set(self, mf_StartZ, PositionOf(RefOf(box)).z);
    // Read before a fall sets the parameter to 0, so that the landing and bhv_Reconcile can put
    // the original value back.
    Set(self, mf_VisualParam,
        AI_Vis_GetLevelUVParam(box, Get(self, mi_GraphicObject), Get(self, mi_Element), kVisualParameter));
    AI_Msg_EnableReceive(box);
    return kGoOn;
}

int bhv_Setup2()
{
    OBJ_GameObject* box = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(box);
    // An instance already marked as falling takes its fall up again here; a saved landing, read
    // further down, still overrides this.
    if (Get(self, mi_Falling))
    {
        AI_Flow_SwitchTrack(2, Functions().Function(0));
    }
    AI_Flow_SwitchTrack(0, Functions().Function(1));
    if (OBJ_GameObject* rest = ObjectOf(Get(self, mo_Rest)))
    {
        Show(rest, false);
        // Negative when the resting copy lies below: a box at height 10 with its copy at 4 gets
        // -6.
        Set(self, mf_Drop, PositionOf(RefOf(rest)).z - PositionOf(me).z);
    }
    fn_Mem_Load(me);
    if (Get(self, mi_Landed) == 1)
    {
        SwapWithRest(box, self, true);
        // Clears mi_Falling and stops track 2, which the first lines of this function may just
        // have switched to the fall.
        fn_StopFall(me);
    }
    return kGoOn;
}

int bhv_Save()
{
    StopSound(AI_CurInstance);
    fn_Mem_Save(RefOf(AI_CurObject));
    return kGoOn;
}

// Runs once a frame on track 2. It either moves the box one step down, or does the whole landing
// and ends its own track through fn_StopFall.
int bhv_Fall()
{
    OBJ_GameObject* box = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    MATH_Vector at = PositionOf(RefOf(box));
    // Both sides are negative on the way down. With a start of 10 and a drop of -6, a box at 7
    // gives -3 > -6 and moves on; at 3.95 it gives -6.05 and lands. A drop of 0 or more lands on
    // the first frame.
    if (at.z - Get(self, mf_StartZ) > Get(self, mf_Drop))
    {
        // Scaled by the frame time, so the speed does not depend on the frame rate: speed 5 over
        // 0.02 moves the box 0.1. The last step may pass the target height, but the resting copy
        // then stands in for the box.
        at.z -= AI_Time_GetFrameTime() * Get(self, mf_Speed);
        AI_Obj_SetPosition(box, at);
        return kGoOn;
    }
    SetVisual(box, self, Get(self, mf_VisualParam));
    SwapWithRest(box, self, true);
    Set(self, mi_Landed, 1);
    fn_SendLandMessages(RefOf(box));
    fn_StopFall(RefOf(box));
    return kGoOn;
}

// At most one of the two cases applies, since the first needs mi_Falling at 1 and the second at 0.
int bhv_Reconcile()
{
    OBJ_GameObject* box = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    if (Get(self, mi_Landed) == 1 && Get(self, mi_Falling) == 1)
    {
        SwapWithRest(box, self, false);
        Set(self, mi_Landed, 0);
        SetVisual(box, self, 0.0f);
    }
    // mi_Started stays 1 after a fall has begun, even once it stops, so it tells a box that has
    // fall effects to undo from one that never started.
    if (Get(self, mi_Landed) == 0 && Get(self, mi_Falling) == 0 && Get(self, mi_Started) == 1)
    {
        Set(self, mi_Started, 0);
        SetVisual(box, self, Get(self, mf_VisualParam));
        StopSound(self);
    }
    return kGoOn;
}

void fn_StartFall(ObjRef box)
{
    Procedure frame(box, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mi_Falling, 1);
    Set(self, mi_Started, 1);
    AI_Flow_SwitchTrack(2, Functions().Function(0));
    SetVisual(frame.object(), self, 0.0f);
    const std::uint32_t sound = Get(self, ms_FallSound);
    // A sound value of 0 means that none is set. The returned handle is kept so that StopSound can
    // end the sound later.
    if (sound != 0 && Get(self, mi_SoundId) == kNoSound)
    {
        Set(self, mi_SoundId, AI_Snd_PlayEventTracked(frame.object(), Get(self, mi_SoundGroup), sound));
    }
    fn_SendStartMessages(frame.self());
}

// Ends only the movement: mi_Started, the visual parameter and the sound stay as they are, and the
// box keeps its height.
void fn_StopFall(ObjRef box)
{
    Procedure frame(box, kModel);
    if (AI_Instance* self = frame.instance())
    {
        Set(self, mi_Falling, 0);
        AI_Flow_StopTrack(2);
    }
}

void fn_SendStartMessages(ObjRef box)
{
    Procedure frame(box, kModel);
    SendAll(frame.instance(), frame.self(), mai_StartMsgId, mao_StartTargets, maf_StartDelay);
}

void fn_SendLandMessages(ObjRef box)
{
    Procedure frame(box, kModel);
    SendAll(frame.instance(), frame.self(), mai_LandMsgId, mao_LandTargets, maf_LandDelay);
}

void fn_Mem_Save(ObjRef box)
{
    Procedure frame(box, kModel);
    const AI_Instance* self = frame.instance();
    const std::int32_t owner = Get(self, mk_owner);
    if (!self || owner == objects::kNone)
    {
        return;
    }
    // One word is the whole record, so a box saved in mid-fall is stored as not landed.
    const std::int32_t landed = Get(self, mi_Landed);
    objects::SaveWords(owner, {&landed, 1});
}

void fn_Mem_Load(ObjRef box)
{
    Procedure frame(box, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t owner = Get(self, mk_owner);
    if (owner == objects::kNone)
    {
        Diag_Hook(kNoOwnerText);
        return;
    }
    std::int32_t landed = 0;
    // Without a record mi_Landed keeps the value it had; bhv_Setup2 tests it right after this
    // call.
    if (objects::LoadWords(owner, {&landed, 1}))
    {
        Set(self, mi_Landed, landed);
    }
}

} // namespace scripts::IO_FallingBox
