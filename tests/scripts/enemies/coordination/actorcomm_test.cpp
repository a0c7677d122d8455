/*
 * Sends messages through the actor communication entry point and checks who answers, what the
 * answer holds and what happens to the request itself. A request travels from a sender to the row
 * of the receiver's model, which fills in the answer; the main actor's requests also reach the
 * hint manager, even when there is no receiver. The fixture therefore places a hint actor and a
 * camera object under their keys before a test sends anything. Camera requests are read back from
 * a log that is switched on for each test and off again afterwards.
 */
#include "scripts/enemies/coordination/actorcomm.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aistack.h"
#include "scripts/camera/camera.h"
#include "scripts/objects/hint_manager.h"
#include "scripts/player/talvan_model.h"
#include "tests/support/fighter_models.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace scripts;

namespace actorcomm_test
{
using namespace scripts::Combat_Manager;
constexpr std::uint32_t kCameraKey = 0xCC000403;

class ActorCommTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // Both keys must be listed when the scene is opened, because the objects are mapped to
        // them just below.
        OpenScene({&Talvan::kModel, &fighter_models::kPouncer, &fighter_models::kStranger, &Hint_Manager::kModel},
                  {Hint_Manager::kObjectKey, kCameraKey});
        hint = QuietActor(Hint_Manager::kModel);
        camera = Plain();
        MapObject(Hint_Manager::kObjectKey, hint);
        MapObject(kCameraKey, camera);
        Camera::RecordRequests(true);
    }
    void TearDown() override
    {
        Camera::RecordRequests(false);
        // Undoes the main actor's entry that one of the tests sets, so it does not outlive that
        // test's objects.
        AI_Glob_ClearObject(0);
        ScriptTest::TearDown();
    }
    // Resets the whole message before filling in three fields, so no field is left undefined. The
    // 2.5 in f1 is the value the hint test looks for.
    static AI_Message Request(ObjRef sender, std::int32_t id)
    {
        AI_Message request;
        AI_Msg_Reset(&request);
        request.sender = sender;
        request.id = id;
        request.f1 = 2.5f;
        return request;
    }
    // Compares every byte with a freshly reset message, so a single field left over anywhere makes
    // the answer count as not empty.
    static bool Empty(const AI_Message& message)
    {
        AI_Message none;
        AI_Msg_Reset(&none);
        return std::memcmp(&message, &none, sizeof none) == 0;
    }
    OBJ_GameObject* hint = nullptr;
    OBJ_GameObject* camera = nullptr;
};

TEST_F(ActorCommTest, AReceiverWithoutARowAnswersNothing)
{
    OBJ_GameObject* quiet = Actor(fighter_models::kStranger, false);
    OBJ_GameObject* fighter = Actor(fighter_models::kStranger, false);
    // The two actors share a model without a row and differ in this flag alone, which decides
    // whether the refusal is logged.
    fighter->identityFlags |= 32;
    AI_Message answer;
    // A stale value, so that an empty answer shows the call resetting it and not merely leaving it
    // untouched.
    answer.id = 5;
    AI_Message request = Request(kNoObject, 0x10000001);
    fnm_ActorComm(&answer, RefOf(quiet), &request);
    EXPECT_TRUE(Empty(answer));
    EXPECT_TRUE(m_diagnostics.empty()) << "no identity flag 32: silent";
    fnm_ActorComm(&answer, RefOf(fighter), &request);
    EXPECT_TRUE(Empty(answer));
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{"Combat_Manager - fnm_ActorComm  - NOT Supported"});
    m_diagnostics.clear();
    fnm_ActorComm(&answer, kNoObject, &request);
    EXPECT_TRUE(Empty(answer));
    EXPECT_TRUE(m_diagnostics.empty());
}

TEST_F(ActorCommTest, TheMainActorsRequestsAreHeardWhateverTheReceiver)
{
    OBJ_GameObject* main = Plain();
    // From here the main actor can be named in two ways, by the constant and by its object's own
    // reference; both must be recognised as the sender.
    AI_Glob_SetObject(main, 0);
    OBJ_GameObject* player = Actor(Talvan::kModel, false);
    struct Case
    {
        ObjRef sender;
        ObjRef receiver;
        bool heard;
    };
    // In the last row the sender is an ordinary actor with the player's model and there is no
    // receiver, so the hint manager must not be reached.
    const Case cases[] = {
        {kMainActor, RefOf(player), true}, {kMainActor, kNoObject, true},     {RefOf(main), RefOf(player), true},
        {RefOf(main), kNoObject, true},    {RefOf(player), kNoObject, false},
    };
    for (const Case& c : cases)
    {
        // Put back to -1 for every case; otherwise the value heard in one case would pass for the
        // next.
        setVar<std::int32_t>(hint, "mi_CommValue", -1);
        AI_Message answer;
        AI_Message request = Request(c.sender, 0x100000 | 301);
        fnm_ActorComm(&answer, c.receiver, &request);
        EXPECT_EQ(var<std::int32_t>(hint, "mi_CommValue"), c.heard ? AI_RoundToInt(2.5f) : -1) << c.sender;
    }
    int agreed = 0;
    for (ObjRef sender : {kMainActor, RefOf(main), RefOf(player)})
    {
        AI_Message answer;
        AI_Message request = Request(sender, 0x1000000);
        fnm_ActorComm(&answer, RefOf(player), &request);
        agreed += answer.id == 1 ? 1 : 0;
    }
    EXPECT_EQ(agreed, 3) << "the player's row answers each: a can-I-do that asks nothing is agreed";
}

TEST_F(ActorCommTest, TheCameraSeesItsIdCut)
{
    AI_Message answer;
    // The id keeps its low 20 bits, so 0xFFF00042 becomes 0x42 both in the log and in the caller's
    // own message.
    AI_Message request = Request(kNoObject, static_cast<std::int32_t>(0xFFF00042u));
    fnm_ActorComm(&answer, RefOf(camera), &request);
    ASSERT_EQ(Camera::RequestLog().size(), 1u);
    EXPECT_EQ(Camera::RequestLog()[0].id, 0x42);
    EXPECT_EQ(request.id, 0x42) << "in the caller's request too";
    EXPECT_EQ(answer.id, Camera::kUnhandledAnswer);
    std::int32_t code = 0;
    fni_ActorCommInteract(&code, kNoObject, RefOf(camera), 36);
    EXPECT_EQ(code, Camera::kUnhandledAnswer);
    EXPECT_EQ(Camera::RequestLog().back().id, 36) << "the interaction bit is cut as well";
}

TEST_F(ActorCommTest, ThePouncerAnswersByCategory)
{
    const ObjRef pouncer = RefOf(Actor(fighter_models::kPouncer, false));
    struct Case
    {
        std::uint32_t id;
        std::uint32_t requestAfter; // an interaction cuts the caller's request to its low 20 bits
        std::int32_t answer;
    };
    // Bit 0x100000 marks an interaction and wins even beside 0x1000000: 0x01100024 is cut to 0x24
    // just like 0x00100024. The other ids come back unchanged.
    const Case cases[] = {
        {0x00100024, 0x00024, 0},    {0x01100024, 0x00024, 0},    {0x02000003, 0x02000003, 1},
        {0x10000001, 0x10000001, 0}, {0x80000002, 0x80000002, 1}, {0x00000007, 0x00000007, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        AI_Message answer;
        AI_Message request = Request(kNoObject, static_cast<std::int32_t>(c.id));
        fnm_ActorComm(&answer, pouncer, &request);
        EXPECT_EQ(static_cast<std::uint32_t>(request.id), c.requestAfter);
        EXPECT_EQ(answer.id, c.answer);
        // With the id cleared the rest must be empty, which shows that the id is the one field the
        // Pouncer fills in.
        answer.id = 0;
        EXPECT_TRUE(Empty(answer));
    }
}

} // namespace actorcomm_test
