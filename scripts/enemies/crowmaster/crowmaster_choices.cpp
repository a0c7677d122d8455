// The CrowMaster's small fight choices: the dodge that answers the player's announced attack, the follow-up
// a running combo step allows (each window once), what its target is doing, the teleport point of its life
// level and its plain engagement answers.
#include "scripts/enemies/crowmaster/crowmaster.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/crowmaster/crowmaster_comm.h"
#include "scripts/enemies/crowmaster/crowmaster_shared.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <initializer_list>

namespace scripts::CrowMaster
{
namespace
{
constexpr std::int32_t kNoAction = -1;
constexpr float kFaceToFace = -0.707107f;
constexpr float kAlongside = 0.707107f;
constexpr std::int32_t kPlayerGroup = 0x20000000;
constexpr std::int32_t kAttackAnnounced = 8;
constexpr std::int32_t kAnnounceGroup = 0x2000000;
constexpr std::int32_t kChoicesTargetFilter = 0x480D;
constexpr float kTargetStateTime = 3.0f;
constexpr std::int32_t kStateEngaging = 5;

// A stretch of the animation, both ends excluded, and the action it offers. With keepsArmed the
// offer is repeated on later calls instead of being spent by the first.
struct Window
{
    float from;
    float to;
    std::int32_t answer;
    bool keepsArmed;
};

// The follow-up of the first window r lies in, once per arming; outside every window the steps re-arm.
std::int32_t Step(ObjRef me, AI_Instance* self, OBJ_GameObject* object, std::initializer_list<Window> windows)
{
    const float r = AnimationShare(object);
    for (const Window& w : windows)
    {
        if (r > w.from && r < w.to)
        {
            // Inside a window that has already answered, the search stops here and does not try
            // later windows.
            if (Get(self, mb_Combo_Step_Armed) == 0)
            {
                return kNoAction;
            }
            fn_Attack_ClearHits(me);
            if (!w.keepsArmed)
            {
                Set(self, mb_Combo_Step_Armed, 0);
            }
            return w.answer;
        }
    }
    // Arming comes back only on a call that falls between windows. For the side step, 0.25 answers
    // 106 and disarms, 0.35 re-arms, and 0.4 can then answer 107.
    Set(self, mb_Combo_Step_Armed, 1);
    return kNoAction;
}
} // namespace

// Answers the dodge for an attack announced through the combat manager, or -1. The choice rests on
// the direction zone of the stored message and on how the two sights lie to each other.
void fni_GetDodgeAction(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = kNoAction;
    const ObjRef target = Get(self, mo_Target);
    if (!self || target == kNoObject)
    {
        return;
    }
    const ObjRef combat = Keys()[kCombatManager];
    std::int32_t announced = 0;
    fnb_ActorComm_Ask(actor, &announced, combat, kAnnounceGroup, kAttackAnnounced, 0);
    if (announced == 0)
    {
        return;
    }
    // The stored message is fetched only after the manager confirmed an announcement, since the
    // zone is worked out from its contents.
    AI_Message stored{};
    Combat_Manager::fn_CommunicationStorage_Get(combat, &stored, 0);
    std::int32_t zone = 0;
    Enemies::fni_Msg_GetDirectionBits(actor, &zone, stored);
    MATH_Vector theirs{};
    if (OBJ_GameObject* t = ObjectOf(target))
    {
        AI_Obj_GetSight(t, &theirs);
    }
    const MATH_Vector mine = Get(self, mv_Nav_Sight);
    // The dot product of the two sights in the ground plane. With unit sights, -1 means looking at
    // each other and 1 looking the same way; the limits of 0.707107 lie 45 degrees from either
    // extreme.
    const float e = theirs.x * mine.x + theirs.y * mine.y;
    std::int32_t base = kNoAction;
    // Facing each other swaps the two sides: zone 1 gives 29 here but 28 when both look the same
    // way, and zone 2 the reverse.
    if (e < kFaceToFace && (zone == 1 || zone == 2))
    {
        base = zone == 1 ? 29 : 28;
    }
    else if (e >= kFaceToFace && e < kAlongside && (zone == 1 || zone == 2))
    {
        // With the sights crosswise, zone 1 has no dodge at all and zone 2 uses 27.
        base = zone == 1 ? kNoAction : 27;
    }
    else
    {
        // Zones 3 to 5 end up here at every angle, because the tests above take only zones 1 and
        // 2.
        switch (zone)
        {
        case 1:
            base = 28;
            break;
        case 2:
            base = 29;
            break;
        case 3:
            base = 30;
            break;
        case 4:
        case 5:
            base = 27;
            break;
        default:
            break;
        }
    }
    // Outside action 14 the variant five higher is answered, so 27 to 30 become 32 to 35. The
    // combat decision does not play 31 to 36, so there a dodge starts only from action 14.
    if (base != kNoAction && AI_Act_GetAction(frame.object()) != 14)
    {
        base += 5;
    }
    *out = base;
}

// The first two windows answer once each, while the last keeps its arming: at 0.9 an armed step
// offers 82 on each call.
void fni_ComboStep_Side(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = self ? Step(actor, self, frame.object(),
                       {{0.2f, 0.3f, 106, false}, {0.38f, 0.48f, 107, false}, {0.85f, 2.0f, 82, true}})
                : kNoAction;
}

void fni_ComboStep_Back(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = self ? Step(actor, self, frame.object(), {{0.2f, 0.28f, 108, false}}) : kNoAction;
}

void fni_ComboStep_None(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = kNoAction;
}

void fn_TargetState_Update(ObjRef actor, ObjRef object)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // Only the object at global slot 0 is examined; for another one the flags and the timer keep
    // their values.
    if (!self || object == kNoObject || ObjectOf(object) != AI_Glob_GetObject(0))
    {
        return;
    }
    struct Question
    {
        bool toCombatManager;
        std::int32_t group;
        std::int32_t question;
        std::uint32_t flags;
    };
    // The order is the priority. The first question answered with yes sets the flags and the later
    // ones are not asked.
    const Question questions[] = {
        {false, kPlayerGroup, 1, 0x80000100u},
        {false, kPlayerGroup, 2, 0xC0000000u},
        {true, kAnnounceGroup, kAttackAnnounced, 0x80000080u},
        {false, kPlayerGroup, 7, 0x80000020u},
        {false, kPlayerGroup, 10, 0x80000040u},
    };
    for (const Question& q : questions)
    {
        std::int32_t yes = 0;
        fnb_ActorComm_Ask(actor, &yes, q.toCombatManager ? Keys()[kCombatManager] : object, q.group, q.question, 0);
        if (yes != 0)
        {
            // The timer starts again at 3 on each yes. When every answer is no, the earlier flags
            // and timer stay as they were.
            Set(self, mi_TargetState_Flags, static_cast<std::int32_t>(q.flags));
            Set(self, mf_TargetState_Timer, kTargetStateTime);
            return;
        }
    }
}

void fno_GetLevelTeleport(ObjRef actor, ObjRef* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // Levels 1 and 2 have their own point; every other value, 0 included, gets the point of level
    // 3.
    const std::int32_t level = Get(self, mi_Info_Life_Level);
    *out = Get(self, level == 1 ? mo_Teleport_Level1 : (level == 2 ? mo_Teleport_Level2 : mo_Teleport_Level3));
}

// Tests nothing: it puts the actor in state 5 and reports success.
void fnb_Fight_EngageCurrent(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_State, kStateEngaging);
    *out = 1;
}

void fni_GetTargetFilter(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = kChoicesTargetFilter;
}

} // namespace scripts::CrowMaster
