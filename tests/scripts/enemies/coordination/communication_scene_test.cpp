// The communication scene: the main actor talks to a fighter, to the combat manager, to the camera and to
// objects that take part in no conversation, through the manager's router.
#include "scripts/enemies/coordination/actorcomm.h"

#include "engine/ai/aiglobals.h"
#include "engine/world/engglobals.h"
#include "scripts/camera/camera.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/objects/hint_manager.h"
#include "tests/support/fighter_models.h"
#include "tests/support/script_fixture.h"
#include "tools/ai/aiwriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace scripts;

namespace communication_scene_test
{
using namespace scripts::Combat_Manager;
// SetUp maps a plain object under this key, and requests sent to that object are expected to end
// in the camera's request log.
constexpr std::uint32_t kCameraKey = 0xCC000403;
// Objects of the projectile's model take part in no conversation and are never reported.
constexpr ModelDescription kProjectile =
    fighter_models::Bare("ProjectileStandIn", 0x13018A62, kOwnVariablesFirst + 0xFD);

// Global because the dispatch row holds a plain function, which has no access to the fixture;
// SetUp empties it so that counts do not carry over from one test to the next.
std::vector<AI_Message> g_heardByFighter;
// The fighter answers with every field set.
AI_Message FighterAnswer()
{
    // The values are non-zero and differ from one another, so a field that is dropped, swapped or
    // zeroed on the way back through the router breaks the comparison.
    AI_Message answer{};
    answer.sender = 0x1234;
    answer.object = 0x5678;
    answer.vec1 = {1.0f, 2.0f, 3.0f};
    answer.vec2 = {4.0f, 5.0f, 6.0f};
    answer.f1 = 7.5f;
    answer.f2 = -8.5f;
    answer.i1 = 9;
    answer.i2 = -10;
    answer.id = 0x40000001;
    return answer;
}
void FighterComm(ObjRef, AI_Message* answer, AI_Message* request)
{
    // Stored by value, because the request is a local of the caller and is gone by the time a test
    // looks at it.
    g_heardByFighter.push_back(*request);
    *answer = FighterAnswer();
}
// Only the test fighter's key gets a row here; the stranger and the projectile get none, which the
// test of unsupported objects relies on.
constexpr DispatchRow<CommFn> kFighterRows[] = {{fighter_models::kTestFighter.key, FighterComm}};

bool Same(const AI_Message& a, const AI_Message& b)
{
    // Compares raw bytes, so each field counts without being listed. Floats are compared by their
    // bits (0.0 and -0.0 differ), and any padding would have to match too.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class CommunicationScene : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene(
            {&kModel, &fighter_models::kTestFighter, &fighter_models::kStranger, &kProjectile, &Hint_Manager::kModel},
            {kObjectKey, Hint_Manager::kObjectKey, kCameraKey});
        // The universe instance is in place before the manager receives its init and start events.
        universe = Instance(tvm_tools::AiVariablesFile{.variables = {tvm_tools::AiArray("state", type::Int, {64})}});
        ENG_UniverseInstance = universe;
        OBJ_GameObject* managerObject = Actor(kModel, false);
        manager = RefOf(managerObject);
        // The manager is reachable under its key before its own init event runs.
        MapObject(kObjectKey, managerObject);
        AI_RaiseEvent(managerObject, kEventInit);
        AI_RaiseEvent(managerObject, kEventStart);
        hint = QuietActor(Hint_Manager::kModel);
        camera = Plain();
        MapObject(Hint_Manager::kObjectKey, hint);
        MapObject(kCameraKey, camera);
        Puppet();
        fighter = RefOf(Actor(fighter_models::kTestFighter, false));
        // The last steps drop whatever the setup itself caused, so each test starts with an empty
        // fighter log and no diagnostics.
        g_heardByFighter.clear();
        Camera::RecordRequests(true);
        m_diagnostics.clear();
    }
    void TearDown() override
    {
        Camera::RecordRequests(false);
        // The pointer is global and would otherwise outlive the instance this test created.
        ENG_UniverseInstance = nullptr;
        AI_Glob_ClearObject(0);
        ScriptTest::TearDown();
    }
    // A request of the main actor with a payload to recognise.
    static AI_Message FromPuppet(std::int32_t id)
    {
        AI_Message request;
        // The reset comes first, since it would wipe the fields set below. Two calls with the same
        // id must give equal bytes, because tests compare a received request with a freshly built
        // one.
        AI_Msg_Reset(&request);
        request.sender = kMainActor;
        request.id = id;
        request.f1 = 2.5f;
        request.i2 = 77;
        return request;
    }
    AI_Message Ask(ObjRef receiver, std::int32_t id)
    {
        AI_Message request = FromPuppet(id);
        AI_Message answer;
        // Set before the call, so an id that the router never wrote shows up as -1.
        answer.id = -1;
        fnm_ActorComm(&answer, receiver, &request);
        return answer;
    }

    AI_Instance* universe = nullptr;
    ObjRef manager = kNoObject;
    ObjRef fighter = kNoObject;
    OBJ_GameObject* hint = nullptr;
    OBJ_GameObject* camera = nullptr;
    // As a member it is built before SetUp and destroyed after TearDown, so the fighter's row is
    // there for the whole test.
    TestRows<DispatchTable<CommFn>> fighterRows{CommunicationTable(), kFighterRows};
};

TEST_F(CommunicationScene, AFightersAnswerComesBackWholeAndTheHintManagerHearsTheRequest)
{
    // An interaction's id is 0x100000 with the code in the low bits: 318 is 0x13E, so the fighter
    // hears 0x10013E.
    const AI_Message answer = Ask(fighter, 0x100000 | 318);
    EXPECT_TRUE(Same(answer, FighterAnswer()));
    ASSERT_EQ(g_heardByFighter.size(), 1u);
    EXPECT_TRUE(Same(g_heardByFighter[0], FromPuppet(0x100000 | 318)));
    EXPECT_EQ(var<std::int32_t>(hint, "mi_Comm318"), 1) << "the hint manager recorded the code";
    EXPECT_TRUE(m_diagnostics.empty());
}

TEST_F(CommunicationScene, TheManagerStoresCode300InSlot0AndCode302ReturnsIt)
{
    // Storing must come before the 302 request below: 300 is acknowledged with id 1, while 302
    // returns the stored message itself, still carrying the id of the 300 request.
    EXPECT_EQ(Ask(manager, 0x100000 | 300).id, 1);
    AI_Message stored{};
    fn_CommunicationStorage_Get(manager, &stored, 0);
    EXPECT_TRUE(Same(stored, FromPuppet(0x100000 | 300)));
    EXPECT_TRUE(Same(Ask(manager, 0x100000 | 302), FromPuppet(0x100000 | 300)));
    EXPECT_TRUE(g_heardByFighter.empty()) << "the manager's own row, not the fighter's";
    EXPECT_EQ(var<std::int32_t>(hint, "mi_CommValue"), -1) << "the hint manager heard codes it does not record";
    EXPECT_EQ(var<std::int32_t>(hint, "mi_CommState"), -1);
}

TEST_F(CommunicationScene, TheCameraLosesBits20To31)
{
    // 0xABC12345 keeps only its low 20 bits, giving 0x12345. The cast is needed because the
    // literal does not fit a signed 32-bit integer.
    const AI_Message answer = Ask(RefOf(camera), static_cast<std::int32_t>(0xABC12345u));
    ASSERT_EQ(Camera::RequestLog().size(), 1u);
    EXPECT_EQ(Camera::RequestLog()[0].id, 0x12345);
    EXPECT_EQ(Camera::RequestLog()[0].f1, 2.5f) << "the rest of the request goes as it was";
    EXPECT_EQ(answer.id, Camera::kUnhandledAnswer);
}

TEST_F(CommunicationScene, AnObjectWithoutARowIsReportedOnlyWithIdentityFlag32)
{
    struct Case
    {
        const char* name;
        const ModelDescription* model; // null: a plain object
        bool fighterFlag;
        bool reported;
    };
    // Flag 32 decides, not the model: a plain object with it is reported. The projectile is the
    // exception, silent in spite of the flag.
    const Case cases[] = {
        {"a stranger with flag 32", &fighter_models::kStranger, true, true},
        {"a stranger without it", &fighter_models::kStranger, false, false},
        {"a plain object with flag 32", nullptr, true, true},
        {"a projectile with flag 32", &kProjectile, true, false},
    };
    // Every object is in before the first request, as a world's objects are.
    std::vector<OBJ_GameObject*> objects;
    for (const Case& c : cases)
    {
        objects.push_back(c.model ? Actor(*c.model, false) : Plain());
        if (c.fighterFlag)
        {
            objects.back()->identityFlags |= 32;
        }
    }
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        OBJ_GameObject* object = objects[i];
        SCOPED_TRACE(c.name);
        // Diagnostics accumulate, so they are cleared per case to compare the whole list.
        m_diagnostics.clear();
        AI_Message empty;
        AI_Msg_Reset(&empty);
        // The answer is the same empty message in all four cases; they differ only in the
        // diagnostic.
        EXPECT_TRUE(Same(Ask(RefOf(object), 0x10000001), empty));
        EXPECT_EQ(m_diagnostics, c.reported
                                     ? std::vector<std::string>{"Combat_Manager - fnm_ActorComm  - NOT Supported"}
                                     : std::vector<std::string>{});
    }
}

TEST_F(CommunicationScene, AnInteractionGivesTheAnswersId)
{
    std::int32_t code = 0;
    fni_ActorCommInteract(&code, kMainActor, fighter, 36);
    EXPECT_EQ(code, FighterAnswer().id);
    ASSERT_EQ(g_heardByFighter.size(), 1u);
    EXPECT_EQ(g_heardByFighter[0].id, 0x100000 | 36);
    EXPECT_EQ(g_heardByFighter[0].sender, kMainActor);
    fni_ActorCommInteract(&code, kMainActor, manager, 300);
    EXPECT_EQ(code, 1) << "the manager stores it and answers 1";
    // The code still holds 1 from the call before, so the 0 below shows that it is overwritten
    // even when there is no receiver.
    fni_ActorCommInteract(&code, kMainActor, kNoObject, 36);
    EXPECT_EQ(code, 0) << "nobody answered";
}

} // namespace communication_scene_test
