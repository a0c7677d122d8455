// The final fight's phase 1: the Morvek lies down once its hit points are gone (after the level's link
// puts it there), and gets up after 15 s or as soon as its head's life falls a tier, with its hit points
// whole again, into the hunt of phase 2.
#include "scripts/enemies/pursuer/morvek.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "scripts/enemies/pursuer/morvek_actions.h"
#include "scripts/enemies/pursuer/morvek_body.h"
#include "scripts/enemies/pursuer/morvek_fight.h"
#include "scripts/enemies/pursuer/morvek_shared.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/player/talvan_targettests.h"

namespace scripts::Morvek
{
namespace
{
// Plays the lying-down part of the fight as a chain of states. State 52 waits for the link, 53
// holds the Morvek down until the timer or the head's tier frees it, and 54 waits for the get-up
// action and then sets up the hunt. A hit in between goes through 73, which leads back to 53.
// Progress lives in the instance variables, so each turn does one step and returns.
constexpr auto kFightDownCineLinkState = V<std::int32_t>("mi_CineLink_State");
constexpr auto mf_Recover_Time = V<float>("mf_Recover_Time");
constexpr auto kFightDownLifeTier = V<std::int32_t>("mi_LifeTier");
constexpr auto mf_Stage2_Time = V<float>("mf_Stage2_Time");
constexpr auto mi_Stage_Count = V<std::int32_t>("mi_Stage_Count");
constexpr std::int32_t kLie = 82;
constexpr std::int32_t kLying = 83;
constexpr std::int32_t kGetUp = 127;
constexpr std::int32_t kFightDownIdle = 81;
constexpr std::int32_t kLinkLaidDown = 5;
constexpr std::int32_t kHuntMusicRow = 7;
constexpr float kRecoverTime = 15.0f;
constexpr float kHuntTime = 30.0f;

void Lying(const FightTurn& t)
{
    AI_Instance* self = t.self;
    // Action 82 gives way to 83 once; from then on the action is no longer 82, so later turns
    // reach the timer and tier test.
    if (Ended(t, kLie))
    {
        fn_Action_Change(t.me, kLying, -1, 1, 1);
        return;
    }
    std::int32_t tier = 1;
    fni_Life_GetTier_Head(t.me, &tier);
    // With a stored tier of 1, a head tier of 2 ends the rest at once, whatever time is left.
    // Storing the 2 means the next fall is cut short only by tier 3.
    if (Get(self, mf_Recover_Time) <= 0.0f || tier > Get(self, kFightDownLifeTier))
    {
        Set(self, kFightDownLifeTier, tier);
        Set(self, mf_Recover_Time, kRecoverTime);
        fn_Action_Change(t.me, kGetUp, -1, 1, 1);
        Set(self, mi_State, 54);
    }
}

void GetUp(const FightTurn& t)
{
    AI_Instance* self = t.self;
    if (!Ended(t, kGetUp))
    {
        return;
    }
    // Undoes the low, wide zone that PhaseZero set for lying down.
    AI_Col_SetZoneCenter(t.object, 2, {0.0f, 0.0f, 1.5f});
    AI_Col_SetZoneSize(t.object, 2, {0.8f, 0.6f, 3.0f});
    // The level goes back to 1 together with the points, or fn_Hurt_Execute would miss the tiers
    // crossed again on the way down.
    Set(self, mi_HP, Get(self, mi_HP_Base));
    Set(self, mi_HP_Level, 1);
    fn_Action_Change(t.me, kFightDownIdle, -1, 1, 1);
    fn_BodyLight_Toggle(t.me, 1);
    Talvan::fn_SetSavedWord(Get(self, mo_Target), 0);
    Set(self, mf_Stage2_Time, kHuntTime);
    Set(self, mi_FinalFight_Phase, 2);
    const std::int32_t stage = Get(self, mi_Stage_Count);
    // The count is read before it is raised: a stage of 1 requests with 1 and stores 2, and later
    // stages request with 2.
    MusicRequest(t.object, self, kHuntMusicRow, stage == 1 ? 1 : 2);
    Set(self, mi_Stage_Count, stage + 1);
    Set(self, mi_State, 85);
}
} // namespace

void FightDown(const FightTurn& t)
{
    AI_Instance* self = t.self;
    switch (Get(self, mi_State))
    {
    case 52:
        // PhaseZero clears the link state to 0 on entry, so a 5 from an earlier fall cannot pass
        // here.
        if (Get(self, kFightDownCineLinkState) == kLinkLaidDown)
        {
            fn_Action_Change(t.me, kLie, -1, 1, 1);
            Set(self, mf_Recover_Time, kRecoverTime);
            Set(self, mi_State, 53);
        }
        break;
    case 53:
        Lying(t);
        break;
    case 54:
        GetUp(t);
        break;
    // fn_Hurt_Execute sets this state with its side reaction, action 134 or 135. The recover time
    // is left as it is, so a hit does not restart the 15 s.
    case 73:
        if (AI_Act_IsActionEnded(t.object) != 0)
        {
            Set(self, mi_State, 53);
        }
        break;
    default:
        break;
    }
}

} // namespace scripts::Morvek
