// The head look run on a family's own variables.
#pragma once

#include "scripts/enemies/common/common.h"
#include "scripts/kit/description.h"

struct AI_Instance;

namespace scripts::common
{

// Where a family keeps its head look, and how it sets the head's axes: raw, or through the setters that
// re-evaluate what hangs on the head.
struct HeadLookVars
{
    Var<MATH_Vector> look;
    Var<MATH_Vector> goal;
    Var<float> weight;
    Var<std::int32_t> action;
    bool raw = false;
};
// One frame: the body's sight and world axes go into the frame, the look is loaded from the variables, run
// (HeadLook_Update) and stored back, and the head's axes are set when the step answers so.
void HeadLook_Run(AI_Instance* self, const HeadLookVars& vars, HeadLookFrame frame, OBJ_GameObject* body,
                  OBJ_GameObject* head);

} // namespace scripts::common
