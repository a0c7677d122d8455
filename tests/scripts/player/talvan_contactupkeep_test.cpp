// The contact upkeep in the probe room: the squeeze of a player hanging from a moving carrier against a
// wall (on a trap by his gripping hand's edge, on any other carrier by his sideways move), and the pushed
// block carried along off the face he pushes.
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colvec.h"
#include "engine/collision/reports.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_traps_model.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_track2.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace scripts;

namespace talvan_contactupkeep_test
{
// Puts a player just short of the origin facing +y, writes by hand the state and variables the
// contact upkeep reads, runs that behaviour and checks what it left behind. The hanging half reads
// the death cause that a squeeze writes; the pushing half reads the held block, its father and the
// player's position. Variables and attachments carry over from one run to the next within a test,
// so each arrangement first resets what the one before may have changed.
constexpr std::uint32_t kUpkeepKey = 0x3D00092B;
const MATH_Vector kUp{0.0f, 0.0f, 1.0f};

class TalvanContactUpkeepTest : public TalvanTrack2Test
{
protected:
    // Set in the constructor because gtest runs it before SetUp, so both are in place when the
    // base class's SetUp starts.
    TalvanContactUpkeepTest()
    {
        m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED;
        m_otherModels = {&IO_Traps::kModel};
    }
    void SetUp() override
    {
        TalvanTrack2Test::SetUp();
        m_kit = std::make_unique<TestActionKit>(m_player);
        AI_Obj_SetPosition(m_player, {0.0f, -0.2f, 0.0f});
        AI_Obj_SetSightAndUp(m_player, {0.0f, 1.0f, 0.0f}, kUp);
    }
    void TearDown() override
    {
        // The kit was built on m_player, so it goes before the base class takes its room down.
        m_kit.reset();
        TalvanTrack2Test::TearDown();
    }
    // The behaviour takes no arguments: the player reaches it through the two globals, which are
    // set anew before each call.
    void Run()
    {
        AI_CurObject = m_player;
        AI_CurInstance = m_instance;
        Talvan::bhv_ContactUpkeep();
    }
    std::int32_t DeathCause() { return var<std::int32_t>(m_player, "mi_DeathCause"); }
    MATH_Vector SideAxis()
    {
        MATH_Vector x{};
        AI_Obj_GetWorldAxisX(m_player, &x);
        return x;
    }

    std::unique_ptr<TestActionKit> m_kit;
};

TEST_F(TalvanContactUpkeepTest, AHangingPlayerIsSqueezedOnlyWhenMovingAgainstAWallOffHisHold)
{
    const struct
    {
        const char* what;
        bool trap;
        // The player's offset from the wall reference along his own side axis. On a carrier that
        // is no trap, 0.04 is let pass and 0.06 squeezes.
        float sideways;
        MATH_Vector speed;
        // How far along x each edge point lies from its hand: at 0.05 the hand still counts as on
        // the edge, at 0.2 it is off.
        float handOffEdge;
        bool normalsEqual;
        bool hurt;
    } cases[] = {
        {"standing still", false, 0.0f, {1.0f, 0.0f, 0.0f}, 0.0f, true, false},
        {"no speed", false, 0.5f, {0.0f, 0.0f, 0.0f}, 0.0f, true, false},
        {"another carrier, a small sideways move", false, 0.04f, {1.0f, 0.0f, 0.0f}, 0.0f, true, false},
        {"another carrier, a sideways move", false, 0.06f, {1.0f, 0.0f, 0.0f}, 0.0f, true, true},
        {"a trap, the hand on its edge", true, 0.5f, {1.0f, 0.0f, 0.0f}, 0.05f, true, false},
        {"a trap, the hand off its edge", true, 0.5f, {1.0f, 0.0f, 0.0f}, 0.2f, true, true},
        {"a trap, the two edges turned apart", true, -0.5f, {1.0f, 0.0f, 0.0f}, 0.0f, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        OBJ_GameObject* father = c.trap ? Actor(IO_Traps::kModel, false) : Plain();
        AI_Obj_ChangeExtendedBits(father, 1, 0);
        AI_Obj_AttachToFather(m_player, father);
        OBJ_GameObject* wall = Plain();
        // Drops the reports of earlier cases, so that the one wall contact belongs to this case.
        m_room->world->reportCount = 0;
        Report(COL_RF_WALL, 0, wall);
        Talvan::fn_SetState(m_ref, 7);
        Set(m_instance, Talvan::mf_HangMarker, 0.0f);
        // A squeeze writes 2 here, which would otherwise still stand from the case before.
        setVar<std::int32_t>(m_player, "mi_DeathCause", 0);
        Talvan::fn_SetSpeed(m_ref, c.speed);
        const MATH_Vector at = Position();
        // The reference is moved back along the side axis, so that position less reference is
        // exactly the wanted move.
        setVar<MATH_Vector>(m_player, "mv_FightWallRef", COL_Sub(at, COL_Mul(SideAxis(), c.sideways)));
        // Each hand's effector at its edge point, the checked one off it along the edge.
        for (const char* hand : {"1", "2"})
        {
            OBJ_GameObject* effector = Plain();
            AI_Obj_SetPosition(effector, {0.0f, 0.0f, 1.5f});
            setVar<std::uint32_t>(m_player, (std::string("mo_Hand") + hand + "Effector").c_str(), RefOf(effector));
            setVar<MATH_Vector>(m_player, (std::string("mv_Hand") + hand + "EdgePoint").c_str(),
                                {c.handOffEdge, 0.0f, 1.5f});
            // The direction has length 2, so a plain dot product with it would double the offset
            // and read 0.05 as 0.1.
            setVar<MATH_Vector>(m_player, (std::string("mv_Hand") + hand + "EdgeDir").c_str(), {2.0f, 0.0f, 0.0f});
        }
        setVar<MATH_Vector>(m_player, "mv_Hand1EdgeNormal", {0.0f, -1.0f, 0.0f});
        // The unequal case turns this normal a quarter away while its hand offset is 0, so the
        // squeeze there cannot come from a hand off its edge.
        setVar<MATH_Vector>(m_player, "mv_Hand2EdgeNormal",
                            c.normalsEqual ? MATH_Vector{0.0f, -1.0f, 0.0f} : MATH_Vector{-1.0f, 0.0f, 0.0f});
        Run();
        EXPECT_EQ(DeathCause(), c.hurt ? 2 : 0);
        AI_Obj_DetachFromFather(m_player);
    }
}

TEST_F(TalvanContactUpkeepTest, APushedBlockIsCarriedOffTheFaceAndOnlyAPushBlock)
{
    ASSERT_NE(Install(Talvan::kPushPullKey), nullptr);
    OBJ_GameObject* block = Plain();
    AI_Obj_AttachToFather(block, m_player);
    Set(m_instance, Talvan::mo_HangObject, RefOf(block));
    Talvan::fn_SetState(m_ref, 25);

    // Type 2 keeps the block although the room has no face to push yet; the same room ends the
    // push for type 1 below.
    setVar<std::int32_t>(m_player, "mi_PushPullType", 2);
    Run();
    EXPECT_EQ(Get(m_instance, Talvan::mo_HangObject), RefOf(block)) << "not a push block";

    setVar<std::int32_t>(m_player, "mi_PushPullType", 1);
    Run();
    EXPECT_EQ(Get(m_instance, Talvan::mo_HangObject), kNoObject) << "no face to push: the push ends";
    EXPECT_EQ(AI_Obj_GetFatherOrNull(block), nullptr) << "and lets the block go";
    ASSERT_NE(Install(Talvan::kPushPullKey), nullptr) << "the end of the push took the track";
    Set(m_instance, Talvan::mo_HangObject, RefOf(block));
    Talvan::fn_SetState(m_ref, 25);
    // He starts 0.2 short of the expected spot, so ending at y 0 shows a real move: the face lies
    // at y 0.6, less the distance of 0.6.
    AI_Obj_SetPosition(m_player, {0.0f, -0.2f, 0.0f});
    AddEdges({Edge({-0.5f, 0.6f, 0.8f}, {0.5f, 0.6f, 0.8f}, {0.0f, -1.0f, 0.0f}, 0x100)});
    Run();
    EXPECT_EQ(Get(m_instance, Talvan::mo_HangObject), RefOf(block)) << "a face to push: the push goes on";
    EXPECT_NEAR(Position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(Position().y, 0.0f, 1e-5f) << "0.6 off the face's middle";
    EXPECT_EQ(Position().z, 0.0f) << "at his own height";
    // The block lost its father when the first push ended and the test never attaches it again, so
    // the upkeep itself has done so.
    EXPECT_EQ(AI_Obj_GetFather(block), m_player) << "the block follows him";
}

} // namespace talvan_contactupkeep_test
