#include "scripts/objects/io_actiongroup.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidisplaylink.h"
#include "engine/ai/natives/aieventtrack.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aivcr.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/savedrecord.h"

namespace scripts::IO_ActionGroup
{
namespace
{
constexpr auto mi_Started = VarOf<std::int32_t>(kVars, "mi_Started");
constexpr auto mi_Done = VarOf<std::int32_t>(kVars, "mi_Done");
constexpr auto mai_MemberState = RunOf<std::int32_t>(kVars, "mai_MemberState");
constexpr auto mo_Effect = VarOf<std::uint32_t>(kVars, "mo_Effect");
constexpr auto mao_CollisionOnAtSetUp = RunOf<std::uint32_t>(kVars, "mao_CollisionOnAtSetUp");
constexpr auto mo_Next = VarOf<std::uint32_t>(kVars, "mo_Next");
constexpr auto mao_Notify = RunOf<std::uint32_t>(kVars, "mao_Notify");
constexpr auto maai_StartMessage = RunOf<std::int32_t>(kVars, "maai_StartMessage");
constexpr auto mai_EndMessageAlways = RunOf<std::int32_t>(kVars, "mai_EndMessageAlways");
constexpr auto mai_GeneratorOffAtSetUp = RunOf<std::int32_t>(kVars, "mai_GeneratorOffAtSetUp");
constexpr auto maai_EndMessage = RunOf<std::int32_t>(kVars, "maai_EndMessage");
constexpr auto mai_SoundParam = RunOf<std::int32_t>(kVars, "mai_SoundParam");
constexpr auto mai_GeneratorOffAtStart = RunOf<std::int32_t>(kVars, "mai_GeneratorOffAtStart");
constexpr auto mas_EndSound = RunOf<std::uint32_t>(kVars, "mas_EndSound");
constexpr auto mi_IOId = VarOf<std::int32_t>(kVars, "mi_IOId");
constexpr auto mi_NotifyWith104 = VarOf<std::int32_t>(kVars, "mi_NotifyWith104");
constexpr auto mai_GeneratorOffAtEnd = RunOf<std::int32_t>(kVars, "mai_GeneratorOffAtEnd");
constexpr auto mi_StartAtSetUp = VarOf<std::int32_t>(kVars, "mi_StartAtSetUp");
constexpr auto maai_SetUpMessage = RunOf<std::int32_t>(kVars, "maai_SetUpMessage");
constexpr auto mi_SaveRunningAsDone = VarOf<std::int32_t>(kVars, "mi_SaveRunningAsDone");
constexpr auto mai_UpdateDisabledAtSetUp = RunOf<std::int32_t>(kVars, "mai_UpdateDisabledAtSetUp");
constexpr auto mao_SoundObject = RunOf<std::uint32_t>(kVars, "mao_SoundObject");
constexpr auto mai_UpdateDisabledAtEnd = RunOf<std::int32_t>(kVars, "mai_UpdateDisabledAtEnd");
constexpr auto mai_GeneratorChannel = RunOf<std::int32_t>(kVars, "mai_GeneratorChannel");
constexpr auto mas_StartSound = RunOf<std::uint32_t>(kVars, "mas_StartSound");
constexpr auto mao_Member = RunOf<std::uint32_t>(kVars, "mao_Member");
constexpr auto mao_CollisionOffAtEnd = RunOf<std::uint32_t>(kVars, "mao_CollisionOffAtEnd");
constexpr auto maf_EndMessageDelay = RunOf<float>(kVars, "maf_EndMessageDelay");
constexpr auto mo_EffectTemplate = VarOf<std::uint32_t>(kVars, "mo_EffectTemplate");
constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner");
constexpr auto mi_AlwaysRequest = VarOf<std::int32_t>(kVars, "mi_AlwaysRequest");
constexpr auto maf_SetUpMessageDelay = RunOf<float>(kVars, "maf_SetUpMessageDelay");
constexpr auto mai_EndAction = RunOf<std::int32_t>(kVars, "mai_EndAction");
constexpr auto mao_EndPlacement = RunOf<std::uint32_t>(kVars, "mao_EndPlacement");
constexpr auto mao_Generator = RunOf<std::uint32_t>(kVars, "mao_Generator");
constexpr auto mai_MemberStarts = RunOf<std::int32_t>(kVars, "mai_MemberStarts");
constexpr auto mao_CollisionOffAtSetUp = RunOf<std::uint32_t>(kVars, "mao_CollisionOffAtSetUp");
constexpr auto maf_StartMessageDelay = RunOf<float>(kVars, "maf_StartMessageDelay");
constexpr auto mai_SetUpMode = RunOf<std::int32_t>(kVars, "mai_SetUpMode");
constexpr auto mai_Kind = RunOf<std::int32_t>(kVars, "mai_Kind");
constexpr auto mao_CollisionOnAtEnd = RunOf<std::uint32_t>(kVars, "mao_CollisionOnAtEnd");
constexpr auto mo_AnimTargetSource = VarOf<std::uint32_t>(kVars, "mo_AnimTargetSource");
constexpr auto mo_EffectWaypoint = VarOf<std::uint32_t>(kVars, "mo_EffectWaypoint");

constexpr std::int32_t kAction = 1;
constexpr std::int32_t kEventTracks = 2;
constexpr std::int32_t kMessage = 3;
constexpr std::int32_t kIdle = 0;
constexpr std::int32_t kRunning = 1;
constexpr std::int32_t kEnded = 2;
constexpr std::int32_t kMsgMemberEnded = 104;
constexpr std::int32_t kEventCollisionOff = 711;
constexpr std::int32_t kGeneratorOff = 0x40000;
constexpr std::int32_t kHasAI = 0x20;
constexpr std::int32_t kHasEvents = 0x2000000;
constexpr const char* kNoAIText = "AI Error: Bad Setup - Object has no AI assocaited";
constexpr const char* kNoEventsText = "AI Error: Bad Setup - Object has no Event associated";
constexpr const char* kNoKitText = "AI Error: Bad Setup - Object has no ActionKit to play an action";
constexpr const char* kNoWaypointText = "The FX has not reference WP to be applied to";
constexpr const char* kBadSetupText = "AI Error: Bad Setup";
constexpr const char* kNoOwnerText = "IO_ActionGroup: no owner key";

OBJ_GameObject* Member(const AI_Instance* self, std::uint32_t i)
{
    return ObjectOf(GetAt(self, mao_Member, i));
}

void SetCollision(ObjRef object, bool on)
{
    if (OBJ_GameObject* o = ObjectOf(object))
    {
        AI_Col_ChangeGeometryFlags(o, on ? 255 : 0, on ? 0 : 255);
    }
}

OBJ_GameObject* Generator(const AI_Instance* self, std::uint32_t k)
{
    OBJ_GameObject* owner = ObjectOf(GetAt(self, mao_Generator, k));
    const std::int32_t channel = GetAt(self, mai_GeneratorChannel, k);
    return channel > 0 && owner ? AI_Ani_GetChannelObject(owner, channel) : owner;
}

// Each generator's flag 0x40000 cleared where the run says off, set elsewhere.
void SwitchGenerators(const AI_Instance* self, Run<std::int32_t> off)
{
    for (std::uint32_t k = 0; k < kGenerators; ++k)
    {
        OBJ_GameObject* generator = Generator(self, k);
        if (!generator)
        {
            Diag_Hook(kBadSetupText);
            continue;
        }
        const bool cleared = GetAt(self, off, k) != 0;
        AI_PartGen_ChangeFlags(generator, cleared ? 0 : kGeneratorOff, cleared ? kGeneratorOff : 0);
    }
}

void PlaySounds(const AI_Instance* self, Run<std::uint32_t> sounds)
{
    for (std::uint32_t k = 0; k < kSounds; ++k)
    {
        if (OBJ_GameObject* on = ObjectOf(GetAt(self, mao_SoundObject, k)))
        {
            AI_Snd_PlayEvent(on, GetAt(self, mai_SoundParam, k), GetAt(self, sounds, k));
        }
    }
}

void CheckAI(OBJ_GameObject* member)
{
    if (!AI_Obj_TestIdentityFlags(member, kHasAI))
    {
        Diag_Hook(kNoAIText);
    }
}

// The member's message of the table (row 0 the id, row 1 the parameter) after its delay.
void SendTableMessage(ObjRef group, const AI_Instance* self, std::uint32_t i, Run<std::int32_t> table,
                      Run<float> delays)
{
    fn_SendMessage(group, GetAt(self, mao_Member, i), GetAt(self, table, i), GetAt(self, table, kMembers + i),
                   GetAt(self, delays, i));
}

bool Ended(const AI_Instance* self, std::uint32_t i)
{
    OBJ_GameObject* member = Member(self, i);
    switch (GetAt(self, mai_Kind, i))
    {
    case kAction:
        return AI_Act_IsActionEnded(member) != 0;
    case kEventTracks:
        return AI_Eve_AreAllTracksStopped(member) != 0;
    default:
        return true;
    }
}
} // namespace

int bhv_SetupCheck()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef group = RefOf(object);
    AI_Msg_EnableReceive(object);
    if (Get(self, mk_owner) == objects::kNone)
    {
        Diag_Hook("IO_ActionGroup: no owner key");
    }
    objects::CheckOwnerKey(Get(self, mk_owner), "IO_ActionGroup: the owner key is not the object's own key");
    if (!AI_Obj_TestExtendedFlags(object, 0x1000))
    {
        Diag_Hook("IO_ActionGroup: no extended flag 0x1000");
    }
    for (std::uint32_t i = 0; i < kMembers; ++i)
    {
        OBJ_GameObject* member = Member(self, i);
        const std::int32_t kind = GetAt(self, mai_Kind, i);
        if (member && ((kind == kAction && !AI_Obj_TestExtendedFlags(member, 0x400)) ||
                       (kind == kEventTracks && !AI_Obj_TestExtendedFlags(member, 0x8000))))
        {
            Diag_Hook("IO_ActionGroup: a member without the extended flag of its kind");
        }
    }
    fn_Mem_Load(group);
    OBJ_GameObject* source = ObjectOf(Get(self, mo_AnimTargetSource));
    OBJ_GameObject* target = source ? ObjectOf(static_cast<ObjRef>(AI_Obj_GetDisplayValueA(source))) : nullptr;
    for (std::uint32_t i = 0; i < kMembers; ++i)
    {
        if (OBJ_GameObject* member = Member(self, i); member && target)
        {
            AI_Obj_SetAnimTarget(member, target);
        }
        SetAt(self, mai_MemberState, i, kIdle);
    }
    Set(self, mo_Effect, kNoObject);
    return kGoOn;
}

int bhv_Setup()
{
    static KeyCache keys({KeySpec{type::Function, kMessagesKey}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    const ObjRef group = RefOf(AI_CurObject);
    if (IO_Manager::Ready() && Get(self, mi_IOId) != objects::kNone)
    {
        IO_Manager::fn_RegisterIO(IO_Manager::Object(), group, Get(self, mi_IOId));
    }
    if (Get(self, mi_Done))
    {
        fn_Finish(group, 1);
    }
    else
    {
        fn_SetUp(group, 0);
        if (Get(self, mi_StartAtSetUp))
        {
            fn_Start(group);
        }
    }
    AI_Flow_SwitchTrack(0, keys.Function(0));
    return kGoOn;
}

int bhv_Wait()
{
    AI_Instance* self = AI_CurInstance;
    for (std::uint32_t i = 0; i < kMembers; ++i)
    {
        if (!Member(self, i))
        {
            continue;
        }
        if (!GetAt(self, mai_MemberStarts, i))
        {
            SetAt(self, mai_MemberState, i, kEnded);
            continue;
        }
        if (GetAt(self, mai_MemberState, i) != kEnded && Ended(self, i))
        {
            SetAt(self, mai_MemberState, i, kEnded);
        }
        if (GetAt(self, mai_MemberState, i) != kEnded)
        {
            return kGoOn;
        }
    }
    Set(self, mi_Done, 1);
    fn_Finish(RefOf(AI_CurObject), 0);
    AI_Flow_StopTrack(2);
    return kGoOn;
}

int bhv_Messages()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef group = RefOf(AI_CurObject);
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       const bool event = message.id == objects::kMsgEvent;
                       const std::int32_t code = message.i1;
                       if (message.id == objects::kMsgSwitchOn || (event && code == objects::kEventOn))
                       {
                           fn_Start(group);
                       }
                       else if (message.id == objects::kMsgSwitchOff || (event && code == objects::kEventOff))
                       {
                           if (!Get(self, mi_Done))
                           {
                               fn_Stop(group, 0);
                           }
                       }
                       else if (message.id == kMsgMemberEnded)
                       {
                           for (std::uint32_t i = 0; !Get(self, mi_Done) && message.sender != kNoObject && i < kMembers;
                                ++i)
                           {
                               if (!Designates(GetAt(self, mao_Member, i), message.sender))
                               {
                                   continue;
                               }
                               for (int n = 0; GetAt(self, mai_Kind, i) != kMessage && n < 2; ++n)
                               {
                                   Diag_Hook("IO_ActionGroup: 104 from a member that is not of the message kind");
                               }
                               SetAt(self, mai_MemberState, i, kEnded);
                           }
                       }
                       else if (event && code == kEventCollisionOff)
                       {
                           SetCollision(message.sender != kNoObject ? message.sender : group, false);
                       }
                       else if (event && code == objects::kEventRequest)
                       {
                           fn_Request(group);
                       }
                       else if (message.id == objects::kMsgNotify && code == objects::kNotifyCheckpoint)
                       {
                           fn_Mem_Save(group);
                       }
                   });
    return kGoOn;
}

int bhv_Remove()
{
    const ObjRef group = RefOf(AI_CurObject);
    fn_Mem_Save(group);
    if (IO_Manager::Ready())
    {
        IO_Manager::fn_UnregisterIO(IO_Manager::Object(), group);
    }
    return kGoOn;
}

int bhv_AfterRewind()
{
    if (AI_Vcr_IsRewindFinishing() && !Get(AI_CurInstance, mi_Done))
    {
        fn_SetUp(RefOf(AI_CurObject), 0);
    }
    return kGoOn;
}

void fn_SendMessage(ObjRef group, ObjRef receiver, std::int32_t id, std::int32_t parameter, float delay)
{
    Procedure frame(group, kModel);
    OBJ_GameObject* to = ObjectOf(receiver);
    if (id == 0 || !to)
    {
        return;
    }
    AI_Message message;
    AI_Msg_Reset(&message);
    message.id = id;
    message.i1 = parameter;
    if (delay == 0.0f)
    {
        AI_Msg_Send(to, &message);
    }
    else
    {
        AI_Msg_SendDelayed(to, &message, delay);
    }
}

void fn_SetUp(ObjRef group, std::int32_t silent)
{
    Procedure frame(group, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    for (std::uint32_t i = 0; i < kMembers; ++i)
    {
        OBJ_GameObject* member = Member(self, i);
        if (!member)
        {
            continue;
        }
        const std::int32_t kind = GetAt(self, mai_Kind, i);
        const bool startPose = GetAt(self, mai_SetUpMode, i) == 1;
        if (startPose && kind == kAction)
        {
            AI_Act_SetAction(member, 0);
        }
        else if (startPose && kind == kEventTracks)
        {
            AI_Eve_PlayAllTracks(member);
        }
        else if (!startPose && kind == kEventTracks)
        {
            AI_Eve_StopAllTracks(member);
        }
        if (const std::int32_t disabled = GetAt(self, mai_UpdateDisabledAtSetUp, i); disabled != -1)
        {
            AI_Obj_SetUpdateDisabled(member, disabled);
        }
        if (kind == kMessage)
        {
            CheckAI(member);
            SendTableMessage(group, self, i, maai_SetUpMessage, maf_SetUpMessageDelay);
        }
    }
    for (std::uint32_t i = 0; i < kMembers; ++i)
    {
        SetCollision(GetAt(self, mao_CollisionOnAtSetUp, i), true);
        SetCollision(GetAt(self, mao_CollisionOffAtSetUp, i), false);
    }
    for (std::uint32_t k = 0; k < kGenerators; ++k)
    {
        OBJ_GameObject* generator = Generator(self, k);
        if (generator && GetAt(self, mai_GeneratorOffAtStart, k) == 1 && !silent)
        {
            AI_Obj_DuplicateGraphicObject(generator);
        }
    }
    SwitchGenerators(self, mai_GeneratorOffAtSetUp);
}

void fn_StartMembers(ObjRef group)
{
    Procedure frame(group, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    for (std::uint32_t i = 0; i < kMembers; ++i)
    {
        OBJ_GameObject* member = Member(self, i);
        const std::int32_t kind = GetAt(self, mai_Kind, i);
        if (member && GetAt(self, mai_MemberStarts, i))
        {
            if (kind == kAction)
            {
                if (!AI_Act_HasActionKit(member))
                {
                    Diag_Hook(kNoKitText);
                }
                AI_Act_SetAction(member, 1);
            }
            else if (kind == kEventTracks)
            {
                if (!AI_Obj_TestIdentityFlags(member, kHasEvents))
                {
                    Diag_Hook(kNoEventsText);
                }
                AI_Eve_PlayAllTracks(member);
            }
            SetAt(self, mai_MemberState, i, kRunning);
        }
        else if (member && kind == kMessage)
        {
            CheckAI(member);
            SendTableMessage(group, self, i, maai_StartMessage, maf_StartMessageDelay);
            SetAt(self, mai_MemberState, i, kEnded);
        }
    }
    PlaySounds(self, mas_StartSound);
    if (OBJ_GameObject* effectTemplate = ObjectOf(Get(self, mo_EffectTemplate)))
    {
        OBJ_GameObject* waypoint = ObjectOf(Get(self, mo_EffectWaypoint));
        if (!waypoint)
        {
            Diag_Hook(kNoWaypointText);
        }
        OBJ_GameObject* effect = AI_Obj_Duplicate(effectTemplate, PositionOf(RefOf(waypoint)), frame.object());
        Set(self, mo_Effect, RefOf(effect));
        if (effect && waypoint)
        {
            AI_Obj_AttachToFather(effect, waypoint);
        }
    }
    SwitchGenerators(self, mai_GeneratorOffAtStart);
}

void fn_Finish(ObjRef group, std::int32_t silent)
{
    Procedure frame(group, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    for (std::uint32_t i = 0; i < kMembers; ++i)
    {
        OBJ_GameObject* member = Member(self, i);
        if (!member)
        {
            continue;
        }
        const std::int32_t kind = GetAt(self, mai_Kind, i);
        if (kind == kAction && GetAt(self, mai_EndAction, i))
        {
            if (OBJ_GameObject* placement = ObjectOf(GetAt(self, mao_EndPlacement, i)))
            {
                AI_Obj_CopyPlacement(member, placement);
                AI_Col_SetZoneMatrixPosition(member, PositionOf(RefOf(placement)));
            }
            AI_Act_SetAction(member, 2);
        }
        else if (kind == kMessage && (!silent || GetAt(self, mai_EndMessageAlways, i) == 1))
        {
            SendTableMessage(group, self, i, maai_EndMessage, maf_EndMessageDelay);
        }
        SetCollision(GetAt(self, mao_CollisionOffAtEnd, i), false);
        SetCollision(GetAt(self, mao_CollisionOnAtEnd, i), true);
        AI_Obj_SetUpdateDisabled(member, GetAt(self, mai_UpdateDisabledAtEnd, i));
    }
    if (!silent)
    {
        PlaySounds(self, mas_EndSound);
    }
    if (OBJ_GameObject* effect = ObjectOf(Get(self, mo_Effect)))
    {
        AI_Obj_DetachFromFather(effect);
        Set(self, mo_Effect, kNoObject);
        AI_Obj_Destroy(effect);
    }
    if (OBJ_GameObject* next = ObjectOf(Get(self, mo_Next)); next && !silent)
    {
        AI_Msg_SendId(next, objects::kMsgSwitchOn, 0);
    }
    SwitchGenerators(self, mai_GeneratorOffAtEnd);
    for (std::uint32_t k = 0; !silent && k < mao_Notify.count; ++k)
    {
        OBJ_GameObject* notified = ObjectOf(GetAt(self, mao_Notify, k));
        if (!notified)
        {
            continue;
        }
        AI_Message message;
        AI_Msg_Reset(&message);
        const bool with104 = Get(self, mi_NotifyWith104) != 0;
        message.id = with104 ? kMsgMemberEnded : objects::kMsgSwitchOn;
        message.sender = with104 ? RefOf(notified) : frame.self();
        message.object = frame.self();
        AI_Msg_Send(notified, &message);
    }
}

void fn_Start(ObjRef group)
{
    static KeyCache keys({KeySpec{type::Function, kWaitKey}});
    keys.Refresh();
    Procedure frame(group, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, mi_Started) || Get(self, mi_Done))
    {
        return;
    }
    Set(self, mi_Started, 1);
    fn_StartMembers(group);
    AI_Flow_SwitchTrack(2, keys.Function(0));
}

void fn_Stop(ObjRef group, std::int32_t silent)
{
    Procedure frame(group, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, mi_Done))
    {
        return;
    }
    for (std::uint32_t i = 0; i < kMembers; ++i)
    {
        if (Member(self, i))
        {
            SetAt(self, mai_MemberState, i, kEnded);
        }
    }
    fn_Finish(group, silent);
    Set(self, mi_Done, 1);
}

void fn_Request(ObjRef group)
{
    Procedure frame(group, kModel);
    if (frame.instance())
    {
        IO_Manager::AnnounceDelayed(frame.self(), Get(frame.instance(), mi_IOId));
    }
}

void fn_Mem_Load(ObjRef group)
{
    Procedure frame(group, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t owner = Get(self, mk_owner);
    if (Get(self, mi_AlwaysRequest) == 1 || owner == objects::kNone || !objects::HasRecord(owner))
    {
        fn_Request(group);
        return;
    }
    objects::SavedState state;
    if (objects::LoadRecord(owner, kNoOwnerText, &state) == objects::LoadResult::Restored && state.hasValue)
    {
        Set(self, mi_Done, state.value);
    }
}

void fn_Mem_Save(ObjRef group)
{
    static KeyCache keys({KeySpec{type::Function, kWaitKey}});
    keys.Refresh();
    Procedure frame(group, kModel);
    const AI_Instance* self = frame.instance();
    if (!self || Get(self, mk_owner) == objects::kNone)
    {
        return;
    }
    const bool running = keys.Function(0) && AI_Flow_GetTrackFunction(2) == keys.Function(0);
    objects::SavedState state;
    state.hasValue = true;
    state.value = Get(self, mi_Done) ? Get(self, mi_Done) : (Get(self, mi_SaveRunningAsDone) == 1 && running ? 1 : 0);
    objects::SaveRecord(Get(self, mk_owner), kNoOwnerText, state);
}

} // namespace scripts::IO_ActionGroup
