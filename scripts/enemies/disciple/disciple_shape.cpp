// The Disciple's shape channels and body parts: the mirrored channels a second body follows, the frozen
// selections, the graphic objects one body hands the other, the seam modifiers of a cut, the gore piece
// and whether a cut may happen at all.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aiworld.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <cmath>

namespace scripts::Disciple
{
namespace
{
// These five sizes bound the loops over the channel tables in the Disciple's variables, so each
// must stay within the length of the table it walks.
constexpr std::int32_t kMirrors = 5;
constexpr std::int32_t kSelections = 6;
constexpr std::int32_t kSelectionIds = 4;
constexpr std::int32_t kSharedVisuals = 8;
constexpr std::int32_t kControlled = 10;
constexpr std::int32_t kSeamChannel = 30;
constexpr std::int32_t kGoreEffectChannel = 100;
// Frozen tests this bit in an object's control flags. The functions below never write it
// themselves: they stop a channel through AI_Obj_SetUpdateDisabled.
constexpr std::int32_t kFrozenBit = 0x200000;
constexpr const char* kNotOwned = "AI Error: The Shape doed not owned the channel wanted";

bool Frozen(OBJ_GameObject* object)
{
    return (AI_Obj_GetControlFlags(object) & kFrozenBit) != 0;
}

bool BloodOff()
{
    return AI_Game_IsBloodOn() == 0;
}
} // namespace

// Works on pairs of channels with the same id, one on each body: the first body's channel decides
// whether the second's may update. It does nothing unless mi_Disciple_Kind is 4 and both bodies
// resolve to live objects.
void fn_ShapeChannel_CopyUpdate(ObjRef me, ObjRef first, ObjRef second, std::int32_t follow)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    OBJ_GameObject* firstBody = ObjectOf(first);
    OBJ_GameObject* secondBody = ObjectOf(second);
    if (!self || Get(self, mi_Disciple_Kind) != 4 || !firstBody || !secondBody)
    {
        return;
    }
    for (std::int32_t i = 0; i < kMirrors; ++i)
    {
        const std::int32_t id = GetAt(self, mi_MirrorChannels, i);
        // Zero marks an empty slot. The loop goes on past it, so the used slots need not be
        // contiguous.
        if (id == 0)
        {
            continue;
        }
        OBJ_GameObject* leader = AI_Ani_GetChannelObject(firstBody, id);
        if (!leader)
        {
            Diag_Hook("", {static_cast<float>(id)});
            Diag_Hook("DISCIPLE:: Shape Channel requested is Invalid");
            continue;
        }
        // A channel absent from the first body is reported above, but one absent from the second
        // is passed over silently.
        if (OBJ_GameObject* twin = AI_Ani_GetChannelObject(secondBody, id))
        {
            // The native takes a disable flag. With follow 1 and a running leader it gets 0 and
            // the twin updates; with a frozen leader, or with follow 0, it gets 1 and the twin
            // stops.
            AI_Obj_SetUpdateDisabled(twin, follow != 0 && !Frozen(leader) ? 0 : 1);
        }
    }
}

// Stops the updates of up to four channels of the given body, taken from one row of
// mi_ShapeSelections. It only disables, so calling it with another selection adds to what is
// already stopped.
void fn_ShapeSelection_Freeze(ObjRef me, std::int32_t selection, ObjRef body)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    // Minus one means no selection and has to be caught before the range test, which would report
    // it as an error.
    if (selection == -1)
    {
        return;
    }
    // Only the six selections of the table exist: any other is reported and freezes nothing.
    if (selection < 0 || selection >= kSelections)
    {
        Diag_Hook("AI Error: Invalid Shape Selection", {static_cast<float>(selection)});
        return;
    }
    OBJ_GameObject* shape = ObjectOf(body);
    if (!self || !shape)
    {
        return;
    }
    for (std::int32_t k = 0; k < kSelectionIds; ++k)
    {
        const std::int32_t id = GetAt(self, mi_ShapeSelections, {selection, k});
        // An unused entry is skipped rather than ending the row, so ids after it still count.
        if (id <= 0)
        {
            continue;
        }
        if (OBJ_GameObject* channel = AI_Ani_GetChannelObject(shape, id))
        {
            AI_Obj_SetUpdateDisabled(channel, 1);
        }
        else
        {
            Diag_Hook(kNotOwned, {static_cast<float>(id)});
        }
    }
}

// Hands the visuals of the source object to each listed channel that the body owns. A listed
// channel the body lacks is reported, and the loop carries on with the rest.
void fn_Shape_ShareChannelVisuals(ObjRef me, ObjRef body, ObjRef source)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    OBJ_GameObject* shape = ObjectOf(body);
    if (!self || !shape)
    {
        return;
    }
    OBJ_GameObject* from = ObjectOf(source);
    for (std::int32_t i = 0; i < kSharedVisuals; ++i)
    {
        const std::int32_t id = GetAt(self, mi_SharedVisualChannels, i);
        if (id <= 0)
        {
            continue;
        }
        if (OBJ_GameObject* channel = AI_Ani_GetChannelObject(shape, id))
        {
            AI_Vis_ShareFrom(channel, from);
        }
        else
        {
            Diag_Hook(kNotOwned, {static_cast<float>(id)});
        }
    }
}

// Walks the controlled channels of the Disciple's own object and disables updating on those whose
// frozen bit is already set. A channel with the bit clear is left as it is.
void fn_ShapeChannel_FreezeControlled(ObjRef me)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    for (std::int32_t i = 0; i < kControlled; ++i)
    {
        const std::int32_t id = GetAt(self, mi_ControlledChannels, i);
        OBJ_GameObject* channel = id != 0 ? AI_Ani_GetChannelObject(frame.object(), id) : nullptr;
        if (!channel || !Frozen(channel))
        {
            continue;
        }
        if (OBJ_GameObject* again = AI_Ani_GetChannelObject(frame.object(), id))
        {
            AI_Obj_SetUpdateDisabled(again, 1);
        }
        else
        {
            Diag_Hook("AI Error: Shape Channel requested is Invalid", {static_cast<float>(id)});
        }
    }
}

// Finds the seam object that belongs to the given part, then switches entries 0 and 1 of its
// modifier 46 independently. The part may be the body channel, a seam itself, or another object
// that carries a seam channel.
void fn_BodyPart_EnableModifiers(ObjRef me, ObjRef part, std::int32_t enable0, std::int32_t enable1)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    if (!self || part == kNoObject)
    {
        return;
    }
    ObjRef seam = kNoObject;
    // The body channel and its seam both lead to the same seam object, so a caller may pass
    // either.
    if (part == Get(self, o_BodyChannel) || part == Get(self, o_SeamChannel))
    {
        seam = Get(self, o_SeamChannel);
    }
    else if (part == Get(self, o_BodyCopySeamChannel))
    {
        // The body copy's seam is already the object to switch, so no channel lookup is made on
        // it.
        seam = part;
    }
    else if (OBJ_GameObject* owner = ObjectOf(part))
    {
        seam = RefOf(AI_Ani_GetChannelObject(owner, kSeamChannel));
    }
    // The channels come from the block: only a live object's modifiers are switched.
    if (OBJ_GameObject* object = ObjectOf(seam))
    {
        // The enable arguments are inverted for a native that takes a disable flag: enable0 of 1
        // passes 0, and enable0 of 0 passes 1.
        AI_Mdf_SetDisabled(object, 46, 0, enable0 != 0 ? 0 : 1);
        AI_Mdf_SetDisabled(object, 46, 1, enable1 != 0 ? 0 : 1);
    }
}

// Keeps one gore piece per Disciple, duplicated from the template at the first show and reused
// afterwards. With blood off neither branch runs, so a hide request has no effect then either.
void fn_GorePiece_Show(ObjRef me, std::int32_t action, std::int32_t show)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef pieceTemplate = Get(self, o_GorePieceTemplate);
    if (!self || pieceTemplate == kNoObject || BloodOff())
    {
        return;
    }
    const ObjRef owner = Get(self, o_Me);
    // Hiding stops and deactivates the piece but keeps it in o_GorePiece, so the next show finds
    // it instead of duplicating again.
    if (show == 0)
    {
        if (OBJ_GameObject* piece = ObjectOf(Get(self, o_GorePiece)))
        {
            AI_Obj_SetUpdateDisabled(piece, 1);
            AI_Obj_SetDeactivated(piece, 1);
        }
        return;
    }
    // o_GorePiece is written only after the duplication succeeds, so a failed attempt leaves it
    // empty and the next show tries again.
    if (Get(self, o_GorePiece) == kNoObject)
    {
        OBJ_GameObject* source = ObjectOf(pieceTemplate);
        OBJ_GameObject* copy = source ? AI_Obj_Duplicate(source, Get(self, v_Position), ObjectOf(owner)) : nullptr;
        if (!copy)
        {
            return;
        }
        Set(self, o_GorePiece, RefOf(copy));
        Enemies::fn_SetHolder(RefOf(copy), owner);
        AI_Obj_SetWorldToMain(copy);
    }
    // The stored reference is resolved anew, because it may name an object that no longer exists.
    // In that case this call shows nothing.
    OBJ_GameObject* piece = ObjectOf(Get(self, o_GorePiece));
    if (!piece)
    {
        return;
    }
    // The piece takes the body's placement before it is activated, so a reused piece does not come
    // back where it was last hidden.
    AI_Obj_CopyPlacement(piece, ObjectOf(owner));
    AI_Obj_SetDeactivated(piece, 0);
    AI_Obj_SetUpdateDisabled(piece, 0);
    // Passes the whole frame the Disciple's own animation has reached: at frame 12.7 the piece
    // gets 12, not 13, because the floor comes before the rounding.
    AI_Act_ForceAction(piece, action, AI_RoundToInt(std::floor(AI_Ani_GetFrame(frame.object(), 0))));
    if (OBJ_GameObject* effect = AI_Ani_GetChannelObject(piece, kGoreEffectChannel))
    {
        AI_Vis_MakeUnique(effect);
        AI_Mdf_TriggerType47Entry(effect, 1);
        // Entry 1 is triggered for every action, followed by one that depends on it: actions 0, 1
        // and 3 trigger entry 2, while action 2 or anything above 3 triggers entry 0.
        AI_Mdf_TriggerType47Entry(effect, action == 0 || action == 1 || action == 3 ? 2 : 0);
    }
}

// Writes 1 only when the instance exists, blood is on and the hurt category is not 4. In every
// other case it writes 0, so the caller's variable is set either way.
void fnb_IsBodyCutAllowed(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    *out = frame.instance() && !BloodOff() && Get(frame.instance(), mi_Hurt_Category) != 4 ? 1 : 0;
}

// The object argument only decides whether anything is applied and is handed back through out. The
// body that receives the factor is read from o_BodyCopy, and the factor from f_TimeFactor, which
// must be up to date before the call.
void fn_BodyCopy_ApplyTimeFactor(ObjRef me, ObjRef* out, ObjRef object)
{
    Procedure frame(me, kModel);
    *out = object;
    if (object != kNoObject && frame.instance())
    {
        AI_Obj_SetTimeFactor(ObjectOf(Get(frame.instance(), o_BodyCopy)), Get(frame.instance(), f_TimeFactor));
    }
}

} // namespace scripts::Disciple
