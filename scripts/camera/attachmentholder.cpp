/*
 * Sets up, hides or shows, and tears down a holder's held and owned objects, working on the slot
 * arrays in the holder's variable block. Initialisation empties the owned slots, hides the holder
 * and, if a template is set, starts a creation function on another track. Teardown then walks the
 * owned slots, and a slot is emptied only once its object's destruction has completed, so the
 * array records what is still to be done.
 */
#include "scripts/camera/attachmentholder.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimdfstrand.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::AttachmentHolder
{
namespace
{
constexpr auto mao_Held = ArrayOf<ObjRef>(kVars, "mao_Held");
constexpr auto mao_Owned = ArrayOf<ObjRef>(kVars, "mao_Owned");
constexpr auto mao_OwnedTemplate = ArrayOf<ObjRef>(kVars, "mao_OwnedTemplate");
constexpr auto mav_HeldAxisX = ArrayOf<MATH_Vector>(kVars, "mav_HeldAxisX");
constexpr auto mav_HeldAxisY = ArrayOf<MATH_Vector>(kVars, "mav_HeldAxisY");
constexpr auto mav_HeldAxisZ = ArrayOf<MATH_Vector>(kVars, "mav_HeldAxisZ");
constexpr int kCreateTrack = 2;
constexpr std::int32_t kStrand = 18;
constexpr std::int32_t kEvery = -1;
constexpr std::int32_t kExtendedNoCreation = 0x4000;

bool IsZero(const MATH_Vector& v)
{
    // -0.0 compares equal to 0.0: either sign counts as zero.
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// Axes are replaced only when all three are zero, meaning none was given. If just Y is (0, 1, 0),
// the slot is left as it is, zero X and Z included.
void DefaultAxes(AI_Instance* self, std::int32_t slot)
{
    if (IsZero(GetAt(self, mav_HeldAxisX, slot)) && IsZero(GetAt(self, mav_HeldAxisY, slot)) &&
        IsZero(GetAt(self, mav_HeldAxisZ, slot)))
    {
        SetAt(self, mav_HeldAxisX, slot, MATH_Vector{1.0f, 0.0f, 0.0f});
        SetAt(self, mav_HeldAxisY, slot, MATH_Vector{0.0f, 1.0f, 0.0f});
        SetAt(self, mav_HeldAxisZ, slot, MATH_Vector{0.0f, 0.0f, 1.0f});
    }
}

// The destroy's answer for the first owned object whose destruction did not complete, else 1000.
int DestroyOwned(OBJ_GameObject* holder, AI_Instance* self)
{
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(mao_Owned.count); ++i)
    {
        OBJ_GameObject* owned = ObjectOf(GetAt(self, mao_Owned, i));
        if (!owned)
        {
            continue;
        }
        // The object is unbound, stopped and released from its holder before the destroy call. If
        // that call does not complete, these steps run again for the same object on the next
        // attempt.
        AI_Mdf_SetType18Target(owned, nullptr);
        AI_Mdf_SetDisabled(owned, kStrand, kEvery, 1);
        AI_Obj_SetUpdateDisabled(owned, 1);
        Enemies::fn_ReleaseOwner(RefOf(owned), RefOf(holder));
        if (const int result = AI_Obj_Destroy(owned); result != kGoOn)
        {
            return result;
        }
        // Emptied only after success: if slot 2 stops the loop, slots 0 and 1 are already clear
        // and a later call resumes at 2.
        SetAt(self, mao_Owned, i, kNoObject);
    }
    return kGoOn;
}
} // namespace

int bhv_init()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    bool anyTemplate = false;
    for (std::int32_t slot = 0; slot < static_cast<std::int32_t>(kHeldCount); ++slot)
    {
        DefaultAxes(self, slot);
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kOwnedCount); ++i)
    {
        SetAt(self, mao_Owned, i, kNoObject);
        anyTemplate = anyTemplate || GetAt(self, mao_OwnedTemplate, i) != kNoObject;
    }
    // Runs after the slots are cleared, so only the holder and its held objects are touched here.
    fn_Show(RefOf(object), 0);
    if (anyTemplate)
    {
        static KeyCache keys({KeySpec{type::Function, kCreateOwnedKey}});
        keys.Refresh();
        AI_Flow_SwitchTrack(kCreateTrack, keys.Function(0));
    }
    else
    {
        AI_Obj_ChangeExtendedBits(object, kExtendedNoCreation, 0);
    }
    return kGoOn;
}

// Returns the unfinished destroy's answer instead of kGoOn, so the caller can see that objects
// remain.
int bhv_destroy()
{
    return DestroyOwned(AI_CurObject, AI_CurInstance);
}

void fn_Show(ObjRef holder, std::int32_t show)
{
    Procedure frame(holder, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t disabled = show ? 0 : 1;
    AI_Obj_SetUpdateDisabled(frame.object(), disabled);
    const auto each = [&](auto array)
    {
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(array.count); ++i)
        {
            if (OBJ_GameObject* object = ObjectOf(GetAt(self, array, i)))
            {
                AI_Obj_SetUpdateDisabled(object, disabled);
            }
        }
    };
    each(mao_Held);
    each(mao_Owned);
}

// The result is dropped, but slots not yet emptied keep their references for another call.
void fn_DestroyOwned(ObjRef holder)
{
    Procedure frame(holder, kModel);
    if (frame.instance())
    {
        DestroyOwned(frame.object(), frame.instance());
    }
}

} // namespace scripts::AttachmentHolder
