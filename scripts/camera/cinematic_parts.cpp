#include "scripts/camera/cinematic_parts.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/gameobject.h"
#include "scripts/camera/cam_inserttrigger.h"
#include "scripts/camera/cam_manager_model.h"
#include "scripts/camera/camera_inserts.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/cinematic.h"
#include "scripts/camera/cinematic_vars.h"
#include "scripts/camera/global.h"
#include "scripts/camera/vcr_manager_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/levels/caption_display.h"
#include "scripts/objects/io_manager_model.h"

namespace scripts::Cinematic::parts
{
namespace
{
constexpr std::int32_t kBroadcastId = 7;
constexpr std::int32_t kBegins = 2;
constexpr std::int32_t kEnds = 3;
constexpr std::int32_t kKeepPlayerActionFlag = 2;

KeyCache<kSlotCount>& Keys()
{
    static KeyCache<kSlotCount> keys(
        {KeySpec{type::Object, Camera::kObjectKey}, KeySpec{type::Object, CAM_Manager::kObjectKey},
         KeySpec{type::Object, Global::kObjectKey}, KeySpec{type::Object, IO_Manager::kObjectKey},
         KeySpec{type::Object, VCR_Manager::kObjectKey}, KeySpec{type::Object, Caption_Display::kObjectKey},
         KeySpec{type::Function, kPlayKey}, KeySpec{type::Function, kMessagesKey},
         KeySpec{type::Function, kOnRemovedKey}});
    keys.Refresh();
    return keys;
}
} // namespace

std::uint32_t Resolved(Slot slot)
{
    return Keys()[slot];
}

ObjRef Live(Slot slot)
{
    return ObjectOf(Resolved(slot)) ? Resolved(slot) : kNoObject;
}

AI_Function* FunctionOf(Slot slot)
{
    return Keys().Function(slot);
}

bool Playing(OBJ_GameObject* cinematic)
{
    Procedure frame(cinematic, &kModel);
    AI_Function* play = FunctionOf(kPlayFunction);
    return frame.instance() && play && AI_Flow_IsTrackFunction(2, play) != 0;
}

void BroadcastBegin(ObjRef cinematic, AI_Instance* self)
{
    AI_Message message;
    AI_Msg_Reset(&message);
    message.id = kBroadcastId;
    message.sender = cinematic;
    message.i1 = kBegins;
    message.i2 = Get(self, mb_BroadcastFlag1);
    message.f1 = static_cast<float>(Get(self, mi_PlayerSetupFlags));
    AI_Msg_Broadcast(&message);
}

void BroadcastEnd(ObjRef cinematic, AI_Instance* self, bool bare)
{
    AI_Message message;
    AI_Msg_Reset(&message);
    message.id = kBroadcastId;
    message.sender = cinematic;
    message.i1 = kEnds;
    message.i2 =
        (Get(self, mb_BroadcastFlag1) != 0 ? 1 : 0) | (Get(self, mb_KeepPlayerAction) != 0 ? kKeepPlayerActionFlag : 0);
    if (!bare)
    {
        float aborted = 0.0f;
        fnf_GetAbortedValue(cinematic, &aborted);
        message.vec1 = {aborted, 0.0f, 0.0f};
        message.f1 = static_cast<float>(Get(self, mi_EndValue1));
        message.f2 = static_cast<float>(Get(self, mi_EndValue2));
    }
    AI_Msg_Broadcast(&message);
}

void ApplyExtraSetting(OBJ_GameObject* object, std::int32_t setting, bool geometry)
{
    if (!object || setting == -1)
    {
        return;
    }
    AI_Obj_SetUpdateDisabled(object, setting);
    if (geometry && (object->identityFlags & OBJ_ID_COLLISION_MAP) != 0)
    {
        if (setting == 0)
        {
            AI_Col_ChangeGeometryFlags(object, -1, 0);
        }
        else if (setting == 1)
        {
            AI_Col_ChangeGeometryFlags(object, 0, -1);
        }
    }
}

void TakePlacement(OBJ_GameObject* object, OBJ_GameObject* reference)
{
    if (!object || !reference)
    {
        return;
    }
    AI_Obj_CopyPlacement(object, reference);
    MATH_Vector at{};
    AI_Obj_GetPosition(reference, &at);
    AI_Col_SetZoneMatrixPosition(object, at);
}

void Fade()
{
    Camera::fn_ScreenFade(Resolved(kCamera), 0xFF000000u, 0.0f, 0.2f, 0.3f);
}

std::int32_t RequesterStyle(AI_Instance* self, bool start)
{
    std::int32_t style = 0;
    const ObjRef requester = Get(self, mo_Requester);
    if (ObjectOf(requester))
    {
        (start ? Cam_InsertTrigger::fni_GetStartStyle : Cam_InsertTrigger::fni_GetEndStyle)(requester, &style);
    }
    return style;
}

void StopSubtitles()
{
    Caption_Display::fn_Caption_Hide(Live(kSubtitles));
}

} // namespace scripts::Cinematic::parts
