/*
 * Runs the pushable box's script against a real manager script, checking registration, messages,
 * shoves, blockers, dust, grid cells, grabs, leash, falls and saving. Most tests fake the world
 * around the box: they set its variables, raise the init event, write collision reports by hand,
 * step frames and then read tracks, positions and received messages. The later floor tests put a
 * body with mass on solids instead, so that the dynamics step and the collision pass produce the
 * movement and the reports. Both kinds share one manager, one gate that records messages and one
 * collision world, so leftover reports have to be cleared between boxes.
 */
#include "scripts/objects/io_box.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/airecord.h"
#include "engine/collision/colpass.h"
#include "engine/collision/colset.h"
#include "engine/collision/dynamics.h"
#include "engine/collision/navtable.h"
#include "engine/collision/reports.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/levels.h"
#include "scripts/objects/io_box_vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_manager_vars.h"
#include "scripts/objects/protocol.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/engine/collision/nav_fixture.h"
#include "tests/support/collision_fixture.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>

using namespace scripts;

namespace io_box_test
{
using namespace scripts::IO_Box;
// Twenty frames make a second, so a shove takes 3 frames and its pause of two seconds 40; the
// frame counts in the tests below rest on this step.
constexpr float kStep = 0.05f;
constexpr std::int32_t kActive = 0x40000;
constexpr std::uint32_t kSharedDustKey = 0x870053F4;

// Holds the scene the box needs: an initialised manager reachable by its key, a gate registered
// with it, and the collision world standing in as the current world.
class BoxTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // Both keys are opened with the scene so that objects can be mapped to them later: the
        // manager's at once, the dust's in the dust test.
        OpenScene({&kModel, &IO_Manager::kModel}, {IO_Manager::kObjectKey, kSharedDustKey});
        universe = Instance(tvm_tools::AiVariablesFile{.variables = {tvm_tools::AiArray("state", type::Int, {64})}});
        ENG_UniverseInstance = universe;
        manager = Actor(IO_Manager::kModel, false);
        // The manager is mapped and started before a test makes a box, because the box's set-up
        // registers with it during the box's own init event.
        MapObject(IO_Manager::kObjectKey, manager);
        AI_RaiseEvent(manager, kEventInit);
        AI_RaiseEvent(manager, kEventStart);
        gate = Receiver();
        AI_Obj_ChangeControlFlags(gate, kActive, 0);
        IO_Manager::fn_RegisterGP(RefOf(manager), RefOf(gate));
        // The fixture's own world is kept and put back in TearDown; until then scripts that read
        // the current world see the reports written by Report.
        m_world = WOR_CurrentWorld;
        WOR_CurrentWorld = World();
    }
    void TearDown() override
    {
        // The reports hold plain pointers to this test's objects, so the count goes to zero before
        // those objects are freed. The world pointer is restored before the base class closes its
        // scene.
        World()->reportCount = 0;
        WOR_CurrentWorld = m_world;
        ENG_UniverseInstance = nullptr;
        ScriptTest::TearDown();
    }
    // A box of id 7 with faces of 1 and 1.5, set up at the point.
    OBJ_GameObject* Box(
        const std::function<void(OBJ_GameObject*)>& more = [](OBJ_GameObject*) {}, MATH_Vector at = {0, 0, 0})
    {
        OBJ_GameObject* box = Actor(kModel, false);
        AI_Obj_SetPosition(box, at);
        setVar<std::int32_t>(box, "mi_IOId", 7);
        setVar<float>(box, "mf_EventObject_Length_A", 1.0f);
        setVar<float>(box, "mf_EventObject_Length_B", 1.5f);
        // The caller's changes come after the defaults, so they can replace them, and before the
        // init event, so the set-up already works with them. A variable written after Box returns
        // has missed the set-up.
        more(box);
        AI_RaiseEvent(box, kEventInit);
        return box;
    }
    static AI_Function* Function(std::uint32_t key)
    {
        // Resolves the key to the function's address, so a track can be compared with it by
        // pointer.
        return ADDR32_ToPtrAs<AI_Function>(ResolveChecked({type::Function, key}));
    }
    static AI_Function* Track(OBJ_GameObject* box, int track)
    {
        return AI_InstanceOfObject(box)->tracks[track].function;
    }
    std::int32_t State(OBJ_GameObject* box) { return var<std::int32_t>(box, "mi_MotionState"); }
    MATH_Vector At(OBJ_GameObject* box) { return PositionOf(RefOf(box)); }
    // A collision report of the box against the other object, its normal pointing from the other to the box.
    void Report(OBJ_GameObject* box, OBJ_GameObject* other, std::uint32_t flags, MATH_Vector normal,
                COL_SurfaceMaterial* material = nullptr)
    {
        // Appends to the world's list, and the report stays there over later frames until the
        // count is reset. Loops that make a new box per case therefore zero the count first, or
        // the new case would run beside the last one's ground or walls.
        COL_Report& r = World()->reports[World()->reportCount++];
        r = {};
        r.object = box;
        r.other = other;
        r.normal = normal;
        r.flags = flags;
        r.material = material;
    }
    std::vector<AI_Message> GateGot(std::int32_t code) const
    {
        std::vector<AI_Message> got;
        for (const ReceivedMessage& r : Received())
        {
            // Other traffic to the gate is left out: the message has to be the event message and
            // carry the wanted code in its first value.
            if (r.receiver == gate && r.message.id == objects::kMsgEvent && r.message.i1 == code)
            {
                got.push_back(r.message);
            }
        }
        return got;
    }
    bool Diagnosed(const std::string& text) const
    {
        return std::find(m_diagnostics.begin(), m_diagnostics.end(), text) != m_diagnostics.end();
    }

    AI_Instance* universe = nullptr;
    OBJ_GameObject* manager = nullptr;
    OBJ_GameObject* gate = nullptr;
    WOR_World* m_world = nullptr;
};

TEST_F(BoxTest, TheSetUpRegistersTheBoxAndWithoutARecordAsksItsGate)
{
    // The owner key has no record yet, so the set-up finds nothing to restore and sends its
    // request; the removal at the end then has a key to save under.
    OBJ_GameObject* box = Box([](OBJ_GameObject* b) { Set(AI_InstanceOfObject(b), mk_owner, 0x5C00E501); }, {2, 3, 1});
    ObjRef found = kNoObject;
    IO_Manager::fn_GetIO(RefOf(manager), &found, 7);
    EXPECT_EQ(found, RefOf(box));
    IO_Manager::fn_GetTypedIO(RefOf(manager), &found, objects::kTypeBox, 0);
    EXPECT_EQ(found, RefOf(box));
    // Track 0 listens for messages while the box itself sleeps until one comes.
    EXPECT_EQ(Track(box, 0), Function(kMessagesKey));
    EXPECT_TRUE(AI_Obj_TestExtendedBits(box, AI_kWaitForMessage));
    // With nothing restored, the home, initial and last positions all start at the point where the
    // box was placed, here x 2 and z 1.
    for (const char* name : {"mv_HomePosition", "mv_InitPosition", "mv_LastPosition"})
    {
        const MATH_Vector v = var<MATH_Vector>(box, name);
        EXPECT_EQ(v.x, 2.0f);
        EXPECT_EQ(v.z, 1.0f);
    }
    // The request takes two hops, from box to manager and from manager to gate, and two frames
    // leave time for both. The relayed message still names the box as its sender.
    Frames(2, kStep);
    const auto requests = GateGot(objects::kEventRequest);
    ASSERT_EQ(requests.size(), 1u) << "the request goes out at once and the manager relays it";
    EXPECT_EQ(requests[0].i2, 7);
    EXPECT_EQ(requests[0].sender, RefOf(box));
    // Removal has to clear both ways of finding the box, by id and by type; an entry left in
    // either would point to an object that is gone.
    AI_RaiseEvent(box, kEventRemoval);
    IO_Manager::fn_GetIO(RefOf(manager), &found, 7);
    EXPECT_EQ(found, kNoObject);
    std::int32_t count = -1;
    IO_Manager::fn_GetTypedIOCount(RefOf(manager), &count, objects::kTypeBox);
    EXPECT_EQ(count, 0);
    std::int32_t saved = 0;
    fn_HasSavedState(RefOf(box), &saved);
    EXPECT_EQ(saved, 1) << "the removal saves";
}

TEST_F(BoxTest, MessagesSwitchTheTracksAsTheirTableSays)
{
    struct Case
    {
        const char* what;
        std::int32_t id;
        std::int32_t value; // at byte 44
        std::int32_t canTip;
        std::uint32_t track2; // key of track 2's function afterwards; 0 none
        bool listening;
        // How many boxes the manager lists by type afterwards. Messages 109 and 111 take the box
        // out of that list, even where it goes on listening.
        std::int32_t typedCount;
    };
    const Case cases[] = {
        {"105 without the data's function", objects::kMsgBoxTrack, 0, 0, 0, true, 1},
        {"106 on a box that cannot tip", objects::kMsgBoxFall, 0, 0, 0, true, 1},
        {"106 on a box that tips", objects::kMsgBoxFall, 0, 1, kFallKey, true, 1},
        {"107 reruns the set-up", objects::kMsgBoxReset, 0, 0, kInitKey, true, 1},
        {"109 with value 2 keeps listening", objects::kMsgBoxLeave, 2, 0, 0, true, 0},
        {"111 with another value stops listening", objects::kMsgSwitchOff, 5, 0, 0, false, 0},
        {"213 holds the box", objects::kMsgFollow, 0, 0, kPushedKey, true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OBJ_GameObject* box = Box([&](OBJ_GameObject* b) { setVar<std::int32_t>(b, "mb_CanTip", c.canTip); });
        // Set beforehand so that the case of message 213 can show the flag being cleared rather
        // than merely never set.
        setVar<std::int32_t>(box, "mb_Shoving", 1);
        AI_Msg_SendFull(box, c.id, gate, nullptr, {}, {}, 0, 0, 0, c.value);
        Frame(kStep);
        EXPECT_EQ(Track(box, 2), c.track2 ? Function(c.track2) : nullptr);
        // The comparison gives a bool, so one check covers both the cases where track 0 keeps its
        // message function and the one where it loses it.
        EXPECT_EQ(Track(box, 0) == Function(kMessagesKey), c.listening);
        if (!c.listening)
        {
            EXPECT_EQ(AI_Obj_TestIdentityFlags(box, 0x8000), 0);
        }
        std::int32_t typed = -1;
        IO_Manager::fn_GetTypedIOCount(RefOf(manager), &typed, objects::kTypeBox);
        EXPECT_EQ(typed, c.typedCount);
        if (c.id == objects::kMsgFollow)
        {
            EXPECT_EQ(var<std::int32_t>(box, "mb_Shoving"), 0);
        }
        if (c.track2 == kFallKey)
        {
            EXPECT_EQ(State(box), kFalling);
        }
        // Takes the box out of the manager before the next case registers its own under the same
        // id 7; otherwise the next count by type would be 2 instead of 1.
        AI_RaiseEvent(box, kEventRemoval);
    }
}

TEST_F(BoxTest, AShoveMovesThreeTenthsInASixthOfASecondThenPausesTwoSeconds)
{
    OBJ_GameObject* box = Box();
    float grabbed = 0;
    // The grab comes before the push: it puts the pushed function on track 2 and wakes the box
    // from waiting for messages, so the shove has a running track to move it.
    fn_GrabFace(RefOf(box), &grabbed);
    // The vector gives the direction and not the distance: with length 2 the box still moves 0.3,
    // as it does with length 1 in the next push.
    fn_Push(RefOf(box), {2, 0, 0});
    EXPECT_EQ(Track(box, 2), Function(kPushedKey));
    Frames(3, kStep);
    EXPECT_NEAR(At(box).x, 0.3f, 1e-5f);
    Frames(10, kStep);
    EXPECT_NEAR(At(box).x, 0.3f, 1e-5f) << "held during the pause";
    // This falls 10 frames, or 0.5 s, into the pause of two seconds. The pause holds the box still
    // but accepts a new push, and the new shove brings its own full pause.
    fn_Push(RefOf(box), {0, -1, 0});
    Frames(3, kStep);
    EXPECT_NEAR(At(box).y, -0.3f, 1e-5f) << "a second push in the pause starts a new shove";
    // Counted from the second push: 3 frames of shove and 40 of pause make 43. After 3 + 38 = 41
    // frames the track still runs, and after 45 it has ended.
    Frames(38, kStep);
    EXPECT_EQ(Track(box, 2), Function(kPushedKey));
    Frames(4, kStep);
    EXPECT_EQ(Track(box, 2), nullptr) << "the pushed track ends after the pause";
    EXPECT_EQ(State(box), kResting);

    for (const char* refusal : {"locked", "falling"})
    {
        SCOPED_TRACE(refusal);
        OBJ_GameObject* other = Box();
        fn_GrabFace(RefOf(other), &grabbed);
        // The same value serves both cases: as a motion state it means falling, and in the lock
        // flag it counts simply as set.
        setVar<std::int32_t>(other, std::string(refusal) == "locked" ? "mb_PushLocked" : "mi_MotionState", kFalling);
        fn_Push(RefOf(other), {1, 0, 0});
        Frames(3, kStep);
        EXPECT_EQ(At(other).x, 0.0f);
        // The push is turned away before it starts, so no progress is counted; an unmoved position
        // alone could also come from a shove that was blocked.
        EXPECT_EQ(var<float>(other, "mf_ShoveDone"), 0.0f);
    }
}

TEST_F(BoxTest, BlockersComeFromReportsAndGoWithTheMovement)
{
    OBJ_GameObject* box = Box();
    OBJ_GameObject* wall = Plain();
    OBJ_GameObject* floorAhead = Plain();
    // The normal points from the wall to the box, so -X means that the wall stands on the +X side
    // and belongs in the +X slot.
    Report(box, wall, COL_RF_WALL, {-1, 0, 0});
    Report(box, Puppet(), COL_RF_WALL, {1, 0, 0});
    fn_UpdateBlockers(RefOf(box));
    // Read by byte offset: 68 and 72 are entries 2 and 3 of mao_Blockers, the slots of +X and -X,
    // as the reads by index at the end of this test agree.
    EXPECT_EQ(Get(AI_InstanceOfObject(box), Var<std::uint32_t>{68}), RefOf(wall)) << "the +X slot";
    EXPECT_EQ(Get(AI_InstanceOfObject(box), Var<std::uint32_t>{72}), kNoObject) << "the main actor never blocks";
    struct Case
    {
        MATH_Vector direction;
        std::int32_t movable;
    };
    // Only the straight way into the wall is refused. The slanted direction is accepted although
    // it has a part along +X.
    const Case cases[] = {{{1, 0, 0}, 0}, {{-1, 0, 0}, 1}, {{0, 0, 1}, 1}, {{0.6f, 0, 0.8f}, 1}};
    for (const Case& c : cases)
    {
        std::int32_t movable = -1;
        fn_CanMove(RefOf(box), &movable, c.direction);
        EXPECT_EQ(movable, c.movable) << c.direction.x << " " << c.direction.z;
    }
    World()->reportCount = 0;
    Report(box, floorAhead, COL_RF_WALL, {0, 0, -1});
    // A stale blocker in a slot across the coming movement, which the update has to drop. The
    // single report left, with its normal along -Z, belongs to slot 4, that of +Z.
    SetAt(AI_InstanceOfObject(box), mao_Blockers, 5, RefOf(wall));
    // A movement of 0.5 along +X since the last known position. Blockers ahead of it may still be
    // touching, so slot 2 stays without a new report, while the slots across it are emptied and
    // filled again from the current reports.
    AI_Obj_SetPosition(box, {0.5f, 0, 0});
    fn_UpdateBlockers(RefOf(box));
    const AI_Instance* self = AI_InstanceOfObject(box);
    EXPECT_EQ(GetAt(self, mao_Blockers, 2), RefOf(wall)) << "the slot ahead stays";
    EXPECT_EQ(GetAt(self, mao_Blockers, 3), kNoObject);
    EXPECT_EQ(GetAt(self, mao_Blockers, 5), kNoObject) << "a slot across the movement empties";
    EXPECT_EQ(GetAt(self, mao_Blockers, 4), RefOf(floorAhead)) << "and refills from the reports";
}

TEST_F(BoxTest, ASlidingBoxSendsASmallActorAsideAndNoLongerCountsItAsABlocker)
{
    // An actor without collision zones measures 0: smaller than 1.
    COL_SurfaceMaterial actorGround{512, {}, 0, 0, 0};
    // The two materials differ only in their first field, and that alone decides the outcome: both
    // actors measure the same, so the loop's flag really picks the ground and not the size.
    COL_SurfaceMaterial otherGround{64, {}, 0, 0, 0};
    for (bool small : {true, false})
    {
        SCOPED_TRACE(small ? "on actor ground" : "on other ground");
        OBJ_GameObject* box = Box();
        OBJ_GameObject* actor = Receiver();
        // The actor is planted as a blocker first, so that the update either takes it out or
        // leaves it in.
        SetAt(AI_InstanceOfObject(box), mao_Blockers, 1, RefOf(actor));
        World()->reportCount = 0;
        Report(box, actor, 128, {0, 0, 1}, small ? &actorGround : &otherGround);
        // Received messages pile up over both passes, so the second pass can show that nothing
        // came only by comparing with the count before the update.
        const std::size_t before = Received().size();
        fn_UpdateBlockers(RefOf(box));
        // The update only queues the message; the frame delivers it.
        Frame(kStep);
        ASSERT_EQ(Received().size() > before, small);
        EXPECT_EQ(GetAt(AI_InstanceOfObject(box), mao_Blockers, 1), small ? kNoObject : RefOf(actor));
        if (small)
        {
            EXPECT_EQ(Received().back().receiver, actor);
            EXPECT_EQ(Received().back().message.id, objects::kMsgHurt);
            EXPECT_EQ(Received().back().message.i1, 20);
            EXPECT_EQ(Received().back().message.sender, RefOf(box));
        }
    }
}

TEST_F(BoxTest, TheDustRisesBehindTheSlidingBoxAcrossTheFaceItMovesBy)
{
    OBJ_GameObject* dust = Plain();
    // The dust object is shared under a key, and the script moves this one object to the dust
    // point, so its position shows what was worked out.
    MapObject(kSharedDustKey, dust);
    COL_SurfaceMaterial stone{0, {}, 0, 0, 0};
    struct Case
    {
        const char* what;
        MATH_Vector actor;
        float grabbed;
        float behind; // x of the dust point
    };
    // Faces of 1 (A) and 1.5 (B); a box that tips without a zone 0 takes its dust point at its position.
    const Case cases[] = {
        {"sideways to the actor: along B", {0, 5, 0}, 0.0f, -0.75f},
        {"sideways, holding A: along A", {0, 5, 0}, 1.0f, -0.5f},
        {"towards the actor: along A", {5, 0, 0}, 0.0f, -0.5f},
        {"towards the actor, holding A: along B", {5, 0, 0}, 1.0f, -0.75f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OBJ_GameObject* box = Box([](OBJ_GameObject* b) { Set(AI_InstanceOfObject(b), mb_CanTip, 1); });
        AI_Obj_SetPosition(Puppet(), c.actor);
        setVar<float>(box, "mf_GrabbedLength", c.grabbed);
        // Pretends a slide of 0.1 along +X, since the box stands at the origin; the direction of
        // the slide decides which side counts as behind.
        setVar<MATH_Vector>(box, "mv_LastPosition", {-0.1f, 0, 0});
        World()->reportCount = 0;
        // The ground report supplies the material the box slides on, and a fresh one is written
        // for each box because a report names its object.
        Report(box, Plain(), COL_RF_GROUND, {0, 0, 1}, &stone);
        fn_UpdateDust(RefOf(box));
        EXPECT_NEAR(At(dust).x, c.behind, 1e-6f);
        EXPECT_NEAR(At(dust).z, 0.1f, 1e-6f);
    }
}

TEST_F(BoxTest, TheCellsUnderTheBoxFollowItAndAreMarkedAgainWhenChanged)
{
    GridPtr grid = PictureGrid(std::vector<std::string>(32, std::string(32, '.')));
    NAV_Active.count = 1;
    // The grid is put in as the only active one, so the cell calls by point read and write it.
    NAV_Active.slots[0] = grid.get();
    const MATH_Vector first = Point(10.5f, 10.5f);
    const MATH_Vector second = Point(20.5f, 20.5f);
    // Read before the box exists, because a box that marks its cells changes this very value.
    const std::int32_t free = AI_Grid_GetCellAtPoint(&first);
    OBJ_GameObject* box = Box(
        [](OBJ_GameObject* b)
        {
            AI_Instance* self = AI_InstanceOfObject(b);
            Set(self, mb_MarkGrid, 1);
            Set(self, mi_GridShape, 3);
            Set(self, mi_GridValue, 5);
        },
        first);
    // Without this the box would sleep until a message came, and its frames would mark no cells.
    AI_Obj_ChangeExtendedBits(box, 0, AI_kWaitForMessage);
    Frame(kStep);
    const std::int32_t marked = AI_Grid_GetCellAtPoint(&first);
    EXPECT_NE(marked, free);
    // This point lies 0.6 off the centre on both axes. The 1.5 square reaches 0.75, from 9.75 to
    // 11.25, and so takes in cells 11 and 9; a square of side 1 would stop short of both.
    const MATH_Vector corner = Point(11.1f, 9.9f);
    EXPECT_EQ(AI_Grid_GetCellAtPoint(&corner), marked) << "the 1.5 square around the position";
    // Wipes the mark by hand while the box stands still, so a mark found later must have been
    // written again by the box.
    AI_Grid_SetCellAtPoint(&first, free);
    // One frame in eleven, counted by the engine's 8-bit frame counter: across its wrap the next such frame
    // can be up to 21 frames away.
    Frames(22, kStep);
    EXPECT_EQ(AI_Grid_GetCellAtPoint(&first), marked) << "a resting box marks its cells again";
    const MATH_Vector elsewhere = Point(30.5f, 2.5f);
    // Writes the negated grid value, -5, to a cell far from the box. Reading it back gives what
    // the left cells should read as, without assuming how the grid stores a value.
    AI_Grid_SetCellAtPoint(&elsewhere, -5);
    AI_Obj_SetPosition(box, second);
    Frame(kStep);
    EXPECT_EQ(AI_Grid_GetCellAtPoint(&first), AI_Grid_GetCellAtPoint(&elsewhere))
        << "the old cells take the negated value";
    EXPECT_EQ(AI_Grid_GetCellAtPoint(&second), marked);
    // The grid belongs to this test and is freed at its end, so the active table must not keep a
    // pointer to it.
    NAV_Active = {};
}

TEST_F(BoxTest, TheDirectionsTheBoxAllowsAndItsLengthsAndSounds)
{
    OBJ_GameObject* box = Box(
        [](OBJ_GameObject* b)
        {
            AI_Instance* self = AI_InstanceOfObject(b);
            Set(self, mb_RestrictDirections, 1);
            for (std::int32_t i = 0; i < 6; ++i)
            {
                // Fills the six entries with 2, 3, 2, 2, 2, 2, so just the directions 2 and 3, +X
                // and -X, are allowed.
                SetAt(self, mai_AllowedDirections, i, i < 2 ? 2 + i : 2);
            }
            Set(self, mk_PushStartSound, 11u);
            Set(self, mk_PushLoopSound, 12u);
            Set(self, mk_PushStopSound, 13u);
            Set(self, mi_PushParam, 14);
        });
    struct Filter
    {
        std::int32_t number;
        std::int32_t out;
    };
    // An allowed number passes through unchanged and another one comes back as the given fallback,
    // here -9.
    for (const Filter& f : {Filter{2, 2}, Filter{3, 3}, Filter{0, -9}, Filter{5, -9}})
    {
        std::int32_t out = 0;
        fn_FilterDirection(RefOf(box), &out, f.number, -9);
        EXPECT_EQ(out, f.out) << f.number;
    }
    std::int32_t movable = -1;
    fn_CanMove(RefOf(box), &movable, {0, 0, 1});
    EXPECT_EQ(movable, 0) << "+Z is not among the allowed directions";
    fn_CanMove(RefOf(box), &movable, {-1, 0, 0});
    EXPECT_EQ(movable, 1);
    // The length of B gives A's, and that of A gives B's. A length that matches neither, such as
    // 7, gets B's 1.5 as well.
    for (auto [given, other] : {std::pair{1.5f, 1.0f}, std::pair{1.0f, 1.5f}, std::pair{7.0f, 1.5f}})
    {
        float out = 0;
        fn_GetOtherLength(RefOf(box), &out, given);
        EXPECT_EQ(out, other) << given;
    }
    std::uint32_t sound = 0;
    fn_GetPushStartSound(RefOf(box), &sound);
    EXPECT_EQ(sound, 11u);
    fn_GetPushLoopSound(RefOf(box), &sound);
    EXPECT_EQ(sound, 12u);
    fn_GetPushStopSound(RefOf(box), &sound);
    EXPECT_EQ(sound, 13u);
    std::int32_t param = 0;
    fn_GetPushParam(RefOf(box), &param);
    EXPECT_EQ(param, 14);
    // Byte 204 of another model's block: the manager's id entry 50.
    SetAt(AI_InstanceOfObject(manager), IO_Manager::mi_IO_Id, 50, 4321);
    fn_GetPushStopSound(RefOf(manager), &sound);
    EXPECT_EQ(sound, 4321u);
    // The variable still holds 4321 from the call before, so the 0 shows that the getter writes a
    // result for an object that is not a box instead of leaving the old one.
    fn_GetPushStartSound(RefOf(manager), &sound);
    EXPECT_EQ(sound, 0u) << "the other getters read boxes only";
}

TEST_F(BoxTest, TheGrabTakesTheFaceTheInteractionFound)
{
    OBJ_GameObject* box = Box();
    struct Case
    {
        float width;
        float grabbed;
        bool diagnosed;
    };
    // A width within a small tolerance picks its face, and the face's own length is returned:
    // 1.505 gives 1.5 and 0.995 gives 1. With 1.2 neither matches, so the box reports the bad
    // length and falls back to B.
    const Case cases[] = {{1.0f, 1.0f, false}, {1.505f, 1.5f, false}, {1.2f, 1.5f, true}, {0.995f, 1.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        m_diagnostics.clear();
        // The grab takes no width from its caller; it reads the one the interaction left in the
        // manager.
        setVar<float>(manager, "mf_Interact_Width", c.width);
        float out = 0;
        fn_GrabFace(RefOf(box), &out);
        EXPECT_EQ(out, c.grabbed);
        EXPECT_EQ(Diagnosed("Bad event object length. It does not match the one entered in mf_EventObject_Length_A "
                            "or mf_EventObject_Length_B."),
                  c.diagnosed);
        // Even the mismatched width starts the pushed track and wakes the box, so the grab goes
        // ahead after its diagnostic.
        EXPECT_EQ(Track(box, 2), Function(kPushedKey));
        EXPECT_FALSE(AI_Obj_TestExtendedBits(box, AI_kWaitForMessage));
    }
    std::int32_t available = -1;
    fn_IsAvailable(RefOf(box), &available);
    EXPECT_EQ(available, 1);
    AI_Obj_AttachToFather(box, Plain());
    fn_IsAvailable(RefOf(box), &available);
    EXPECT_EQ(available, 0) << "held under a father";
    fn_IsAvailable(RefOf(manager), &available);
    EXPECT_EQ(available, 0) << "not a box";
}

TEST_F(BoxTest, AHeldBoxBeyondItsLeashIsDroppedAndTheWatchFiresOnce)
{
    OBJ_GameObject* father = Receiver();
    OBJ_GameObject* told = Receiver();
    OBJ_GameObject* target = Plain();
    AI_Obj_SetPosition(target, {3, 0, 0});
    OBJ_GameObject* box = Box(
        [&](OBJ_GameObject* b)
        {
            AI_Instance* self = AI_InstanceOfObject(b);
            Set(self, mb_Leash, 1);
            Set(self, mf_LeashLength, 2.0f);
            // The object in entry 1 is the one told when the box comes near the distance target.
            SetAt(self, mao_EventObjects, 1, RefOf(told));
            Set(self, mo_DistanceTarget, RefOf(target));
            Set(self, mf_TargetDistance, 2.5f);
        });
    AI_Obj_AttachToFather(box, father);
    float width = 0;
    fn_GrabFace(RefOf(box), &width);
    const auto toldCount = [&]()
    {
        // Counts over everything received since the start, so a second firing would show as 2.
        return std::count_if(Received().begin(), Received().end(),
                             [&](const ReceivedMessage& r) { return r.receiver == told; });
    };
    // The box is 3 from the target, beyond the watched 2.5, so nothing is sent yet.
    Frame(kStep);
    EXPECT_EQ(toldCount(), 0);
    // Now 3 - 1 = 2 from the target, inside 2.5. Two frames are run so that a message sent in the
    // first can arrive in the second.
    AI_Obj_SetPosition(box, {1.0f, 0, 0});
    Frames(2, kStep);
    EXPECT_EQ(toldCount(), 1) << "the box came nearer than 2.5";
    AI_Obj_SetPosition(box, {1.5f, 0, 0});
    Frames(2, kStep);
    EXPECT_EQ(toldCount(), 1) << "the watch fires once";
    EXPECT_EQ(var<std::int32_t>(box, "mb_LeashBroken"), 0);
    // Reaching the leash length of 2 exactly is enough to break it, while 1.5 just before was not.
    AI_Obj_SetPosition(box, {2.0f, 0, 0});
    Frames(2, kStep);
    EXPECT_EQ(var<std::int32_t>(box, "mb_LeashBroken"), 1);
    EXPECT_EQ(AI_Obj_GetFather(box), nullptr);
    EXPECT_EQ(Track(box, 2), nullptr);
    const auto fatherGot = std::find_if(Received().begin(), Received().end(),
                                        [&](const ReceivedMessage& r) { return r.receiver == father; });
    ASSERT_NE(fatherGot, Received().end());
    EXPECT_EQ(fatherGot->message.i1, objects::kEventLeashBroken);
    // The event reaches the father in the father's own name; the box that was dropped travels in
    // the object field.
    EXPECT_EQ(fatherGot->message.sender, RefOf(father));
    EXPECT_EQ(fatherGot->message.object, RefOf(box));
}

TEST_F(BoxTest, AFallStartsAtOnceOrAfterItsDelayAndEndsWhenTheBoxLandsAtRest)
{
    for (float delay : {0.0f, 2.0f})
    {
        SCOPED_TRACE(delay);
        // The first pass leaves its ground report in the list, and the box of the second pass must
        // start without one.
        World()->reportCount = 0;
        OBJ_GameObject* box = Box(
            [&](OBJ_GameObject* b)
            {
                setVar<std::int32_t>(b, "mb_CanTip", 1);
                setVar<float>(b, "mf_FallDelay", delay);
            });
        Send(box, gate, objects::kMsgBoxFall);
        Frame(kStep);
        // The state is falling as soon as the message is handled, even while the delay still runs
        // on track 2, so the state alone does not tell whether the drop has begun.
        EXPECT_EQ(State(box), kFalling);
        if (delay > 0)
        {
            EXPECT_EQ(Track(box, 2), Function(kFallDelayKey));
            // One frame has passed already, so this makes 40 frames or 2.0 s, at which the delay
            // track still runs; two more bring the switch to the fall.
            Frames(39, kStep);
            EXPECT_EQ(Track(box, 2), Function(kFallDelayKey)) << "not before the delay";
            Frames(2, kStep);
        }
        EXPECT_EQ(Track(box, 2), Function(kFallKey));
        Frames(3, kStep);
        EXPECT_EQ(State(box), kFalling) << "no ground yet";
        // A report with its normal straight up is the ground. With no dynamics step here the box
        // does not move, so it lands and counts as at rest together.
        Report(box, Plain(), COL_RF_GROUND, {0, 0, 1});
        Frame(kStep);
        EXPECT_EQ(State(box), kResting) << "landed and at rest in one frame";
        EXPECT_EQ(Track(box, 2), nullptr);
    }
}

TEST_F(BoxTest, TheTipTrackDropsAFreeBoxAndHandsAGroundedOneToTheFall)
{
    struct Case
    {
        const char* what;
        std::int32_t state;
        bool ground;
        std::int32_t stateAfter;
        std::uint32_t track2;
    };
    // A tipping box that loses its ground changes its state but stays on the tip track. A falling
    // one that meets ground keeps its state and changes its track, leaving the landing to the fall
    // function.
    const Case cases[] = {
        {"tipping without ground drops", kTipping, false, kFalling, kTipKey},
        {"tipping on ground, still, rests", kTipping, true, kResting, 0},
        {"dropping onto ground falls on", kFalling, true, kFalling, kFallKey},
        {"dropping without ground keeps dropping", kFalling, false, kFalling, kTipKey},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        World()->reportCount = 0;
        OBJ_GameObject* box = Box([](OBJ_GameObject* b) { Set(AI_InstanceOfObject(b), mb_CanTip, 1); });
        {
            // The switch call names no object, so the procedure frame makes the box the one it
            // acts on. The block closes that frame before the engine runs its own.
            Procedure frame(box);
            AI_Flow_SwitchTrack(2, Function(kTipKey));
        }
        AI_Obj_ChangeExtendedBits(box, 0, AI_kWaitForMessage);
        // Set after the init event and the track switch, so the tip track begins its first frame
        // in the state of the case.
        setVar<std::int32_t>(box, "mi_MotionState", c.state);
        if (c.ground)
        {
            Report(box, Plain(), COL_RF_GROUND, {0, 0, 1});
        }
        Frame(kStep);
        EXPECT_EQ(State(box), c.stateAfter);
        EXPECT_EQ(Track(box, 2), c.track2 ? Function(c.track2) : nullptr);
    }
}

TEST_F(BoxTest, Message103EndsThePushOfABoxThatCannotTip)
{
    OBJ_GameObject* box = Box();
    float grabbed = 0;
    fn_GrabFace(RefOf(box), &grabbed);
    fn_Push(RefOf(box), {1, 0, 0});
    Frame(kStep);
    // A marker that belongs to no object, planted after the pushing frame, so just the handling of
    // the halt message could remove it.
    SetAt(AI_InstanceOfObject(box), mao_Blockers, 0, 0x1234u);
    Send(box, gate, objects::kMsgHalt);
    Frame(kStep);
    EXPECT_EQ(Track(box, 2), nullptr);
    EXPECT_EQ(State(box), kResting);
    EXPECT_EQ(GetAt(AI_InstanceOfObject(box), mao_Blockers, 0), 0x1234u) << "only a box that tips drops its blockers";
    // Only one of the shove's three frames has run. The message drops the rest of it, so the
    // position must stay where it is now.
    const float x = At(box).x;
    Frames(5, kStep);
    EXPECT_EQ(At(box).x, x);
}

// A box that falls and slides on a real floor: its own gravity through the dynamics step, the floor's and
// the walls' reports through the collision pass, each frame after the scripts as the world's update runs them.
class FloorBoxTest : public BoxTest
{
protected:
    void TearDown() override
    {
        // The fixture frees its actors itself: the world must not list them when it closes.
        for (OBJ_GameObject* box : m_bodies)
        {
            for (WOR_ObjectTable* table : Tables())
            {
                WOR_Table_Remove(table, box);
            }
        }
        BoxTest::TearDown();
    }
    // A solid of the world: a box element from low to high.
    OBJ_GameObject* Solid(const MATH_Vector& low, const MATH_Vector& high)
    {
        OBJ_GameObject* solid = AddCollisionObject(World(), {MakeBoxElement(low, high)}, Placement({0, 0, 0}));
        m_solids.push_back(solid);
        return solid;
    }
    // A box of id 7 and the owner key, able to tip, a body of mass 1 and a sphere zone of radius 0.5 at the
    // point, set up; every solid made before it is a candidate of its collisions.
    OBJ_GameObject* Body(MATH_Vector at, std::int32_t owner)
    {
        OBJ_GameObject* box = Actor(kModel, false, 0x1000 | 0x200 | OBJ_ID_DYNAMIC);
        // The matrix is written before the init event, since the set-up takes its starting
        // positions from it or replaces it with a saved place.
        box->matrices[0] = Placement(at);
        box->secondFlags |= 0x40000 | 0x1 | 0x20 | 0x80;
        box->volume->min = box->volume->loadedMin = {-kRadius, -kRadius, -kRadius};
        box->volume->max = box->volume->loadedMax = {kRadius, kRadius, kRadius};
        AddOwnSphereZone(box, kRadius);
        OBJ_CreatePairList(box);
        // These are the same tables that TearDown empties, both taken from Tables, so a table
        // added there is filled and cleared alike.
        for (WOR_ObjectTable* table : Tables())
        {
            WOR_Table_Push(table, box);
        }
        for (OBJ_GameObject* solid : m_solids)
        {
            Link(box, solid);
        }
        // Listed so that TearDown can take it out of the world's tables before the actor is freed.
        m_bodies.push_back(box);
        // The mass its data gives it: the set-up's body record takes its inertia from it.
        box->base->dynamics->inverseMass = 1.0f;
        setVar<std::int32_t>(box, "mi_IOId", 7);
        setVar<std::int32_t>(box, "mk_owner", owner);
        setVar<std::int32_t>(box, "mb_CanTip", 1);
        AI_RaiseEvent(box, kEventInit);
        return box;
    }
    void PhysicsFrame()
    {
        // The scripts run first, then the bodies move, then contacts are found and resolved. A
        // report made here is therefore read by the box's script in the next frame, and a shove's
        // movement is corrected by a wall in the same frame.
        Frame(kStep);
        DYN_StepWorld(World());
        COL_WorldPass(World());
        DYN_ResolveReports(World(), 0);
    }
    // Saved on 7/1, a box of the same owner made again elsewhere stands where the box stands.
    void ExpectSavedPlace(OBJ_GameObject* box, std::int32_t owner)
    {
        // Taken before the checkpoint message, which the box handles in the frame that follows.
        const MATH_Vector saved = At(box);
        AI_Msg_SendFull(box, objects::kMsgNotify, gate, nullptr, {}, {}, 0, 0, objects::kNotifyCheckpoint, 0);
        PhysicsFrame();
        // Made far from the saved place, so standing there after the set-up can only come from the
        // record.
        OBJ_GameObject* again = Body({-5, -5, kRadius}, owner);
        EXPECT_NEAR(At(again).x, saved.x, 1e-5f) << "the saved place";
        EXPECT_NEAR(At(again).y, saved.y, 1e-5f);
        EXPECT_NEAR(At(again).z, saved.z, 1e-5f);
    }
    std::vector<WOR_ObjectTable*> Tables()
    {
        // The list is built from the current world on each call; the pointers are to its own
        // tables, so pushes and removals act on the world directly.
        return {&World()->allObjects, &World()->active, &World()->zoneSetA, &World()->dynamic};
    }

    static constexpr float kRadius = 0.5f;
    std::vector<OBJ_GameObject*> m_solids;
    std::vector<OBJ_GameObject*> m_bodies;
};

TEST_F(FloorBoxTest, ABoxLetFallLandsOnTheFloorAndRests)
{
    Solid({-10, -10, -1}, {10, 10, 0});
    // The floor's top is at 0 and the zone's radius is 0.5, so a centre at 3 leaves a drop of 2.5
    // and comes to rest near 0.5.
    OBJ_GameObject* box = Body({0, 0, 3}, 0x5C00E520);
    Send(box, gate, objects::kMsgBoxFall);
    PhysicsFrame();
    EXPECT_EQ(State(box), kFalling);
    float last = At(box).z;
    int frames = 1;
    // Stops at the first rest, with 60 frames or 3 s as the limit. The height may not rise between
    // frames beyond a small tolerance, so a bounce would fail here.
    for (; frames < 60 && State(box) != kResting; ++frames)
    {
        PhysicsFrame();
        EXPECT_LE(At(box).z, last + 1e-4f) << "frame " << frames;
        last = At(box).z;
    }
    EXPECT_EQ(State(box), kResting) << "after " << frames << " frames";
    EXPECT_NEAR(At(box).z, kRadius, 0.05f) << "on the floor";
    // Rest within a few frames would mean that the box was set on the floor at once instead of
    // falling to it.
    EXPECT_GT(frames, 5) << "it fell through the frames";
    const float rested = At(box).z;
    for (int i = 0; i < 5; ++i)
    {
        PhysicsFrame();
    }
    EXPECT_NEAR(At(box).z, rested, 1e-3f) << "held where it landed";
}

// Pushed as the player pushes it, asking first whether it can move: a shove into the wall 0.2 away stops at
// the wall, whose report makes it a blocker, so that direction is refused next; the other way the box moves
// 0.3 in 0.15 s on the floor. Saved on 7/1, a box of the same owner made again stands where it was.
TEST_F(FloorBoxTest, AWallStopsTheShoveAndRefusesItsDirectionTheOtherWayTheBoxMovesAndItsPlaceIsSaved)
{
    constexpr std::int32_t kOwner = 0x5C00E521;
    Solid({-10, -10, -1}, {10, 10, 0});
    OBJ_GameObject* wall = Solid({-3, -10, 0}, {-0.7f, 10, 3});
    OBJ_GameObject* box = Body({0, 0, kRadius}, kOwner);
    // One full frame gives the box its first contact reports before it is grabbed and asked
    // whether it can move.
    PhysicsFrame();
    float grabbed = 0;
    fn_GrabFace(RefOf(box), &grabbed);
    // Hands back the answer of the question, so a test can check a refusal as well as an accepted
    // push; a refused direction starts no shove.
    const auto push = [&](MATH_Vector direction)
    {
        std::int32_t movable = -1;
        fn_CanMove(RefOf(box), &movable, direction);
        if (movable)
        {
            fn_Push(RefOf(box), direction);
        }
        return movable;
    };
    const auto rest = [&]
    {
        for (int i = 0; i < 50 && State(box) != kResting; ++i)
        {
            PhysicsFrame();
        }
        // A shove leaves the motion state at resting, so the loop above does not wait for its end.
        // These 45 frames, 2.25 s, outlast the pause of two seconds.
        for (int i = 0; i < 45; ++i)
        {
            PhysicsFrame();
        }
    };
    ASSERT_EQ(push({-1, 0, 0}), 1) << "nothing blocks yet";
    for (int i = 0; i < 3; ++i)
    {
        PhysicsFrame();
    }
    // The box's side starts at -0.5 and the wall's face is at -0.7, so the centre gets no further
    // than -0.2, although a free shove would carry it to -0.3.
    EXPECT_NEAR(At(box).x, -0.2f, 0.02f) << "stopped at the wall";
    rest();
    bool blocked = false;
    // Looks through all six slots, so the check does not depend on how directions are numbered.
    for (std::int64_t i = 0; i < 6; ++i)
    {
        blocked = blocked || GetAt(AI_InstanceOfObject(box), mao_Blockers, i) == RefOf(wall);
    }
    EXPECT_TRUE(blocked) << "the wall is a blocker from its report";
    EXPECT_EQ(push({-1, 0, 0}), 0) << "into the wall";
    // The way back is measured from where the wall really stopped the box, which is known only
    // within 0.02.
    const float atWall = At(box).x;
    ASSERT_EQ(push({1, 0, 0}), 1) << "away from it";
    for (int i = 0; i < 3; ++i)
    {
        PhysicsFrame();
    }
    EXPECT_NEAR(At(box).x, atWall + 0.3f, 1e-3f);
    EXPECT_NEAR(At(box).z, kRadius, 0.05f) << "on the floor";
    rest();
    EXPECT_EQ(State(box), kResting);
    ExpectSavedPlace(box, kOwner);
}

// Shoved towards a ledge as the player shoves it, the box tips over the edge (a line item of the floor, as the
// level data marks it), drops, lands on the floor below and rests; saved there on 7/1, a box of the same owner
// made again stands below.
TEST_F(FloorBoxTest, PushedOffALedgeTheBoxTipsFallsAndLandsBelow)
{
    constexpr std::int32_t kOwner = 0x5C00E522;
    constexpr float kEdge = 1.0f, kBelow = -2.0f;
    // One object carries three elements: the edge item along x = 1 with its direction pointing
    // outwards, the upper floor that ends there with its top at 0, and the lower floor beyond it
    // with its top at -2.
    OBJ_GameObject* floors = AddCollisionObject(
        World(),
        {MakeLineItemElement({LineItem({kEdge, -10, 0}, {kEdge, 10, 0}, 1, {1, 0, 0})}),
         MakeBoxElement({-10, -10, -1}, {kEdge, 10, 0}), MakeBoxElement({kEdge, -10, kBelow - 1}, {10, 10, kBelow})},
        Placement({0, 0, 0}));
    m_solids.push_back(floors);
    // Shoves of 0.3 would bring the centre from 0.3 to 0.6, 0.9 and 1.2, so the third takes it
    // past the edge at 1.
    OBJ_GameObject* box = Body({0.3f, 0, kRadius}, kOwner);
    PhysicsFrame();
    float grabbed = 0;
    fn_GrabFace(RefOf(box), &grabbed);
    std::vector<std::int32_t> states = {State(box)};
    bool tipped = false;
    for (int frame = 0; frame < 400 && !(tipped && State(box) == kResting); ++frame)
    {
        // A push each second until the box tips. That is within the pause of the last shove, where
        // a new push is accepted, and after the tip no more are given, so the fall runs by itself.
        if (!tipped && State(box) == kResting && frame % 20 == 0)
        {
            std::int32_t movable = 0;
            fn_CanMove(RefOf(box), &movable, {1, 0, 0});
            ASSERT_EQ(movable, 1) << "nothing blocks the way to the edge";
            fn_Push(RefOf(box), {1, 0, 0});
        }
        PhysicsFrame();
        tipped = tipped || State(box) == kTipping;
        // Only changes are recorded, so the list shows the order of the states and not how long
        // each lasted.
        if (states.back() != State(box))
        {
            states.push_back(State(box));
        }
    }
    // Shoving does not show as a state of its own: the box counts as resting until it tips.
    EXPECT_EQ(states, (std::vector<std::int32_t>{kResting, kTipping, kFalling, kResting}));
    // Past 1.5 the whole sphere has cleared the edge, so the box cannot be leaning on the upper
    // floor.
    EXPECT_GT(At(box).x, kEdge + kRadius) << "off the ledge";
    EXPECT_NEAR(At(box).z, kBelow + kRadius, 0.05f) << "on the floor below";
    ExpectSavedPlace(box, kOwner);
}

TEST_F(BoxTest, ThePositionIsSavedInTheBoxsRecordOrItsStorageObjectsAndComesBack)
{
    const auto storage = [&](std::int32_t owner)
    {
        // Four words: the first holds the storage's own owner key, and the other three have room
        // for the x, y and z of a position.
        AI_Instance* instance =
            Instance(tvm_tools::AiVariablesFile{.variables = {tvm_tools::AiArray("words", type::Int, {4})}});
        Set(instance, Var<std::int32_t>{0}, owner);
        return Object(instance);
    };
    struct Case
    {
        const char* what;
        bool memory;
        bool memory2;
    };
    const Case cases[] = {{"own record", false, false}, {"storage object", true, false}, {"both storages", true, true}};
    // Counts up so that boxes and storages of different cases share no record: the first case uses
    // one key, the second two and the third three. A repeated key would let an earlier case's
    // saved place come back.
    std::int32_t key = 0x5C00E510;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::int32_t owner = key++;
        OBJ_GameObject* first = c.memory ? storage(key++) : nullptr;
        OBJ_GameObject* second = c.memory2 ? storage(key++) : nullptr;
        const auto setUp = [&](OBJ_GameObject* b)
        {
            AI_Instance* self = AI_InstanceOfObject(b);
            Set(self, mk_owner, owner);
            Set(self, mo_Memory, RefOf(first));
            Set(self, mo_Memory2, RefOf(second));
        };
        OBJ_GameObject* box = Box(setUp, {1, 1, 0});
        // Moved away from where the set-up placed it, so the saved place differs from the point at
        // which the box is made again.
        AI_Obj_SetPosition(box, {4, 5, 6});
        AI_Msg_SendFull(box, objects::kMsgNotify, gate, nullptr, {}, {}, 0, 0, objects::kNotifyCheckpoint, 0);
        Frame(kStep);
        {
            Procedure frame(box);
            // The lookup comes first because the flag test names no record of its own and reads
            // the one just found.
            ASSERT_EQ(AI_InstRec_Find(owner), 1) << "the box's own record exists in every case";
            EXPECT_EQ(AI_InstRec_TestFlags(8) != 0, !c.memory) << "and holds the vector only without storage";
        }
        for (OBJ_GameObject* kept : {first, second})
        {
            if (kept)
            {
                MATH_Vector v{};
                // With two storages both hold the position, so each one given is read back on its
                // own.
                levels::fn_Memory_GetVector(RefOf(kept), &v, 0);
                EXPECT_EQ(v.x, 4.0f);
                EXPECT_EQ(v.z, 6.0f);
            }
        }
        // Uses the same owner and storages but the old starting point (1, 1, 0); ending at (4, 5,
        // 6) shows that the set-up restored the place.
        OBJ_GameObject* again = Box(setUp, {1, 1, 0});
        EXPECT_EQ(At(again).x, 4.0f);
        EXPECT_EQ(At(again).y, 5.0f);
        EXPECT_EQ(At(again).z, 6.0f);
    }
    // Cleared so that the message can only come from the box made next, which has no owner key to
    // save under.
    m_diagnostics.clear();
    OBJ_GameObject* unowned = Box([](OBJ_GameObject*) {}, {1, 1, 0});
    EXPECT_TRUE(Diagnosed("IO Box: Object has no mk_owner to use to save it's data"));
    // Starts at -1, so the 0 has to be written as an answer: without an owner there is no saved
    // state.
    std::int32_t saved = -1;
    fn_HasSavedState(RefOf(unowned), &saved);
    EXPECT_EQ(saved, 0);
}

} // namespace io_box_test
