// stand-in: see sivrena_standins.h.
#include "scripts/enemies/boss_fights/sivrena_standins.h"

#include "engine/ai/aimessages.h"
#include "platform/addr32.h"
#include "scripts/kit/trackend.h"
#include "scripts/player/talvan_calllog.h"

namespace scripts::Sivrena
{
namespace
{
double Word(ObjRef r)
{
    return static_cast<double>(r);
}
int Track(const char* name)
{
    Talvan::LogStandIn(name, kNoObject, {});
    return kGoOn;
}
} // namespace

void fnb_Navigation_BlockedAhead(ObjRef actor, std::int32_t* out, std::int32_t which)
{
    Talvan::LogStandIn("Sivrena::fnb_Navigation_BlockedAhead", actor, {static_cast<double>(which)});
    *out = 0;
}

void fn_Setup_Offline(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Setup_Offline", actor, {});
}
void fn_Action_Change(ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t a, std::int32_t b)
{
    Talvan::LogStandIn("Sivrena::fn_Action_Change", actor,
                       {static_cast<double>(action), static_cast<double>(transition), static_cast<double>(a),
                        static_cast<double>(b)});
}
void fn_Behaviour_Switch(ObjRef actor, AI_Function* function)
{
    Talvan::LogStandIn("Sivrena::fn_Behaviour_Switch", actor, {static_cast<double>(ADDR32_FromPtr(function))});
}
void fn_Attachment_Create(ObjRef actor, std::int32_t slot, std::int32_t channel, ObjRef templ)
{
    Talvan::LogStandIn("Sivrena::fn_Attachment_Create", actor,
                       {static_cast<double>(slot), static_cast<double>(channel), Word(templ)});
}
void fn_Attachment_Release(ObjRef actor, std::int32_t slot, std::int32_t destroy)
{
    Talvan::LogStandIn("Sivrena::fn_Attachment_Release", actor,
                       {static_cast<double>(slot), static_cast<double>(destroy)});
}
void fn_Hold_Attach(ObjRef actor, ObjRef held)
{
    Talvan::LogStandIn("Sivrena::fn_Hold_Attach", actor, {Word(held)});
}
void fn_Weapon_Drop(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Weapon_Drop", actor, {});
}
void fn_AnimFrequency_SetTarget(ObjRef actor, std::int32_t on, float factor)
{
    Talvan::LogStandIn("Sivrena::fn_AnimFrequency_SetTarget", actor, {static_cast<double>(on), factor});
}
void fn_Setup_Pelvis(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Setup_Pelvis", actor, {});
}
void fn_Player_Float_Clear(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Player_Float_Clear", actor, {});
}
void fn_Attack_ClearHits(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Attack_ClearHits", actor, {});
}
void fn_Gravity_Disable(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Gravity_Disable", actor, {});
}
void fnm_Cinematic_Start(ObjRef actor, const AI_Message& message)
{
    Talvan::LogStandIn("Sivrena::fnm_Cinematic_Start", actor, {static_cast<double>(message.id)});
}
void fn_Cinematic_End(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Cinematic_End", actor, {});
}
void fn_FX_Element_SetState(ObjRef actor, std::int32_t slot, std::int32_t state)
{
    Talvan::LogStandIn("Sivrena::fn_FX_Element_SetState", actor,
                       {static_cast<double>(slot), static_cast<double>(state)});
}
void fn_FX_Flash_Start(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_FX_Flash_Start", actor, {});
}
void fn_Reaction_Slide_Set(ObjRef actor, std::int32_t on, std::int32_t type, const MATH_Vector& direction,
                           float strength, float speedA, float speedB, float limit)
{
    Talvan::LogStandIn("Sivrena::fn_Reaction_Slide_Set", actor,
                       {static_cast<double>(on), static_cast<double>(type), direction.x, direction.y, strength,
                        speedA, speedB, limit});
}
void fn_Reaction_Slide_Start(ObjRef actor, std::int32_t on, std::int32_t type, float strength, float speedA,
                             float speedB)
{
    Talvan::LogStandIn("Sivrena::fn_Reaction_Slide_Start", actor,
                       {static_cast<double>(on), static_cast<double>(type), strength, speedA, speedB});
}
void fn_Alert_SetA(ObjRef actor, const MATH_Vector& point)
{
    Talvan::LogStandIn("Sivrena::fn_Alert_SetA", actor, {point.x, point.y, point.z});
}
void fn_Alert_SetB(ObjRef actor, const MATH_Vector& point)
{
    Talvan::LogStandIn("Sivrena::fn_Alert_SetB", actor, {point.x, point.y, point.z});
}
void fn_SlowMotion_Rescale(ObjRef actor, std::int32_t first, float speed)
{
    Talvan::LogStandIn("Sivrena::fn_SlowMotion_Rescale", actor, {static_cast<double>(first), speed});
}

void fnm_Hurt(ObjRef actor, AI_Message* answer, const AI_Message& request)
{
    Talvan::LogStandIn("Sivrena::fnm_Hurt", actor, {static_cast<double>(request.id)});
    *answer = AI_Message{};
}
void fn_Sight_Reset(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Sight_Reset", actor, {});
}
void fn_Cinematic_Leave(ObjRef actor, std::int32_t resume)
{
    Talvan::LogStandIn("Sivrena::fn_Cinematic_Leave", actor, {static_cast<double>(resume)});
}
void fn_Tornado_Remove(ObjRef actor, ObjRef tornado)
{
    Talvan::LogStandIn("Sivrena::fn_Tornado_Remove", actor, {Word(tornado)});
}
void fn_Attack_Setup(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Attack_Setup", actor, {});
}
void fn_Relay_Setup(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Relay_Setup", actor, {});
}
void fn_Music_Setup(ObjRef actor)
{
    Talvan::LogStandIn("Sivrena::fn_Music_Setup", actor, {});
}

int bhv_Update()
{
    return Track("Sivrena::bhv_Update");
}
int bhv_Monitor()
{
    return Track("Sivrena::bhv_Monitor");
}
int bhv_Placement()
{
    return Track("Sivrena::bhv_Placement");
}
int bhv_Special()
{
    return Track("Sivrena::bhv_Special");
}
int bhv_Idle()
{
    return Track("Sivrena::bhv_Idle");
}
int bhv_Fight()
{
    return Track("Sivrena::bhv_Fight");
}
int bhv_Cinematic()
{
    return Track("Sivrena::bhv_Cinematic");
}

} // namespace scripts::Sivrena
