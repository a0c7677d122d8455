/*
 * Drives the IO_Manager script in a small scene and checks its registry: a table of objects by id,
 * a packed list by type, a list of gates that messages are relayed to, and the searches over the
 * typed list. SetUp creates the universe instance and maps the manager's object before raising the
 * init and start events, because the set-up uses both. The tests then call the fn_ functions with
 * the manager's reference, or send it a message and run a frame. Results are read from out
 * parameters, the manager's own variables, the received messages and the diagnostics.
 */
#include "scripts/objects/io_manager.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/engglobals.h"
#include "engine/world/worldinfo.h"
#include "platform/addr32.h"
#include "scripts/camera/global.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_breakablecontainer.h"
#include "scripts/objects/io_manager_vars.h"
#include "scripts/objects/protocol.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

using namespace scripts;

namespace io_manager_test
{
using namespace scripts::IO_Manager;
// The control flag for an object's main activation switch, which both the lookup by id and the
// relay to the gates look at.
constexpr std::int32_t kOn = 0x40000;

class IOManagerTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&kModel, &IO_BreakableContainer::kModel}, {kObjectKey, Global::kObjectKey});
        // The block has 64 words, 256 bytes, so the ready flag at byte 208 is word 52. The
        // instance must be in place before the start event, since the manager raises that flag
        // during its set-up.
        universe = Instance(tvm_tools::AiVariablesFile{.variables = {tvm_tools::AiArray("state", type::Int, {64})}});
        ENG_UniverseInstance = universe;
        global = Plain();
        MapObject(Global::kObjectKey, global);
        // The actor is created without its events, so that it can first be mapped to the manager's
        // key. A manager whose set-up runs on an unmapped object reports that it is not the
        // level's manager object.
        managerObject = Actor(kModel, false);
        MapObject(kObjectKey, managerObject);
        AI_RaiseEvent(managerObject, kEventInit);
        AI_RaiseEvent(managerObject, kEventStart);
        manager = RefOf(managerObject);
    }
    void TearDown() override
    {
        // The global pointer is cleared before the base class tears down, so that it does not
        // outlast the instance created for this test.
        ENG_UniverseInstance = nullptr;
        ScriptTest::TearDown();
    }
    // A plain object at the point, its main activation switch as given.
    ObjRef At(MATH_Vector point, bool on = true)
    {
        // A plain object runs no script, so these objects serve as mere entries: the tests look at
        // their place, their switch and their reference.
        OBJ_GameObject* object = Plain();
        AI_Obj_SetPosition(object, point);
        AI_Obj_ChangeControlFlags(object, on ? kOn : 0, on ? 0 : kOn);
        return RefOf(object);
    }
    // An object whose block holds the word at the byte (a container's content, a throw target's order).
    ObjRef WithWord(std::uint32_t offset, std::int32_t value, MATH_Vector point)
    {
        // The block has eight words, so offsets up to 28 in steps of four are valid. The tests use
        // byte 4 for a throw target's order and byte 12 for a container's content.
        OBJ_GameObject* object =
            Object(Instance(tvm_tools::AiVariablesFile{.variables = {tvm_tools::AiArray("words", type::Int, {8})}}));
        Set(AI_InstanceOfObject(object), Var<std::int32_t>{offset}, value);
        AI_Obj_SetPosition(object, point);
        return RefOf(object);
    }
    std::int32_t Ready() const { return Get(universe, Var<std::int32_t>{208}); }
    bool Diagnosed(const std::string& text) const
    {
        return std::find(m_diagnostics.begin(), m_diagnostics.end(), text) != m_diagnostics.end();
    }
    ObjRef GetIO(std::int32_t id)
    {
        // This wrapper and the ones below start from a value that is no valid answer, 0xDEAD or
        // -1, so a function that left its out parameter alone would be noticed.
        ObjRef out = 0xDEAD;
        fn_GetIO(manager, &out, id);
        return out;
    }
    ObjRef TypedIO(std::int32_t type, std::int32_t n)
    {
        ObjRef out = 0xDEAD;
        fn_GetTypedIO(manager, &out, type, n);
        return out;
    }
    std::int32_t TypedCount(std::int32_t type)
    {
        std::int32_t out = -1;
        fn_GetTypedIOCount(manager, &out, type);
        return out;
    }
    // The defaults describe a search along +x within 3 units. A smallest cosine of 0.5 is a cone
    // of 60 degrees to either side, and the height band reaches from 1 below to 1 above the
    // position. Each limit counts only when its bit is set in options.
    ObjRef Nearest(std::int32_t options, std::int32_t type, MATH_Vector position, MATH_Vector sight = {1, 0, 0},
                   float maxDistance = 3.0f, float minCosine = 0.5f, float lowest = -1.0f, float highest = 1.0f)
    {
        ObjRef out = 0xDEAD;
        fn_FindNearestIO(manager, &out, options, type, position, sight, maxDistance, minCosine, lowest, highest);
        return out;
    }

    AI_Instance* universe = nullptr;
    OBJ_GameObject* global = nullptr;
    OBJ_GameObject* managerObject = nullptr;
    ObjRef manager = kNoObject;
};

TEST_F(IOManagerTest, TheSetUpEmptiesTheTypedAndGateListsKeepsTheIOTableAndRaisesTheReadyFlag)
{
    EXPECT_EQ(Ready(), 1);
    EXPECT_FALSE(Diagnosed("IO_Manager: the manager is not the level's manager object"));
    const ObjRef box = At({1, 0, 0});
    // The same object goes into all three lists, so the second set-up shows for each of them
    // whether it is emptied.
    fn_RegisterIO(manager, box, 7);
    fn_AddTypedIO(manager, objects::kTypeBox, box);
    fn_RegisterGP(manager, box);
    Set(AI_InstanceOfObject(managerObject), mi_TypedIO_Count, 1);
    {
        // bhv_Setup needs a running procedure of the manager's object. The block ends that frame
        // before the manager is called again from outside.
        Procedure frame(managerObject); // the set-up again, as the data's event would run it
        bhv_Setup();
    }
    // Objects may therefore register their id before the manager's set-up has run. Entries by type
    // and gates from before it are lost and have to be added again.
    EXPECT_EQ(GetIO(7), box) << "the IO table outlives a set-up";
    EXPECT_EQ(TypedCount(objects::kTypeBox), 0);
    EXPECT_EQ(var<std::int32_t>(managerObject, "mi_TypedIO_Count"), 0);
    EXPECT_EQ(GetAt(AI_InstanceOfObject(managerObject), mo_GP, 0), kNoObject);

    AI_RaiseEvent(managerObject, kEventRemoval);
    EXPECT_EQ(Ready(), 0) << "the end function runs on the removal event";
}

TEST_F(IOManagerTest, ASetUpOnAnotherObjectThanTheLevelsManagerIsReported)
{
    // Created without the false that SetUp passes, this actor goes through its set-up at once,
    // while the key is still mapped to the first manager.
    OBJ_GameObject* second = Actor(kModel);
    EXPECT_TRUE(Diagnosed("IO_Manager: the manager is not the level's manager object"));
    EXPECT_NE(second, managerObject);
}

TEST_F(IOManagerTest, TheIOTableKeepsTheFirstIdAndAnswersOnlyForSwitchedOnObjects)
{
    const ObjRef a = At({}), b = At({}), off = At({}, false);
    // The steps share one table and build on each other, so their order matters. After the fourth,
    // entry 0 holds a with id 5, entry 1 holds off with id 9 and entry 2 holds b, also with id 9.
    // The functions get their objects as arguments because a lambda with a capture could not
    // become a plain function pointer.
    struct Step
    {
        const char* name;
        void (*act)(ObjRef manager, ObjRef a, ObjRef b, ObjRef off);
        std::int32_t id;
        int expected; // 0 none, 1 a, 2 b
    };
    // A lookup stops at the first entry with the id: off stands before b under 9, and being
    // switched off it gives no object instead of passing the search on to b. Once off is
    // unregistered, b answers. Unregistering a twice is harmless, and its next id, 11, goes into
    // the freed entry 0.
    const Step steps[] = {
        {"registered", [](ObjRef m, ObjRef a, ObjRef, ObjRef) { fn_RegisterIO(m, a, 5); }, 5, 1},
        {"a second id keeps the first", [](ObjRef m, ObjRef a, ObjRef, ObjRef) { fn_RegisterIO(m, a, 6); }, 6, 0},
        {"id -1 registers nothing", [](ObjRef m, ObjRef, ObjRef b, ObjRef) { fn_RegisterIO(m, b, -1); }, -1, 0},
        {"the switched-off first holder hides a later one",
         [](ObjRef m, ObjRef, ObjRef b, ObjRef off)
         {
             fn_RegisterIO(m, off, 9);
             fn_RegisterIO(m, b, 9);
         },
         9, 0},
        {"unregistering frees the entry for the next",
         [](ObjRef m, ObjRef a, ObjRef b, ObjRef off)
         {
             fn_UnregisterIO(m, off);
             fn_UnregisterIO(m, a);
             fn_UnregisterIO(m, a);
         },
         9, 2},
        {"the freed entry is reused", [](ObjRef m, ObjRef a, ObjRef, ObjRef) { fn_RegisterIO(m, a, 11); }, 11, 1},
        {"an unknown id", [](ObjRef, ObjRef, ObjRef, ObjRef) {}, 12, 0},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.name);
        s.act(manager, a, b, off);
        const ObjRef expected = s.expected == 1 ? a : s.expected == 2 ? b : kNoObject;
        EXPECT_EQ(GetIO(s.id), expected);
    }
    EXPECT_EQ(GetAt(AI_InstanceOfObject(managerObject), mo_IO, 0), a) << "entry 0 was freed and taken again";
    EXPECT_EQ(GetAt(AI_InstanceOfObject(managerObject), mo_IO, 2), b);
    // The steps above already asked for a switched-off object, so the log is emptied to make sure
    // the warning belongs to id 13.
    m_diagnostics.clear();
    fn_RegisterIO(manager, off, 13);
    EXPECT_EQ(GetIO(13), kNoObject);
    EXPECT_TRUE(Diagnosed("Warning: IO_Manager has been requested for an object with main activation switch OFF"));
}

TEST_F(IOManagerTest, AFullIOTableIgnoresFurtherRegistrations)
{
    // The ids run from 100 to 199 and fill the table to its last entry. The object after them is
    // dropped, and the last one that fitted can still be found.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kEntries); ++i)
    {
        fn_RegisterIO(manager, At({}), 100 + i);
    }
    const ObjRef late = At({});
    fn_RegisterIO(manager, late, 5000);
    EXPECT_EQ(GetIO(5000), kNoObject);
    EXPECT_NE(GetIO(199), kNoObject);
}

TEST_F(IOManagerTest, TheTypedListStaysPackedAndCountsByType)
{
    const ObjRef a = At({}), b = At({}), c = At({}), d = At({});
    // The slots are a, b, c with the types 1, 12, 1. TypedIO counts within a type, so index 1 of
    // type 1 is c, although c sits in slot 2.
    fn_AddTypedIO(manager, 1, a);
    fn_AddTypedIO(manager, 12, b);
    fn_AddTypedIO(manager, 1, c);
    fn_AddTypedIO(manager, 12, a); // already listed: its type stays
    EXPECT_EQ(var<std::int32_t>(managerObject, "mi_TypedIO_Count"), 3);
    EXPECT_EQ(TypedCount(1), 2);
    EXPECT_EQ(TypedIO(1, 1), c);
    EXPECT_EQ(TypedIO(1, 2), kNoObject) << "an index equal to the type's count";
    EXPECT_EQ(TypedIO(1, -1), kNoObject);

    // Removing a moves c from slot 2 into slot 0 and clears slot 2, which keeps the list without
    // gaps. The order is not kept, so an index taken before a removal may name another object
    // afterwards.
    fn_RemoveTypedIO(manager, 99, a); // the type is not looked at
    EXPECT_EQ(var<std::int32_t>(managerObject, "mi_TypedIO_Count"), 2);
    EXPECT_EQ(GetAt(AI_InstanceOfObject(managerObject), mo_TypedIO, 0), c) << "the last entry fills the hole";
    EXPECT_EQ(GetAt(AI_InstanceOfObject(managerObject), mo_TypedIO, 2), kNoObject);
    EXPECT_EQ(GetAt(AI_InstanceOfObject(managerObject), mi_TypedIO_Type, 2), 0);
    // An object that is not listed has type 0, which is what a gets once it is removed.
    std::int32_t type = -1;
    fn_GetIOType(manager, &type, c);
    EXPECT_EQ(type, 1);
    fn_GetIOType(manager, &type, a);
    EXPECT_EQ(type, 0);

    m_diagnostics.clear();
    // d was never added: the call reports this and leaves the count alone.
    fn_RemoveTypedIO(manager, 1, d);
    EXPECT_TRUE(Diagnosed("AI Error: Object not found"));
    EXPECT_EQ(var<std::int32_t>(managerObject, "mi_TypedIO_Count"), 2);
}

TEST_F(IOManagerTest, TheTypedListRefusesTheHundredAndFirstAndSurvivesABadCount)
{
    // The manager has room for 100 typed entries. One more is refused with a diagnostic, and the
    // count stays at 100.
    for (std::uint32_t i = 0; i < kEntries; ++i)
    {
        fn_AddTypedIO(manager, 3, At({}));
    }
    m_diagnostics.clear();
    fn_AddTypedIO(manager, 3, At({}));
    EXPECT_TRUE(Diagnosed("AI Error: IO Object Type Out of Bound"));
    EXPECT_EQ(TypedCount(3), 100);
    // The count is limited to the array's range before it is used: -5 reads as 0 and 1000 as 100.
    // Without that limit a bad count would lead the loop outside the array.
    for (std::int32_t count : {-5, 1000})
    {
        Set(AI_InstanceOfObject(managerObject), mi_TypedIO_Count, count);
        EXPECT_EQ(TypedCount(3), count < 0 ? 0 : 100) << count;
    }
}

TEST_F(IOManagerTest, TheGateListTakesTwelveAndTheRelayReachesOnlySwitchedOnGates)
{
    std::vector<OBJ_GameObject*> gates;
    for (std::uint32_t g = 0; g < kGPs; ++g)
    {
        gates.push_back(Receiver());
        AI_Obj_ChangeControlFlags(gates.back(), kOn, 0);
        fn_RegisterGP(manager, RefOf(gates.back()));
    }
    // Gate 0 is already listed, so registering it again changes nothing. The log is emptied next,
    // so the diagnostic checked below comes from the thirteenth object, for which there is no
    // room.
    fn_RegisterGP(manager, RefOf(gates[0]));
    m_diagnostics.clear();
    fn_RegisterGP(manager, At({}));
    EXPECT_TRUE(Diagnosed("QQQ If we get here, the GP is not registered"));
    fn_UnregisterGP(manager, RefOf(gates[3]));
    AI_Obj_ChangeControlFlags(gates[5], 0, kOn);

    AI_Message message{};
    message.sender = RefOf(gates[0]);
    message.id = 2;
    message.i1 = objects::kEventReport;
    message.i2 = 77;
    fn_SendToGPs(manager, message);
    // Messages are queued when sent and delivered during a frame, so nothing has been received
    // before this call.
    Frame();
    std::vector<OBJ_GameObject*> reached;
    for (const ReceivedMessage& r : Received())
    {
        EXPECT_EQ(r.message.i2, 77);
        EXPECT_EQ(r.message.sender, RefOf(gates[0]));
        reached.push_back(r.receiver);
    }
    // Twelve gates less number 3, unregistered, and number 5, switched off, leave ten. Gate 0 is
    // among them although it is named as the sender: the relay does not leave out the sender.
    EXPECT_EQ(reached.size(), kGPs - 2);
    EXPECT_EQ(std::count(reached.begin(), reached.end(), gates[3]), 0) << "unregistered";
    EXPECT_EQ(std::count(reached.begin(), reached.end(), gates[5]), 0) << "switched off";
}

TEST_F(IOManagerTest, TheMessageFunctionRelaysByParameterWhateverTheId)
{
    OBJ_GameObject* gate = Receiver();
    AI_Obj_ChangeControlFlags(gate, kOn, 0);
    fn_RegisterGP(manager, RefOf(gate));
    OBJ_GameObject* door = Plain();
    // The parameter in i1 alone decides. 278 is relayed with message id 2 as well as 9, 903 sets
    // the progress stage instead, and 206 or 0 do neither.
    struct Case
    {
        std::int32_t id;
        std::int32_t parameter;
        bool relayed;
        bool stage;
    };
    const Case cases[] = {
        {2, 278, true, false}, {9, 278, true, false},  {2, 352, true, false},
        {2, 900, true, false}, {2, 901, true, false},  {2, 902, true, false},
        {2, 903, false, true}, {2, 206, false, false}, {110, 0, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.id << "/" << c.parameter);
        // Received() keeps the messages of all cases so far, so each case compares with the count
        // before it. The stage goes back to 0 for the same reason, or the 8 of the 903 case would
        // still stand in the next.
        const std::size_t before = Received().size();
        WOR_SetProgressStage(0);
        AI_Message message{};
        message.sender = RefOf(door);
        message.id = c.id;
        message.i1 = c.parameter;
        message.i2 = 8;
        AI_Msg_Send(managerObject, &message);
        Frame();
        // An assertion that ends the test, because the lines below read the last received message
        // and need it to be this case's.
        ASSERT_EQ(Received().size(), before + (c.relayed ? 1 : 0));
        if (c.relayed)
        {
            const AI_Message& got = Received().back().message;
            EXPECT_EQ(got.sender, RefOf(door)) << "the sender is the object that asked";
            EXPECT_EQ(got.id, c.id);
            EXPECT_EQ(got.i2, 8);
        }
        EXPECT_EQ(WOR_GetProgressStage(), c.stage ? 8 : 0) << "the stage code goes to the interface object";
    }
}

TEST_F(IOManagerTest, TheNearestSearchAppliesEachSelectedFilter)
{
    // Distances from this point: emptyBox 0.1, pickup 0.2, behind 0.5, weaponBox 0.8, nearBox 1,
    // highBox about 2.06 and farBox 4. Each filter has to remove the nearer objects for the
    // expected one to win.
    const MATH_Vector from{1, 1, 0};
    const ObjRef nearBox = At({2, 1, 0});
    const ObjRef highBox = At({1.5f, 1, 2});
    const ObjRef farBox = At({5, 1, 0});
    const ObjRef behind = At({0.5f, 1, 0});
    const ObjRef pickup = At({1.2f, 1, 0});
    const ObjRef weaponBox = WithWord(12, 2, {1.8f, 1, 0});
    const ObjRef emptyBox = WithWord(12, 1, {1.1f, 1, 0});
    fn_AddTypedIO(manager, 1, nearBox);
    fn_AddTypedIO(manager, 1, highBox);
    fn_AddTypedIO(manager, 1, farBox);
    fn_AddTypedIO(manager, 1, behind);
    fn_AddTypedIO(manager, 12, pickup);
    fn_AddTypedIO(manager, 10, weaponBox);
    fn_AddTypedIO(manager, 10, emptyBox);
    struct Case
    {
        const char* name;
        std::int32_t options;
        std::int32_t type;
        ObjRef expected;
    };
    // The bits are 0x02 for the height band, 0x04 for the distance, 0x08 for the cone, 0x20 for
    // the type and 0x40 for a container with a weapon. With 0x2C the cone drops behind, whose
    // cosine is -1, and highBox with about 0.24, so nearBox remains. 0x4E lacks the type bit, so
    // it is 0x40 that rejects pickup and emptyBox, both nearer than weaponBox.
    const Case cases[] = {
        {"no filter: the nearest of all", 0, 1, emptyBox}, {"type only", 0x20, 1, behind},
        {"type and distance", 0x24, 12, pickup},           {"type, height band and distance", 0x26, 1, behind},
        {"type, distance and cone", 0x2C, 1, nearBox},     {"a container holding a weapon", 0x4E, 10, weaponBox},
        {"a type nobody has", 0x20, 4, kNoObject},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Nearest(c.options, c.type, from), c.expected);
    }
}

TEST_F(IOManagerTest, BadFilterArgumentsAreReportedAndTheSearchGoesOn)
{
    const ObjRef atOrigin = At({0, 0, 0});
    fn_AddTypedIO(manager, 1, atOrigin);
    // The limits include their ends: the object lies at distance 0 with a largest distance of 0,
    // and at height 0 in a band from 0 to 0. The second search adds the cone bit, and a sight of
    // length zero gives no direction an object could lie in.
    EXPECT_EQ(Nearest(0x06, 1, {}, {}, 0.0f, 0.5f, 0.0f, 0.0f), atOrigin) << "an empty band and length still hold";
    EXPECT_EQ(Nearest(0x0E, 1, {}, {}, 0.0f, 0.5f, 0.0f, 0.0f), kNoObject) << "no sight reaches no cone";
    // The log is not emptied between the two searches, so the four texts may come from either of
    // them.
    for (const char* text : {"Invalid Z Axis Min / Max. The Min is smaller than the Max", "No Max Length to use",
                             "Invalid Sight", "Invalid Position"})
    {
        EXPECT_TRUE(Diagnosed(text)) << text;
    }
}

TEST_F(IOManagerTest, TheNearestSearchConsidersOnlyTheFirstThirtyCandidates)
{
    // The thirty objects lie at 10 to 39 units, and the much closer one is added as number 31,
    // where the search does not look. The first in the list, at 10, is found instead.
    for (int i = 0; i < 30; ++i)
    {
        fn_AddTypedIO(manager, 1, At({10.0f + static_cast<float>(i), 0, 0}));
    }
    const ObjRef closest = At({1, 0, 0});
    fn_AddTypedIO(manager, 1, closest);
    EXPECT_EQ(Nearest(0x20, 1, {0, 0, 0}), TypedIO(1, 0));
    // Removing slot 3 fills it with the last entry, which is the closest object. Nothing else has
    // changed, yet the search now finds it.
    fn_RemoveTypedIO(manager, 1, TypedIO(1, 3));
    EXPECT_EQ(Nearest(0x20, 1, {0, 0, 0}), closest) << "the last entry moved into the first thirty";
}

TEST_F(IOManagerTest, TheThrowTargetSearchTakesTheLowestOrderInTheConeAndTheLaterOnTies)
{
    // The word at byte 4 is the target's order: 3, 3, 8 and 0. aheadTie lies 9 units up and still
    // counts as inside the cone along +x.
    const ObjRef ahead = WithWord(4, 3, {5, 0, 0});
    const ObjRef aheadTie = WithWord(4, 3, {5, 1, 9});
    const ObjRef aheadHigh = WithWord(4, 8, {6, 0, 0});
    const ObjRef behind = WithWord(4, 0, {-5, 0, 0});
    for (ObjRef target : {ahead, aheadTie, aheadHigh, behind})
    {
        fn_AddTypedIO(manager, objects::kTypeThrowTarget, target);
    }
    // An object of another type, added last and right in front. It must not be taken for the last
    // throw target, and it has no block from which an order could be read.
    fn_AddTypedIO(manager, 1, At({5, 0, 0}));
    struct Case
    {
        const char* name;
        ObjRef excluded;
        std::int32_t options;
        ObjRef expected;
    };
    // With option 1 the lowest order inside the cone wins, and of two equal orders the one added
    // later: aheadTie before ahead. With option 0 the order does not count and the last target
    // added is taken. Once behind is excluded, that is aheadHigh, in spite of its order of 8.
    const Case cases[] = {
        {"cone: the later of equal orders", kNoObject, 1, aheadTie},
        {"cone, the tie excluded", aheadTie, 1, ahead},
        {"no cone: the last target", kNoObject, 0, behind},
        {"no cone, the last excluded", behind, 0, aheadHigh},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ObjRef out = 0xDEAD;
        fn_FindThrowTarget(manager, &out, {0, 0, 0}, {1, 0, 0}, c.excluded, c.options);
        EXPECT_EQ(out, c.expected);
    }
}

TEST_F(IOManagerTest, TheSegmentBreaksTheContainersItReaches)
{
    const auto container = [&](MATH_Vector point)
    {
        OBJ_GameObject* object = Actor(IO_BreakableContainer::kModel, false);
        AI_Obj_SetPosition(object, point);
        AI_Obj_ChangeControlFlags(object, kOn, 0);
        return RefOf(object);
    };
    // The segment runs from x = 0 to 10. onPath is 0.5 beside it; pastEnd is 4 beyond its end,
    // more than the reach of about 2.83, the root of 8. box lies right on the segment but is
    // listed under another type, so it shows that the type is checked too.
    const ObjRef onPath = container({5, 0.5f, 0});
    const ObjRef pastEnd = container({14, 0, 0});
    const ObjRef box = container({5, 0, 0});
    for (ObjRef object : {onPath, pastEnd, box})
    {
        // The squared radius is computed here by hand, after the object was placed and before the
        // segment is tested against it.
        AI_Obj_ComputeBoundingRadiusSq(ObjectOf(object));
        ASSERT_EQ(AI_Obj_GetBoundingRadiusSq(ObjectOf(object)), 8.0f) << "a point's radius, squared, plus 8";
    }
    fn_AddTypedIO(manager, objects::kTypeContainer, onPath);
    fn_AddTypedIO(manager, objects::kTypeContainer, pastEnd);
    fn_AddTypedIO(manager, objects::kTypeBox, box);
    Frame(); // a break time of 0 reads as intact
    fn_BreakIOsAlongSegment(manager, {0, 0, 0}, {10, 0, 0});
    for (const auto& [object, broken] : {std::pair{onPath, 1}, {pastEnd, 0}, {box, 0}})
    {
        std::int32_t out = -1;
        IO_BreakableContainer::fn_IsBroken(object, &out);
        EXPECT_EQ(out, broken) << "only a container listed as one, in reach";
    }
}

TEST_F(IOManagerTest, TheInteractionGettersHandOutTheLastSearch)
{
    AI_Instance* self = AI_InstanceOfObject(managerObject);
    // The values are written straight into the manager, so this test needs no collision world and
    // checks the getters alone.
    Set(self, mv_Interact_GrabPoint, MATH_Vector{1, 2, 3});
    Set(self, mv_Interact_Normal, MATH_Vector{0, -1, 0});
    Set(self, mf_Interact_Width, 0.75f);
    MATH_Vector grab{}, normal{};
    // The width comes back as the raw bits of a float in an unsigned word, hence the comparison
    // with a bit_cast of 0.75 and not with the number.
    std::uint32_t width = 0;
    fn_GetInteractGrabPoint(manager, &grab);
    fn_GetInteractNormal(manager, &normal);
    fn_GetInteractWidth(manager, &width);
    EXPECT_EQ(grab.z, 3.0f);
    EXPECT_EQ(normal.y, -1.0f);
    EXPECT_EQ(width, std::bit_cast<std::uint32_t>(0.75f));
}

// A caller may hold no manager at all. The functions then still fill the out parameter, with
// kNoObject or 0, so the caller does not go on with whatever stood there before, here 0xDEAD and
// -1.
TEST_F(IOManagerTest, WithoutAManagerEveryCallAnswersNothing)
{
    ObjRef out = 0xDEAD;
    fn_RegisterIO(kNoObject, At({}), 3);
    fn_GetIO(kNoObject, &out, 3);
    EXPECT_EQ(out, kNoObject);
    std::int32_t count = -1;
    fn_GetTypedIOCount(kNoObject, &count, 1);
    EXPECT_EQ(count, 0);
    fn_FindNearestIO(kNoObject, &out, 0, 1, {}, {}, 1, 1, 0, 1);
    EXPECT_EQ(out, kNoObject);
}

} // namespace io_manager_test
