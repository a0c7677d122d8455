/*
 * Shifts the current frame of an animation once for each start, by a fixed or random amount. A
 * start message, mi_StartAtLoad or a start restored from the save leads to fn_Start, which puts
 * bhv_Jump on track 4; that function makes the jump, clears mi_Started and stops its track.
 * bhv_Reconcile takes the same amount back when mi_AtBase and mi_Jumped are both 1. Both
 * directions read mf_Jump, so it must not change between them.
 */
#include "scripts/objects/io_animjumper.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "scripts/enemies/coordination/effect_shared.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"

namespace scripts::IO_AnimJumper
{
namespace
{
// Together with mi_Jumped this tells whether the jump is in place: bhv_Setup leaves the pair at 1
// and 0, bhv_Jump at 0 and 1.
constexpr auto mi_AtBase = VarOf<std::int32_t>(kVars, "mi_AtBase");
// Marks a start whose jump is still to come, not one that has happened, since bhv_Jump sets it
// back to 0.
constexpr auto mi_Started = VarOf<std::int32_t>(kVars, "mi_Started");
constexpr auto mf_JumpMin = VarOf<float>(kVars, "mf_JumpMin");
constexpr auto mf_Jump = VarOf<float>(kVars, "mf_Jump");
constexpr auto mf_JumpMax = VarOf<float>(kVars, "mf_JumpMax");
constexpr auto mi_StartAtLoad = VarOf<std::int32_t>(kVars, "mi_StartAtLoad");
constexpr auto mi_RandomJump = VarOf<std::int32_t>(kVars, "mi_RandomJump");
constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner");
constexpr auto mi_Jumped = VarOf<std::int32_t>(kVars, "mi_Jumped");

constexpr int kJumpTrack = 4;
constexpr std::int32_t kStartedBit = 16;
constexpr const char* kNoOwnerText = "IO_AnimJumper: Object has no mk_owner to use to save it's data";

KeyCache<2>& Functions()
{
    static KeyCache keys({KeySpec{type::Function, kJumpKey}, KeySpec{type::Function, kMessagesKey}});
    keys.Refresh();
    return keys;
}

bool IsCheckpoint(const AI_Message& message)
{
    return message.id == objects::kMsgNotify && message.i1 == objects::kNotifyCheckpoint;
}
} // namespace

int bhv_Messages()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef jumper = RefOf(AI_CurObject);
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       if (effects::IsStart(message))
                       {
                           // While a start is pending another one is ignored; after the jump a new
                           // start message is accepted again.
                           if (!Get(self, mi_Started))
                           {
                               fn_Start(jumper);
                           }
                       }
                       else if (effects::IsStop(message))
                       {
                           AI_Flow_StopTrack(kJumpTrack);
                       }
                       else if (IsCheckpoint(message))
                       {
                           fn_Mem_Save(jumper);
                       }
                   });
    return kGoOn;
}

int bhv_Setup()
{
    AI_Instance* self = AI_CurInstance;
    Set(self, mi_AtBase, 1);
    Set(self, mi_Jumped, 0);
    AI_Msg_EnableReceive(AI_CurObject);
    // The random amount is drawn once here and then kept. Without mi_RandomJump, mf_Jump keeps the
    // value it already has.
    if (Get(self, mi_RandomJump))
    {
        Set(self, mf_Jump, AI_Rand_Float(Get(self, mf_JumpMin), Get(self, mf_JumpMax)));
    }
    return kGoOn;
}

int bhv_Start()
{
    const AI_Instance* self = AI_CurInstance;
    const ObjRef jumper = RefOf(AI_CurObject);
    // Has to come before the test of mi_Started below, so that a start saved before its jump is
    // taken up again.
    fn_Mem_Load(jumper);
    AI_Flow_SwitchTrack(0, Functions().Function(1));
    if (Get(self, mi_StartAtLoad) == 1 || Get(self, mi_Started) == 1)
    {
        fn_Start(jumper);
    }
    return kGoOn;
}

int bhv_Jump()
{
    OBJ_GameObject* jumper = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const auto frames = static_cast<float>(AI_Ani_GetFrameCount(jumper, 0));
    // The sum is brought back into the animation's length: with 100 frames, frame 90 and a jump of
    // 30, 120 becomes 20.
    AI_Ani_SetFrame(jumper, 0, StepDownInto(AI_Ani_GetFrame(jumper, 0) + Get(self, mf_Jump), frames), 0);
    Set(self, mi_AtBase, 0);
    Set(self, mi_Jumped, 1);
    Set(self, mi_Started, 0);
    // Stopping its own track keeps the jump to one per start; otherwise the frame would shift
    // again on each run.
    AI_Flow_StopTrack(kJumpTrack);
    return kGoOn;
}

int bhv_Reconcile()
{
    OBJ_GameObject* jumper = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    // Neither bhv_Setup nor bhv_Jump leaves both flags at 1, so this pair means mi_AtBase has
    // returned to 1 while the jump is still marked as made.
    if (Get(self, mi_AtBase) == 1 && Get(self, mi_Jumped) == 1)
    {
        const auto frames = static_cast<float>(AI_Ani_GetFrameCount(jumper, 0));
        // The reverse of the step in bhv_Jump: frame 20 less 30 is -10, which comes back to 90 of
        // 100 frames.
        AI_Ani_SetFrame(jumper, 0, StepUpInto(AI_Ani_GetFrame(jumper, 0) - Get(self, mf_Jump), frames), 0);
        Set(self, mi_AtBase, 1);
        // Cleared so that the jump is taken back only once, however often this function runs.
        Set(self, mi_Jumped, 0);
    }
    return kGoOn;
}

void fn_Start(ObjRef jumper)
{
    Procedure frame(jumper, kModel);
    if (AI_Instance* self = frame.instance())
    {
        Set(self, mi_Started, 1);
        AI_Flow_SwitchTrack(kJumpTrack, Functions().Function(0));
    }
}

// Keeps only whether a start is pending, as one bit of the state word: 16 if so, otherwise 0. The
// jump amount and the animation frame are not part of it.
void fn_Mem_Save(ObjRef jumper)
{
    Procedure frame(jumper, kModel);
    if (const AI_Instance* self = frame.instance())
    {
        effects::SaveRunState(Get(self, mk_owner), kNoOwnerText, Get(self, mi_Started) ? kStartedBit : 0);
    }
}

void fn_Mem_Load(ObjRef jumper)
{
    Procedure frame(jumper, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t state = effects::LoadRunState(Get(self, mk_owner), kNoOwnerText);
    // A result of -1 leaves mi_Started as it is. It must be ruled out before the bit test, because
    // -1 has all bits set and would read as started.
    if (state != -1)
    {
        Set(self, mi_Started, (state & kStartedBit) != 0 ? 1 : 0);
    }
}

} // namespace scripts::IO_AnimJumper
