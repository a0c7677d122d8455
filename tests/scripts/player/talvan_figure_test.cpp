// The linked figure's tables, draws and idle chaining, its showing and the player's freeze, and the small
// world links: the game state's bits, one world's resources, the contact release, the camera follower and
// the dialog line's end.
#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiview.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "platform/addr32.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_lifepoints.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_fixture.h"
#include "tests/support/restore_on_exit.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace scripts;

namespace talvan_figure_test
{
// Calls the player's procedures directly and reads the result from the instance's variables, the
// objects' flags and the actions the objects play. The first fixture maps a figure and a partner
// to their keys and puts a quiet universe actor behind the global instance, so tests can set the
// loaded world and the state bits. A draw leaves its column in the instance, which lets a test
// look up the same table cell and compare it with the figure's action. The second fixture
// registers functions under behaviour keys and installs one on a track, because the rest action
// depends on which behaviour is there. Time passes through RealFrame alone.
constexpr std::uint32_t kFigureKey = 0x330005EC;
constexpr std::uint32_t kPartnerKey = 0x130033FD;
constexpr std::uint32_t kResourceKeyA = 0x0F0464E6;
constexpr std::uint32_t kResourceKeyB = 0x0F0464E3;
// Both variables are read as signed ints, so a world key held as unsigned has to be cast before it
// is stored.
constexpr auto kWorldKey = VarOf<std::int32_t>(Universe::kVars, "Univ_LoadedWorld");
constexpr auto kStateBits = VarOf<std::int32_t>(Universe::kVars, "Univ_GameStateBits");

bool Hidden(const OBJ_GameObject* object)
{
    return (object->secondFlags & OBJ_SF_HIDDEN) != 0;
}

// Adds to the player scene the figure with its own action kit, the partner and the universe. The
// figure is created here directly and not through the scene's helpers, so TearDown removes it
// itself.
class TalvanFigureTest : public TalvanTest
{
protected:
    // The list must be filled before SetUp, because OpenPlayerScene reads it when it builds the
    // scene.
    TalvanFigureTest() { m_otherModels = {&Universe::kModel}; }
    void SetUp() override
    {
        // This skips TalvanTest::SetUp on purpose: that one opens the scene with no object keys,
        // and the four keys here have to be given when the scene is opened.
        ScriptTest::SetUp();
        OpenPlayerScene({kFigureKey, kPartnerKey, kResourceKeyA, kResourceKeyB});
        // An animated figure whose actions the kit records.
        m_figure = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA | OBJ_ID_ANIMATED);
        m_figure->secondFlags |= OBJ_SF_PRESENT;
        m_figureKit = std::make_unique<TestActionKit>(m_figure);
        m_partner = Plain();
        // The scene holds a placeholder for each key until it is mapped. Both mappings are made
        // before any figure procedure runs.
        MapObject(kFigureKey, m_figure);
        MapObject(kPartnerKey, m_partner);
        m_universe = AI_InstanceOfObject(QuietActor(Universe::kModel));
        ENG_UniverseInstance = m_universe;
        RealFrame(1.0f); // a stamp at clock 0 would count as never made
        // OpenPlayerScene clears the player's tracks, so the tables are filled by this direct
        // call.
        Talvan::fn_InitFigureTables(m_ref);
    }
    void TearDown() override
    {
        // The kit was built on the figure, so it goes before the figure is removed.
        m_figureKit.reset();
        OBJ_GameObject_Remove(m_figure, 0);
        TalvanTest::TearDown();
    }
    // The index is column first, then row: Idle(0, 8) is the first cell of row 8. A cell holding
    // -2 is empty.
    std::int32_t Idle(std::int32_t column, std::int32_t row) const
    {
        return GetAt(m_instance, Talvan::maai_FigureIdle, {column, row});
    }
    std::int32_t RequestedAction(std::int32_t column, std::int32_t row) const
    {
        return GetAt(m_instance, Talvan::maai_FigureAction, {column, row});
    }

    // The value is taken when the fixture is constructed, before SetUp replaces the global, and
    // put back when the fixture is destroyed, after TearDown.
    RestoreOnExit<AI_Instance*> m_keepUniverse{ENG_UniverseInstance};
    OBJ_GameObject* m_figure = nullptr;
    std::unique_ptr<TestActionKit> m_figureKit;
    OBJ_GameObject* m_partner = nullptr;
    AI_Instance* m_universe = nullptr;
};

TEST_F(TalvanFigureTest, TheTablesHoldTheirRowsWithEmptyCellsMarked)
{
    EXPECT_EQ(Idle(0, 0), 2);
    EXPECT_EQ(Idle(3, 0), 5);
    EXPECT_EQ(Idle(2, 3), 23);
    EXPECT_EQ(Idle(0, 8), 22);
    EXPECT_EQ(Idle(1, 8), -2);
    EXPECT_EQ(RequestedAction(2, 4), 20);
    EXPECT_EQ(RequestedAction(1, 0), -2);
    EXPECT_TRUE(m_diagnostics.empty());
}

// Every draw lands on a non-empty cell of the row, each of them in turn; a row with one such cell gives it
// always, and a row outside the written ones plays nothing.
TEST_F(TalvanFigureTest, DrawsTakeOnlyTheRowsNonEmptyCellsAndEachOfThem)
{
    for (std::int32_t row = 0; row < 9; ++row)
    {
        SCOPED_TRACE(row);
        std::set<std::int32_t> drawn;
        // The draws must be many enough to meet every filled cell. With four equally likely cells,
        // the chance that 200 independent draws miss one is about 4 x 0.75^200, or 4e-25.
        for (int i = 0; i < 200; ++i)
        {
            Talvan::fn_PlayFigureIdle(m_ref, row, 1, 0.0f);
            drawn.insert(Get(m_instance, Talvan::mi_FigureIdleColumn));
            // The draw stores its column, so the played action can be checked against that exact
            // cell. The clock has not moved since the call: with 1 as the third argument the idle
            // starts within it.
            ASSERT_EQ(AI_Act_GetAction(m_figure), Idle(Get(m_instance, Talvan::mi_FigureIdleColumn), row));
        }
        std::set<std::int32_t> filled;
        for (std::int32_t c = 0; c < 4; ++c)
        {
            if (Idle(c, row) != -2)
            {
                filled.insert(c);
            }
        }
        EXPECT_EQ(drawn, filled);
    }
    for (std::int32_t row = 0; row < 5; ++row)
    {
        SCOPED_TRACE(row);
        std::set<std::int32_t> drawn;
        for (int i = 0; i < 200; ++i)
        {
            Talvan::fn_PlayFigureAction(m_ref, row, 0.0f);
            drawn.insert(Get(m_instance, Talvan::mi_FigureActionColumn));
            ASSERT_EQ(AI_Act_GetAction(m_figure), RequestedAction(Get(m_instance, Talvan::mi_FigureActionColumn), row));
        }
        for (std::int32_t c : drawn)
        {
            EXPECT_NE(RequestedAction(c, row), -2) << c;
        }
        // For the requested actions the drawn columns must be filled ones and column 0 must be
        // among them. Unlike the idle rows above, the two sets are not compared as a whole.
        EXPECT_EQ(drawn.count(0), 1u);
    }
    // The rows lie just below the tables, just past the last idle row 8, and far outside. The last
    // one is chosen for overflow: 1 << 30 times four columns is 2^32, which wraps to 0 in 32 bits,
    // so a check of the flat index alone would let it through.
    for (const std::int32_t row : {-1, 9, 1 << 30})
    {
        SCOPED_TRACE(row);
        // 77 is no column of either table and 99 is set as the figure's action, so a draw or a
        // play that went through would show.
        Set(m_instance, Talvan::mi_FigureIdleColumn, 77);
        Set(m_instance, Talvan::mi_FigureActionColumn, 77);
        AI_Act_SetAction(m_figure, 99);
        Talvan::fn_PlayFigureIdle(m_ref, row, 1, 3.0f);
        Talvan::fn_PlayFigureAction(m_ref, row, 0.5f);
        EXPECT_EQ(AI_Act_GetAction(m_figure), 99) << "nothing played";
        EXPECT_EQ(Get(m_instance, Talvan::mi_FigureIdleColumn), 77);
        EXPECT_EQ(Get(m_instance, Talvan::mi_FigureActionColumn), 77);
        EXPECT_EQ(Get(m_instance, Talvan::mi_FigureIdleRow), row) << "the request is kept";
    }
    EXPECT_TRUE(m_diagnostics.empty()) << "no cell outside the tables is read";
}

TEST_F(TalvanFigureTest, IdlesFollowAHeldActionAndThenEachOtherAfterTheirDelays)
{
    // Row 8 is requested as the idle to follow. Its cell in column 0 holds 22, which is why column
    // 0 and action 22 are expected further down.
    Talvan::fn_PlayFigureIdle(m_ref, 8, 0, 0.0f);
    Talvan::fn_PlayFigureAction(m_ref, 1, 2.0f);
    const float requested = Get(m_instance, Talvan::mf_FigureActionTime);
    RealFrame(1.5f);
    Talvan::fn_UpdateFigureIdle(m_ref);
    // The hold keeps its full length while it runs and is not counted down; its end is judged from
    // the start stamp and the clock.
    EXPECT_EQ(Get(m_instance, Talvan::mf_FigureActionHold), 2.0f) << "held for 2 s";
    // 1.5 s and 0.5 s make exactly the 2 s of the hold, so it has to end on reaching its length
    // and not just after it.
    RealFrame(0.5f);
    Talvan::fn_UpdateFigureIdle(m_ref);
    EXPECT_EQ(Get(m_instance, Talvan::mf_FigureActionHold), 0.0f);
    // Actions and idles share this one start stamp, so a later value shows that something new was
    // started.
    EXPECT_GT(Get(m_instance, Talvan::mf_FigureActionTime), requested) << "the idle of row 8 started";
    EXPECT_EQ(Get(m_instance, Talvan::mi_FigureIdleColumn), 0);
    const float delay = Get(m_instance, Talvan::mf_FigureIdleDelay);
    EXPECT_GE(delay, 1.0f);
    EXPECT_LE(delay, 5.0f);

    const float idleStart = Get(m_instance, Talvan::mf_FigureActionTime);
    RealFrame(delay * 0.5f);
    Talvan::fn_UpdateFigureIdle(m_ref);
    EXPECT_EQ(Get(m_instance, Talvan::mf_FigureActionTime), idleStart) << "the next idle waits its delay";
    // The second half of the delay gets 0.01 s more, so that rounding in the clock's sum cannot
    // leave it just short.
    RealFrame(delay * 0.5f + 0.01f);
    Talvan::fn_UpdateFigureIdle(m_ref);
    EXPECT_GT(Get(m_instance, Talvan::mf_FigureActionTime), idleStart);

    // Held until the figure's action ends, however long that takes.
    Talvan::fn_PlayFigureAction(m_ref, 0, -1.0f);
    m_figureKit->Play({{0, 0}}, 0);
    RealFrame(100.0f);
    Talvan::fn_UpdateFigureIdle(m_ref);
    EXPECT_EQ(Get(m_instance, Talvan::mf_FigureActionHold), -1.0f);
    EXPECT_EQ(AI_Act_GetAction(m_figure), 7) << "the requested action of row 0";
    m_figureKit->EndAction();
    Talvan::fn_UpdateFigureIdle(m_ref);
    EXPECT_EQ(Get(m_instance, Talvan::mf_FigureActionHold), 0.0f);
    EXPECT_EQ(AI_Act_GetAction(m_figure), 22) << "the idle of row 8 follows";

    Set(m_instance, Talvan::mf_FigureActionHold, 0.0f);
    // A delay of 0 means that no next idle is due, not that one is due at once: even 100 s later
    // the start stamp is unchanged.
    Set(m_instance, Talvan::mf_FigureIdleDelay, 0.0f);
    const float still = Get(m_instance, Talvan::mf_FigureActionTime);
    RealFrame(100.0f);
    Talvan::fn_UpdateFigureIdle(m_ref);
    EXPECT_EQ(Get(m_instance, Talvan::mf_FigureActionTime), still) << "no delay, no idle";
}

TEST_F(TalvanFigureTest, TheFigureAndPartnerUpdateOnlyWhenShownInTheNormalShape)
{
    Talvan::fn_ShowLinkedFigure(m_ref, 0);
    EXPECT_TRUE(Hidden(m_figure));
    EXPECT_TRUE(Hidden(m_partner));
    Talvan::fn_ShowLinkedFigure(m_ref, 1);
    EXPECT_FALSE(Hidden(m_figure));
    EXPECT_FALSE(Hidden(m_partner));
    // The request is still to show, and both objects were visible just before, so hiding them here
    // can come from the shape alone.
    Set(m_instance, Talvan::mi_Shape, 1);
    Talvan::fn_ShowLinkedFigure(m_ref, 1);
    EXPECT_TRUE(Hidden(m_figure)) << "the second shape shows neither";
    EXPECT_TRUE(Hidden(m_partner));
}

TEST_F(TalvanFigureTest, FreezingStopsThePlayerItsWeaponsAndTheFigure)
{
    OBJ_GameObject* weapon = Plain();
    OBJ_GameObject* second = Plain();
    Set(m_instance, Talvan::mo_MainWeapon, RefOf(weapon));
    Set(m_instance, Talvan::mo_SecondWeapon, RefOf(second));
    // The freeze runs first and the release second, so the second round has to bring back what the
    // first took away. The weapon flags follow as 1 - freeze: 0 when frozen, 1 when released.
    for (const std::int32_t freeze : {1, 0})
    {
        SCOPED_TRACE(freeze);
        Talvan::fn_FreezePlayer(m_ref, freeze);
        EXPECT_EQ(Hidden(m_player), freeze == 1);
        EXPECT_EQ(Get(m_instance, Talvan::mb_HasMainWeapon), 1 - freeze);
        EXPECT_EQ(Get(m_instance, Talvan::mb_HasSecondWeapon), 1 - freeze);
        EXPECT_EQ(Hidden(weapon), freeze == 1);
        EXPECT_EQ(Hidden(second), freeze == 1);
        EXPECT_EQ(Hidden(m_figure), freeze == 1);
    }
}

TEST_F(TalvanFigureTest, EachBitKindSetsItsOwnBitAndOtherKindsNone)
{
    struct Case
    {
        std::int32_t kind;
        std::int32_t bits;
    };
    for (const Case c : {Case{0, 0x1}, Case{1, 0x2}, Case{2, 0x4}, Case{3, 0}, Case{-1, 0}})
    {
        SCOPED_TRACE(c.kind);
        // A bit no kind uses is set beforehand, so a plain assignment would be noticed. Kind 2
        // must turn 0x100 into 0x104, while kinds 3 and -1 leave 0x100 as it is.
        Set(m_universe, kStateBits, 0x100);
        Talvan::fn_SetGameStateBit(m_ref, c.kind);
        EXPECT_EQ(Get(m_universe, kStateBits), 0x100 | c.bits);
    }
}

TEST_F(TalvanFigureTest, TheResourceWorldTakesOneResourcePerCallAndOthersDropThem)
{
    OBJ_GameObject* a = Plain();
    OBJ_GameObject* b = Plain();
    MapObject(kResourceKeyA, a);
    MapObject(kResourceKeyB, b);
    Set(m_universe, kWorldKey, 0x04008EEF);
    Talvan::fn_UpdateWorldResources(m_ref);
    EXPECT_EQ(Get(m_instance, Talvan::mp_WorldResourceA), ADDR32_FromPtr(a));
    // The second resource waits for the next call even though its object is already mapped.
    // Dropping them is not spread out in this way: one call in another world clears both.
    EXPECT_EQ(Get(m_instance, Talvan::mp_WorldResourceB), 0u) << "one per call";
    Talvan::fn_UpdateWorldResources(m_ref);
    EXPECT_EQ(Get(m_instance, Talvan::mp_WorldResourceB), ADDR32_FromPtr(b));
    Set(m_universe, kWorldKey, 0x04008EF0);
    Talvan::fn_UpdateWorldResources(m_ref);
    EXPECT_EQ(Get(m_instance, Talvan::mp_WorldResourceA), 0u);
    EXPECT_EQ(Get(m_instance, Talvan::mp_WorldResourceB), 0u);
}

TEST_F(TalvanFigureTest, ReleasingTheContactDetachesAndMovesOnExceptInTheDetachedWorld)
{
    OBJ_GameObject* carrier = Plain();
    // The two worlds differ by one in their keys. In the first the player is released but does not
    // go on to state 3; in the second it does.
    for (const std::uint32_t world : {0x0E00016Cu, 0x0E00016Du})
    {
        SCOPED_TRACE(world);
        Set(m_universe, kWorldKey, static_cast<std::int32_t>(world));
        // The release undoes the link, so attachment, hang object and flags are set up again for
        // each world. State 9 is set as well, so a 3 found afterwards comes from the call.
        AI_Obj_AttachToFather(m_player, carrier);
        Set(m_instance, Talvan::mo_HangObject, RefOf(carrier));
        Set(m_instance, Talvan::mb_ObjectLinked, 1);
        Set(m_instance, Talvan::mb_ScriptHold, 0);
        Set(m_instance, Talvan::mi_State, 9);
        Set(m_instance, Talvan::mb_TimePowerOn, 1);
        Talvan::fn_ReleaseFromContact(m_ref);
        EXPECT_EQ(AI_Obj_GetFather(m_player), nullptr);
        EXPECT_EQ(Get(m_instance, Talvan::mo_HangObject), kNoObject);
        EXPECT_EQ(Get(m_instance, Talvan::mb_ObjectLinked), 0);
        EXPECT_EQ(Get(m_instance, Talvan::mb_ScriptHold), 1);
        const bool detached = world == 0x0E00016Cu;
        EXPECT_EQ(Get(m_instance, Talvan::mi_State) == 3, !detached) << "movement along the sight";
        EXPECT_EQ(Get(m_instance, Talvan::mb_TimePowerOn), 0) << "the time powers stop";
    }
}

TEST_F(TalvanFigureTest, TheFollowerTakesViewZerosCameraPlaceAndSight)
{
    // Declared before anything can fail, so the global world is put back even when the ASSERT
    // below leaves the test early.
    const RestoreOnExit<WOR_World*> keepWorld(WOR_CurrentWorld);
    auto world = std::make_unique<WOR_World>();
    WOR_CurrentWorld = world.get();
    // The camera is set on view 0 below, so the view added here has to be the one with that index.
    ASSERT_EQ(WOR_AddView(world.get()), 0);
    OBJ_GameObject* camera = Plain();
    AI_Obj_SetPosition(camera, {3.0f, 4.0f, 5.0f});
    AI_Obj_SetSightAndUp(camera, MATH_Vector{1.0f, 0.0f, -1.0f}, MATH_Vector{0.0f, 0.0f, 1.0f});
    AI_View_SetCameraObject(camera, 0);

    ObjRef out = kNoObject;
    Talvan::fno_SnapFollowerToCamera(m_ref, &out);
    EXPECT_EQ(out, RefOf(camera)) << "no follower: the camera itself";

    OBJ_GameObject* follower = Plain();
    Set(m_instance, Talvan::mo_CameraFollower, RefOf(follower));
    Talvan::fno_SnapFollowerToCamera(m_ref, &out);
    EXPECT_EQ(out, RefOf(follower));
    MATH_Vector position{};
    MATH_Vector sight{};
    MATH_Vector cameraSight{};
    AI_Obj_GetPosition(follower, &position);
    AI_Obj_GetSight(follower, &sight);
    // The sight is read back from the camera for the comparison, because the vector given to it,
    // (1, 0, -1), is not of unit length.
    AI_Obj_GetSight(camera, &cameraSight);
    EXPECT_FLOAT_EQ(position.x, 3.0f);
    EXPECT_FLOAT_EQ(position.y, 4.0f);
    EXPECT_FLOAT_EQ(position.z, 5.0f);
    EXPECT_NEAR(sight.x, cameraSight.x, 1e-5f);
    EXPECT_NEAR(sight.y, cameraSight.y, 1e-5f);
    EXPECT_NEAR(sight.z, cameraSight.z, 1e-5f);

    // The view array is a separate allocation that deleting the world object would not release, so
    // it is freed here and the world is left with no views.
    MEM_Free(world->views);
    world->views = nullptr;
    world->viewCount = 0;
}

TEST_F(TalvanFigureTest, AnEndedLineIsForgottenAndNoLineIsEndedTwice)
{
    Set(m_instance, Talvan::mi_DialogLine, 12);
    Talvan::fn_EndDialogLine(m_ref);
    EXPECT_EQ(Get(m_instance, Talvan::mi_DialogLine), 0);
    Set(m_instance, Talvan::mi_DialogLine, -3);
    Talvan::fn_EndDialogLine(m_ref);
    // The negative number stays as it was; had the call treated it as a played line, it would be 0
    // like the 12 before it.
    EXPECT_EQ(Get(m_instance, Talvan::mi_DialogLine), -3) << "only a line that was played is ended";
}

TEST_F(TalvanFigureTest, NoGenericLineWithoutOtherAttackersOrInTheSecondShape)
{
    // The number set here must survive both calls. The scene has no attackers, so in shape 0 that
    // alone keeps the line from being said.
    Set(m_instance, Talvan::mi_DialogLine, 5);
    for (const std::int32_t shape : {0, 1})
    {
        Set(m_instance, Talvan::mi_Shape, shape);
        Talvan::fn_SayGenericLine(m_ref, 1);
        EXPECT_EQ(Get(m_instance, Talvan::mi_DialogLine), 5) << shape;
    }
}

// The behaviours the rest actions know, each registered under its key by a function of its own.
constexpr std::uint32_t kRestKeys[] = {0xBB000019, 0x4E000910, 0xBB000024,         0x057CC71E, 0xBB00001A,
                                       0x3E000114, 0x057CC848, 0x057CCA46,         0x330008D9, 0x057CCB4D,
                                       0x26000046, 0x1E000078, kOwnKeyFirst + 0x84};
// The parameter exists to make each instance a separate function, so every key resolves to its own
// pointer. The tests install these pointers on a track but do not run them.
template <int N> int RestBehaviour()
{
    return 1000;
}
// The last row stands for a behaviour without a rest action of its own. It must be a registered
// function too, so that the fallback is met with a real behaviour on the track.
constexpr KeyRow kRestKeyRows[] = {{kRestKeys[0], "hang"},
                                   {kRestKeys[1], "b"},
                                   {kRestKeys[2], "c"},
                                   {kRestKeys[3], "d"},
                                   {kRestKeys[4], "e"},
                                   {kRestKeys[5], "f"},
                                   {kRestKeys[6], "g"},
                                   {kRestKeys[7], "h"},
                                   {kRestKeys[8], "i"},
                                   {kRestKeys[9], "j"},
                                   {kRestKeys[10], "k"},
                                   {kRestKeys[11], "l"},
                                   {kRestKeys[12], "another behaviour"}};
constexpr ModelDescription kRestHolder =
    OneWordModel("RestBehaviours", kOwnKeyFirst + 0x85, kOwnVariablesFirst + 0x85, kRestKeyRows);

// Gives the player an animated body and an action kit, and the scene a holder model whose keys
// lead to the behaviour functions. The models, flags and rows are set in the constructor because
// the scene is built from them in SetUp.
class TalvanRestTest : public TalvanTest
{
protected:
    TalvanRestTest()
    {
        m_otherModels = {&kRestHolder};
        m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_ANIMATED;
        m_testRows = {
            {kAnyPosition, kRestKeys[0], RestBehaviour<0>},   {kAnyPosition, kRestKeys[1], RestBehaviour<1>},
            {kAnyPosition, kRestKeys[2], RestBehaviour<2>},   {kAnyPosition, kRestKeys[3], RestBehaviour<3>},
            {kAnyPosition, kRestKeys[4], RestBehaviour<4>},   {kAnyPosition, kRestKeys[5], RestBehaviour<5>},
            {kAnyPosition, kRestKeys[6], RestBehaviour<6>},   {kAnyPosition, kRestKeys[7], RestBehaviour<7>},
            {kAnyPosition, kRestKeys[8], RestBehaviour<8>},   {kAnyPosition, kRestKeys[9], RestBehaviour<9>},
            {kAnyPosition, kRestKeys[10], RestBehaviour<10>}, {kAnyPosition, kRestKeys[11], RestBehaviour<11>},
            {kAnyPosition, kRestKeys[12], RestBehaviour<12>}};
    }
    void SetUp() override
    {
        TalvanTest::SetUp();
        Actor(kRestHolder, false);
        RealFrame(1.0f);
        m_kit = std::make_unique<TestActionKit>(m_player);
    }
    void TearDown() override
    {
        m_kit.reset();
        TalvanTest::TearDown();
    }
    // Finds the function through the key cache and writes it straight into the track, without
    // starting the track in the usual way. The ASSERT leaves this helper only; the calling test
    // goes on after a failure.
    void RunOnTrack2(std::uint32_t key)
    {
        KeyCache<1> behaviour({{type::Function, key}});
        behaviour.Refresh();
        ASSERT_NE(behaviour.Function(0), nullptr);
        m_instance->tracks[Talvan::kBehaviourTrack].function = behaviour.Function(0);
    }

    std::unique_ptr<TestActionKit> m_kit;
};

TEST_F(TalvanRestTest, TheRestActionFollowsTheBehaviourOnTrackTwoAndTheWeaponInHand)
{
    struct Case
    {
        std::uint32_t key;
        std::uint8_t itemFlags;
        std::int32_t inHand, outOfHand;
    };
    // The item flags matter for two behaviours, and there only with the weapon out of hand: the
    // second key gives 214 with flag 8 and 215 without, the seventh 300 with flag 64 and 301
    // without. In hand both flag values give the same action. The last key falls back to 2 in hand
    // and 1 otherwise.
    const Case cases[] = {
        {kRestKeys[0], 0, 52, 36},    {kRestKeys[1], 8, 228, 214},  {kRestKeys[1], 0, 228, 215},
        {kRestKeys[2], 0, 255, 244},  {kRestKeys[3], 0, 293, 293},  {kRestKeys[4], 0, 293, 293},
        {kRestKeys[5], 0, 293, 293},  {kRestKeys[6], 64, 331, 300}, {kRestKeys[6], 0, 331, 301},
        {kRestKeys[7], 0, 361, 339},  {kRestKeys[8], 0, 470, 470},  {kRestKeys[9], 0, 522, 522},
        {kRestKeys[10], 0, 522, 522}, {kRestKeys[11], 0, 908, 908}, {kRestKeys[12], 0, 2, 1},
    };
    // The hang behaviour takes its two rest actions from these variables and not from fixed
    // numbers, so the first case expects just what is written here.
    Set(m_instance, Talvan::mi_HangAction152, 52);
    Set(m_instance, Talvan::mi_HangAction136, 36);
    for (const Case& c : cases)
    {
        for (const bool inHand : {true, false})
        {
            SCOPED_TRACE(testing::Message()
                         << std::hex << c.key << " flags " << int(c.itemFlags) << " in hand " << inHand);
            RunOnTrack2(c.key);
            m_kit->Play({{c.itemFlags, 0}}, 0);
            // Position 2 means the weapon is in hand; 1 stands here for any place out of it.
            Set(m_instance, Talvan::mi_MainWeaponHandPos, inHand ? 2 : 1);
            Talvan::fn_SetBehaviourRestAction(m_ref);
            EXPECT_EQ(AI_Act_GetAction(m_player), inHand ? c.inHand : c.outOfHand);
        }
    }
}

TEST_F(TalvanRestTest, AfterAQuietTimeThePlayerRestsByItsLifeAndShape)
{
    std::int32_t threshold = 0;
    // The limit is taken from the procedure itself, so the cases lie exactly on and one below it.
    // Life equal to the limit is not yet low: it gives 23, and one less gives 25.
    Talvan::fn_GetScaledValue25(m_ref, &threshold);
    struct Case
    {
        const char* what;
        std::int32_t life;
        std::int32_t shape;
        std::int32_t action;
    };
    const Case cases[] = {
        {"low life", threshold - 1, 0, 25},
        {"life at the threshold", threshold, 0, 23},
        {"second shape", threshold, 1, 24},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AI_Act_SetAction(m_player, 0);
        m_kit->Play({{0, 0}}, 0);
        // The life is the low 16 bits of the variable. The 1 above them makes the whole value at
        // least 65536, so comparing it without masking would miss the low life: 30 is stored as
        // 65566.
        Set(m_instance, Talvan::mi_Life, (1 << 16) | c.life);
        Set(m_instance, Talvan::mi_Shape, c.shape);
        Set(m_instance, Talvan::mi_CurrentAction, 0);
        Set(m_instance, Talvan::mf_ArmedMoveDelay, 2.0f);
        float now = 0.0f;
        Talvan::fn_GetRealTime(m_ref, &now);
        Set(m_instance, Talvan::mf_ArmedMoveStart, now);
        Talvan::fn_UpdateIdleAction(m_ref);
        EXPECT_EQ(AI_Act_GetAction(m_player), 0) << "the quiet time runs";
        // The full quiet time has passed, yet nothing may change while the item started by Play
        // still runs. Both conditions are needed, and EndAction supplies the second.
        RealFrame(2.0f);
        Talvan::fn_UpdateIdleAction(m_ref);
        EXPECT_EQ(AI_Act_GetAction(m_player), 0) << "the current action still plays";
        m_kit->EndAction();
        Talvan::fn_UpdateIdleAction(m_ref);
        EXPECT_EQ(AI_Act_GetAction(m_player), c.action);
    }
    // With the weapon in hand the wait only starts again.
    AI_Act_SetAction(m_player, 0);
    Set(m_instance, Talvan::mi_MainWeaponHandPos, 2);
    Set(m_instance, Talvan::mi_CurrentAction, 1);
    Talvan::fn_UpdateIdleAction(m_ref);
    EXPECT_EQ(AI_Act_GetAction(m_player), 0);
    float now = 0.0f;
    Talvan::fn_GetRealTime(m_ref, &now);
    // No frame passes between the update and this reading of the clock, so the new start must
    // equal it exactly. The old stamp was two seconds behind.
    EXPECT_EQ(Get(m_instance, Talvan::mf_ArmedMoveStart), now);
}

} // namespace talvan_figure_test
