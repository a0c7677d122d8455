// The hurt message's packing and delivery, the camera requests, the soul figure's notice and the boss's
// alert and event test, over their copies on the stated rows.
#include "tests/scripts/enemies/common/navigation_fixture.h"

#include "engine/ai/aimessages.h"
#include "scripts/camera/camera.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/enemies/boss_fights/sivrena_messages.h"
#include "scripts/enemies/common/common_notices.h"
#include "scripts/enemies/crowmaster/crowmaster_messages.h"
#include "scripts/enemies/pursuer/morvek_messages.h"
#include "scripts/enemies/silhouette/silhouette_messages.h"

#include <gtest/gtest.h>

namespace notices_test
{
using namespace navigation_fixture;
namespace S = scripts::Sivrena;

// Checks what the notice functions send and when they hold back. Messages are read from a
// receiver's queue before a frame or from the fixture's record of received messages after one,
// while camera requests go to a log of their own. The fixture maps a plain object as the camera
// and a receiver as the effects manager, so that functions looking them up by key find the test's
// objects. That record keeps growing over the frames of a test, so counts are compared with one
// taken earlier.
class NoticesTest : public NavigationTest
{
protected:
    void SetUp() override
    {
        // The keys are listed before the base set-up runs and the objects are mapped after it. The
        // base set-up would otherwise run without them.
        extraKeys = {scripts::Camera::kObjectKey, scripts::FX_Manager::kObjectKey};
        NavigationTest::SetUp();
        camera = Plain();
        MapObject(scripts::Camera::kObjectKey, camera);
        effects = Receiver();
        MapObject(scripts::FX_Manager::kObjectKey, effects);
    }
    // Counts over all frames so far, not just the last one. A caller that repeats a case takes the
    // count beforehand and compares the difference.
    std::int32_t ReceivedBy(OBJ_GameObject* receiver, std::int32_t id) const
    {
        std::int32_t n = 0;
        for (const ReceivedMessage& m : Received())
        {
            n += m.receiver == receiver && m.message.id == id ? 1 : 0;
        }
        return n;
    }

    OBJ_GameObject* camera = nullptr;
    OBJ_GameObject* effects = nullptr;
};

// Checks the packing alone, without any actor. The low byte is 0x14 even with all fields at zero.
// Field a starts at bit 8 and e at bit 19, so a = 1 with e = 1 gives 0x100 + 0x80000 + 0x14 =
// 0x80114. Fields are not masked: a = 8 needs a fourth bit and lands on bit 11, giving 0x814, and
// an oversized e loses its upper bits off the top of the word.
TEST(HurtWordTest, TheFieldsPackOverTheHitKindAndAWideValueSpills)
{
    using scripts::common::HurtFields;
    struct Case
    {
        HurtFields fields;
        std::int32_t word;
    };
    const Case cases[] = {
        {{.a = 7, .b = 3, .c = 7, .d = 7, .e = 0}, 0x7FF14},
        {{.a = 8}, 0x814},
        {{.a = 1, .e = 1}, 0x80114},
        {{}, 0x14},
        {{.e = 0x7FFFFFFF}, static_cast<std::int32_t>(0xFFF80014u)},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(scripts::common::HurtWord(c.fields), c.word);
    }
    // The last argument leaves the position out, so vec1 stays zero although the fields carry a
    // position of 9.
    const AI_Message m = scripts::common::HurtMessage(
        5, {.f = 3, .damage = 2.5f, .direction = {0.0f, 1.0f, 0.0f}, .position = {9.0f, 9.0f, 9.0f}}, false);
    EXPECT_EQ(m.id, 1);
    EXPECT_EQ(m.sender, 5u);
    // Field f travels in the second integer, shifted by 21 bits: 3 becomes 0x600000.
    EXPECT_EQ(m.i2, 3 << 21);
    EXPECT_EQ(m.f1, 2.5f);
    EXPECT_EQ(m.vec2.y, 1.0f);
    EXPECT_EQ(m.vec1.x, 0.0f) << "the position only where the copy sends it";
}

TEST_F(NoticesTest, AHurtIsQueuedAtOnceWithoutADelayAndFromTheCopysSender)
{
    OBJ_GameObject* boss = Make(stated_models::kSivrena, {0.0f, 0.0f, 0.0f});
    OBJ_GameObject* victim = Receiver();
    S::fn_Msg_SendHurt(RefOf(boss), RefOf(victim), 7, 3, 7, 7, 0, 1, 10.0f, {1.0f, 0.0f, 0.0f}, {2.0f, 3.0f, 4.0f},
                       0.0f);
    // With a delay of 0 the message is in the victim's queue before any frame has run.
    ASSERT_EQ(AI_Msg_GetCount(victim), 1u);
    scripts::Silhouette::fn_Msg_SendHurt(RefOf(Make(stated_models::kSilhouette, {})), RefOf(victim), 0, 0, 0, 0, 0, 0,
                                         1.0f, {}, 2.0f);
    EXPECT_EQ(AI_Msg_GetCount(victim), 1u) << "a delayed hurt waits in the delayed list";
    // The frame delivers the queued hurt and empties the queue, but is too short for the delay of
    // 2. Exactly one hurt is therefore recorded, and the count further down starts again from
    // zero.
    Frame();
    std::vector<AI_Message> hurts;
    for (const ReceivedMessage& m : Received())
    {
        if (m.receiver == victim && m.message.id == 1)
        {
            hurts.push_back(m.message);
        }
    }
    ASSERT_EQ(hurts.size(), 1u);
    EXPECT_EQ(hurts[0].sender, RefOf(boss));
    // The arguments 7, 3, 7, 7 and 0 are the fields a to e of the first packing case, so the same
    // word is expected.
    EXPECT_EQ(hurts[0].i1, 0x7FF14);
    EXPECT_EQ(hurts[0].vec1.y, 3.0f);
    // The tentacle sends as itself; a copy of a model given another model's actor sends nothing.
    OBJ_GameObject* tentacle = Plain();
    scripts::Morvek_Tentacule::fn_Msg_SendHurt(RefOf(tentacle), RefOf(victim), 1, 0, 0, 0, 0, 0, 1.0f, {}, 0.0f);
    scripts::CrowMaster::fn_Msg_SendHurt(RefOf(boss), RefOf(victim), 1, 0, 0, 0, 0, 0, 1.0f, {}, 0.0f);
    // One message means that the tentacle's arrived and the one from CrowMaster's copy, called
    // with the boss, did not. The check has to stop the test, as the next line uses the message
    // taken from the queue.
    ASSERT_EQ(AI_Msg_GetCount(victim), 1u);
    EXPECT_EQ(AI_Msg_TakeLast(victim)->sender, RefOf(tentacle));
}

TEST_F(NoticesTest, MorveksCameraRequestsCarryTheirIdsAndTheObject)
{
    scripts::Camera::RecordRequests(true);
    OBJ_GameObject* object = Plain();
    // The first argument is no object at all, yet the request must go out with the second one as
    // its sender.
    scripts::Morvek::fn_Camera_PursuitStart(kNoObject, RefOf(object));
    scripts::Morvek::fn_Camera_PursuitEnd(kNoObject, RefOf(object));
    scripts::Morvek::fn_Camera_FightStart(kNoObject, RefOf(object));
    scripts::Morvek::fn_Camera_Death(kNoObject, RefOf(object));
    const auto& log = scripts::Camera::RequestLog();
    ASSERT_EQ(log.size(), 4u);
    const std::int32_t ids[] = {100, 101, 221, 222};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(log[i].id, ids[i]);
        EXPECT_EQ(log[i].sender, RefOf(object));
    }
    // Recording is a shared switch, so it is turned off again for the tests that follow.
    scripts::Camera::RecordRequests(false);
}

TEST_F(NoticesTest, TheSoulNoticeGoesOnceForTheModelsValuesNearTheCamera)
{
    struct Copy
    {
        const ModelDescription* model;
        void (*notify)(ObjRef, std::int32_t);
        std::int32_t value;
        std::int32_t other;
        const char* on;
        const char* soul;
    };
    const Copy copies[] = {
        {&stated_models::kCrowMaster, scripts::CrowMaster::fn_Soul_NotifyNearCamera, 77, 2, "mo_Soul", "mo_Soul_Head"},
        {&stated_models::kSilhouette, scripts::Silhouette::fn_Soul_NotifyNearCamera, 57, 7, "mo_Duplicate",
         "mo_DuplicateChannel30"}};
    for (const Copy& c : copies)
    {
        SCOPED_TRACE(c.model->name);
        // Both copies notify the same effects object, so the second pass starts from the count the
        // first one left.
        const std::int32_t before = ReceivedBy(effects, 8);
        OBJ_GameObject* o = Make(*c.model, {});
        AI_Instance* b = AI_InstanceOfObject(o);
        OBJ_GameObject* soul = Plain();
        AI_Obj_SetPosition(camera, {3.0f, 0.0f, 0.0f});
        // The offsets of 0.5 along x and y give a squared distance of 0.25 + 0.25 = 0.5, which is
        // under the limit of 1.
        AI_Obj_SetPosition(soul, {3.5f, 0.5f, 0.0f});
        Set(b, StatedVar<ObjRef>(*c.model, c.soul), RefOf(soul));
        const auto flag = StatedVar<std::int32_t>(*c.model, "mb_Soul_NearCamera");
        c.notify(RefOf(o), c.value);
        EXPECT_EQ(Get(b, flag), 0) << "the switch is off";
        // The switch is an object variable of the model: a set reference turns the notice on. The
        // soul serves here simply as an object at hand.
        Set(b, StatedVar<ObjRef>(*c.model, c.on), RefOf(soul));
        c.notify(RefOf(o), c.other);
        EXPECT_EQ(Get(b, flag), 0) << "not one of the model's values";
        AI_Obj_SetPosition(soul, {4.0f, 0.0f, 0.0f});
        c.notify(RefOf(o), c.value);
        EXPECT_EQ(Get(b, flag), 0) << "a squared 1 is not near";
        AI_Obj_SetPosition(soul, {3.5f, 0.5f, 0.0f});
        c.notify(RefOf(o), c.value);
        // The second call finds the flag already set and sends nothing, so only one message is
        // added. Clearing the flag by hand below lets the notice go out once more.
        c.notify(RefOf(o), c.value);
        EXPECT_EQ(Get(b, flag), 1);
        Frame();
        EXPECT_EQ(ReceivedBy(effects, 8), before + 1);
        Set(b, flag, 0);
        c.notify(RefOf(o), c.value);
        Frame();
        EXPECT_EQ(ReceivedBy(effects, 8), before + 2);
    }
}

TEST_F(NoticesTest, TheBossAlertsAReceiverAndWaitsForItsEventDelayAndCinematics)
{
    OBJ_GameObject* boss = Make(stated_models::kSivrena, {});
    OBJ_GameObject* other = Receiver();
    S::fn_Alert_SendB(RefOf(boss), RefOf(other), {1.0f, 2.0f, 3.0f});
    Frame();
    bool seen = false;
    for (const ReceivedMessage& m : Received())
    {
        // One matching message is enough: the result is gathered over all received messages,
        // whatever else arrived.
        seen |= m.receiver == other && m.message.id == 2 && m.message.i1 == 570 && m.message.vec1.z == 3.0f;
    }
    EXPECT_TRUE(seen);
    const auto delay = StatedVar<float>(stated_models::kSivrena, "mf_Event_Delay");
    struct Case
    {
        float delay;
        bool cinematic;
        std::int32_t free;
    };
    // The boss is free only with a delay of 0 or less and no cinematic running. A delay below zero
    // counts as run out.
    for (const Case& c : {Case{0.0f, false, 1}, Case{-1.0f, false, 1}, Case{0.5f, false, 0}, Case{0.0f, true, 0}})
    {
        Set(AI_InstanceOfObject(boss), delay, c.delay);
        SetCinematicRunning(c.cinematic);
        // Starts at a value that is neither answer, so a call that writes nothing fails the check.
        std::int32_t free = -1;
        S::fnb_Event_IsFree(RefOf(boss), &free);
        EXPECT_EQ(free, c.free) << c.delay << " " << c.cinematic;
    }
    SetCinematicRunning(false);
}

} // namespace notices_test
