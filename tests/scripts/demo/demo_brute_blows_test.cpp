// The demo Brute's blows as its data plays them, its room loaded as the start list: each attack arms the
// attack zone of the limb it strikes with while its blow lands, that zone only, and its parts carry the zones
// its model reads.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "scripts/all/tables.h"
#include "scripts/enemies/brute/brute.h"
#include "scripts/enemies/brute/brute_model.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"
#include "tests/engine/world/demo_fixture.h"
#include "tests/support/ai_fixture.h"
#include "tools/demo/demobrute.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace demo_brute_blows_test
{
namespace B = scripts::Brute;

class DemoBruteBlowsTest : public DemoTest
{
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        m_tables = std::make_unique<AiScriptGuard>(scripts::PlaceRows(scripts::AllTables()));
    }

    // The Brute, come online and holding its place: its wait behaviour builds its parts and sets no action.
    OBJ_GameObject* HeldBrute()
    {
        OBJ_GameObject* brute = LoadStartListAiObject(tvm_tools::kDemoBrute);
        if (!brute)
        {
            return nullptr;
        }
        RunEngineFrames(30);
        scripts::KeyCache<1> wait({{scripts::type::Function, B::kWaitKey}});
        wait.Refresh();
        B::fn_Behaviour_Switch(scripts::RefOf(brute), wait.Function(0));
        RunEngineFrames(2);
        return brute;
    }

private:
    std::unique_ptr<AiScriptGuard> m_tables;
};

// Its five zones' objects are its feet, its forearms and itself; their zone 3, what strikes, takes part only
// while it is armed; the feet and knees are hit on their zone 2 from the start.
TEST_F(DemoBruteBlowsTest, ItsPartsStrikeWithZoneThreeAndAreHitOnZoneTwo)
{
    OBJ_GameObject* brute = HeldBrute();
    ASSERT_NE(brute, nullptr);
    AI_Instance* self = brute->extended->ai;
    for (int zone = 0; zone < 5; ++zone)
    {
        SCOPED_TRACE(zone);
        EXPECT_EQ(scripts::GetAt(self, B::mai_AttackZone_State, zone), 2) << "disarmed";
        OBJ_GameObject* part = scripts::ObjectOf(scripts::GetAt(self, B::mao_AttackZone, zone));
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(AI_Col_HasZone(part, 3), 1);
        EXPECT_EQ(AI_Col_GetZoneMaskA(part) & 0x8, 0);
    }
    EXPECT_EQ(scripts::ObjectOf(scripts::GetAt(self, B::mao_AttackZone, 4)), brute);
    for (const auto part : {B::mo_LeftFoot, B::mo_RightFoot, B::mo_LeftKnee, B::mo_RightKnee})
    {
        OBJ_GameObject* object = scripts::ObjectOf(scripts::Get(self, part));
        ASSERT_NE(object, nullptr);
        EXPECT_NE(AI_Col_GetZoneMaskA(object) & 0x4, 0) << "zone 2 takes part";
        EXPECT_EQ(AI_Col_GetZoneUserByte(object, 2), 2) << "the foot model's set-up marks it";
    }
}

// Each attack arms the zone of its limb from its blow's first frame to its last (the event's message is read
// the frame after), in one stretch, and no other zone; the zone's object has zone 3 taking part meanwhile.
TEST_F(DemoBruteBlowsTest, EachAttackArmsTheZoneOfItsLimbWhileItsBlowLands)
{
    OBJ_GameObject* brute = HeldBrute();
    ASSERT_NE(brute, nullptr);
    AI_Instance* self = brute->extended->ai;
    const struct
    {
        int action, zone;
    } attacks[] = {{116, 0}, {107, 0}, {117, 1}, {113, 1}, {126, 2}, {102, 2},
                   {115, 2}, {128, 3}, {109, 3}, {108, 3}, {122, 4}, {123, 4}};
    for (const auto& attack : attacks)
    {
        SCOPED_TRACE(testing::Message() << "attack " << attack.action);
        B::fn_Action_Set(scripts::RefOf(brute), attack.action, -1);
        std::vector<int> armed;
        for (int frame = 1; frame <= 60; ++frame)
        {
            RunEngineFrames(1);
            ASSERT_EQ(AI_Act_GetAction(brute), attack.action) << "frame " << frame;
            for (int zone = 0; zone < 5; ++zone)
            {
                const bool on = scripts::GetAt(self, B::mai_AttackZone_State, zone) == 1;
                OBJ_GameObject* part = scripts::ObjectOf(scripts::GetAt(self, B::mao_AttackZone, zone));
                EXPECT_EQ(on, (AI_Col_GetZoneMaskA(part) & 0x8) != 0) << "zone " << zone << ", frame " << frame;
                if (on)
                {
                    EXPECT_EQ(zone, attack.zone) << "frame " << frame;
                    armed.push_back(frame);
                }
            }
        }
        ASSERT_FALSE(armed.empty()) << "its zone was never armed";
        EXPECT_GE(armed.front(), tvm_tools::kDemoBruteBlowFrom);
        EXPECT_LE(armed.back(), tvm_tools::kDemoBruteBlowTo + 1);
        EXPECT_GE(armed.back() - armed.front(), tvm_tools::kDemoBruteBlowTo - tvm_tools::kDemoBruteBlowFrom - 1);
        EXPECT_EQ(armed.back() - armed.front() + 1, static_cast<int>(armed.size())) << "one stretch";
    }
}

} // namespace demo_brute_blows_test
