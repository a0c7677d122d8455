/*
 * Readies a loaded object for use in a world by filing it in the tables, taking uses on the
 * records it shares and bringing its derived flags into line. WOR_SetUpObject drives this and
 * leaves the display part to RefreshVisual. WOR_ResetVisualCaches works on a whole world and
 * shares VisualOf and ResetParticleCache with it. Each setup takes its uses again, so an object
 * should be set up once per load.
 */
#include "engine/world/worldsetup.h"

#include "engine/display/material.h"
#include "engine/display/partgenentries.h"
#include "engine/display/visual.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/animation.h"
#include "engine/world/channellist.h"
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "engine/world/objgroup.h"
#include "engine/world/objlists.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"

namespace
{
constexpr std::uint32_t kBlendingBit = 0x10000;
constexpr std::uint32_t kNoBlendingFlag = 0x400;
constexpr std::uint32_t kModifierTopBit = 0x80000000;
constexpr std::uint32_t kBlendingMaterialFlags = 0x80 | 0x200;
constexpr int kBlendingModifierType = 6;

// The identity flag is tested before the pointer, so base->visual is ignored on an object not
// marked as having a visual.
OBJ_Visual* VisualOf(const OBJ_GameObject* object)
{
    return (object->identityFlags & OBJ_ID_VISUAL) && object->base ? object->base->visual : nullptr;
}

int GraphicType(const OBJ_Visual* visual)
{
    return static_cast<int>(DISP_GraphicObjectTypeIndex(visual->graphicObject));
}

// The old instance must go before the new one is created on the same visual.
void ResetParticleCache(OBJ_Visual* visual)
{
    DISP_PartGen_DestroyInstance(visual);
    DISP_PartGen_CreateInstance(visual);
}

void RefreshVisual(OBJ_GameObject* object)
{
    OBJ_Visual* visual = VisualOf(object);
    if (!visual)
    {
        return;
    }
    // Loaded display records count their users here.
    DISP_RetainGraphicObject(visual->graphicObject);
    DISP_RetainGraphicObject(visual->material);
    const int type = GraphicType(visual);
    if (type == DISP_TYPE_PARTICLE_GENERATOR)
    {
        ResetParticleCache(visual);
    }
    // Blending and modifier flags are worked out only for geometry and level-of-detail graphics.
    if (type != DISP_TYPE_GEOMETRY && type != DISP_TYPE_LEVEL_OF_DETAIL)
    {
        return;
    }
    if (visual->material && (DISP_MaterialElementFlags(visual->material, -1, nullptr) & kBlendingMaterialFlags))
    {
        visual->flags |= kBlendingBit;
    }
    // Runs after the material test so that the no-blending flag wins: flags 0x400 with a blending
    // material become 0x10400, then 0x400 again.
    if (visual->flags & kNoBlendingFlag)
    {
        visual->flags &= ~kBlendingBit;
    }
    if (MDF_FindModifier(object, kBlendingModifierType, 1, 0))
    {
        visual->flags |= kModifierTopBit;
    }
}
} // namespace

void WOR_SetUpObject(WOR_World* world, OBJ_GameObject* object, int registerArgument)
{
    if (!world)
    {
        return;
    }
    // With zero the object is neither given this world nor added to its tables, but all the later
    // steps still run.
    if (registerArgument)
    {
        object->world = world;
        WOR_AddObject(world, object, object->identityFlags);
    }
    if (object->identityFlags & OBJ_ID_GROUP)
    {
        LST_TableRef* group = object->extended ? object->extended->group : nullptr;
        if (group)
        {
            GRP_UseGroup(group);
        }
        else
        {
            // A group flag without group data is taken off, so later code does not look for a
            // group that is not there.
            OBJ_ChangeIdentityFlags(object, object->identityFlags & ~OBJ_ID_GROUP, OBJ_CURRENT_FLAGS);
        }
    }
    if ((object->identityFlags & OBJ_ID_GRAPHIC_OBJECT) && object->extended)
    {
        DISP_RetainGraphicObject(object->extended->graphicObject);
    }
    if ((object->identityFlags & OBJ_ID_ATTACHED) && OBJ_HasFather(object))
    {
        // Reading base and hierarchy unchecked relies on OBJ_HasFather having succeeded just
        // before.
        object->base->hierarchy->father->secondFlags |= OBJ_SF_HAS_CHILDREN;
    }
    RefreshVisual(object);
    if (ANI_AnimData* animation = ANI_Get(object))
    {
        if (animation->actionKit)
        {
            // The use of the action kit is taken before the first action is started from it.
            ACT_UseActionKit(animation->actionKit);
            ACT_SetAction(object, 0, 0, nullptr);
        }
        ANI_UpdateSkinFlags(object);
    }
    world->broadPhaseRebuild = 1;
    object->thirdFlags |= 0x4;
}

void WOR_ResetVisualCaches(WOR_World* world)
{
    if (!world)
    {
        return;
    }
    WOR_Table_ForEach(&world->allObjects,
                      [](OBJ_GameObject* object)
                      {
                          OBJ_Visual* visual = VisualOf(object);
                          if (visual && GraphicType(visual) == DISP_TYPE_PARTICLE_GENERATOR)
                          {
                              ResetParticleCache(visual);
                          }
                      });
}
