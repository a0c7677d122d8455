// stand-in: see modifierpasses.h.
#include "engine/modifiers/modifierpasses.h"

#include "engine/display/visual.h"
#include "engine/modifiers/modifiertypes.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"

namespace
{
using FrameOperation = void (*)(OBJ_GameObject*, MDF_Modifier*);

void RunFlagged(WOR_ObjectTable* table, FrameOperation MDF_TypeEntry::*slot)
{
    WOR_Table_ForEach(
        table,
        [&](OBJ_GameObject* object)
        {
            if (!object->extended)
            {
                return;
            }
            for (MDF_Modifier* modifier = object->extended->modifiers; modifier; modifier = modifier->next)
            {
                if ((modifier->flags & (MDF_F_FRAME_OPERATIONS | MDF_F_SKIPPED)) == MDF_F_FRAME_OPERATIONS &&
                    modifier->type && modifier->type->*slot)
                {
                    (modifier->type->*slot)(object, modifier);
                }
            }
        });
}
} // namespace

void MDF_RunFlaggedPreFrame(WOR_ObjectTable* table)
{
    RunFlagged(table, &MDF_TypeEntry::preFrame);
}

void MDF_RunFlaggedPostFrame(WOR_ObjectTable* table)
{
    RunFlagged(table, &MDF_TypeEntry::postFrame);
}

void MDF_WorldApplyPass(WOR_World* world)
{
    WOR_Table_ForEach(&world->active,
                      [](OBJ_GameObject* object)
                      {
                          if (!(object->secondFlags & (OBJ_SF_HIDDEN | OBJ_SF_NOT_SHOWN)))
                          {
                              MDF_RunPass(object, 0);
                          }
                      });
}

void MDF_RunPass(OBJ_GameObject* object, std::uint32_t mask)
{
    if (!object->extended)
    {
        return;
    }
    void* graphicObject = (object->identityFlags & OBJ_ID_VISUAL) && object->base && object->base->visual
                              ? object->base->visual->graphicObject
                              : nullptr;
    for (MDF_Modifier* modifier = object->extended->modifiers; modifier; modifier = modifier->next)
    {
        if (!(modifier->flags & MDF_F_SKIPPED) && (modifier->flags & mask) == mask && modifier->type &&
            modifier->type->apply)
        {
            modifier->type->apply(object, modifier, graphicObject);
        }
    }
}

void MDF_RunSecondPass(OBJ_GameObject* object) {}

void MDF_ActivationStep() {}

void MDF_Type6DisplayStep() {}

void MDF_GridSimulationStep() {}

void MDF_DisplaySteps() {}

void MDF_RefreshTwoBoneModifiers(OBJ_GameObject* object) {}
