#include "engine/ai/aiglobals.h"
#include "engine/ai/airesolve.h"
#include "engine/world/engglobals.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/procedure.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace
{
class ReferenceTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        withAi = Object(Tracks({}));
        withoutAi = Plain();
        universe = Tracks({});
        ENG_UniverseInstance = universe;
    }
    void TearDown() override
    {
        ENG_UniverseInstance = nullptr;
        AI_Glob_ClearObject(0);
        AI_Glob_ClearObject(1);
        ScriptTest::TearDown();
    }
    OBJ_GameObject* withAi = nullptr;
    OBJ_GameObject* withoutAi = nullptr;
    AI_Instance* universe = nullptr;
};

TEST_F(ReferenceTest, EveryKindOfReferenceGivesItsObjectAndInstance)
{
    AI_Glob_SetObject(withAi, 0);
    const std::uint32_t universeWord = ADDR32_FromPtr(universe);
    struct Case
    {
        const char* name;
        std::uint32_t word;
        OBJ_GameObject* resolved; // AI_Ref_Resolve
        OBJ_GameObject* object;   // the kit's conversion
        AI_Instance* instance;    // AI_Ref_GetInstance
    };
    const Case cases[] = {
        {"no object", 0, nullptr, nullptr, nullptr},
        {"slot 0", kMainActor, withAi, withAi, withAi->extended->ai},
        {"empty slot 1", kSecondSlot, nullptr, nullptr, nullptr},
        {"not loaded", kNotLoaded, ADDR32_ToPtrAs<OBJ_GameObject>(kNotLoaded), nullptr, nullptr},
        {"object with AI", RefOf(withAi), withAi, withAi, withAi->extended->ai},
        {"object without AI", RefOf(withoutAi), withoutAi, withoutAi, nullptr},
        {"universe", universeWord, ADDR32_ToPtrAs<OBJ_GameObject>(universeWord), nullptr, universe},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AI_Ref_Resolve(c.word), c.resolved);
        EXPECT_EQ(ObjectOf(c.word), c.object);
        EXPECT_EQ(AI_Ref_GetInstance(c.word), c.instance);
    }
    EXPECT_EQ(AI_Ref_Resolve(3), ADDR32_ToPtrAs<OBJ_GameObject>(3)) << "anything else stays as it is";
}

TEST_F(ReferenceTest, AStoredOneFollowsTheMainActorOfTheMoment)
{
    OBJ_GameObject* next = Object(Tracks({}));
    AI_Glob_SetObject(withAi, 0);
    EXPECT_EQ(InstanceOf(kMainActor), withAi->extended->ai);
    AI_Glob_SetObject(next, 0);
    EXPECT_EQ(InstanceOf(kMainActor), next->extended->ai);
}

// A procedure that leaves early, after a nested procedure for another actor, still gives the caller its
// context back.
void Inner(ObjRef actor)
{
    Procedure frame(actor);
}
bool Outer(ObjRef actor, ObjRef other, OBJ_GameObject** seen)
{
    Procedure frame(actor);
    Inner(other);
    *seen = AI_CurObject;
    if (!frame.instance())
    {
        return false;
    }
    return AI_CurInstance == frame.instance();
}

TEST_F(ReferenceTest, AProcedureRestoresTheFourContextValuesOnEveryWayOut)
{
    OBJ_GameObject* caller = Object(Tracks({}));
    AI_CurObject = AI_CallObject = caller;
    AI_CurInstance = AI_CallInstance = caller->extended->ai;
    for (ObjRef actor : {RefOf(withAi), RefOf(withoutAi), kNoObject, kSecondSlot})
    {
        OBJ_GameObject* seen = nullptr;
        const bool sameInstance = Outer(actor, RefOf(withoutAi), &seen);
        EXPECT_EQ(seen, ObjectOf(actor)) << "the nested call gave the actor back";
        EXPECT_EQ(sameInstance, actor == RefOf(withAi));
        EXPECT_EQ(AI_CurObject, caller);
        EXPECT_EQ(AI_CallObject, caller);
        EXPECT_EQ(AI_CurInstance, caller->extended->ai);
        EXPECT_EQ(AI_CallInstance, caller->extended->ai);
    }
}

} // namespace
