// Scenes of a level's hub loaded as a world: the two managers, a gate, a door and a sector placed by the
// world loader, and objects duplicated and destroyed while the level runs.
#include "engine/ai/aiglobals.h"
#include "engine/ai/aiinstrec.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/world/engglobals.h"
#include "engine/world/liveobjects.h"
#include "engine/world/worldinfo.h"
#include "engine/world/worldtables.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/gate.h"
#include "scripts/levels/levels.h"
#include "scripts/levels/sector.h"
#include "scripts/levels/sector_checkpoint.h"
#include "scripts/levels/sector_manager.h"
#include "scripts/objects/io_box.h"
#include "scripts/objects/io_debrisburst.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_movingdoor.h"
#include "scripts/objects/io_rotatinglever_model.h"
#include "scripts/objects/io_tentacletrigger.h"
#include "scripts/objects/protocol.h"
#include "scripts/player/talvan_model.h"
#include "tests/support/script_fixture.h"
#include "tests/support/script_test_models.h"

#include <gtest/gtest.h>

#include <bit>
#include <tuple>

using namespace scripts;

namespace level_scene_test
{
// A frame of 0.05 s makes the short waits easy to count: 4 frames are 0.2 s, 40 frames are 2 s.
constexpr float kFrame = 0.05f;
// Set on the gate receiver, the door and each duplicate; the other placed objects keep the flags
// they were loaded with.
constexpr std::int32_t kOn = 0x40000;
// Keys of the placed objects. The door, sector, box and lever also carry theirs as mk_owner, and
// the saved records of door and lever are looked up under the same key.
constexpr std::uint32_t kDoorKey = 0x5C00E401;
constexpr std::uint32_t kSectorKey = 0x5C00E402;
constexpr std::uint32_t kGateKey = 0x5C00E403;
constexpr std::uint32_t kGpKey = 0x5C00E404;
constexpr std::uint32_t kBoxKey = 0x5C00E405;
constexpr std::uint32_t kSpawnerKey = 0x5C00E406;
constexpr std::uint32_t kCheckpointKey = 0x5C00E407;
constexpr std::uint32_t kPlayerKey = 0x5C00E408;
constexpr std::uint32_t kLeverKey = 0x5C00E409;
constexpr std::uint32_t kBurstKey = 0x5C00E40A;
constexpr std::uint32_t kPieceKey = 0x5C00E40B;
constexpr std::uint32_t kTriggerKey = 0x5C00E40C;

// Loads one common scene for each test and keeps the refs that the tests ask about. A test calls
// Load itself, since many add objects of their own; before that call the refs are empty and Placed
// has no scene to look in.
class LevelSceneTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // Universe state of 64 integers, read and written by byte offset. It is in place before a
        // test loads its scene, so scripts that start with the scene already find it.
        universe = Instance(tvm_tools::AiVariablesFile{.variables = {tvm_tools::AiArray("state", type::Int, {64})}});
        ENG_UniverseInstance = universe;
    }
    void TearDown() override
    {
        // Cleared before the base fixture winds down, so the engine's global does not keep
        // pointing at this test's instance.
        ENG_UniverseInstance = nullptr;
        ScriptTest::TearDown();
    }
    // Places the common objects followed by those in more, then fills manager, sectors and gp. The
    // float overrides are passed as the raw bits of the float, because an override holds a 32-bit
    // word.
    void Load(const std::vector<SceneObject>& more = {})
    {
        std::vector<SceneObject> objects = {
            {.key = IO_Manager::kObjectKey, .model = &IO_Manager::kModel, .messageQueue = true},
            {.key = Sector_Manager::kObjectKey, .model = &Sector_Manager::kModel, .messageQueue = true},
            {.key = Global::kObjectKey},
            {.key = kGpKey, .model = &scene_models::kReceiver, .messageQueue = true},
            {.key = kGateKey, .model = &gates::kGate12Model, .messageQueue = true},
            {.key = kDoorKey,
             .model = &IO_MovingDoor::kModel,
             .overrides = {{"mi_IOId", 8},
                           {"mk_owner", kDoorKey},
                           {"mf_OpenDuration", std::bit_cast<std::uint32_t>(1.0f)},
                           {"mf_CloseDuration", std::bit_cast<std::uint32_t>(1.0f)},
                           {"mf_OpenWait", std::bit_cast<std::uint32_t>(2.0f)}},
             .messageQueue = true},
            {.key = kSectorKey,
             .model = &Sector::kModel,
             .overrides = {{"mi_IOId", 77}, {"mi_Type", 10}, {"mk_owner", kSectorKey}},
             .messageQueue = true},
            {.key = kBoxKey,
             .model = &IO_Box::kModel,
             .overrides = {{"mi_IOId", 7},
                           {"mk_owner", kBoxKey},
                           {"mf_EventObject_Length_A", std::bit_cast<std::uint32_t>(1.0f)},
                           {"mf_EventObject_Length_B", std::bit_cast<std::uint32_t>(1.0f)}},
             .at = {2, 0, 0.5f},
             .messageQueue = true}};
        // The extra objects go behind the common ones, which keeps both managers at the head of
        // the list.
        objects.insert(objects.end(), more.begin(), more.end());
        LoadScene(objects);
        manager = RefOf(Placed(IO_Manager::kObjectKey));
        sectors = RefOf(Placed(Sector_Manager::kObjectKey));
        gp = Placed(kGpKey);
        AI_Obj_ChangeControlFlags(gp, kOn, 0);
        // The receiver has no gate script to enter it with the manager, so that is done by hand.
        // What the manager relays to its gates then also lands in the log that GpGot reads.
        IO_Manager::fn_RegisterGP(manager, RefOf(gp));
    }
    // What the gate got with the parameter, from the sender when one is given.
    std::vector<AI_Message> GpGot(std::int32_t parameter, ObjRef sender = kNoObject) const
    {
        std::vector<AI_Message> got;
        for (const ReceivedMessage& r : Received())
        {
            // Looks through the whole log since the scene was loaded. With kNoObject as the
            // sender, messages from anyone count.
            if (r.receiver == gp && r.message.i1 == parameter && (sender == kNoObject || r.message.sender == sender))
            {
                got.push_back(r.message);
            }
        }
        return got;
    }
    // Looks only at the slots below mi_SectorCount, so a ref left behind above the count does not
    // pass for an entry. The limit of 85 bounds the scan whatever the count says.
    bool InSectorArray(ObjRef sector)
    {
        const std::int32_t count = var<std::int32_t>(ObjectOf(sectors), "mi_SectorCount");
        for (std::int32_t i = 0; i < count && i < 85; ++i)
        {
            if (Get(InstanceOf(sectors), Var<std::uint32_t>{Offset(ObjectOf(sectors), "mao_Sectors") + 4u * i}) ==
                sector)
            {
                return true;
            }
        }
        return false;
    }

    // Also reached by the engine through ENG_UniverseInstance; a checkpoint writes its world into
    // the first word.
    AI_Instance* universe = nullptr;
    // These three are set by Load and stay empty until then.
    ObjRef manager = kNoObject;
    ObjRef sectors = kNoObject;
    OBJ_GameObject* gp = nullptr;
};

// Covers the manager's three ways of finding an object, by id, by type and by nearness, and then
// its two ways of passing an event on: a request goes to the gates, a stage code to the interface
// object only.
TEST_F(LevelSceneTest, TheDoorRegistersAndItsRequestReachesTheGatesWhileTheStageCodeGoesToTheInterface)
{
    Load();
    OBJ_GameObject* door = Placed(kDoorKey);
    AI_Obj_ChangeControlFlags(door, kOn, 0);
    ObjRef found = kNoObject;
    IO_Manager::fn_GetIO(manager, &found, 8);
    EXPECT_EQ(found, RefOf(door));
    const ObjRef box = RefOf(Placed(kBoxKey));
    IO_Manager::fn_GetIO(manager, &found, 7);
    EXPECT_EQ(found, box);
    IO_Manager::fn_GetTypedIO(manager, &found, objects::kTypeBox, 0);
    EXPECT_EQ(found, box);
    // The box stands at (2, 0, 0.5) and the search starts at the origin, looking along x with a
    // reach of 5. Its height of 0.5 lies in the band from -1 to 1 and below the band from 1 to 2,
    // so the second search must come back empty.
    for (auto [lowest, highest, expected] : {std::tuple{-1.0f, 1.0f, box}, std::tuple{1.0f, 2.0f, kNoObject}})
    {
        IO_Manager::fn_FindNearestIO(manager, &found, 0x26, objects::kTypeBox, {0, 0, 0}, {1, 0, 0}, 5.0f, 0.5f, lowest,
                                     highest);
        EXPECT_EQ(found, expected) << "the height band " << lowest << " to " << highest;
    }
    // Four frames are 0.2 s, past the 0.1 s after which the door's request is relayed, with time
    // left for a wrong second one to show up.
    Frames(4, kFrame);
    const auto requests = GpGot(objects::kEventRequest, RefOf(door));
    ASSERT_EQ(requests.size(), 1u) << "relayed once, 0.1 s after the start";
    EXPECT_EQ(requests[0].i2, 8);
    EXPECT_EQ(requests[0].sender, RefOf(door));
    // Starts from a known stage, so the 5 read below can only come from this event.
    WOR_SetProgressStage(0);
    AI_Msg_SendFull(ObjectOf(manager), objects::kMsgEvent, door, nullptr, {}, {}, 0, 0, objects::kEventGameStage, 5);
    Frames(2, kFrame);
    EXPECT_TRUE(GpGot(objects::kEventGameStage).empty());
    EXPECT_EQ(WOR_GetProgressStage(), 5) << "the stage code goes to the interface object";
}

// The copies carry the same ids as the placed objects, 77 for the sector and 7 for the box.
// Removing a copy must therefore take out that very object and leave the placed one to be found.
TEST_F(LevelSceneTest, ObjectsDuplicatedAndRemovedMidRunLeaveEveryList)
{
    Load();
    OBJ_GameObject* sector = AI_Obj_Duplicate(Placed(kSectorKey), {0, 0, 0}, nullptr);
    OBJ_GameObject* box = AI_Obj_Duplicate(Placed(kBoxKey), {1, 0, 0}, nullptr);
    ASSERT_NE(sector, nullptr);
    ASSERT_NE(box, nullptr);
    for (OBJ_GameObject* copy : {sector, box})
    {
        // The test brings each copy to life itself: init first, then start, then the control flag.
        AI_RaiseEvent(copy, kEventInit);
        AI_RaiseEvent(copy, kEventStart);
        AI_Obj_ChangeControlFlags(copy, kOn, 0);
    }
    // The copy has to be switched on to get into the sector array; without that, its absence after
    // the removal would prove nothing.
    levels::fn_Sector_SwitchOn(RefOf(sector));
    Sector_Manager::fn_AddIO(sectors, RefOf(Placed(kGpKey)));
    Frames(3, kFrame);
    ASSERT_TRUE(InSectorArray(RefOf(sector)));
    std::int32_t boxes = 0;
    IO_Manager::fn_GetTypedIOCount(manager, &boxes, objects::kTypeBox);
    ASSERT_EQ(boxes, 2);
    ObjRef nearest = kNoObject;
    // The search starts where the copy stands, at (1, 0, 0), so the copy wins over the placed box
    // at (2, 0, 0.5). Once the copy is gone, the same search has to give the placed box.
    IO_Manager::fn_FindNearestIO(manager, &nearest, 0x20, objects::kTypeBox, {1, 0, 0}, {1, 0, 0}, 3, 0.5f, -1, 1);
    ASSERT_EQ(nearest, RefOf(box));
    AI_Obj_Destroy(sector);
    AI_Obj_Destroy(box);
    // Destroying only puts the objects on a list; emptying it frees them, so the checks on the
    // managers come after this call.
    AI_Obj_ClearDestroyedList();
    EXPECT_FALSE(InSectorArray(RefOf(sector)));
    IO_Manager::fn_GetTypedIOCount(manager, &boxes, objects::kTypeBox);
    EXPECT_EQ(boxes, 1);
    for (std::int32_t id : {7, 77})
    {
        // Set anew for each id, so that the result of the pass before can't be mistaken for this
        // one's.
        ObjRef found = 0xDEAD;
        IO_Manager::fn_GetIO(manager, &found, id);
        EXPECT_NE(found, RefOf(sector));
        EXPECT_NE(found, RefOf(box));
    }
    IO_Manager::fn_FindNearestIO(manager, &nearest, 0x20, objects::kTypeBox, {1, 0, 0}, {1, 0, 0}, 3, 0.5f, -1, 1);
    EXPECT_EQ(nearest, RefOf(Placed(kBoxKey)));
    // Has the placed gate refresh after the removals and lets the scene run on. No check follows:
    // the frames only have to get through without the copies.
    AI_Msg_SendFull(Placed(kGateKey), objects::kMsgNotify, gp, nullptr, {}, {}, 0, 0, objects::kNotifyCheckpoint, 0);
    Frames(3, kFrame);
}

// A copy of a debris burst removed while its pieces fly and a typed tentacle trigger's copy removed while it
// runs: freeing the copies when the destroyed list is emptied frees the burst's pieces with it and takes the
// trigger out of the manager's typed list, and the frames after touch neither copy.
TEST_F(LevelSceneTest, ADebrisBurstRemovedMidFlightAndATypedTriggerRemovedMidRunLeaveNothingBehind)
{
    const auto f = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    Load({{.key = kPieceKey, .at = {0, 0, 1}},
          {.key = kBurstKey,
           .model = &IO_DebrisBurst::kModel,
           .overrides = {{"mo_Template", kPieceKey},
                         {"mo_Reference", kBoxKey},
                         {"mi_Count", 8},
                         {"mi_Stopped", 1},
                         {"mf_SpreadMin", f(6.0f)},
                         {"mf_SpreadMax", f(6.0f)},
                         {"mf_SpeedMin", f(4.0f)},
                         {"mf_SpeedMax", f(4.0f)},
                         {"mf_PitchMin", f(90.0f)},
                         {"mf_PitchMax", f(90.0f)},
                         {"mf_Gravity", f(1.0f)},
                         {"mi_RepeatsMin", 3},
                         {"mi_RepeatsMax", 4}},
           .at = {0, 0, 1},
           .messageQueue = true},
          {.key = kTriggerKey,
           .model = &IO_TentacleTrigger::kModel,
           .overrides = {{"mi_Mode", 0},
                         {"mi_ArmPattern", objects::kMsgSwitchOn},
                         {"mi_DisarmPattern", objects::kMsgSwitchOff}},
           .messageQueue = true}});
    // Duplicates a placed object and starts it in the order init, start, control flag. It checks
    // with EXPECT because a gtest ASSERT can't be used in a function that returns a value; the
    // ASSERT_TRUE after both calls ends the test instead.
    const auto copy = [&](std::uint32_t key)
    {
        OBJ_GameObject* made = AI_Obj_Duplicate(Placed(key), {3, 0, 1}, nullptr);
        EXPECT_NE(made, nullptr);
        AI_RaiseEvent(made, kEventInit);
        AI_RaiseEvent(made, kEventStart);
        AI_Obj_ChangeControlFlags(made, kOn, 0);
        return made;
    };
    OBJ_GameObject* trigger = copy(kTriggerKey);
    OBJ_GameObject* burst = copy(kBurstKey);
    ASSERT_TRUE(trigger && burst);
    AI_Instance* flying = AI_InstanceOfObject(burst);
    constexpr auto launchPending = VarOf<std::int32_t>(IO_DebrisBurst::kVars, "mi_LaunchPending");
    // The placed burst has mi_Stopped at 1 and stays idle. Clearing it on the copy alone makes the
    // copy the only one to launch.
    Set(flying, VarOf<std::int32_t>(IO_DebrisBurst::kVars, "mi_Stopped"), 0);
    std::int32_t typed = 0;
    IO_Manager::fn_GetTypedIOCount(manager, &typed, objects::kTypeTentacleTrigger);
    ASSERT_EQ(typed, 2) << "the placed trigger and its copy";
    // Waits for the launch instead of counting on a fixed frame, with a limit of 40 frames, or 2
    // s, so that a burst that never launches fails the check below and does not hang the test.
    for (int i = 0; i < 40 && Get(flying, launchPending) != 0; ++i)
    {
        Frame(kFrame);
    }
    ASSERT_EQ(Get(flying, launchPending), 0) << "the copy launched";
    // mi_Count is 8, so each of the first eight slots must hold a living object once the burst has
    // launched.
    for (std::uint32_t n = 0; n < 8; ++n)
    {
        ASSERT_NE(ObjectOf(GetAt(flying, RunOf<ObjRef>(IO_DebrisBurst::kVars, "mao_Pieces"), n)), nullptr);
    }
    Frames(3, kFrame);
    ASSERT_EQ(Get(flying, VarOf<std::int32_t>(IO_DebrisBurst::kVars, "mi_InFlight")), 1) << "the pieces still fly";
    // The switch-on message is the trigger's mi_ArmPattern, so it arms the copy and the removal
    // below hits it while it runs.
    AI_Msg_SendId(trigger, objects::kMsgSwitchOn, 0);
    Frame(kFrame);
    ASSERT_EQ(Get(AI_InstanceOfObject(trigger), VarOf<std::int32_t>(IO_TentacleTrigger::kVars, "mi_Armed")), 1);

    // The piece pointers are copied out while the burst still exists, as its variables can't be
    // read once it has been freed.
    std::vector<OBJ_GameObject*> pieces;
    for (std::uint32_t n = 0; n < 8; ++n)
    {
        pieces.push_back(ObjectOf(GetAt(flying, RunOf<ObjRef>(IO_DebrisBurst::kVars, "mao_Pieces"), n)));
    }
    AI_Obj_Destroy(burst);
    AI_Obj_Destroy(trigger);
    AI_Obj_ClearDestroyedList();
    for (OBJ_GameObject* piece : pieces)
    {
        EXPECT_FALSE(OBJ_IsLive(piece)) << "each piece goes with the burst";
    }
    IO_Manager::fn_GetTypedIOCount(manager, &typed, objects::kTypeTentacleTrigger);
    EXPECT_EQ(typed, 1);
    ObjRef first = kNoObject;
    // Index 0 has to give the placed trigger; a gap left by the copy, or the copy itself, would
    // show here.
    IO_Manager::fn_GetTypedIO(manager, &first, objects::kTypeTentacleTrigger, 0);
    EXPECT_EQ(first, RefOf(Placed(kTriggerKey))) << "the list closed up over the copy";
    // Lets the managers and the remaining objects run for another 0.5 s, then counts again to see
    // that nothing has put the copy back.
    Frames(10, kFrame);
    IO_Manager::fn_GetTypedIOCount(manager, &typed, objects::kTypeTentacleTrigger);
    EXPECT_EQ(typed, 1);
}

// A released world raises the save event on each of its objects before anything is removed: the door
// and the spawner keep their state in their records then.
TEST_F(LevelSceneTest, ReleasingTheWorldSavesTheDoorAndTheSpawnerThroughTheirSaveEvent)
{
    Load({{.key = kSpawnerKey,
           .model = &Enemies_Spawner::kModel,
           .overrides = {{"mi_InstanceKey", kSpawnerKey}, {"mi_Used", 1}},
           .messageQueue = true}});
    OBJ_GameObject* door = Placed(kDoorKey);
    // A state set by hand, so the 6 found in the record must have been read from the door at the
    // moment of saving.
    setVar<std::int32_t>(door, "mi_State", 6);
    AI_InstRecord* record = nullptr;
    // The lookup gives 0 when there is no record and 1 when there is one. Checking for 0 first
    // ties the records found later to the release.
    ASSERT_EQ(AI_InstRec_Lookup(kDoorKey, &record, false, false), 0) << "nothing saved before the release";
    ASSERT_EQ(AI_InstRec_Lookup(kSpawnerKey, &record, false, false), 0) << "nothing saved before the release";

    WOR_ReleaseAbsentObjects(&SceneWorld()->allObjects);
    ASSERT_EQ(AI_InstRec_Lookup(kDoorKey, &record, false, false), 1);
    // The state sits in the low byte of the value; the mask leaves the other bits out of the
    // comparison.
    EXPECT_EQ(record->value & 0xFF, 6) << "the open door";
    ASSERT_EQ(AI_InstRec_Lookup(kSpawnerKey, &record, false, false), 1);
    EXPECT_EQ(record->byteValue, 2) << "used, not busy";
    EXPECT_NE(Placed(kDoorKey), nullptr) << "saved, not removed";
}

// The checkpoint's notification reaches every object of the loaded worlds: the gate refreshes, the door
// saves its state under its owner key.
TEST_F(LevelSceneTest, ACheckpointTellsEveryObjectToSaveItsState)
{
    // Given to the checkpoint sector as its mk_CheckpointWorld and expected back in the first word
    // of the universe state.
    constexpr std::int32_t kWorld = 0x0F000009;
    Load({{.key = kPlayerKey, .model = &Talvan::kModel, .overrides = {{"mi_Life", 1}}, .messageQueue = true},
          {.key = kCheckpointKey,
           .model = &Sector::kModel,
           .overrides = {{"mi_IOId", 71}, {"mi_Type", 5}, {"mk_CheckpointWorld", kWorld}},
           .messageQueue = true},
          {.key = kLeverKey,
           .model = &IO_RotatingLever::kModel,
           .overrides = {{"mi_IOId", 72}, {"mk_owner", kLeverKey}},
           .messageQueue = true}});
    // The player is put into global slot 0 before the checkpoint runs, with a life of 1 from its
    // overrides. The slot is emptied at the end so it does not keep this scene's object.
    AI_Glob_SetObject(Placed(kPlayerKey), 0);
    OBJ_GameObject* door = Placed(kDoorKey);
    setVar<std::int32_t>(door, "mi_State", 6);
    constexpr float kTurned = 1.25f;
    // An angle the lever would not have from its overrides, so finding it in the record shows that
    // the current value was saved.
    setVar<float>(Placed(kLeverKey), "mf_Angle", kTurned);
    // Starts at 1, so the 0 checked below must have been written by the call.
    std::int32_t refused = 1;
    Sector::fn_Sector_Checkpoint(RefOf(Placed(kCheckpointKey)), &refused);
    // The notifications are messages, so the receivers need frames to handle them before the
    // records are looked up.
    Frames(2, kFrame);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(Get(universe, Var<std::int32_t>{0}), kWorld);
    // The receiver stands for every object told: it must get exactly one notification, with the
    // checkpoint code first and the sector's id, 71, second.
    std::vector<AI_Message> notified;
    for (const ReceivedMessage& r : Received())
    {
        if (r.receiver == gp && r.message.id == objects::kMsgNotify)
        {
            notified.push_back(r.message);
        }
    }
    ASSERT_EQ(notified.size(), 1u);
    EXPECT_EQ(notified[0].i1, objects::kNotifyCheckpoint);
    EXPECT_EQ(notified[0].i2, 71) << "the sector's id";
    AI_InstRecord* record = nullptr;
    ASSERT_EQ(AI_InstRec_Lookup(kDoorKey, &record, false, false), 1) << "the door saved on the notification";
    EXPECT_EQ(record->value & 0xFF, 6);
    ASSERT_EQ(AI_InstRec_Lookup(kLeverKey, &record, false, false), 1) << "the lever saved on it too";
    EXPECT_FLOAT_EQ(record->vec1.x, kTurned) << "with its angle";
    AI_Glob_SetObject(nullptr, 0);
}

} // namespace level_scene_test
