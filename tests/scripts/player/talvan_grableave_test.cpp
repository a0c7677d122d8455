// The grab's leave hook in the fight scene: what it takes back whatever behaviour track 2 now runs, the
// held enemy let go with one interaction, and the free zone it removes only when the grab set one.
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_registry.h"
#include "tests/scripts/player/talvan_fightfixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace scripts;

namespace talvan_grableave_test
{
using namespace talvan_fight;
constexpr std::uint32_t kFallingFlag = 0x40000000;
constexpr std::int32_t kRelease = 0x100000 | 37;
constexpr auto mb_MessagesOff = VarOf<std::int32_t>(Talvan::kVars, "mb_MessagesOff");
constexpr auto mo_GrabTarget = VarOf<std::uint32_t>(Talvan::kVars, "mo_GrabTarget");

// Only its address matters: it is put on track 2 as a behaviour other than the landing, and the
// tests don't run it.
int Elsewhere()
{
    return 1000;
}

class TalvanGrabLeaveTest : public TalvanFightTest
{
protected:
    // The hook takes no arguments and works on the current object and instance, so both are set by
    // hand first. It is called directly, so track 2 holds whatever the test put there.
    void Leave()
    {
        AI_CurObject = m_player;
        AI_CurInstance = m_instance;
        EXPECT_EQ(Talvan::bhv_Grab_OnLeave(), 1000);
    }
    AI_Function* Function(std::uint32_t key)
    {
        KeyCache<1> cache({{type::Function, key}});
        cache.Refresh();
        return cache.Function(0);
    }
    std::int32_t FreeZone8()
    {
        std::int32_t index = -1;
        Enemies_FightManager::fni_FreeZone_Find(m_freeZones, &index, 8);
        return index;
    }
};

TEST_F(TalvanGrabLeaveTest, OnlyALeaveIntoALandingKeepsThePlayerFalling)
{
    struct Case
    {
        const char* what;
        AI_Function* next;
        bool falling;
    };
    const Case cases[] = {
        {"into the landing", Function(Talvan::kLandingKey), true},
        {"into another behaviour", Compiled(Elsewhere), false},
    };
    // A landing key that resolves to nothing would leave track 2 empty and test another case than
    // the one named.
    ASSERT_NE(cases[0].next, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AI_Dyn_SetFlags(m_player, 0, kFallingFlag);
        // The hook judges by the behaviour that track 2 already holds when it runs, so the next
        // one is put there before the leave.
        m_instance->tracks[2].function = c.next;
        Set(m_instance, mb_MessagesOff, 1);
        Leave();
        // With nothing to clear and nothing to set, the call changes nothing and serves to read
        // the flags.
        EXPECT_EQ((AI_Dyn_SetFlags(m_player, 0, 0) & kFallingFlag) != 0, c.falling);
        EXPECT_EQ(Get(m_instance, mb_MessagesOff), 0) << "the player hears his messages again";
    }
}

TEST_F(TalvanGrabLeaveTest, TheHeldEnemyIsLetGoOnceAndTheGrabsZoneGoes)
{
    OBJ_GameObject* enemy = Enemy(1.0f);
    Set(m_instance, mo_GrabTarget, RefOf(enemy));
    Enemies_FightManager::fn_FreeZone_Insert(m_freeZones, m_ref, m_ref, 1, 8, {}, 1.0f, {}, 0.0f,
                                             Enemies_FightManager::kZonePermanent, 0.0f);
    // Without a zone present here, its absence after the leave would prove nothing.
    ASSERT_NE(FreeZone8(), -1);
    Leave();
    const std::vector<std::int32_t> heard = IdsHeardBy(enemy);
    // Counted, so that other messages to the enemy don't matter but a second release does.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), kRelease), 1);
    EXPECT_EQ(Get(m_instance, mo_GrabTarget), kNoObject);
    EXPECT_EQ(FreeZone8(), -1);
    g_heard.clear();
    Leave();
    EXPECT_TRUE(IdsHeardBy(enemy).empty()) << "nothing held, nothing sent";
}

} // namespace talvan_grableave_test
