// The Brute's ground impacts: the feedback messages graded by the camera's distance and the action, the
// particle entries of each kind and part, and the scars shown on the pelvis.
#include "tests/scripts/enemies/brute/brute_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/display/partgen.h"
#include "engine/display/partgenentries.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/fx_manager.h"

#include <gtest/gtest.h>

#include <map>

using namespace brute_fixture;

namespace
{

// The camera is a plain object and the feedback object a receiver, so a test sets the distance by
// moving the camera and reads the impacts from the messages that arrive.
class BruteFxTest : public BruteTest
{
protected:
    void SetUp() override
    {
        // Both keys join the list before the base SetUp runs, and objects are mapped to them only
        // after it.
        extraKeys.push_back(scripts::Camera::kObjectKey);
        extraKeys.push_back(scripts::FX_Manager::kObjectKey);
        BruteTest::SetUp();
        camera = Plain();
        MapObject(scripts::Camera::kObjectKey, camera);
        feedback = Receiver();
        MapObject(scripts::FX_Manager::kObjectKey, feedback);
        b = Block();
        foot = Plain();
        AI_Obj_SetPosition(foot, {1.0f, 2.0f, 0.0f});
        Set(b, B::mo_LeftFoot, RefOf(foot));
        // Reports made during the setup are dropped, so Reported answers only for what the test
        // itself does.
        m_diagnostics.clear();
    }
    // The (sub-command, second float) pairs the feedback object was sent, taken in by a frame.
    const std::vector<std::pair<std::int32_t, float>>& Impacts()
    {
        // Each call advances the game by a frame, even a call that only reads the result again.
        Frame();
        const auto& received = Received();
        // The index outlives the call, so a message is looked at once while the pairs pile up over
        // the whole test. Callers compare with an earlier size or count the total.
        for (; seen < received.size(); ++seen)
        {
            const ReceivedMessage& r = received[seen];
            if (r.receiver == feedback)
            {
                EXPECT_EQ(r.message.id, 8);
                EXPECT_EQ(r.message.object, brute);
                impacts.emplace_back(r.message.i1, r.message.f2);
            }
        }
        return impacts;
    }
    OBJ_GameObject* Generator(scripts::Var<scripts::ObjRef> variable)
    {
        // The generator must be in the Brute's variable before an effect runs, since the effect
        // functions receive the Brute and numbers but no generator.
        OBJ_GameObject* g = ParticleGenerator();
        Set(b, variable, RefOf(g));
        return g;
    }
    // The entries an effect added (the generator's own entry is key 1).
    static int Added(OBJ_GameObject* generator)
    {
        const DISP_PartGenInstance* instance = DISP_PartGen_InstanceOf(generator);
        int count = 0;
        for (std::int32_t e = 0; e < instance->entryCount; ++e)
        {
            count += instance->entries[e].key != 1 ? 1 : 0;
        }
        return count;
    }
    std::vector<std::pair<std::int32_t, float>> impacts;
    std::size_t seen = 0;
    AI_Instance* b = nullptr;
    OBJ_GameObject* camera = nullptr;
    OBJ_GameObject* feedback = nullptr;
    OBJ_GameObject* foot = nullptr;
};

TEST_F(BruteFxTest, TheImpactShakesByTheCameraDistanceAndTheQuietActions)
{
    struct Case
    {
        std::int32_t action;
        float distance;
        std::int32_t shake;
        float strength;
    };
    // The strength follows the distance alone: 180 at 5, 120 at 12 and 80 at 20. The shake also
    // depends on the action: at 12 action 100 gives 10 but action 80 gives 0, and at 5 action 100
    // gives 11 but action 78 gives 10.
    const Case cases[] = {
        {80, 12.0f, 0, 120.0f}, {100, 12.0f, 10, 120.0f}, {100, 5.0f, 11, 180.0f},
        {78, 5.0f, 10, 180.0f}, {94, 20.0f, 0, 80.0f},    {95, 20.0f, 0, 80.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.action * 100 + static_cast<int>(c.distance));
        AI_Obj_SetPosition(bruteObject, {0.0f, 0.0f, 0.0f});
        AI_Obj_SetPosition(camera, {c.distance, 0.0f, 0.0f});
        AI_Act_SetAction(bruteObject, c.action);
        ASSERT_EQ(AI_Act_GetAction(bruteObject), c.action);
        // The size is copied before the step, because the returned reference keeps following the
        // same growing vector.
        const std::size_t before = Impacts().size();
        Brute_FX::fn_FootStep(brute, 0, 1);
        const auto& sent = Impacts();
        ASSERT_EQ(sent.size(), before + 2);
        // The feedback object takes its queue newest first.
        EXPECT_EQ(sent[before + 1].first, c.shake);
        EXPECT_EQ(sent[before].first, 50);
        EXPECT_EQ(sent[before].second, c.strength);
    }
}

TEST_F(BruteFxTest, WithoutTheCameraTheImpactIsReportedAndCountsAsFar)
{
    MapObject(scripts::Camera::kObjectKey, nullptr);
    // Action 100 shakes with 10 or 11 at the nearer distances of the previous test, so the 0
    // expected here comes from the missing camera and not from the action.
    AI_Act_SetAction(bruteObject, 100);
    Brute_FX::fn_FX_HandHitGround(brute, 9);
    Impacts();
    EXPECT_TRUE(Reported("Brute_FX::fn_FX_HandHitGround : Camera object is NULL"));
    const auto& sent = Impacts();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].first, 0);
    EXPECT_EQ(sent[0].first, 50);
    EXPECT_EQ(sent[0].second, 80.0f);
}

TEST_F(BruteFxTest, EachKindOfStepFeedsItsGenerators)
{
    std::map<int, OBJ_GameObject*> g;
    const scripts::Var<scripts::ObjRef> steps[] = {B::mo_FX_Step_01, B::mo_FX_Step_02, B::mo_FX_Step_03,
                                                   B::mo_FX_Step_04, B::mo_FX_Step_05, B::mo_FX_Step_10,
                                                   B::mo_FX_Step_12};
    // These run parallel to the variables above: the position in one array gives the step number
    // for the other.
    const int numbers[] = {1, 2, 3, 4, 5, 10, 12};
    for (std::size_t i = 0; i < std::size(steps); ++i)
    {
        g[numbers[i]] = Generator(steps[i]);
    }
    struct Case
    {
        std::int32_t kind;
        std::vector<int> fed;
    };
    const Case cases[] = {
        {1, {5, 12}},      {2, {5, 2, 4}},           {3, {5, 10, 4}},
        {4, {5, 2, 1, 4}}, {5, {5, 2, 3, 4, 10, 1}}, {10, {1}}, // the knee generators 6..9, 11 and 13 are none
        {7, {12}},
    };
    // The generators keep their entries from case to case, so the expected counts add up:
    // generator 5 is fed by kinds 1 to 5 and stands at five from then on. A generator not fed yet
    // reads as zero.
    std::map<int, int> expected;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        Brute_FX::fn_FootStep(brute, 0, c.kind);
        for (int n : c.fed)
        {
            ++expected[n];
        }
        // Every generator is compared after each kind, so feeding one that the kind does not list
        // fails as well.
        for (const auto& [n, generator] : g)
        {
            EXPECT_EQ(Added(generator), expected[n]) << "generator " << n;
        }
    }
    // Only the Brute's reference is cleared. The map still holds the generator, whose count has to
    // stay at 2, one each from kinds 1 and 7.
    Set(b, B::mo_FX_Step_12, scripts::kNoObject);
    Brute_FX::fn_FootStep(brute, 0, 7);
    Brute_FX::fn_FX_LeftHand(brute);
    EXPECT_EQ(Added(g[12]), expected[12]) << "kind 7 and the left hand place nothing without step 12";
}

TEST_F(BruteFxTest, APartWithoutItsObjectIsReportedAndPlacesNothing)
{
    // Kind 1 feeds generator 5 when its part has an object, so an entry here would mean a missing
    // part was used.
    OBJ_GameObject* g = Generator(B::mo_FX_Step_05);
    for (std::int32_t part : {1, 10, 11, 12, 3})
    {
        // Clearing inside the loop makes each part produce its own report.
        m_diagnostics.clear();
        Brute_FX::fn_FootStep(brute, part, 1);
        EXPECT_TRUE(Reported("Trying to use an Invalid bone. {fn_FX_FootStep}")) << part;
        Impacts();
    }
    EXPECT_EQ(Added(g), 0);
    // Five parts at two messages each make 10, so a missing part stops the particles but not the
    // feedback.
    EXPECT_EQ(Impacts().size(), 10u) << "the impact messages go first";
}

TEST_F(BruteFxTest, HandImpactsPlaceByPart)
{
    OBJ_GameObject* ten = Generator(B::mo_FX_Step_10);
    OBJ_GameObject* five = Generator(B::mo_FX_Step_05);
    OBJ_GameObject* head = Generator(B::mo_FX_Step_06);
    // The left hand and the head get objects while the right hand stays without one, which is why
    // part 1 leaves the count of step 10 at one.
    Set(b, B::mo_Bone_LeftHand, RefOf(Plain()));
    Set(b, B::mo_Bone_Head, RefOf(Plain()));
    Brute_FX::fn_FX_HandHitGround(brute, 0);
    Impacts();
    Brute_FX::fn_FX_HandHitGround(brute, 1); // no right hand
    Impacts();
    EXPECT_EQ(Added(ten), 1);
    Brute_FX::fn_FX_HandHitGround(brute, 2);
    Impacts();
    EXPECT_EQ(Added(five), 0) << "the forearms need steps 5 and 2";
    // The returned pointer is dropped because only the Brute's variable matters here: with step 2
    // present, the same call for part 2 now feeds step 5.
    Generator(B::mo_FX_Step_02);
    Brute_FX::fn_FX_HandHitGround(brute, 2);
    Impacts();
    EXPECT_EQ(Added(five), 1);
    Brute_FX::fn_FX_HandHitGround(brute, 4);
    Impacts();
    EXPECT_EQ(Added(head), 1);
    Brute_FX::fn_FX_HandHitGround(brute, 9);
    EXPECT_EQ(Added(ten) + Added(five) + Added(head), 3) << "part 9 places nothing";
    // Six calls at two messages each make 12, including the three that placed nothing.
    EXPECT_EQ(Impacts().size(), 12u);
}

TEST_F(BruteFxTest, ScarsShowTheFirstCountOfTheirGroup)
{
    ScarredPelvis();
    struct Case
    {
        std::int32_t group;
        std::int32_t count;
        int first;
        int last;
        std::vector<int> shown;
        const char* report;
    };
    // A group shows at most last minus first elements, and its last index is never shown. Group 0
    // spans 2 to 11: a count of 9 shows 2 to 10, and 10 shows the same nine with a report. The
    // order of the rows matters, because the final one expects group 0 as the earlier rows left it
    // while group 1 is emptied.
    const Case cases[] = {
        {2, 3, 20, 31, {20, 21, 22}, nullptr},
        {2, 0, 20, 31, {}, nullptr},
        {0, 9, 2, 11, {2, 3, 4, 5, 6, 7, 8, 9, 10}, nullptr},
        {0,
         10,
         2,
         11,
         {2, 3, 4, 5, 6, 7, 8, 9, 10},
         "fn_FX_Visual_Scars_ShowMeterials: ID larger than C_FX_Scars_LeftFoot_EndIndex"},
        {1,
         8,
         12,
         19,
         {12, 13, 14, 15, 16, 17, 18},
         "fn_FX_Visual_Scars_ShowMeterials: ID larger than C_FX_Scars_RightFoot_EndIndex"},
        {2,
         12,
         20,
         31,
         {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30},
         "fn_FX_Visual_Scars_ShowMeterials: ID larger than C_FX_Scars_Head_EndIndex"},
        {1, -4, 2, 19, {2, 3, 4, 5, 6, 7, 8, 9, 10}, nullptr}, // a negative count leaves group 0 alone
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.group * 100 + c.count);
        m_diagnostics.clear();
        B::fn_FX_Visual_Scars_ShowMeterials(brute, RefOf(pelvis), c.group, c.count);
        EXPECT_EQ(Shown(c.first, c.last), c.shown);
        // The test on c.report comes first so that a null text never reaches Reported.
        EXPECT_EQ(c.report != nullptr, c.report && Reported(c.report));
    }
    B::fn_FX_Visual_Scars_ShowMeterials(brute, RefOf(pelvis), 3, 2);
    EXPECT_NE(pelvisLevels[0].flags & MAT_LEVEL_DISABLED, 0u) << "another group: element 0 on and off again";
}

TEST_F(BruteFxTest, ThePelvisDeathNeedsThePelvis)
{
    B::fn_FX_PelvisDeath(brute, scripts::kNoObject, 1);
    EXPECT_EQ(Get(b, B::mb_DeathFX_Done), 0);
    B::fn_FX_PelvisDeath(brute, RefOf(Plain()), 0);
    EXPECT_EQ(Get(b, B::mb_DeathFX_Done), 1);
}

} // namespace
