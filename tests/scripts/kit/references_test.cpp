#include "engine/ai/aiglobals.h"
#include "engine/ai/airesolve.h"
#include "engine/world/engglobals.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/procedure.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace scripts;

namespace references_test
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
    OBJ_GameObject* bare = OBJ_GameObject_Create(0);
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
        {"object without extended data", RefOf(bare), bare, bare, nullptr},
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
    OBJ_GameObject_Remove(bare, 0);
}

TEST_F(ReferenceTest, AStoredOneFollowsTheMainActorOfTheMoment)
{
    OBJ_GameObject* next = Object(Tracks({}));
    AI_Glob_SetObject(withAi, 0);
    EXPECT_EQ(InstanceOf(kMainActor), withAi->extended->ai);
    AI_Glob_SetObject(next, 0);
    EXPECT_EQ(InstanceOf(kMainActor), next->extended->ai);
}

// The ways a procedure leaves: at its end, early after a nested procedure for another actor (which gives
// the procedure its own object back), early through a diagnostic, and by an exception thrown from below.
enum class WayOut
{
    End,
    AfterNested,
    Diagnostic,
    Exception,
};

struct Left
{
    OBJ_GameObject* object = nullptr; // the current object after the nested call
    bool ownInstance = false;         // the current instance is the frame's
};

Left Leave(ObjRef actor, ObjRef other, WayOut way)
{
    Procedure frame(actor);
    Left left;
    if (way == WayOut::AfterNested)
    {
        Procedure nested(other);
    }
    left.object = AI_CurObject;
    left.ownInstance = frame.instance() && AI_CurInstance == frame.instance();
    if (way == WayOut::Diagnostic)
    {
        Diag_Hook("leaving early");
        return left;
    }
    if (way == WayOut::Exception)
    {
        throw std::runtime_error("thrown by a native");
    }
    return left;
}

TEST_F(ReferenceTest, AProcedureRestoresTheFourContextValuesOnEveryWayOut)
{
    OBJ_GameObject* caller = Object(Tracks({}));
    AI_Glob_SetObject(withAi, 0);
    struct Case
    {
        const char* name;
        ObjRef actor;
        WayOut way;
        OBJ_GameObject* object; // the actor the frame makes current
    };
    const Case cases[] = {
        {"an object with AI", RefOf(withAi), WayOut::End, withAi},
        {"an object without AI", RefOf(withoutAi), WayOut::End, withoutAi},
        {"no object", kNoObject, WayOut::End, nullptr},
        {"the main actor", kMainActor, WayOut::End, withAi},
        {"slot 1, empty", kSecondSlot, WayOut::End, nullptr},
        {"after a nested procedure", RefOf(withAi), WayOut::AfterNested, withAi},
        {"the main actor after a nested procedure", kMainActor, WayOut::AfterNested, withAi},
        {"through a diagnostic", RefOf(withAi), WayOut::Diagnostic, withAi},
        {"by an exception", kMainActor, WayOut::Exception, withAi},
        {"no object, by an exception", kNoObject, WayOut::Exception, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AI_CurObject = AI_CallObject = caller;
        AI_CurInstance = AI_CallInstance = caller->extended->ai;
        if (c.way == WayOut::Exception)
        {
            EXPECT_THROW(Leave(c.actor, RefOf(withoutAi), c.way), std::runtime_error);
        }
        else
        {
            const Left left = Leave(c.actor, RefOf(withoutAi), c.way);
            EXPECT_EQ(left.object, c.object) << "the nested call gave the actor back";
            EXPECT_EQ(left.ownInstance, c.object == withAi);
        }
        EXPECT_EQ(AI_CurObject, caller);
        EXPECT_EQ(AI_CallObject, caller);
        EXPECT_EQ(AI_CurInstance, caller->extended->ai);
        EXPECT_EQ(AI_CallInstance, caller->extended->ai);
    }
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{"leaving early"});
}

} // namespace references_test
