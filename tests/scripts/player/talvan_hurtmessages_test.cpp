// The hurt messages that reach the player: the gates (input, timer 37, the frozen, first and dead states),
// the routing by the hurt word's kind, the plain hit's reaction by the side of the blow, the repeated hit
// that hurts once a second, the flush, and the main road: a hurt queued for the player is taken by his
// upkeep's message loop and the camera hears of it.
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/camera.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_pickup_model.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_hurt.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_restvars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_hurtfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace scripts;

namespace talvan_hurtmessages_test
{
constexpr std::int32_t kInputGateTimer = 37;
constexpr std::int32_t kRepeatedHitTimer = 21;

class TalvanHurtMessagesTest : public TalvanHurtTest
{
protected:
    TalvanHurtMessagesTest() { m_otherModels.push_back(&IO_Pickup::kModel); }
    void SetUp() override
    {
        TalvanHurtTest::SetUp();
        Set(m_instance, Talvan::mb_InputOn, 1);
        AI_Time_StopTimer(kInputGateTimer);
        AI_Time_StopTimer(kRepeatedHitTimer);
        Diag_SetObserver(Collect, &m_diagnostics);
    }
    void TearDown() override
    {
        Diag_SetObserver(nullptr, nullptr);
        Camera::RecordRequests(false);
        TalvanHurtTest::TearDown();
    }
    static void Collect(void* context, const char* text, const float*, int)
    {
        static_cast<std::vector<std::string>*>(context)->push_back(text);
    }
    AI_Message Hurt(std::int32_t word, float damage, MATH_Vector direction, std::int32_t id = 1) const
    {
        AI_Message m{};
        AI_Msg_Reset(&m);
        m.id = id;
        m.i1 = word;
        m.i2 = 5;
        m.f1 = damage;
        m.vec2 = direction;
        m.sender = m_ref;
        return m;
    }
    std::int32_t Life() const { return Get(m_instance, Talvan::mi_Life); }
    // Back to a fresh player in movement, full of life, nothing logged.
    void Fresh(std::int32_t state = 3)
    {
        Talvan::fn_SetState(m_ref, state);
        m_instance->tracks[2] = {};
        Set(m_instance, Talvan::mi_Life, 100);
        m_diagnostics.clear();
    }
    bool Reported(const char* text) const
    {
        return std::find(m_diagnostics.begin(), m_diagnostics.end(), text) != m_diagnostics.end();
    }

    std::vector<std::string> m_diagnostics;
};

constexpr MATH_Vector kFromAhead{0.0f, -1.0f, 0.0f}; // against the sight (+Y): the blow comes from ahead
constexpr MATH_Vector kFromBehind{0.0f, 1.0f, 0.0f};

// Which hurts are taken and where each goes: the gates first, then the kind; a trap is taken even in
// state 21, an attack only with sub-kind 1.
TEST_F(TalvanHurtMessagesTest, EachHurtIsGatedByTheStateAndRoutedByItsKind)
{
    struct Case
    {
        const char* what;
        std::int32_t word;
        std::int32_t state;
        std::int32_t input;
        bool gateTimer;
        std::int32_t id;
        std::int32_t handled;
        std::int32_t life;
        const char* report;
    };
    const Case cases[] = {
        {"a plain hit", 0x3, 3, 1, false, 1, 1, 90, nullptr},
        {"the other plain kind", 0x7, 3, 1, false, 1, 1, 90, nullptr},
        {"a plain hit while grabbing lets go first", 0x3, 26, 1, false, 1, 1, 90,
         " Error with the enemy, must release himself from grab"},
        {"input off", 0x3, 3, 0, false, 1, 0, 100, nullptr},
        {"timer 37 running", 0x3, 3, 1, true, 1, 0, 100, nullptr},
        {"frozen for a cinematic", 0x3, 17, 1, false, 1, 0, 100, nullptr},
        {"state 1", 0x3, 1, 1, false, 1, 0, 100, nullptr},
        {"a plain hit when dead", 0x3, 21, 1, false, 1, 0, 100, nullptr},
        {"an attack of sub-kind 1 reacts", 0x14, 3, 1, false, 1, 1, 90, nullptr},
        {"the other attack kind", 0x16, 3, 1, false, 1, 1, 90, nullptr},
        {"an attack of sub-kind 2", 0x24, 3, 1, false, 1, 0, 100, nullptr},
        {"kind 5", 0x15, 3, 1, false, 1, 0, 100, nullptr},
        {"an unknown kind", 0x2, 3, 1, false, 1, 0, 100,
         "Talvan->fnb_ProcessHurtMessages : Invalid or untreated hurt type."},
        {"the death sequence's trap taken when dead", 0xC1, 21, 1, false, 1, 1, 100, nullptr},
        {"a trap of a sub-mode without a reaction", 0x51, 3, 1, false, 1, 0, 100, nullptr},
        {"another id, decoded all the same", 0x3, 3, 1, false, 2, 1, 90,
         "Talvan->ProcessHurtMessages : Message ID is not Hurt type."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fresh(c.state);
        Set(m_instance, Talvan::mb_InputOn, c.input);
        if (c.gateTimer)
        {
            AI_Time_StartRealTimer(kInputGateTimer, 1.0f);
        }
        std::int32_t handled = -1;
        Talvan::fnb_ProcessHurtMessages(m_ref, &handled, Hurt(c.word, 10.0f, kFromAhead, c.id));
        EXPECT_EQ(handled, c.handled);
        EXPECT_EQ(Life(), c.life);
        if (c.report)
        {
            EXPECT_TRUE(Reported(c.report));
        }
        else
        {
            EXPECT_TRUE(m_diagnostics.empty());
        }
        AI_Time_StopTimer(kInputGateTimer);
    }
}

// The side of the blow picks the reaction: from ahead or with no direction 419 (420 for variant 3), from
// behind 423 (424) with the push turned so that he faces along the blow; the follow-up is what a lethal
// hit dies with. The death cause and actions of a plain hit are set either way.
TEST_F(TalvanHurtMessagesTest, APlainHitReactsBySideOfTheBlow)
{
    struct Case
    {
        const char* what;
        std::int32_t word;
        MATH_Vector direction;
        std::int32_t reaction; // 0: the reaction is played by the 1804 landing entry
        bool oriented;
        std::int32_t followUp;
    };
    const Case cases[] = {
        {"no direction", 0x3, {0.0f, 0.0f, 0.0f}, 419, false, 422},
        {"a negative zero", 0x3, {-0.0f, 0.0f, -0.0f}, 419, false, 422},
        {"no direction, variant 3", 0x303, {0.0f, 0.0f, 0.0f}, 0, false, 422},
        {"from ahead", 0x3, kFromAhead, 419, true, 422},
        {"from behind", 0x3, kFromBehind, 423, true, 426},
        {"from behind, variant 3", 0x303, kFromBehind, 0, true, 426},
        {"square to the sight counts as behind", 0x3, {1.0f, 0.0f, 0.0f}, 423, true, 426},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fresh();
        std::int32_t handled = 0;
        Talvan::fnb_ProcessPlainHurt(m_ref, &handled, Hurt(c.word, 10.0f, c.direction));
        EXPECT_EQ(handled, 1);
        EXPECT_EQ(Life(), 90);
        EXPECT_EQ(Get(m_instance, Talvan::mi_DeathCause), 2);
        EXPECT_EQ(Get(m_instance, Talvan::mi_DeathLieAction), 431);
        EXPECT_EQ(Get(m_instance, Talvan::mi_DeathEndAction), 432);
        if (c.reaction == 0)
        {
            EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1804) << "the landing's second entry";
        }
        else if (c.oriented)
        {
            EXPECT_EQ(Track2(), Function(Talvan::kOrientToObjectKey));
            EXPECT_EQ(GetAt(m_instance, Talvan::mai_BlendSlotActionA, 0) & 0xFFFF, c.reaction);
            const MATH_Vector facing = GetAt(m_instance, Talvan::mav_BlendToSight, 0);
            const float along = c.reaction == 423 ? 1.0f : -1.0f; // from behind he faces along the blow
            EXPECT_NEAR(facing.x, along * c.direction.x, 1e-5f);
            EXPECT_NEAR(facing.y, along * c.direction.y, 1e-5f);
        }
        else
        {
            EXPECT_EQ(Action(), c.reaction);
            EXPECT_EQ(Track2(), Function(Talvan::kHurtReactionKey));
        }
        Fresh();
        Set(m_instance, Talvan::mi_Life, 10);
        Talvan::fnb_ProcessPlainHurt(m_ref, &handled, Hurt(c.word, 10.0f, c.direction));
        EXPECT_EQ(Get(m_instance, Talvan::mi_State), 21) << "a hit that leaves exactly 0 life kills";
        EXPECT_EQ(Track2(), Function(Talvan::kDeathKey));
        EXPECT_EQ(Action(), c.followUp);
    }
}

// Sub-kind 14 hurts 10 whatever its damage, at most once a second of real time; other sub-kinds hurt their
// damage every time.
TEST_F(TalvanHurtMessagesTest, ARepeatedHitHurtsAtMostOnceASecond)
{
    std::int32_t handled = 0;
    Talvan::fnb_ProcessPlainHurt(m_ref, &handled, Hurt(0xE3, 25.0f, {}));
    EXPECT_EQ(Life(), 90);
    RealFrame(0.5f);
    Talvan::fnb_ProcessPlainHurt(m_ref, &handled, Hurt(0xE3, 25.0f, {}));
    EXPECT_EQ(Life(), 90) << "within the second: no damage";
    EXPECT_EQ(handled, 1);
    Talvan::fnb_ProcessPlainHurt(m_ref, &handled, Hurt(0x3, 5.0f, {}));
    EXPECT_EQ(Life(), 85) << "another sub-kind is not held back";
    RealFrame(0.5f);
    RealFrame(0.01f);
    Talvan::fnb_ProcessPlainHurt(m_ref, &handled, Hurt(0xE3, 25.0f, {}));
    EXPECT_EQ(Life(), 75) << "a second later";
}

TEST_F(TalvanHurtMessagesTest, TheFlushDropsEveryQueuedMessageAndAnEmptyQueueIsFine)
{
    Talvan::fn_FlushMessages(m_ref);
    EXPECT_EQ(AI_Msg_GetCount(m_player), 0u);
    for (int i = 0; i < 3; ++i)
    {
        AI_Message m = Hurt(0x3, 10.0f, {});
        AI_Msg_Send(m_player, &m);
    }
    ASSERT_EQ(AI_Msg_GetCount(m_player), 3u);
    Talvan::fn_FlushMessages(m_ref);
    EXPECT_EQ(AI_Msg_GetCount(m_player), 0u);
    EXPECT_EQ(Life(), 100) << "dropped unread";
}

// The main road: a hurt sent to the player is taken by his upkeep's message loop within the frame; the
// camera hears request 22 with whether the fall is fatal. Gated hurts are taken and change nothing.
TEST_F(TalvanHurtMessagesTest, AQueuedHurtIsTakenByTheUpkeepAndTheCameraHearsOfIt)
{
    KeyCache<1> upkeep({{type::Function, Talvan::kUpkeepKey}});
    upkeep.Refresh();
    ASSERT_NE(upkeep.Function(0), nullptr);
    m_instance->tracks[0].function = upkeep.Function(0);
    m_instance->tracks[0].cursor = AI_Flow_StartCursor(upkeep.Function(0));
    Camera::RecordRequests(true);
    // A refill object the player held hears that he left it.
    OBJ_GameObject* refill = QuietActor(IO_Pickup::kModel);
    Set(m_instance, Talvan::mo_HangObject, RefOf(refill));
    AI_Message hit = Hurt(0x3, 10.0f, kFromAhead);
    AI_Msg_Send(m_player, &hit);
    RealFrame(0.125f);
    EXPECT_EQ(AI_Msg_GetCount(m_player), 0u);
    EXPECT_EQ(Life(), 90);
    EXPECT_EQ(Get(m_instance, Talvan::mo_HangObject), kNoObject);
    ASSERT_EQ(AI_Msg_GetCount(refill), 1u);
    EXPECT_EQ(AI_Msg_GetAt(refill, 0)->id, 2);
    EXPECT_EQ(AI_Msg_GetAt(refill, 0)->i1, 207);
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 19);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1900);
    ASSERT_EQ(Camera::RequestLog().size(), 1u);
    EXPECT_EQ(Camera::RequestLog()[0].id, 22);
    EXPECT_EQ(Camera::RequestLog()[0].i1, 2) << "the plain hurt's death cause";

    Camera::RecordRequests(true);
    AI_Time_StartRealTimer(kInputGateTimer, 5.0f);
    AI_Msg_Send(m_player, &hit);
    RealFrame(0.125f);
    EXPECT_EQ(AI_Msg_GetCount(m_player), 0u) << "consumed";
    EXPECT_EQ(Life(), 90) << "without effect";
    EXPECT_TRUE(Camera::RequestLog().empty());
}

// The main road's trap: a queued type-12 trap starts the death sequence (the death behaviour takes it on
// from its fall in the same frame); in state 21 a second one and a plain hit are taken and change nothing.
TEST_F(TalvanHurtMessagesTest, AQueuedDeathTrapStartsTheDeathSequenceOnceAndNothingElseHurtsTheDead)
{
    KeyCache<1> upkeep({{type::Function, Talvan::kUpkeepKey}});
    upkeep.Refresh();
    m_instance->tracks[0].function = upkeep.Function(0);
    m_instance->tracks[0].cursor = AI_Flow_StartCursor(upkeep.Function(0));
    AI_Message trap = Hurt(0xC1, 10.0f, kFromAhead);
    AI_Msg_Send(m_player, &trap);
    Set(m_instance, Talvan::mb_TimePowerOn, 1);
    RealFrame(0.125f);
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 21);
    EXPECT_EQ(Get(m_instance, Talvan::mb_TimePowerOn), 0) << "the sequence's start stops the time powers";
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_TrapSequenceDone"), 1);
    EXPECT_EQ(Get(m_instance, Talvan::mi_DeathCause), 4);

    Set(m_instance, Talvan::mi_DeathCause, 9);
    AI_Msg_Send(m_player, &trap);
    AI_Message hit = Hurt(0x3, 10.0f, kFromAhead);
    AI_Msg_Send(m_player, &hit);
    RealFrame(0.125f);
    EXPECT_EQ(AI_Msg_GetCount(m_player), 0u) << "both taken";
    EXPECT_EQ(Get(m_instance, Talvan::mi_DeathCause), 9) << "the sequence runs once";
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 21);
}

} // namespace talvan_hurtmessages_test
