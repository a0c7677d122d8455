// The swing-column catch from a fall or a wall run on a swing column of the probe room.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_catch.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_proberoom.h"

#include <gtest/gtest.h>

#include <memory>

using namespace scripts;

namespace talvan_swingcatch_test
{
// Puts a swing column into a new room, flies the player at it and checks whether the catch takes
// it. A case keeps to one order: SwingColumn builds the scene, Fly sets state, place, sight and
// speed and clears what an earlier catch left, then Catch asks once. A catch that succeeds records
// the column as the contact object, keeps the entry's place, sight and speed, moves to state 27
// and sub-state 2701 and puts the slide function on track 2. A refused one leaves contact object,
// band and sub-state as they were.
constexpr std::uint32_t kStrandSlideKey = 0x14000023;
constexpr std::int32_t kSwingColumnFlag = 0x800000;

// Bound to the slide's key so that the tests can recognise the function on the track by its
// pointer; none of them looks at the number returned.
int Recorded()
{
    return 1000;
}
constexpr KeyRow kSlideRows[] = {{kStrandSlideKey, "strand slide"}};
constexpr ModelDescription kSlideHolder =
    OneWordModel("StrandSlideHolder", kOwnKeyFirst + 0x82, kOwnVariablesFirst + 0x83, kSlideRows);

// The column's object stands at the origin with the identity placement: its sight is -y, so the player at
// y = -0.5 is in front of it; its edge runs up 0.5 beyond the origin.
class TalvanSwingCatchTest : public TalvanProbeTest
{
protected:
    // The constructor runs before SetUp, so the extra model, the key's row and the player's flags
    // are already in place when the base fixture sets up the scene.
    TalvanSwingCatchTest()
    {
        m_otherModels = {&kSlideHolder};
        m_testRows = {{kAnyPosition, kStrandSlideKey, Recorded}};
        m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED;
    }
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        Actor(kSlideHolder, false);
        RealFrame(1.0f);
        m_kit = std::make_unique<TestActionKit>(m_player);
        KeyCache<1> keys({{type::Function, kStrandSlideKey}});
        keys.Refresh();
        m_slide = keys.Function(0);
        // Fly clears the track's function to null. If the slide were null as well, a catch that
        // set no function would pass the comparison, so the test stops here instead.
        ASSERT_NE(m_slide, nullptr);
    }
    void TearDown() override
    {
        m_kit.reset();
        TalvanProbeTest::TearDown();
    }
    // The edge is upright at y = 0.5 and faces -y, toward a player at y = -0.5. Each call starts
    // with a new room, so there is one column at a time.
    OBJ_GameObject* SwingColumn(float bottom, float top)
    {
        NewRoom();
        return AddEdges({Edge({0.0f, 0.5f, bottom}, {0.0f, 0.5f, top}, {0.0f, -1.0f, 0.0f}, kSwingColumnFlag)});
    }
    // The player in the state, at the point, looking along the sight, flying at the speed.
    void Fly(std::int32_t state, const MATH_Vector& at, const MATH_Vector& sight, const MATH_Vector& speed)
    {
        Set(m_instance, Talvan::mi_SubState, state);
        Set(m_instance, Talvan::mo_ContactObject, 0u);
        AI_Obj_SetPosition(m_player, at);
        AI_Obj_SetUpAndSight(m_player, sight, {0.0f, 0.0f, 1.0f});
        AI_Dyn_SetSpeed(m_player, &speed);
        m_instance->tracks[2].function = nullptr;
    }
    std::int32_t Catch()
    {
        // -7 is neither of the expected answers, so a catch that writes nothing cannot pass for a
        // refusal.
        std::int32_t out = -7;
        Talvan::fn_TryCatchSwingColumn(m_ref, &out);
        return out;
    }

    std::unique_ptr<TestActionKit> m_kit;
    AI_Function* m_slide = nullptr;
};

TEST_F(TalvanSwingCatchTest, TheApproachChoosesTheActionTheSideAndTheSwingAxis)
{
    struct Case
    {
        const char* what;
        std::int32_t state;
        MATH_Vector sight;
        std::int32_t action;
        std::int32_t band; // the catch side kept
        MATH_Vector axis;
    };
    // Sight and state decide together. With the sight +y a falling player gets band 3 and swings
    // along that sight, while on a wall run the same sight gives band 0 and the axis +x, to its
    // right. Falling across the column, the axis is the player's own sight.
    const Case cases[] = {
        {"falling toward its front", 1042, {0.0f, 1.0f, 0.0f}, 873, 3, {0.0f, 1.0f, 0.0f}},
        {"falling across it, turned left of its sight", 1042, {1.0f, 0.0f, 0.0f}, 874, 0, {1.0f, 0.0f, 0.0f}},
        {"falling across it, turned right of its sight", 1042, {-1.0f, 0.0f, 0.0f}, 875, 0, {-1.0f, 0.0f, 0.0f}},
        {"on a wall run", 1056, {0.0f, 1.0f, 0.0f}, 885, 0, {1.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OBJ_GameObject* column = SwingColumn(-1.0f, 3.0f);
        Fly(c.state, {0.0f, -0.5f, 0.0f}, c.sight, {0.0f, 0.0f, 0.0f});
        // 7 is not among the expected bands, so the check below shows that the catch wrote the
        // value.
        Set(m_instance, Talvan::mi_StrandBand, 7);
        ASSERT_EQ(Catch(), 1);
        EXPECT_EQ(AI_Act_GetAction(m_player), c.action);
        EXPECT_EQ(Get(m_instance, Talvan::mi_StrandBand), c.band);
        const MATH_Vector axis = Get(m_instance, Talvan::mv_EntryEndSight);
        EXPECT_NEAR(axis.x, c.axis.x, 1e-5f);
        EXPECT_NEAR(axis.y, c.axis.y, 1e-5f);
        EXPECT_EQ(Get(m_instance, Talvan::mo_ContactObject), RefOf(column));
        EXPECT_EQ(Get(m_instance, Talvan::mi_State), 27);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 2701);
        EXPECT_EQ(m_instance->tracks[2].function, m_slide);
        EXPECT_NEAR(Get(m_instance, Talvan::mv_EntryStartPos).y, -0.5f, 1e-5f);
        EXPECT_NEAR(Get(m_instance, Talvan::mv_EntryStartSight).x, c.sight.x, 1e-5f);
    }
}

TEST_F(TalvanSwingCatchTest, TheCatchSpeedIsTiltedTowardTheColumnAndNeverSlow)
{
    struct Case
    {
        const char* what;
        std::int32_t state;
        MATH_Vector speed;
        MATH_Vector expected;
    };
    // While falling, the tilt is limited to 45 degrees and the size is kept: 5 straight down
    // becomes 5 / sqrt(2) = 3.535534 both ways, and (0, 1, -10), of size 10.04988, becomes
    // 7.106335 both ways. (0, 4, -3) points about 37 degrees down and stays. The size is then at
    // least 2.5, so 0.5 is raised to it, and a player without speed gets 2.5 along the sight.
    const Case cases[] = {
        {"falling straight down turns 45 degrees toward it", 1042, {0.0f, 0.0f, -5.0f}, {0.0f, 3.535534f, -3.535534f}},
        {"falling steeply turns to 45 degrees", 1042, {0.0f, 1.0f, -10.0f}, {0.0f, 7.106335f, -7.106335f}},
        {"falling flatter keeps its tilt", 1042, {0.0f, 4.0f, -3.0f}, {0.0f, 4.0f, -3.0f}},
        {"a slow flight is taken at 2.5", 1042, {0.0f, 0.5f, 0.0f}, {0.0f, 2.5f, 0.0f}},
        {"rising on a wall run loses its rise", 1056, {0.0f, 3.0f, 2.0f}, {0.0f, 3.0f, 0.0f}},
        {"no speed takes the sight", 1056, {0.0f, 0.0f, 0.0f}, {2.5f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SwingColumn(-1.0f, 3.0f);
        Fly(c.state, {0.0f, -0.5f, 0.0f}, {1.0f, 0.0f, 0.0f}, c.speed);
        ASSERT_EQ(Catch(), 1);
        const MATH_Vector speed = Get(m_instance, Talvan::mv_StrandEntry);
        EXPECT_NEAR(speed.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(speed.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(speed.z, c.expected.z, 1e-4f);
    }
}

TEST_F(TalvanSwingCatchTest, AColumnOutOfTheCatchIsIgnored)
{
    struct Case
    {
        const char* what;
        std::int32_t state;
        float bottom, top;
        MATH_Vector at, sight;
    };
    // Each case departs in one respect from a column that is caught, the one from -1 to 3 with a
    // falling player at y = -0.5 looking along +x. The sight (0.6, -0.8) is about 37 degrees from
    // the column's own -y, inside the 45 that are refused. A top at 1.5 is too low, and a bottom
    // level with the feet is not low enough.
    const Case cases[] = {
        {"facing its sight", 1042, -1.0f, 3.0f, {0.0f, -0.5f, 0.0f}, {0.0f, -1.0f, 0.0f}},
        {"facing within 45 degrees of its sight", 1042, -1.0f, 3.0f, {0.0f, -0.5f, 0.0f}, {0.6f, -0.8f, 0.0f}},
        {"behind it", 1042, -1.0f, 3.0f, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {"its top 1.5 above the feet", 1042, -1.0f, 1.5f, {0.0f, -0.5f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {"its bottom at the feet", 1042, 0.0f, 3.0f, {0.0f, -0.5f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {"on foot", 1031, -1.0f, 3.0f, {0.0f, -0.5f, 0.0f}, {1.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SwingColumn(c.bottom, c.top);
        Fly(c.state, c.at, c.sight, {0.0f, 0.0f, -3.0f});
        // The 7 has to survive: a refused catch may not write the band before it has decided.
        Set(m_instance, Talvan::mi_StrandBand, 7);
        EXPECT_EQ(Catch(), 0);
        EXPECT_EQ(Get(m_instance, Talvan::mo_ContactObject), 0u);
        EXPECT_EQ(Get(m_instance, Talvan::mi_StrandBand), 7);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), c.state);
    }
}

} // namespace talvan_swingcatch_test
