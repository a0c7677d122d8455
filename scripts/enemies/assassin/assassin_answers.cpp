/*
 * Finds the head through an animation channel and copies its position out.
 */
#include "scripts/enemies/assassin/assassin_answers.h"

#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/assassin/assassin_rows.h"
#include "scripts/kit/procedure.h"

namespace scripts::Assassin
{

void fnv_GetHeadPos(ObjRef actor, MATH_Vector* out)
{
    // The output is zeroed before the lookup, so a missing instance or an empty channel still
    // leaves a defined vector.
    Procedure frame(actor, kModelKey);
    *out = {};
    if (OBJ_GameObject* head = frame.instance() ? AI_Ani_GetChannelObject(frame.object(), 30) : nullptr)
    {
        AI_Obj_GetPosition(head, out);
    }
}

} // namespace scripts::Assassin
