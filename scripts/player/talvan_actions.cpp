// The player's action procedures: the action kit, the second action layer (every layer procedure
// selects its layer first, and the selection stays) and the animation frequency.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_model.h"

namespace scripts::Talvan
{

// The native receives the object that the frame resolved from the reference, not the reference
// itself; the other procedures here follow the same pattern.
void fn_SetAction(ObjRef actor, std::int32_t action)
{
    Procedure frame(actor, kModel);
    AI_Act_SetAction(frame.object(), action);
}

void fn_SetActionWithParams(ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t flags,
                            std::int32_t blend)
{
    Procedure frame(actor, kModel);
    AI_Act_SetActionWithParams(frame.object(), action, transition, flags, blend);
}

void fn_SetLayerAction(ObjRef actor, std::int32_t action)
{
    Procedure frame(actor, kModel);
    // AI_Act_SetLayerAction takes no layer number, so without this selection the action would land
    // on whichever layer an earlier call left selected, for example layer 1 after
    // fn_SetLayer1Action.
    AI_Act_SelectLayer(frame.object(), 0);
    AI_Act_SetLayerAction(frame.object(), action);
}

// Leaves layer 1 selected on return. The stop, read and ended procedures below go back to layer 0,
// so they don't act on an action set here.
void fn_SetLayer1Action(ObjRef actor, std::int32_t action)
{
    Procedure frame(actor, kModel);
    AI_Act_SelectLayer(frame.object(), 1);
    AI_Act_SetLayerAction(frame.object(), action);
}

void fn_StopLayerAction(ObjRef actor, std::int32_t frames)
{
    Procedure frame(actor, kModel);
    AI_Act_SelectLayer(frame.object(), 0);
    AI_Act_StopLayerAction(frame.object(), frames);
}

// The result is written without a test of out, so the caller must pass a valid pointer.
void fn_GetLayerAction(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Act_SelectLayer(frame.object(), 0);
    *out = AI_Act_GetLayerAction(frame.object());
}

void fn_IsLayerActionEnded(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Act_SelectLayer(frame.object(), 0);
    *out = AI_Act_IsLayerActionEnded(frame.object());
}

void fn_GetLayerItemFlags(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Act_SelectLayer(frame.object(), 0);
    *out = AI_Act_GetLayerItemFlags(frame.object());
}

void fn_SetAnimFrequency(ObjRef actor, std::int32_t player, float frequency)
{
    Procedure frame(actor, kModel);
    // Keeps the speed within 1 to 255, both ends included: 300 becomes 255, 0.5 becomes 1 and 60
    // passes unchanged.
    if (frequency > 255.0f)
    {
        // Reported before the assignment, so the diagnostic carries the value the caller asked
        // for.
        Diag_Hook("Frequency was too high !!! clamped to 255.", {frequency});
        frequency = 255.0f;
    }
    else if (!(frequency >= 1.0f)) // a frequency that is not a number is too low as well
    {
        Diag_Hook("Frequency was too low !!! clamped to 1.", {frequency});
        frequency = 1.0f;
    }
    AI_Ani_SetSpeed(frame.object(), player, frequency);
}

} // namespace scripts::Talvan
