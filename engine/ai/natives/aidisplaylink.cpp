/*
 * Lets scripts tie how one object looks to other objects, through a display record kept in its
 * visual or, failing that, in its animation data. The target setters also pass the target on from
 * an animated object to the visuals of its channel objects, unless an animated father drives that
 * object. TakeA and TakeB protect references that lack their script mark, one flag bit for each
 * reference. The state copy climbs two father chains in step, while the material and graphic
 * object functions work on the visual and the base part directly.
 */
#include "engine/ai/natives/aidisplaylink.h"

#include "engine/ai/natives/aiobjframe.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/display/material.h"
#include "engine/display/visual.h"
#include "engine/world/animation.h"
#include "engine/world/channellist.h"
#include "engine/world/gameobject.h"
#include "platform/addr32.h"

#include <algorithm>

namespace
{
// The flag bits AI_Obj_CopyAnimStateFrom takes from the source. OBJ_DISPLAY_B_BY_SCRIPT is not
// among them, so the receiver keeps its own mark for B.
constexpr std::uint8_t kCopiedBits = 0x01 | 0x02 | 0x04 | OBJ_DISPLAY_OVERRIDE | OBJ_DISPLAY_CLEARED_BY_OVERRIDE;

bool Attached(const OBJ_GameObject* object)
{
    return object && (object->identityFlags & OBJ_ID_ATTACHED);
}

// Applies a visual's rule to the visual of every channel object of the animated object.
template <typename Rule> void ForEachChannelVisual(const ANI_AnimData* animation, Rule rule)
{
    const std::uint32_t count = ANI_GetChannelCount(animation->channelList);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (OBJ_Visual* visual = OBJ_VisualOf(ANI_GetChannel(animation->channelList, i)))
        {
            rule(&visual->display);
        }
    }
}

// Refuses when A is set without OBJ_DISPLAY_COPIED, so such a reference survives. A null target is
// taken like any other and still sets both bits. The answer tells AI_Obj_SetAnimTarget whether to
// go on to the channels.
bool TakeA(OBJ_DisplayRecord* record, OBJ_GameObject* target)
{
    if (record->targets[0] && !(record->flags & OBJ_DISPLAY_COPIED))
    {
        return false;
    }
    record->targets[0] = target;
    record->flags |= OBJ_DISPLAY_OVERRIDE | OBJ_DISPLAY_COPIED;
    return true;
}

// The same guard for B with its own bit, but the override flag is left as it was and the caller is
// not told whether B was taken.
void TakeB(OBJ_DisplayRecord* record, OBJ_GameObject* target)
{
    if (!record->targets[1] || (record->flags & OBJ_DISPLAY_B_BY_SCRIPT))
    {
        record->targets[1] = target;
        record->flags |= OBJ_DISPLAY_B_BY_SCRIPT;
    }
}

OBJ_GameObject* GetAnimTarget(OBJ_GameObject* object)
{
    const OBJ_DisplayRecord* record = AI_Obj_DisplayRecordOf(object);
    return record ? record->targets[0] : nullptr;
}

OBJ_GameObject* GetAnimTarget2(OBJ_GameObject* object)
{
    const OBJ_DisplayRecord* record = AI_Obj_DisplayRecordOf(object);
    return record ? record->targets[1] : nullptr;
}
} // namespace

OBJ_DisplayRecord* AI_Obj_DisplayRecordOf(OBJ_GameObject* object)
{
    if (OBJ_Visual* visual = OBJ_VisualOf(object))
    {
        return &visual->display;
    }
    ANI_AnimData* animation = ANI_Get(object);
    return animation ? &animation->display : nullptr;
}

bool AI_Obj_DrivenByAnimatedFather(OBJ_GameObject* object)
{
    if (!Attached(object) || !ANI_Get(object))
    {
        return false;
    }
    OBJ_GameObject* father = AI_Obj_GetFatherOrNull(object);
    for (int depth = 0; father && depth < OBJ_MAX_CHAIN; ++depth)
    {
        // Tested before the attachment, so an animated father that is itself unattached still
        // counts.
        if (ANI_Get(father))
        {
            return true;
        }
        if (!Attached(father))
        {
            return false;
        }
        father = AI_Obj_GetFatherOrNull(father);
    }
    return false;
}

void AI_Obj_SetAnimTarget(OBJ_GameObject* object, OBJ_GameObject* target)
{
    if (OBJ_Visual* visual = OBJ_VisualOf(object))
    {
        // A visual settles the matter: even when it refuses the target, the animation record is
        // not tried.
        TakeA(&visual->display, target);
        return;
    }
    ANI_AnimData* animation = ANI_Get(object);
    // TakeA changes the record, so it has to come last in this condition, after the father test
    // has let the object through.
    if (animation && !AI_Obj_DrivenByAnimatedFather(object) && TakeA(&animation->display, target))
    {
        ForEachChannelVisual(animation, [target](OBJ_DisplayRecord* record) { TakeA(record, target); });
    }
}

void AI_Obj_SetAnimTarget2(OBJ_GameObject* object, OBJ_GameObject* target)
{
    if (OBJ_Visual* visual = OBJ_VisualOf(object))
    {
        TakeB(&visual->display, target);
        return;
    }
    ANI_AnimData* animation = ANI_Get(object);
    if (!animation || AI_Obj_DrivenByAnimatedFather(object))
    {
        return;
    }
    animation->display.targets[1] = target;
    animation->display.flags |= OBJ_DISPLAY_B_BY_SCRIPT;
    ForEachChannelVisual(animation, [target](OBJ_DisplayRecord* record) { TakeB(record, target); });
}

void AI_Obj_SetDisplayOverride(OBJ_GameObject* object)
{
    if (OBJ_DisplayRecord* record = AI_Obj_DisplayRecordOf(object))
    {
        record->flags =
            static_cast<std::uint8_t>((record->flags | OBJ_DISPLAY_OVERRIDE) & ~OBJ_DISPLAY_CLEARED_BY_OVERRIDE);
    }
}

void AI_Obj_SetDisplayTriple(OBJ_GameObject* object, std::uint32_t value)
{
    if (OBJ_DisplayRecord* record = AI_Obj_DisplayRecordOf(object))
    {
        AI_Obj_SetDisplayOverride(object);
        record->values[0] = record->values[1] = record->values[2] = value;
    }
}

std::int32_t AI_Obj_GetDisplayValueA(OBJ_GameObject* object)
{
    return static_cast<std::int32_t>(ADDR32_FromPtr(GetAnimTarget(object)));
}

std::int32_t AI_Obj_GetDisplayValueB(OBJ_GameObject* object)
{
    return static_cast<std::int32_t>(ADDR32_FromPtr(GetAnimTarget2(object)));
}

void AI_Obj_CopyAnimStateFrom(OBJ_GameObject* object, OBJ_GameObject* other)
{
    for (int depth = 0; depth < OBJ_MAX_CHAIN; ++depth)
    {
        OBJ_DisplayRecord* record = AI_Obj_DisplayRecordOf(object);
        const OBJ_DisplayRecord* from = AI_Obj_DisplayRecordOf(other);
        // A visual whose A is set without the copied mark ends the whole copy, the fathers above
        // it included. An animation record is not held to this.
        if (!record || !from || (OBJ_VisualOf(object) && record->targets[0] && !(record->flags & OBJ_DISPLAY_COPIED)))
        {
            return;
        }
        // With the receiver at 0x21 and the source at 0x4A, the receiver keeps 0x20, takes 0x4A
        // and gains the copied mark 0x10, which gives 0x7A.
        record->flags = static_cast<std::uint8_t>((record->flags & ~kCopiedBits) | (from->flags & kCopiedBits) |
                                                  OBJ_DISPLAY_COPIED);
        std::copy(from->first, from->first + 3, record->first);
        std::copy(from->values, from->values + 3, record->values);
        OBJ_GameObject* father = AI_Obj_GetFatherOrNull(object);
        OBJ_GameObject* otherFather = AI_Obj_GetFatherOrNull(other);
        // Both chains must be able to go up a level together; the depth limit of the loop ends a
        // father cycle.
        if (!Attached(object) || !Attached(other) || !AI_Obj_DisplayRecordOf(father) || !otherFather)
        {
            return;
        }
        object = father;
        other = otherFather;
    }
}

void AI_Obj_SetVisualSubMaterial(OBJ_GameObject* object, OBJ_GameObject* other, std::int32_t n)
{
    const OBJ_Visual* source = OBJ_VisualOf(other);
    // These tests hold for -1 as well, so other needs a visual even when the override is only
    // being cleared.
    if (!object || !(object->identityFlags & OBJ_ID_BASE_DATA) || !object->base || !source || n < -1)
    {
        return;
    }
    if (n == -1)
    {
        object->base->materialOverride = nullptr;
        return;
    }
    DISP_GraphicObject* material = source->material;
    if (const MAT_MaterialList* list = MAT_AsList(material))
    {
        // Keeps the modulo below from dividing by zero.
        if (list->count <= 0)
        {
            return;
        }
        // n is 0 or more here, so the index stays in range: n 5 in a list of 3 picks sub-material
        // 2.
        material = list->subMaterials[n % list->count];
    }
    object->base->materialOverride = material;
}

void AI_Obj_ShareGraphicObject(OBJ_GameObject* object, OBJ_GameObject* other)
{
    OBJ_Visual* visual = OBJ_VisualOf(object);
    if (!visual)
    {
        return;
    }
    if (!other)
    {
        // The object gives up its use of both, then forgets the pointers so that they cannot be
        // released a second time.
        DISP_ReleaseGraphicObject(visual->graphicObject);
        DISP_ReleaseGraphicObject(visual->material);
        visual->graphicObject = nullptr;
        visual->material = nullptr;
        return;
    }
    const OBJ_Visual* source = OBJ_VisualOf(other);
    if (!source)
    {
        return;
    }
    // Retained first: an object sharing with itself while it holds the only use keeps what it shows.
    DISP_RetainGraphicObject(source->graphicObject);
    DISP_ReleaseGraphicObject(visual->graphicObject);
    visual->graphicObject = source->graphicObject;
    // An object with a material of its own keeps it; otherwise it takes the source's and holds a
    // use of its own on it.
    if (!visual->material)
    {
        DISP_RetainGraphicObject(source->material);
        visual->material = source->material;
    }
}

// The row count below is derived from the array's size, so it follows when a row is added or
// removed.
const AI_NativeRow AI_DisplayLinkRows[] = {
    {8186, AI_Obj_Native<AI_Obj_SetAnimTarget>},        {8187, AI_Obj_Native<GetAnimTarget>},
    {8193, AI_Obj_Native<AI_Obj_SetAnimTarget2>},       {8194, AI_Obj_Native<GetAnimTarget2>},
    {8188, AI_Obj_Native<AI_Obj_SetDisplayOverride>},   {8191, AI_Obj_Native<AI_Obj_CopyAnimStateFrom>},
    {8192, AI_Obj_Native<AI_Obj_SetDisplayTriple>},     {8190, AI_Obj_Native<AI_Obj_ShareGraphicObject>},
    {8158, AI_Obj_Native<AI_Obj_SetVisualSubMaterial>},
};
const std::size_t AI_DisplayLinkRowCount = sizeof AI_DisplayLinkRows / sizeof AI_DisplayLinkRows[0];
