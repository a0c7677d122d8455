// The final fight's hurts in a loaded level: a final-boss Morvek with its templates, the main actor, the
// camera and the two objects its data names for its fall and its death; the level's event 850 starts the
// fight and the main actor's hurts of 600 take its hit points, then its head's, to the death. A hurt too
// soon after another, and a hurt from another object, change nothing.
#include "tests/scripts/enemies/pursuer/morvek_level.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aiscript.h"
#include "scripts/camera/camera.h"
#include "scripts/camera/camera_model.h"
#include "tests/scripts/enemies/pursuer/morvek_body_playback.h"
#include "tests/support/script_test_models.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace scripts;

namespace morvek_hurt_scene_test
{
namespace M = scripts::Morvek;
using namespace morvek_level;

constexpr std::uint32_t kMainActorKey = 0x5C00E939;
constexpr std::uint32_t kFallEventKey = 0x5C00E940;
constexpr std::uint32_t kDeathEventKey = 0x5C00E941;
constexpr std::uint32_t kStrangerKey = 0x5C00E942;
constexpr float kFrame = 1.0f / 60.0f;

class MorvekHurtScene : public MorvekLevelTest
{
protected:
    void SetUp() override
    {
        MorvekLevelTest::SetUp();
        const auto receiver = [](std::uint32_t key)
        { return SceneObject{.key = key, .model = &scene_models::kReceiver, .messageQueue = true}; };
        LoadWithMorvek({receiver(kMainActorKey), receiver(kFallEventKey), receiver(kDeathEventKey),
                        receiver(kStrangerKey), receiver(Camera::kObjectKey)},
                       {.mode = M::kFinalBossMode,
                        .data = {{"mo_Bhv_FinalFight", M::kFinalFightKey},
                                 {"mo_Bhv_Death", M::kDeathKey},
                                 {"mo_Event_Torveli_Attack", kFallEventKey},
                                 {"mo_Event_Death", kDeathEventKey}},
                        .at = {6.0f, 0.0f, 0.0f},
                        .animated = true});
        AI_Glob_SetObject(Placed(kMainActorKey), 0);
        body = std::make_unique<MorvekBodyPlayback>(morvekObject);
        Run(0.5f);
        Camera::RecordRequests(true);
    }
    void TearDown() override
    {
        body.reset();
        Camera::RecordRequests(false);
        MorvekLevelTest::TearDown();
    }
    void Run(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i)
        {
            body->Step(kFrame);
            Frame(kFrame);
        }
    }
    // A hurt of the damage from the object, struck from the front, then the frames up to the next.
    void Hurt(std::uint32_t fromKey, float damage, float thenSeconds)
    {
        AI_Message hurt{};
        hurt.id = 1;
        hurt.sender = RefOf(Placed(fromKey));
        hurt.i1 = 1 << 11;
        hurt.f1 = damage;
        AI_Msg_Send(morvekObject, &hurt);
        Run(thenSeconds);
    }
    // The ids of the messages the object received.
    std::vector<std::int32_t> Told(std::uint32_t key)
    {
        std::vector<std::int32_t> ids;
        for (const ReceivedMessage& r : Received())
        {
            if (r.receiver == Placed(key))
            {
                ids.push_back(r.message.id);
            }
        }
        return ids;
    }

    std::unique_ptr<MorvekBodyPlayback> body;
};

TEST_F(MorvekHurtScene, TheMainActorsHurtsTakeTheHitPointsThenTheHeadsToTheDeath)
{
    AI_Instance* m = Block();
    ASSERT_EQ(Get(m, M::mi_ActorMode), M::kModeOnline);
    AI_Message start{};
    start.id = 2;
    start.i1 = 850;
    AI_Msg_Send(morvekObject, &start);
    Run(0.3f);
    const AI_Function* fight = m->tracks[2].function;
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(fight->compiled, M::bhv_FinalFight) << "event 850 starts the fight";
    EXPECT_EQ(CameraRequests(), std::vector<std::int32_t>{221});
    EXPECT_EQ(Get(m, M::mi_HP), 1000);
    EXPECT_EQ(Get(m, M::mi_HeadHP), 500);

    struct Step
    {
        const char* what;
        std::uint32_t from;
        float after; // seconds to the next hurt
        std::int32_t hp;
        std::int32_t headHP;
    };
    const Step steps[] = {
        {"the first hurt", kMainActorKey, 0.1f, 400, 500},
        {"0.1 s after it", kMainActorKey, 0.3f, 400, 500},
        {"from another object", kStrangerKey, 0.3f, 400, 500},
        {"the second hurt brings it down", kMainActorKey, 0.3f, 0, 500},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.what);
        Hurt(s.from, 600.0f, s.after);
        EXPECT_EQ(Get(m, M::mi_HP), s.hp);
        EXPECT_EQ(Get(m, M::mi_HeadHP), s.headHP);
    }
    EXPECT_EQ(Get(m, M::mi_FinalFight_Phase), 1);
    EXPECT_EQ(Get(m, M::mi_State), 52) << "lying";
    EXPECT_EQ(Told(kFallEventKey), std::vector<std::int32_t>{110});
    EXPECT_TRUE(Told(kDeathEventKey).empty());

    Hurt(kMainActorKey, 600.0f, 0.5f);
    EXPECT_EQ(Get(m, M::mi_HeadHP), 0);
    EXPECT_EQ(m->tracks[2].function->compiled, M::bhv_Death);
    EXPECT_EQ(Get(m, M::mi_State), 173);
    EXPECT_EQ(CameraRequests(), (std::vector<std::int32_t>{221, 222})) << "the death camera";
    EXPECT_EQ(Told(kDeathEventKey), std::vector<std::int32_t>{110});

    Hurt(kMainActorKey, 600.0f, 0.3f);
    EXPECT_EQ(Get(m, M::mi_State), 173) << "the dead take no more hurts";
}

} // namespace morvek_hurt_scene_test
