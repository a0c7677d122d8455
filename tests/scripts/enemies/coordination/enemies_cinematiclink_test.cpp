// The cinematic link's states: set up and playing, ended while its actors' end actions run, released once
// they have all ended; the procedures called from a wrong state report it.
#include "scripts/enemies/coordination/enemies_cinematiclink.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjflags.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace scripts;

namespace enemies_cinematiclink_test
{
namespace L = scripts::Enemies_CinematicLink;
// The two texts tell which state was wrong and not which procedure was called: a play after the
// end reports the text with (End), and an end before the set-up reports the one with (Play).
constexpr const char* kBadEnd = "AI Error: Enemies Cinematic Link has a BAD setup (End)";
constexpr const char* kBadPlay = "AI Error: Enemies Cinematic Link has a BAD setup (Play)";

class CinematicLinkTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&L::kModel});
    }
    // A link holding one actor, or none.
    OBJ_GameObject* Link(bool withActor)
    {
        OBJ_GameObject* link = Actor(L::kModel, false);
        if (withActor)
        {
            // Only entry 0 is filled. The other entries stay empty, and empty entries count as
            // ended, so this one actor decides whether the link can release.
            SetAt(AI_InstanceOfObject(link), L::mao_LinkActors, 0, RefOf(Plain()));
        }
        return link;
    }
    static std::int32_t State(OBJ_GameObject* link) { return Get(AI_InstanceOfObject(link), L::mi_LinkState); }
    // The bit of the extended flags that is set while the link has no end to wait for: during play
    // and again after the release.
    static bool Idle(OBJ_GameObject* link) { return AI_Obj_TestExtendedBits(link, 0x4000) != 0; }
};

// One row: the state put into the link, the procedure called on it, the state it must end in and
// the one diagnostic it must give.
struct StepCase
{
    const char* name;
    std::int32_t from;
    void (*step)(ObjRef link);
    std::int32_t to;
    const char* text; // null: none
};

// A report does not imply a refusal. Play from the data's state and release while playing both
// report and still change the state, while end before the set-up reports and leaves it alone.
const StepCase kStepCases[] = {
    {"play from the data's state", L::kNotSetUp, L::fn_Play, L::kPlaying, kBadPlay},
    {"play again", L::kPlaying, L::fn_Play, L::kPlaying, nullptr},
    {"play after the end", L::kEnded, L::fn_Play, L::kPlaying, kBadEnd},
    {"end while playing", L::kPlaying, L::fn_End, L::kEnded, nullptr},
    {"end after the release", L::kReleased, L::fn_End, L::kEnded, nullptr},
    {"end before the set-up", L::kNotSetUp, L::fn_End, L::kNotSetUp, kBadPlay},
    {"end twice", L::kEnded, L::fn_End, L::kEnded, kBadEnd},
    {"release of an ended link", L::kEnded, L::fn_Release, L::kReleased, nullptr},
    {"release while playing", L::kPlaying, L::fn_Release, L::kReleased, kBadEnd},
};

TEST_F(CinematicLinkTest, EachProcedureMovesTheStateOrReportsABadSetup)
{
    for (const StepCase& c : kStepCases)
    {
        SCOPED_TRACE(c.name);
        OBJ_GameObject* link = Link(true);
        // The state is written directly, so each row tests one procedure from one state and does
        // not depend on the others to get there.
        Set(AI_InstanceOfObject(link), L::mi_LinkState, c.from);
        m_diagnostics.clear();
        c.step(RefOf(link));
        EXPECT_EQ(State(link), c.to);
        if (c.text)
        {
            ASSERT_EQ(m_diagnostics.size(), 1u);
            EXPECT_EQ(m_diagnostics[0], c.text);
        }
        else
        {
            EXPECT_TRUE(m_diagnostics.empty());
        }
        // The answer is 1 for the ended state alone. A released link answers 0 again, although its
        // end lies behind it.
        std::int32_t ended = 0;
        L::fni_IsEnded(RefOf(link), &ended);
        EXPECT_EQ(ended, c.to == L::kEnded ? 1 : 0);
    }
}

// Set up, played, ended: an actor whose end action never ends holds the link ended; a link whose entries
// are empty counts them as ended, releases, and then stops its track with its idle flag set.
TEST_F(CinematicLinkTest, TheEndWaitsForEveryActorThenReleasesAndStops)
{
    for (const bool withActor : {true, false})
    {
        SCOPED_TRACE(withActor);
        OBJ_GameObject* link = Link(withActor);
        AI_Obj_ChangeExtendedFlags(link, 0x1000, 0);
        AI_RaiseEvent(link, kEventInit);
        EXPECT_EQ(State(link), L::kPlaying);
        // The init event takes the link through its set-up and into play in one go, leaving it
        // idle. End then clears the idle flag and puts a function on track 2, which does the
        // waiting.
        EXPECT_TRUE(Idle(link));
        L::fn_End(RefOf(link));
        EXPECT_FALSE(Idle(link));
        EXPECT_NE(AI_InstanceOfObject(link)->tracks[2].function, nullptr);
        Frames(3);
        EXPECT_EQ(State(link), withActor ? L::kEnded : L::kReleased);
        EXPECT_EQ(Idle(link), !withActor);
        // A null function means the track has stopped. With an actor that does not end, the track
        // must still be there after the three frames, or the link could not release later.
        EXPECT_EQ(AI_InstanceOfObject(link)->tracks[2].function == nullptr, !withActor);
    }
}

TEST_F(CinematicLinkTest, AnActorWithoutTheAnimationFlagIsReportedAtTheSetUp)
{
    OBJ_GameObject* link = Link(true);
    AI_Obj_ChangeExtendedFlags(link, 0x1000, 0);
    m_diagnostics.clear();
    L::fn_Setup(RefOf(link));
    ASSERT_EQ(m_diagnostics.size(), 1u);
    EXPECT_EQ(m_diagnostics[0], "REWIND Error: Animation Flag NOT Set");
    // The flag belongs to the actor and not to the link, so the object is fetched back from the
    // entry. Nothing else changes between the two set-ups, which ties the report to this flag.
    AI_Obj_ChangeExtendedFlags(ObjectOf(GetAt(AI_InstanceOfObject(link), L::mao_LinkActors, 0)), 0x400, 0);
    m_diagnostics.clear();
    L::fn_Setup(RefOf(link));
    EXPECT_TRUE(m_diagnostics.empty());
}

} // namespace enemies_cinematiclink_test
