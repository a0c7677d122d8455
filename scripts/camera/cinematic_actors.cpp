// The cinematic's actors: the slots that the spawners and the crows fill, the actors taken over when the
// camera attaches, given back at the end, and put at their end state when the cinematic was played.
#include "scripts/camera/cinematic.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidisplaylink.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/ailight.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/gfx/effectscript.h"
#include "engine/sound/soundglue.h"
#include "engine/world/gameobject.h"
#include "scripts/camera/cinematic_parts.h"
#include "scripts/camera/cinematic_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/caption_display.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_cinematic.h"
#include "scripts/player/talvan_outercalls.h"

namespace scripts::Cinematic
{

void fn_SetActor(ObjRef cinematic, ObjRef actor, std::int32_t index)
{
    Procedure frame(cinematic, kModel);
    AI_Instance* self = frame.instance();
    if (index >= kActorSlots)
    {
        Diag_Hook("AI Error: Invalid Index used for the Scripted Path", {static_cast<float>(index)});
        return;
    }
    SetAt(self, mao_Actors, index, actor);
    SetAt(self, mab_ActorSet, index, 1);
}

void fnv_GetActorPlacePosition(ObjRef cinematic, MATH_Vector* out, std::int32_t index)
{
    Procedure frame(cinematic, kModel);
    *out = {};
    AI_Obj_GetPosition(ObjectOf(GetAt(frame.instance(), mao_PlaceRef, index)), out);
}

namespace
{
using namespace parts;

constexpr std::int32_t kForced = static_cast<std::int32_t>(0x80000000u);
constexpr std::int32_t kIdleAction = 0;
constexpr std::int32_t kCinematicAction = 1;
constexpr std::int32_t kOwnedMessage = 7;
constexpr std::int32_t kOwnedParameter = 8;
constexpr std::int32_t kEndMessage = 111;
constexpr std::int32_t kSwitchedBit = 21;
constexpr std::int32_t kSoundChannel = 2;
constexpr float kMuted = -96.0f;
constexpr std::int32_t kSkipPostPass = 4;

void SendTo(OBJ_GameObject* object, ObjRef sender, std::int32_t id, std::int32_t parameter)
{
    AI_Message message;
    AI_Msg_Reset(&message);
    message.id = id;
    message.i1 = parameter;
    message.sender = sender;
    AI_Msg_Send(object, &message);
}

// Bit 21 of the component of the off objects and of the on objects; on says whether the on objects set it.
void SwitchComponents(AI_Instance* self, bool on)
{
    for (std::uint32_t i = 0; i < kOffCount; ++i)
    {
        AI_Lgt_SetFlag(ObjectOf(GetAt(self, mao_OffObjects, i)), kSwitchedBit, on ? 0 : 1);
    }
    for (std::uint32_t i = 0; i < kOnCount; ++i)
    {
        AI_Lgt_SetFlag(ObjectOf(GetAt(self, mao_OnObjects, i)), kSwitchedBit, on ? 1 : 0);
    }
}

// The end update and activity of the slot's actor (-1: its update left alone).
void ApplyEndActivity(AI_Instance* self, std::uint32_t i, OBJ_GameObject* actor)
{
    const std::int32_t update = GetAt(self, mai_EndUpdate, i);
    if (update != -1)
    {
        AI_Obj_SetUpdateDisabled(actor, update == 0 ? 1 : 0);
    }
    AI_Obj_SetDeactivated(actor, GetAt(self, mab_EndActive, i) == 0 ? 1 : 0);
}

void PlaceSecondActor(AI_Instance* self)
{
    TakePlacement(ObjectOf(kSecondSlot), ObjectOf(Get(self, mo_SecondActorPlace)));
}

bool IsPlayerPart(OBJ_GameObject* actor, void (*part)(ObjRef, ObjRef*))
{
    ObjRef object = kNoObject;
    part(kMainActor, &object);
    return object != kNoObject && ObjectOf(object) == actor;
}

void SetupActor(ObjRef me, AI_Instance* self, std::uint32_t i, OBJ_GameObject* actor, OBJ_GameObject* ambientA,
                OBJ_GameObject* ambientB)
{
    OBJ_GameObject* main = ObjectOf(kMainActor);
    if (OBJ_GameObject* source = ObjectOf(GetAt(self, mao_ActionKitSource, i)))
    {
        if (AI_Act_HasActionKit(source) == 0)
        {
            Diag_Hook("Invalid ActionKit for cinematic use");
        }
        const bool unsaved = actor == main && Get(self, mb_PlayerActionNotSaved) != 0;
        SetAt(self, mai_SavedAction, i, unsaved ? 0 : AI_Act_GetAction(actor));
        const std::int32_t first = GetAt(self, mai_FirstAction, i);
        const std::int32_t last = GetAt(self, mai_LastAction, i);
        AI_Act_CopyActionsFrom(actor, source, first, last == 0 ? first : last);
    }
    if (OBJ_GameObject* reference = ObjectOf(GetAt(self, mao_PlaceRef, i)))
    {
        if (actor == main)
        {
            Talvan::fn_SetupForCinematic(kMainActor, Get(self, mi_PlayerSetupFlags), me);
        }
        else
        {
            TakePlacement(actor, reference);
            if ((actor->identityFlags & OBJ_ID_DYNAMIC) != 0)
            {
                const MATH_Vector still{};
                AI_Dyn_SetSpeed(actor, &still);
            }
        }
    }
    if ((actor->identityFlags & OBJ_ID_GENERATED) == 0)
    {
        const bool idle = (AI_Obj_GetMiscFlags(actor) & 3) != 0;
        AI_Act_SetAction(actor, kForced | (idle ? kIdleAction : kCinematicAction));
    }
    AI_Obj_SetUpdateDisabled(actor, 0);
    AI_Obj_ActivateInWorld(actor);
    SendTo(actor, me, kOwnedMessage, kOwnedParameter);
    if (ambientA)
    {
        AI_Obj_SetAnimTarget(actor, ambientA);
        AI_Obj_SetAnimTarget2(actor, ambientB);
    }
}
} // namespace

void fnb_PlayerUsesParts(ObjRef, std::int32_t* out)
{
    std::int32_t parts = 0;
    Talvan::fnb_UsesParts(kMainActor, &parts);
    *out = parts != 0 ? 1 : 0;
}

void fn_SetupCinematic(ObjRef cinematic)
{
    Procedure frame(cinematic, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef me = frame.self();
    std::int32_t skipParts = 0;
    fnb_PlayerUsesParts(Resolved(kCamera), &skipParts);
    Caption_Display::fn_Caption_Show(Resolved(kSubtitles), Get(self, mi_SubtitleText));
    if (OBJ_GameObject* muted = ObjectOf(Get(self, mo_MutedObject)))
    {
        SNDG_SetObjectVolume(muted, kSoundChannel, kMuted);
    }
    OBJ_GameObject* ambientA = nullptr;
    OBJ_GameObject* ambientB = nullptr;
    if (OBJ_GameObject* ambient = ObjectOf(Get(self, mo_AmbientRef)))
    {
        ambientA = ObjectOf(static_cast<ObjRef>(AI_Obj_GetDisplayValueA(ambient)));
        ambientB = ObjectOf(static_cast<ObjRef>(AI_Obj_GetDisplayValueB(ambient)));
        if (!ambientA)
        {
            Diag_Hook("Object used for ambient reference doesn't have an ambient");
        }
    }
    for (std::uint32_t i = 0; i < kActorCount; ++i)
    {
        OBJ_GameObject* actor = ObjectOf(GetAt(self, mao_Actors, i));
        if (!actor)
        {
            continue;
        }
        if (skipParts != 0 && IsPlayerPart(actor, Talvan::fno_GetLinkedFigure))
        {
            Diag_Hook("fn_SetupCinematic :: Skipping Talvan Head Gao");
            continue;
        }
        if (skipParts != 0 && IsPlayerPart(actor, Talvan::fno_GetLinkedPartner))
        {
            Diag_Hook("fn_SetupCinematic :: Skipping Talvan Hair Gao");
            continue;
        }
        SetupActor(me, self, i, actor, ambientA, ambientB);
    }
    SwitchComponents(self, true);
    for (std::uint32_t i = 0; i < kExtraCount; ++i)
    {
        ApplyExtraSetting(ObjectOf(GetAt(self, mao_ExtraObjects, i)), GetAt(self, mai_ExtraStartUpdate, i), false);
    }
}

void fn_RestoreActors(ObjRef cinematic)
{
    Procedure frame(cinematic, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    StopSubtitles();
    AI_Time_SetTimeScale(1.0f);
    AI_Time_ResetScaleBlend();
    GFX_SetPostEffect(kSkipPostPass, 0, 0, 0.0f);
    if (OBJ_GameObject* muted = ObjectOf(Get(self, mo_MutedObject)))
    {
        SNDG_SetObjectVolume(muted, kSoundChannel, 0.0f);
    }
    AI_Wor_ActivateObjects(0, 0xFFFFFFFFu);
    OBJ_GameObject* main = ObjectOf(kMainActor);
    const bool ambient = ObjectOf(Get(self, mo_AmbientRef)) != nullptr;
    for (std::uint32_t i = 0; i < kActorCount; ++i)
    {
        OBJ_GameObject* actor = ObjectOf(GetAt(self, mao_Actors, i));
        if (!actor)
        {
            continue;
        }
        const bool keep = actor == main ? Get(self, mb_KeepPlayerAction) != 0 : Get(self, mb_KeepActorsActions) != 0;
        if (ObjectOf(GetAt(self, mao_ActionKitSource, i)) && !keep)
        {
            AI_Act_RestoreInitAction(actor);
            AI_Act_SetAction(actor, kForced | GetAt(self, mai_SavedAction, i));
        }
        TakePlacement(actor, ObjectOf(GetAt(self, mao_EndPlace, i)));
        ApplyEndActivity(self, i, actor);
        if (ambient)
        {
            AI_Obj_SetAnimTarget(actor, nullptr);
            AI_Obj_SetAnimTarget2(actor, nullptr);
        }
        if (GetAt(self, mab_EndMessage, i) != 0)
        {
            SendTo(actor, frame.self(), kEndMessage, 0);
        }
    }
    SwitchComponents(self, false);
    PlaceSecondActor(self);
}

void fn_ApplyEndState(ObjRef cinematic)
{
    Procedure frame(cinematic, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    OBJ_GameObject* main = ObjectOf(kMainActor);
    OBJ_GameObject* second = ObjectOf(kSecondSlot);
    for (std::uint32_t i = 0; i < kActorCount; ++i)
    {
        OBJ_GameObject* actor = ObjectOf(GetAt(self, mao_Actors, i));
        if (!actor)
        {
            continue;
        }
        if (actor != main && actor != second)
        {
            TakePlacement(actor, ObjectOf(GetAt(self, mao_EndPlace, i)));
        }
        ApplyEndActivity(self, i, actor);
    }
    for (std::uint32_t i = 0; i < kExtraCount; ++i)
    {
        OBJ_GameObject* extra = ObjectOf(GetAt(self, mao_ExtraObjects, i));
        if (extra && AI_Obj_IsInCurrentWorld(extra) != 0)
        {
            ApplyExtraSetting(extra, GetAt(self, mai_ExtraEndUpdate, i), true);
        }
    }
    PlaceSecondActor(self);
}

} // namespace scripts::Cinematic
