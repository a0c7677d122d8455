#include "scripts/enemies/brute/crowmaster_robe.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimdfstrand.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/brute/clothing_skirt.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::CrowMaster_Robe
{
namespace
{
constexpr std::int32_t kSoftBodyModifiers = 18;

// The template (1 to 12) each soft-body slot is made from, slot by slot.
constexpr std::uint32_t kTemplateOfSlot[kSoftBodies] = {3, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 4};

AI_Function* Function(std::uint32_t key)
{
    static KeyCache keys({KeySpec{type::Function, kFollowKey}, KeySpec{type::Function, kOnlineKey}});
    keys.Refresh();
    return keys.Function(key == kFollowKey ? 0 : 1);
}

OBJ_GameObject* CopyAtRobe(OBJ_GameObject* robe, ObjRef source)
{
    MATH_Vector position{};
    AI_Obj_GetPosition(robe, &position);
    return AI_Obj_Duplicate(ObjectOf(source), position, robe);
}

template <class Each> void ForEachSoftBody(AI_Instance* self, Each each)
{
    for (std::uint32_t slot = 0; slot < kSoftBodies; ++slot)
    {
        if (OBJ_GameObject* body = ObjectOf(GetAt(self, mao_SoftBody, slot)))
        {
            each(body);
        }
    }
}
} // namespace

int bhv_Start()
{
    AI_Flow_SwitchTrack(4, Function(kFollowKey));
    return kGoOn;
}

int bhv_Destroy()
{
    fn_State_Set(RefOf(AI_CurObject), kDestroyed);
    return kGoOn;
}

int bhv_FollowRobe()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* bone = ObjectOf(Get(self, mo_RobeChannel));
    OBJ_GameObject* root = ObjectOf(Get(self, mo_ClothRoot));
    if (!bone || !root)
    {
        return kGoOn;
    }
    MATH_Vector position{};
    MATH_Vector sight{};
    MATH_Vector up{};
    AI_Obj_GetPosition(bone, &position);
    AI_Obj_GetSight(bone, &sight);
    AI_Obj_GetWorldAxisZ(bone, &up);
    AI_Obj_SetPosition(root, position);
    AI_Obj_SetSightAndUp(root, sight, up);
    return kGoOn;
}

int bhv_Online()
{
    const std::int32_t mode = Get(AI_CurInstance, mi_Robe_State);
    if (mode == kOnline)
    {
        fn_State_Set(RefOf(AI_CurObject), kCreated);
    }
    else if (mode == kOffline)
    {
        Diag_Hook("CrowMaster_Robe::bhv_Online : the robe is offline");
    }
    return kGoOn;
}

void fn_State_Set(ObjRef robe, std::int32_t mode)
{
    Procedure frame(robe, kModel);
    AI_Instance* self = frame.instance();
    if (!self || mode == Get(self, mi_Robe_State))
    {
        return;
    }
    const std::int32_t current = Get(self, mi_Robe_State);
    switch (mode)
    {
    case kOnline:
        fn_Setup_Online(robe);
        break;
    case kDestroyed:
        if (current != kOffline)
        {
            fn_Setup_Offline(robe);
        }
        fn_Destroy(robe);
        break;
    case kOffline:
        fn_Setup_Offline(robe);
        break;
    case kCreated:
        fn_Create(robe);
        break;
    default:
        break;
    }
    Set(self, mi_Robe_State, mode);
    Set(self, mi_Robe_StateCopy, mode);
}

void fn_Setup_Online(ObjRef robe)
{
    Procedure frame(robe, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    OBJ_GameObject* bone = AI_Ani_GetChannelObject(frame.object(), 2);
    if (!bone)
    {
        Diag_Hook("Channel not in the shape set for the Robe");
    }
    Set(self, mo_RobeChannel, RefOf(bone));
    if (OBJ_GameObject* skirtTemplate = ObjectOf(Get(self, mo_Clothing_Skirt_Template)))
    {
        Set(self, mo_ClothRoot, RefOf(AI_Ani_GetChannelObject(skirtTemplate, 3)));
    }
    if (Get(self, mo_ClothRoot) == kNoObject)
    {
        Diag_Hook("Channel not in the shape set for the cloth root");
    }
    AI_Flow_SwitchTrack(2, Function(kOnlineKey));
}

void fn_Setup_Offline(ObjRef robe)
{
    Procedure frame(robe, kModel);
    if (!frame.instance())
    {
        return;
    }
    fn_SoftBody_Disable(robe);
    for (int track = 0; track <= 4; ++track)
    {
        AI_Flow_StopTrack(track);
    }
}

void fn_Create(ObjRef robe)
{
    Procedure frame(robe, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* me = frame.object();
    if (!self)
    {
        return;
    }
    const ObjRef skirtTemplate = Get(self, mo_Clothing_Skirt_Template);
    if (skirtTemplate == kNoObject)
    {
        Diag_Hook("Enemies::CrowMaster : Cloting (skirt) template not set");
    }
    else if (OBJ_GameObject* skirt = CopyAtRobe(me, skirtTemplate))
    {
        Set(self, mo_Skirt, RefOf(skirt));
        AI_Obj_SetWorldToMain(skirt);
        Clothing_Skirt::fn_Setup(RefOf(skirt), robe);
    }
    else
    {
        Diag_Hook("Could not duplicate object mo_Clothing_Skirt_Template");
    }
    for (std::uint32_t slot = 0; slot < kSoftBodies; ++slot)
    {
        OBJ_GameObject* body = CopyAtRobe(me, Get(self, kSoftBodyTemplates[kTemplateOfSlot[slot] - 1]));
        if (!body)
        {
            Diag_Hook("Could not duplicate object mo_FX_Template_SoftBody");
            continue;
        }
        AI_Vis_MakeUnique(body);
        AI_Obj_SetWorldToMain(body);
        SetAt(self, mao_SoftBody, slot, RefOf(body));
    }
    fn_SoftBody_Enable(robe);
}

void fn_Destroy(ObjRef robe)
{
    Procedure frame(robe, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (OBJ_GameObject* skirt = ObjectOf(Get(self, mo_Skirt)))
    {
        AI_Obj_DetachFromFather(skirt);
        if (AI_Obj_Destroy(skirt) != kGoOn)
        {
            return;
        }
        Set(self, mo_Skirt, kNoObject);
        Set(self, mo_ClothRoot, kNoObject);
    }
    for (std::uint32_t slot = 0; slot < kSoftBodies; ++slot)
    {
        OBJ_GameObject* body = ObjectOf(GetAt(self, mao_SoftBody, slot));
        if (!body)
        {
            continue;
        }
        if (AI_Obj_Destroy(body) != kGoOn)
        {
            return;
        }
        SetAt(self, mao_SoftBody, slot, kNoObject);
    }
    AI_Flow_StopTrack(2);
}

void fn_SoftBody_Enable(ObjRef robe)
{
    Procedure frame(robe, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* skirt = self ? ObjectOf(Get(self, mo_Skirt)) : nullptr;
    if (!skirt)
    {
        return;
    }
    ForEachSoftBody(self,
                    [&](OBJ_GameObject* body)
                    {
                        AI_Mdf_SetType18Target(body, skirt);
                        AI_Mdf_SetDisabled(body, kSoftBodyModifiers, -1, 0);
                        AI_Obj_SetUpdateDisabled(body, 0);
                    });
    if (OBJ_GameObject* bone = ObjectOf(Get(self, mo_RobeChannel)))
    {
        AI_Obj_AttachToFather(skirt, bone);
    }
}

void fn_SoftBody_Disable(ObjRef robe)
{
    Procedure frame(robe, kModel);
    if (!frame.instance())
    {
        return;
    }
    ForEachSoftBody(frame.instance(),
                    [](OBJ_GameObject* body)
                    {
                        AI_Mdf_SetType18Target(body, nullptr);
                        AI_Mdf_SetDisabled(body, kSoftBodyModifiers, -1, 1);
                        AI_Obj_SetUpdateDisabled(body, 1);
                    });
}

void fn_Clothing_Release(ObjRef robe, ObjRef skirt)
{
    Procedure frame(robe, kModel);
    AI_Instance* self = frame.instance();
    if (self && Designates(Get(self, mo_Skirt), skirt))
    {
        Set(self, mo_Skirt, kNoObject);
    }
}

} // namespace scripts::CrowMaster_Robe
