/*
 * Sets up and switches the parts of an enemy's body through the handles in a BodyCopy, so the same
 * code serves every model that fills one in. Each function opens a Procedure on the actor for the
 * copy's model and reads the variables from its instance. Setup_Pelvis makes the pelvis's visual
 * unique, passes it to Visual_ShareChannels and then runs the model's own step. The other
 * functions can be called on their own and act on channels, modifiers or cloth objects.
 */
#include "scripts/enemies/common/common_body.h"

#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfstrand.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/vars.h"

namespace scripts::common
{
namespace
{
constexpr const char* kNoChannel = "AI Error: The Shape doed not owned the channel wanted";
// The control flag by which ShapeChannels_Hide tells that a channel is already switched off.
constexpr std::int32_t kUpdateDisabled = 0x200000;
// Columns and rows of the selection table: valid selections run from 0 to 5, and each names at
// most four channels.
constexpr std::int32_t kSelections = 6;
constexpr std::int32_t kSelectionRows = 4;
constexpr std::int32_t kShapeModifiers = 46;
constexpr std::int32_t kClothModifiers = 18;

// Each cloth object of the copy, in order.
template <class Step> void ForEachCloth(const BodyCopy& c, const AI_Instance* self, Step step)
{
    for (std::uint32_t i = 0; i < c.cloth.count; ++i)
    {
        // A handle that leads to no object is passed over, and the rest of the cloth is still
        // visited.
        if (OBJ_GameObject* cloth = ObjectOf(GetAt(self, c.cloth, i)))
        {
            step(cloth);
        }
    }
}
} // namespace

void Setup_Pelvis(const BodyCopy& c, ObjRef actor)
{
    Procedure frame(actor, c.model);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    OBJ_GameObject* pelvis = ObjectOf(Get(self, c.pelvis));
    if (!pelvis)
    {
        Diag_Hook("AI Error: Actor has NO pelvis defined");
        return;
    }
    // This comes before the sharing: the channels must take the visual the pelvis has after this
    // call, not the one it had before.
    AI_Vis_MakeUnique(pelvis);
    // The actor is its own source here, so the listed ids are looked up among its own channels.
    Visual_ShareChannels(c, actor, frame.self(), RefOf(pelvis));
    // Optional, and last, so the model's step finds the visual already shared. It is not reached
    // when the pelvis is missing.
    if (c.afterPelvis)
    {
        c.afterPelvis(actor);
    }
}

void Visual_ShareChannels(const BodyCopy& c, ObjRef actor, ObjRef source, ObjRef visual)
{
    Procedure frame(actor, c.model);
    const AI_Instance* self = frame.instance();
    OBJ_GameObject* from = ObjectOf(source);
    OBJ_GameObject* look = ObjectOf(visual);
    for (std::uint32_t i = 0; self && i < c.shared.count; ++i)
    {
        const std::int32_t id = GetAt(self, c.shared, i);
        // Ids of 0 or less are empty entries and pass without a report. A positive id with no
        // channel is reported, and the loop goes on.
        if (id <= 0)
        {
            continue;
        }
        if (OBJ_GameObject* channel = AI_Ani_GetChannelObject(from, id))
        {
            AI_Vis_ShareFrom(channel, look);
        }
        else
        {
            Diag_Hook(kNoChannel);
        }
    }
}

void ExtraVisualChannels_RandomHide(const BodyCopy& c, ObjRef actor)
{
    Procedure frame(actor, c.model);
    const AI_Instance* self = frame.instance();
    for (std::uint32_t i = 0; self && i < c.extra.count; ++i)
    {
        const std::int32_t id = GetAt(self, c.extra, i);
        // The id is tested first, so an empty entry uses up no random draw. Each entry draws for
        // itself: of two extras, none, either or both may go off.
        if (id == 0 || AI_Rand_Int(0, 2) != 1)
        {
            continue;
        }
        if (OBJ_GameObject* channel = AI_Ani_GetChannelObject(frame.object(), id))
        {
            AI_Obj_SetUpdateDisabled(channel, 1);
        }
        else
        {
            Diag_Hook("AI Error: Extra Visual Channel was Not found in the Shape");
        }
    }
}

void ShapeChannels_Hide(const BodyCopy& c, ObjRef actor)
{
    Procedure frame(actor, c.model);
    const AI_Instance* self = frame.instance();
    for (std::uint32_t i = 0; self && i < c.extra.count; ++i)
    {
        const std::int32_t id = GetAt(self, c.extra, i);
        OBJ_GameObject* first = id != 0 ? AI_Ani_GetChannelObject(frame.object(), id) : nullptr;
        // Goes on only for a channel whose flag is already set. One that the random draw left on
        // is skipped, so this call hides nothing new.
        if (!first || (AI_Obj_GetControlFlags(first) & kUpdateDisabled) == 0)
        {
            continue;
        }
        if (OBJ_GameObject* channel = AI_Ani_GetChannelObject(frame.object(), id))
        {
            AI_Obj_SetUpdateDisabled(channel, 1);
        }
        else
        {
            Diag_Hook("AI Error: Shape Channel requested is Invalid");
        }
    }
}

// The selection is a column and each row of it holds a channel id: selection 2 reads cells (0,2),
// (1,2), (2,2) and (3,2). Channels are only switched off here, so applying another selection does
// not bring the earlier ones back.
void ShapeSelection_Apply(const BodyCopy& c, ObjRef actor, std::int32_t selection, ObjRef source)
{
    Procedure frame(actor, c.model);
    const AI_Instance* self = frame.instance();
    // -1 means no selection and is tested before the range check, so it is not reported as
    // invalid.
    if (selection == -1 || !self)
    {
        return;
    }
    // A selection outside the table is reported and reads nothing.
    if (selection < 0 || selection >= kSelections)
    {
        Diag_Hook("AI Error: Invalid Shape Selection");
        return;
    }
    OBJ_GameObject* from = ObjectOf(source);
    if (!from)
    {
        Diag_Hook("AI Error: Invalid Source Object");
        return;
    }
    for (std::int32_t row = 0; row < kSelectionRows; ++row)
    {
        const std::int32_t id = GetAt(self, c.selections, {row, selection});
        if (id <= 0)
        {
            continue;
        }
        if (OBJ_GameObject* channel = AI_Ani_GetChannelObject(from, id))
        {
            AI_Obj_SetUpdateDisabled(channel, 1);
        }
        else
        {
            Diag_Hook(kNoChannel);
        }
    }
}

void Shape_Mdf46_Toggle(const BodyCopy& c, ObjRef actor, ObjRef object, std::int32_t firstOn, std::int32_t secondOn)
{
    Procedure frame(actor, c.model);
    const AI_Instance* self = frame.instance();
    OBJ_GameObject* target = ObjectOf(object);
    if (!self || !target)
    {
        return;
    }
    OBJ_GameObject* channel30 = ObjectOf(Get(self, c.channel30));
    OBJ_GameObject* holder = nullptr;
    // The pelvis and channel 30 both lead to the object in the channel 30 variable. The duplicate
    // holds its own modifiers, and for any other object its own channel 30 is looked up. If this
    // leaves no holder, nothing is switched.
    if (target == ObjectOf(Get(self, c.pelvis)) || target == channel30)
    {
        holder = channel30;
    }
    else if (Has(c.duplicate30) && target == ObjectOf(Get(self, c.duplicate30)))
    {
        holder = target;
    }
    else
    {
        holder = AI_Ani_GetChannelObject(target, 30);
    }
    if (holder)
    {
        // The parameters say on while the native takes disabled, so the value is turned round: 0
        // passes 1, and any other value passes 0.
        AI_Mdf_SetDisabled(holder, kShapeModifiers, 0, firstOn == 0 ? 1 : 0);
        AI_Mdf_SetDisabled(holder, kShapeModifiers, 1, secondOn == 0 ? 1 : 0);
    }
}

void Cloth_Reset(const BodyCopy& c, ObjRef actor)
{
    Procedure frame(actor, c.model);
    ForEachCloth(c, frame.instance(),
                 [](OBJ_GameObject* cloth)
                 {
                     // Only the reset drops the target. Cloth_Toggle leaves it alone, so cloth it
                     // switches off can be switched on again with the target it had.
                     AI_Mdf_SetType18Target(cloth, nullptr);
                     AI_Mdf_SetDisabled(cloth, kClothModifiers, -1, 1);
                     AI_Obj_SetUpdateDisabled(cloth, 1);
                 });
}

void Cloth_Toggle(const BodyCopy& c, ObjRef actor, std::int32_t off)
{
    Procedure frame(actor, c.model);
    ForEachCloth(c, frame.instance(),
                 [off](OBJ_GameObject* cloth)
                 {
                     if (off != 0)
                     {
                         AI_Mdf_SetDisabled(cloth, kClothModifiers, -1, 1);
                         AI_Obj_SetUpdateDisabled(cloth, 1);
                     }
                     else
                     {
                         // Switching on brings the object back first and its modifiers second.
                         // Entry 40 is triggered last, once both are enabled again.
                         AI_Obj_SetUpdateDisabled(cloth, 0);
                         AI_Mdf_SetDisabled(cloth, kClothModifiers, -1, 0);
                         AI_Mdf_TriggerType47Entry(cloth, 40);
                     }
                 });
}

} // namespace scripts::common
