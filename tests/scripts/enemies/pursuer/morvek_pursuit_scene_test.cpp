// The pursuit as one run of a loaded level: a pursuit-mode Morvek, its manager, a line of network nodes
// A to F 10 apart read from the level's link tables (walk links A-B, B-C, D-E, E-F; a jump link C-D that
// lands on E through a jump zone from C) with their node records, the camera and the main actor; the
// Morvek's body played as the engine plays it (morvek_body_playback.h). The manager's start takes the
// Morvek from node to node to the end; a main actor who stops on a walk link is caught and killed.
#include "tests/scripts/enemies/pursuer/morvek_level.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colvec.h"
#include "engine/sound/soundglue.h"
#include "engine/world/animation.h"
#include "engine/world/aniplayer.h"
#include "pc/render/renderoptions.h"
#include "scripts/camera/camera.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/universe_model.h"
#include "scripts/camera/vcr_manager_model.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/jumpzone_model.h"
#include "scripts/enemies/coordination/netmanager_model.h"
#include "scripts/enemies/pursuer/morvek.h"
#include "scripts/enemies/pursuer/morvek_shared.h"
#include "scripts/enemies/pursuer/morvek_tentacule.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/enemies/pursuer/morvekmanager.h"
#include "scripts/enemies/pursuer/morvekmanager_model.h"
#include "scripts/kit/dispatch.h"
#include "tests/scripts/enemies/pursuer/morvek_body_playback.h"
#include "tests/support/music_recorder.h"
#include "tests/support/script_test_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace scripts;

namespace morvek_pursuit_scene_test
{
namespace M = scripts::Morvek;
namespace T = scripts::Morvek_Tentacule;
namespace MM = scripts::MorvekManager;
using namespace morvek_level;

constexpr std::uint32_t kNodeFirstKey = 0x5C00E930; // A to F
constexpr std::uint32_t kJumpControlKey = 0x5C00E936;
constexpr std::uint32_t kJumpZoneKey = 0x5C00E937;
constexpr std::uint32_t kNetworkKey = 0x5C00E938;
constexpr std::uint32_t kMainActorKey = 0x5C00E939;
constexpr float kSpacing = 10.0f;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kHalfTurn = 3.14159265f;
constexpr std::int32_t kAlive = 0x40000001;
constexpr std::int32_t kWalkLink = 1;
constexpr std::int32_t kJumpLink = 2;

std::uint32_t Node(int i)
{
    return kNodeFirstKey + static_cast<std::uint32_t>(i);
}

std::uint32_t Bits(float f)
{
    return std::bit_cast<std::uint32_t>(f);
}

// The main actor and the camera answer yes to the life question only; the requests asked are kept.
std::vector<std::int32_t> g_asked;
void Answers(ObjRef, AI_Message* answer, AI_Message* request)
{
    g_asked.push_back(request->id);
    answer->id = request->id == kAlive ? 1 : 0;
}
constexpr DispatchRow<Combat_Manager::CommFn> kAnswerRows[] = {{scene_models::kReceiver.key, Answers}};

class MorvekPursuitScene : public MorvekLevelTest
{
protected:
    void SetUp() override
    {
        MorvekLevelTest::SetUp();
        // Sound on with the events named by their editor ids, which the test's empty sound project does not
        // hold: the music requests reach the recording manager and nothing plays.
        m_soundOn = SNDG_SoundOn;
        m_silent = SNDG_SilentMode;
        m_editorIds = SNDG_EditorIdMode;
        SNDG_SoundOn = 1;
        SNDG_SilentMode = 0;
        SNDG_EditorIdMode = 1;
        LoadWithMorvek(
            Level(),
            {.data = {{"mb_FirstPursuit", 1},
                      {"mo_Bhv_Pursuit", M::kPursuitKey},
                      {"mo_Bhv_FinalFight", M::kFinalFightKey},
                      {"mo_Bhv_Death", M::kDeathKey}},
             .animated = true,
             .segments = true},
            {{.key = kManagerKey,
              .model = &MM::kModel,
              .overrides = {{"mo_ACT_Morvek", kMorvekKey}, {"mi_Msg_Activate", 0x64}, {"mi_Key", kManagerKey}},
              .messageQueue = true}});
        AI_Glob_SetObject(Placed(kMainActorKey), 0);
        body = std::make_unique<MorvekBodyPlayback>(morvekObject);
        Frames(30);
        Camera::RecordRequests(true);
    }
    void TearDown() override
    {
        body.reset();
        Camera::RecordRequests(false);
        SNDG_SoundOn = m_soundOn;
        SNDG_SilentMode = m_silent;
        SNDG_EditorIdMode = m_editorIds;
        MorvekLevelTest::TearDown();
    }
    // The network's nodes, its jump zone, the main actor, the camera and the rewind manager.
    static std::vector<SceneObject> Level()
    {
        std::vector<SceneObject> objects;
        // A holds the network (its holder model), facing B; C-D is the jump link.
        const std::int32_t values[] = {kWalkLink, kWalkLink, kJumpLink, kWalkLink, kWalkLink};
        for (int i = 0; i < 6; ++i)
        {
            SceneObject node{.key = Node(i), .at = {kSpacing * static_cast<float>(i), 0.0f, 0.0f}};
            node.record = tvm_tools::CustomDataDesc{};
            if (i == 0)
            {
                node.model = &NetManager::kModel;
                node.turn = kHalfTurn / 2.0f;
            }
            if (i < 5)
            {
                node.links = {{kNetworkKey, {{static_cast<std::uint16_t>(values[i]), Node(i + 1), 0, 0}}}};
            }
            objects.push_back(node);
        }
        objects.push_back({.key = kJumpControlKey, .at = {3.0f * kSpacing, 0.0f, 8.0f}});
        objects.push_back({.key = kJumpZoneKey,
                           .model = &JumpZone::kModel,
                           .overrides = {{"mao_Zone_Points", 0, {Node(2), kJumpControlKey, Node(4)}},
                                         {"maf_Jump_TotalTime", 0, {Bits(1.0f)}}}});
        objects.push_back({.key = kMainActorKey, .model = &scene_models::kReceiver, .messageQueue = true});
        // The camera behind the line, looking along +y at it.
        objects.push_back({.key = Camera::kObjectKey,
                           .model = &scene_models::kReceiver,
                           .at = {25.0f, -40.0f, 0.0f},
                           .messageQueue = true,
                           .turn = kHalfTurn});
        objects.push_back({.key = VCR_Manager::kObjectKey, .model = &VCR_Manager::kModel});
        return objects;
    }

    AI_Instance* Manager() { return AI_InstanceOfObject(Placed(kManagerKey)); }
    std::int32_t State() { return Get(Block(), M::mi_State); }
    float X() { return PositionOf(morvek).x; }
    // A message from the level's driver to the manager: its id, first int and object.
    void Tell(std::int32_t id, std::int32_t i1, std::uint32_t objectKey)
    {
        AI_Message message{};
        message.sender = RefOf(Placed(kMainActorKey));
        message.id = id;
        message.i1 = i1;
        message.object = RefOf(Placed(objectKey));
        AI_Msg_Send(Placed(kManagerKey), &message);
    }
    void Start()
    {
        Tell(2, 9, kJumpZoneKey);
        Tell(100, 0, Node(0));
    }
    // One frame: the body played first, then the main actor put where the test wants it from the
    // Morvek's x, then the AI.
    template <class Place> void Step(Place mainActor)
    {
        body->Step(kFrame);
        AI_Obj_SetPosition(Placed(kMainActorKey), mainActor(X()));
        Frame(kFrame);
    }
    // The main actor the lead ahead of the Morvek along the line.
    static auto Ahead(float lead)
    {
        return [lead](float x) { return MATH_Vector{x + lead, 0.0f, 0.0f}; };
    }
    bool Idle()
    {
        const AI_Function* f = Block()->tracks[2].function;
        return f && f->compiled == M::bhv_Idle;
    }
    OBJ_GameObject* Tentacle(int id) { return ObjectOf(Get(Block(), M::kTentacles[id - 1])); }

    std::unique_ptr<MorvekBodyPlayback> body;
    TestRows<DispatchTable<Combat_Manager::CommFn>> answers{Combat_Manager::CommunicationTable(), kAnswerRows};
    MusicRecorderScope music;
    decltype(SNDG_SoundOn) m_soundOn{};
    decltype(SNDG_SilentMode) m_silent{};
    decltype(SNDG_EditorIdMode) m_editorIds{};
};

TEST_F(MorvekPursuitScene, TheMorvekChasesTheMainActorFromNodeToNodeWalkingDashingAndJumpingToTheEnd)
{
    ASSERT_TRUE(Idle()) << "waiting hidden";
    Start();
    Step(Ahead(12.0f));
    ASSERT_EQ(Get(Manager(), MM::mo_Network_CurrentNode), RefOf(Placed(Node(0))));
    EXPECT_EQ(Get(Manager(), MM::mo_Network_JumpManager), RefOf(Placed(kJumpZoneKey))) << "message 2/9";
    EXPECT_EQ(X(), 0.0f) << "on A";
    MATH_Vector sight{};
    AI_Obj_GetSight(morvekObject, &sight);
    EXPECT_NEAR(sight.x, 1.0f, 1e-4f) << "facing B";
    EXPECT_EQ(morvekObject->secondFlags & OBJ_SF_HIDDEN, 0u) << "shown";
    for (int id = 1; id <= 8; ++id)
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(Tentacle(id)->secondFlags & OBJ_SF_REMOVED, 0u) << "active";
        for (Var<std::uint32_t> segment : T::kSegments)
        {
            EXPECT_NE(ObjectOf(Get(AI_InstanceOfObject(Tentacle(id)), segment)), nullptr) << "its segment boxes";
        }
    }
    EXPECT_EQ(CameraRequests(), std::vector<std::int32_t>{100});
    ASSERT_FALSE(music.Journal().empty());
    EXPECT_EQ(music.Journal().front().substr(0, 2), "5 ") << music.Journal().front();

    // The nodes the manager passes, each when the Morvek comes within 2 of it; what the Morvek plays.
    std::vector<ObjRef> passed;
    std::map<std::int32_t, int> played;
    std::vector<float> walkSpeeds;
    bool blurred = false;
    float highest = 0.0f;
    for (int frame = 0; frame < 60 * 30 && !Idle(); ++frame)
    {
        // 12 ahead along the network, 16 ahead on the link B-C.
        const float x = X();
        Step(Ahead(x > 8.0f && x < 18.0f ? 16.0f : 12.0f));
        const ObjRef current = Get(Manager(), MM::mo_Network_CurrentNode);
        if (passed.empty() || passed.back() != current)
        {
            passed.push_back(current);
            const MATH_Vector at = PositionOf(morvek);
            const MATH_Vector node = PositionOf(current);
            EXPECT_LE(std::hypot(at.x - node.x, at.y - node.y), 2.0f + 0.2f) << "within 2 of the node passed";
        }
        const std::int32_t action = AI_Act_GetAction(morvekObject);
        ++played[action];
        if (action == 25 && x < 8.0f)
        {
            walkSpeeds.push_back(AI_Ani_GetSpeed(morvekObject, 0));
        }
        blurred = blurred || DISP_IsRenderOptionOn(17) != 0;
        highest = std::max(highest, PositionOf(morvek).z);
    }
    const std::vector<ObjRef> expected = {RefOf(Placed(Node(0))), RefOf(Placed(Node(1))), RefOf(Placed(Node(2))),
                                          RefOf(Placed(Node(4))), RefOf(Placed(Node(5)))};
    EXPECT_EQ(passed, expected) << "A, B, C, E (over the jump), F";
    ASSERT_FALSE(walkSpeeds.empty()) << "it walks A-B";
    for (float speed : walkSpeeds)
    {
        EXPECT_FLOAT_EQ(speed, 30.0f) << "15 x clamp(12 / 6, 0.5, 2)";
    }
    EXPECT_GT(played[33] + played[32] + played[31], 0) << "a dash on B-C";
    EXPECT_TRUE(blurred) << "the dash's radial blur";
    for (std::int32_t action : {57, 44, 45, 9, 51})
    {
        EXPECT_GT(played[action], 0) << "crouch, flight, landing, the end's reaction: " << action;
    }
    EXPECT_GT(highest, 1.0f) << "it flies the zone's curve over D";
    EXPECT_NEAR(X(), 5.0f * kSpacing + 20000.0f, 2.5f) << "hidden again past F, parked";
    EXPECT_NE(morvekObject->secondFlags & OBJ_SF_HIDDEN, 0u);
    EXPECT_TRUE(Idle()) << "idle on track 2";
    const std::vector<std::int32_t> camera = CameraRequests();
    ASSERT_GE(camera.size(), 2u);
    EXPECT_EQ(camera[1], 101);
    EXPECT_TRUE(std::any_of(music.Journal().begin(), music.Journal().end(),
                            [](const std::string& line) { return line.substr(0, 2) == "9 "; }))
        << "the end's music";
    for (int id = 1; id <= 8; ++id)
    {
        EXPECT_NE(Tentacle(id)->secondFlags & OBJ_SF_REMOVED, 0u) << "deactivated: " << id;
    }
}

TEST_F(MorvekPursuitScene, AMainActorWhoStopsOnAWalkLinkIsCaughtAndKilledWithTheCamerasInserts)
{
    g_asked.clear();
    Start();
    const MATH_Vector stop{13.0f, 0.0f, 0.0f};
    std::vector<std::int32_t> states;
    std::vector<float> holds;
    const auto rewind = [&] { return AI_InstanceOfObject(Placed(VCR_Manager::kObjectKey)); };
    for (int frame = 0; frame < 60 * 12 && State() != 100; ++frame)
    {
        Step([&](float x) { return x < stop.x - 3.0f ? MATH_Vector{x + 12.0f, 0.0f, 0.0f} : stop; });
        if (states.empty() || states.back() != State())
        {
            states.push_back(State());
        }
        const float hold = Get(rewind(), VCR_Manager::mf_BlockTime);
        if (hold == 7.0f)
        {
            holds.push_back(hold);
        }
    }
    // 36 hands the kill to the final fight, whose 93 tells the main actor and starts the grab (94) in
    // that same frame.
    EXPECT_EQ(states, (std::vector<std::int32_t>{32, 37, 36, 94, 100}));
    EXPECT_EQ(Get(Block(), M::mi_FinalFight_Phase), 3);
    EXPECT_EQ(State(), 100);
    EXPECT_EQ(holds.size(), 1u) << "one 7-s rewind hold";
    EXPECT_EQ(std::count(g_asked.begin(), g_asked.end(), 181 | 0x100000), 1) << "the main actor told of the kill";

    EXPECT_EQ(CameraRequests(), (std::vector<std::int32_t>{100, 91, 92, 97})) << "the start, then the inserts";
}

} // namespace morvek_pursuit_scene_test
