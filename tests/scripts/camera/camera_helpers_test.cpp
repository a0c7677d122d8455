/*
 * Checks small helpers that take an object reference and write their result through a pointer: a
 * state question to the main actor, the first variable of an object, the place paired with an
 * actor in a cinematic, and the lookup of a stored record. The first fixture works with a fighter
 * whose answers come from a table row and two globals. The second starts each test with the
 * instance records reset and resets them again afterwards. The results start at values such as -7
 * or 7, so that a helper which wrote nothing is noticed.
 */
#include "scripts/camera/anyobject.h"
#include "scripts/camera/camera_mainactor.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aiinstrec.h"
#include "scripts/camera/cam_inserttrigger_model.h"
#include "scripts/camera/cinematic_model.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/objects.h"
#include "tests/support/fighter_models.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace scripts;

namespace camera_helpers_test
{
// Keeps whole copies of the requests, because the test reads their sender and sub-state after the
// call has returned.
std::vector<AI_Message> g_asked;
std::int32_t g_answer = 0;
void AnswerState(ObjRef, AI_Message* answer, AI_Message* request)
{
    g_asked.push_back(*request);
    answer->id = g_answer;
}
constexpr DispatchRow<Combat_Manager::CommFn> kStateRows[] = {{fighter_models::kTestFighter.key, AnswerState}};

class CameraHelpersTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&fighter_models::kTestFighter});
        g_asked.clear();
    }
    void TearDown() override
    {
        // The main actor's test puts its actor in global slot 0, which is not part of the scene,
        // so the slot is emptied before the scene goes.
        AI_Glob_ClearObject(0);
        ScriptTest::TearDown();
    }
};

TEST_F(CameraHelpersTest, TheMainActorIsAskedForActionState4)
{
    // The rows are needed by this test alone, so they are a local here and not a member of the
    // fixture.
    TestRows rows(Combat_Manager::CommunicationTable(), kStateRows);
    const ObjRef camera = RefOf(Plain());
    std::int32_t out = -7;
    Camera::fnb_MainActor_Query4(camera, &out);
    EXPECT_EQ(out, 0) << "no main actor, no answer";
    EXPECT_TRUE(g_asked.empty());

    // The helper finds the main actor through global slot 0; until this line the slot is empty and
    // no question goes out.
    AI_Glob_SetObject(Actor(fighter_models::kTestFighter, false), 0);
    // The -5 shows that the answer is turned into a plain yes or no: anything but 0 comes back as
    // 1.
    for (std::int32_t answer : {0, 1, -5})
    {
        SCOPED_TRACE(answer);
        g_answer = answer;
        // Cleared for each answer, so the size of 1 below means exactly one question per call.
        g_asked.clear();
        Camera::fnb_MainActor_Query4(camera, &out);
        EXPECT_EQ(out, answer != 0 ? 1 : 0);
        ASSERT_EQ(g_asked.size(), 1u);
        EXPECT_EQ(g_asked[0].id, 0x10000004);
        EXPECT_EQ(g_asked[0].sender, camera);
        EXPECT_EQ(g_asked[0].i1, 0) << "any sub-state";
    }
}

TEST_F(CameraHelpersTest, AnObjectIsOffWhenItsFirstVariableIs0)
{
    OBJ_GameObject* object = Actor(fighter_models::kTestFighter, false);
    struct Case
    {
        OBJ_GameObject* object;
        std::int32_t first; // written when the object has a block
        std::int32_t read;
        std::int32_t off;
    };
    // The last two rows have no variable to read, so their 9 is never written. They read as 0 and
    // therefore count as off, just like an object whose first variable is 0.
    const Case cases[] = {
        {object, 0, 0, 1}, {object, 5, 5, 0}, {object, -1, -1, 0}, {Plain(), 9, 0, 1}, {nullptr, 9, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.first);
        if (c.object == object)
        {
            setVar<std::int32_t>(object, "unused", c.first);
        }
        std::int32_t read = -7;
        objects::fni_GetFirstInt(RefOf(c.object), &read);
        EXPECT_EQ(read, c.read);
        std::int32_t off = -7;
        camera::fnb_IsOff(RefOf(c.object), &off);
        EXPECT_EQ(off, c.off);
    }
}

// The cinematic's two lists of 16 and the record keys of the cinematic and the insert trigger; an object
// of another model keeps neither.
class CameraListHelpersTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&Cinematic::kModel, &Cam_InsertTrigger::kModel, &fighter_models::kTestFighter});
        AI_InstRec_Reset(true);
    }
    void TearDown() override
    {
        AI_InstRec_Reset(true);
        ScriptTest::TearDown();
    }
};

TEST_F(CameraListHelpersTest, TheActorsPlacementIsTheEntryAtItsPlaceInTheOtherList)
{
    OBJ_GameObject* cinematic = Actor(Cinematic::kModel, false);
    OBJ_GameObject* stranger = Actor(fighter_models::kTestFighter, false);
    AI_Instance* self = AI_InstanceOfObject(cinematic);
    const ObjRef actor = RefOf(Plain());
    const ObjRef place = RefOf(Plain());
    constexpr auto actors = ArrayOf<ObjRef>(Cinematic::kVars, "mao_Actors");
    constexpr auto places = ArrayOf<ObjRef>(Cinematic::kVars, "mao_PlaceRef");
    // Index 15 is the last of the 16 entries, so the actor is found only if the search goes
    // through to the end of the list.
    SetAt(self, actors, 15, actor);
    SetAt(self, places, 15, place);
    // A place comes back only for a listed actor asked of the cinematic itself. An unlisted actor,
    // no actor, an object of another model and no object at all each give no object.
    const struct
    {
        OBJ_GameObject* object;
        ObjRef actor;
        ObjRef placement;
    } cases[] = {
        {cinematic, actor, place},         {cinematic, RefOf(Plain()), kNoObject},
        {cinematic, kNoObject, kNoObject}, {stranger, actor, kNoObject},
        {nullptr, actor, kNoObject},
    };
    for (const auto& c : cases)
    {
        ObjRef out = 7;
        camera::fno_GetPlacementForActor(RefOf(c.object), &out, c.actor);
        EXPECT_EQ(out, c.placement);
    }
}

TEST_F(CameraListHelpersTest, AStoredRecordIsFoundUnderTheObjectsRecordKey)
{
    OBJ_GameObject* cinematic = Actor(Cinematic::kModel, false);
    OBJ_GameObject* trigger = Actor(Cam_InsertTrigger::kModel, false);
    OBJ_GameObject* stranger = Actor(fighter_models::kTestFighter, false);
    AI_InstRecord* record = nullptr;
    // This creates the only record in the store, which SetUp has just reset, so of the keys below
    // only 0x5C00A001 can be found.
    ASSERT_EQ(AI_InstRec_Lookup(0x5C00A001, &record, true, false), 0);
    const struct
    {
        OBJ_GameObject* object;
        std::int32_t key;
        std::int32_t stored;
    } cases[] = {
        {cinematic, 0x5C00A001, 1}, {cinematic, 0x5C00A002, 0}, {cinematic, -1, 0},
        {trigger, 0x5C00A001, 1},   {stranger, 0x5C00A001, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        // The fighter's model has no owner key to write, so its row checks that the helper answers
        // 0 although a record with the listed key exists.
        if (c.object != stranger)
        {
            setVar<std::int32_t>(c.object, "mi_OwnerKey", c.key);
        }
        std::int32_t out = 7;
        camera::fnb_HasStoredRecord(RefOf(c.object), &out);
        EXPECT_EQ(out, c.stored);
    }
}

} // namespace camera_helpers_test
