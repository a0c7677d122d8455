/*
 * Checks how reference words become objects and instances, how a Procedure takes over the
 * interpreter's current context and gives it back, and what happens when a variables file types a
 * function row as an int. ReferenceTest supplies an object with AI, one without and a universe
 * instance. WordKindTest opens its scene with an altered copy of the help zone's description, then
 * asks for the model and runs the zone's wait function on the altered word.
 */
#include "engine/ai/aiglobals.h"
#include "engine/ai/airesolve.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/world/engglobals.h"
#include "scripts/enemies/coordination/helpzone_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <iterator>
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
        // The universe pointer and the object slots are process-wide, so they are emptied before
        // the base fixture's teardown; otherwise they would go on pointing at this test's objects.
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
    // Created directly and not through a fixture helper, so the test removes it itself at the end.
    OBJ_GameObject* bare = OBJ_GameObject_Create(0);
    struct Case
    {
        const char* name;
        std::uint32_t word;
        OBJ_GameObject* resolved; // AI_Ref_Resolve
        OBJ_GameObject* object;   // the kit's conversion
        AI_Instance* instance;    // AI_Ref_GetInstance
    };
    // AI_Ref_Resolve and ObjectOf differ for two words: kNotLoaded and the universe's address come
    // back from the first as plain pointers, while the second gives null. A non-null result of
    // AI_Ref_Resolve therefore does not prove that there is an object behind it.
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
    // The word names slot 0 and is looked up at each call, so the same word gives another instance
    // once the slot changes.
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

// What Leave saw from inside. It is carried out by value because the context globals hold the
// caller's values again by the time the caller can look.
struct Left
{
    OBJ_GameObject* object = nullptr; // the current object after the nested call
    bool ownInstance = false;         // the current instance is the frame's
};

// Runs one Procedure for actor and leaves it the given way; other is used only by the nested one.
// There is no restoring code here: the frame's destructor does it, on a return as well as while an
// exception unwinds.
Left Leave(ObjRef actor, ObjRef other, WayOut way)
{
    Procedure frame(actor);
    Left left;
    if (way == WayOut::AfterNested)
    {
        // The nested frame ends at the closing brace, so the context read below is what it gave
        // back.
        Procedure nested(other);
    }
    left.object = AI_CurObject;
    // The first test is needed: an actor without AI has no instance, and comparing null with null
    // would otherwise pass as a match.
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
        // The four values are set anew for each case, so a failed restore in one case does not
        // spoil the start of the next.
        AI_CurObject = AI_CallObject = caller;
        AI_CurInstance = AI_CallInstance = caller->extended->ai;
        if (c.way == WayOut::Exception)
        {
            // A throw loses the returned Left, so these cases check the restored globals alone.
            EXPECT_THROW(Leave(c.actor, RefOf(withoutAi), c.way), std::runtime_error);
        }
        else
        {
            const Left left = Leave(c.actor, RefOf(withoutAi), c.way);
            EXPECT_EQ(left.object, c.object) << "the nested call gave the actor back";
            // withAi is the only actor in the table that has an instance, so the flag must be true
            // just when it is current.
            EXPECT_EQ(left.ownInstance, c.object == withAi);
        }
        EXPECT_EQ(AI_CurObject, caller);
        EXPECT_EQ(AI_CallObject, caller);
        EXPECT_EQ(AI_CurInstance, caller->extended->ai);
        EXPECT_EQ(AI_CallInstance, caller->extended->ai);
    }
    // Compared once after ten cases, so a report from a case other than the Diagnostic one would
    // fail here too.
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{"leaving early"});
}

// The help zone's description with its entry function's row written as an int holding a word that names no
// function, as a damaged variables file gives it.
std::vector<VarRow> IntWhereTheFunctionBelongs()
{
    std::vector<VarRow> rows(std::begin(HelpZone::kVars), std::end(HelpZone::kVars));
    for (VarRow& row : rows)
    {
        // The row is matched by the offset its handle carries. Type and initial word change but
        // the offset stays, and both types fill one word, so the block's layout is the same as
        // before.
        if (row.offset == HelpZone::mfn_OnEnter.offset)
        {
            row.type = type::Int;
            row.init = 0x41414140;
        }
    }
    return rows;
}

class WordKindTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        m_damaged = HelpZone::kModel;
        // The description refers to the rows and does not own them, so m_rows must live as long as
        // m_damaged is in use; both are members of the fixture.
        m_damaged.vars = m_rows;
        OpenScene({&m_damaged});
    }
    // A key that names nothing resolves to word 0, so the result has to be checked before use.
    static AI_Function* Function(std::uint32_t key)
    {
        return ADDR32_ToPtrAs<AI_Function>(ResolveChecked({type::Function, key}));
    }
    std::vector<VarRow> m_rows = IntWhereTheFunctionBelongs();
    ModelDescription m_damaged{};
};

// The file's int where the model's function belongs makes its instances not of the model, with one
// diagnostic however often it is asked; the zone's own wait function, which reads the word as a function,
// has its track switch refused and waits on.
TEST_F(WordKindTest, AnIntInAFunctionRowIsNeitherTheModelsNorRun)
{
    OBJ_GameObject* zone = Actor(HelpZone::kModel, false);
    AI_Instance* block = AI_InstanceOfObject(zone);
    // Proves that the altered word reached the block; without it the refusals below would show
    // nothing.
    ASSERT_EQ(Get(block, HelpZone::mfn_OnEnter), 0x41414140u);
    // Cleared so that the comparison below counts only what the three model checks report.
    m_diagnostics.clear();
    EXPECT_FALSE(IsOfModel(block, HelpZone::kModel));
    EXPECT_FALSE(IsOfModel(block, HelpZone::kModel));
    EXPECT_EQ(Procedure(RefOf(zone), HelpZone::kModel).instance(), nullptr);
    EXPECT_EQ(m_diagnostics,
              std::vector<std::string>{"the variables file gives a reference row of the model another type"});

    Set(block, HelpZone::mi_Armed, 1);
    Set(block, HelpZone::mi_RequireInside, 0);
    AI_Function* const wait = Function(HelpZone::kWaitKey);
    ASSERT_NE(wait, nullptr);
    {
        // The switch is given no instance and works on the current one, so it needs a frame for
        // the zone around it.
        Procedure frame(RefOf(zone));
        AI_Flow_SwitchTrack(2, wait);
    }
    List(zone);
    Frames(2);
    EXPECT_EQ(block->tracks[2].function, wait);
}
} // namespace references_test
