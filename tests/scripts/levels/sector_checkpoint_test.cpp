/*
 * Checks the two halves of a sector checkpoint: entering one records the progress in the
 * universe's words, and bringing one up after a load restores the player from them. The fixture
 * stands a living player on a floor with no checkpoint recorded and the first world current.
 * Checkpoint builds a sector, whose start-up may already run the restore, and Enter switches it on
 * with a message that names the player. The universe block carries the data from one half to the
 * other, so a test stages a reload by clearing the two restore words and building the sectors
 * anew.
 */
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/world/engglobals.h"
#include "scripts/camera/global_model.h"
#include "scripts/camera/global_vars.h"
#include "scripts/camera/vcr_manager_model.h"
#include "scripts/kit/procedure.h"
#include "scripts/levels/levels.h"
#include "scripts/levels/sector_checkpoint.h"
#include "scripts/levels/sector_manager_vars.h"
#include "scripts/objects/protocol.h"
#include "scripts/player/talvan_model.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/levels/sector_fixture.h"
#include "tests/support/ray_ground.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace sector_checkpoint_test
{
constexpr float kFrame = 1.0f / 60.0f;
// Worlds 2 and 4 are entry worlds of the world-variant table (0x100:1 0x200:1 0x400:1, and 0x400:3 0x200:2
// 0x4000:1).
constexpr std::int32_t kWorlds[] = {0x0F000001, 0x0F000002, 0x2B082848, 0x0F000004, 0x3300C43D};
constexpr std::int32_t kMapA = 0x0F0000A1;
constexpr std::int32_t kMapB = 0x0F0000B1;
constexpr std::int32_t kMainMenuMap = 0x0E00016C;

// Universe words the checkpoints use.
constexpr std::uint32_t kLastCheckpoint = 0;
// A byte offset into the universe block, like the rest of this list. The word holds a world's key,
// whereas AI_Wor_GetCurrentIndex gives the world's place in the list.
constexpr std::uint32_t kCurrentWorld = 36;
// While this word is 1 no sector takes the restore; a test writes 0 to stand for a fresh load.
constexpr std::uint32_t kRestoreTaken = 116;
constexpr std::uint32_t kRestoreDone = 120;
constexpr std::uint32_t kCheckpointValue = 124;
constexpr std::uint32_t kFirstMap = 172;
constexpr std::uint32_t kCheckpointMap = 200;
constexpr std::uint32_t kCurrentMap = 220;

class CheckpointTest : public LevelTest
{
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        UseWorldList(kWorlds);
        // Filled before OpenLevel, so that the level knows the key the ground is mapped to further
        // down.
        moreKeys = {kRayObjectKey};
        OpenLevel({&Global::kModel, &VCR_Manager::kModel, &Talvan::kModel}, VCR_Manager::kObjectKey);
        rewind = QuietActor(VCR_Manager::kModel);
        MapObject(VCR_Manager::kObjectKey, rewind);
        puppetModel = &Talvan::kModel;
        // He stands on a floor of the test world: a falling player takes no checkpoint.
        UseTestWorld();
        MapObject(kRayObjectKey, AddRayGround(World(), Puppet()));
        ++ENG_WorldGeneration;
        setVar<std::int32_t>(Puppet(), "mi_Life", 1);
        // -1 means that no checkpoint has been taken, the state in which a start sector may
        // restore.
        SetUniverse(kLastCheckpoint, -1);
        SetUniverse(kCurrentMap, kMapA);
        AI_Wor_SetCurrentIndex(0);
        respawn = Plain();
        AI_Obj_SetPosition(respawn, {4, 5, 6});
    }
    void SetUniverse(std::uint32_t offset, std::int32_t value) { Set(universe, Var<std::int32_t>{offset}, value); }
    // A switched-on checkpoint of the type with its world and map and the respawn object.
    OBJ_GameObject* Checkpoint(
        std::int32_t world, std::int32_t map, std::int32_t type = 5,
        const std::function<void(OBJ_GameObject*)>& more = [](OBJ_GameObject*) {})
    {
        return NewSector(
            [&](OBJ_GameObject* s)
            {
                setVar<std::int32_t>(s, "mi_Type", type);
                setVar<std::int32_t>(s, "mi_IOId", 70);
                setVar<std::int32_t>(s, "mi_OnFlag", 1);
                setVar<std::int32_t>(s, "mk_CheckpointWorld", world);
                setVar<std::int32_t>(s, "mk_Map", map);
                setVar<std::uint32_t>(s, "mo_Respawn", RefOf(respawn));
                setVar<std::int32_t>(s, "mi_RestoreValue", 9);
                setVar<std::int32_t>(s, "mi_WeaponSlot", 1);
                // Runs last, so a test can override the defaults above, as one does with a respawn
                // of 0.
                more(s);
            },
            {20, 0, 0});
    }
    void Enter(OBJ_GameObject* sector)
    {
        AI_Msg_SendFull(sector, objects::kMsgSwitchOn, manager, Puppet(), {}, {}, 0, 0, 0, 0);
        Frames(2, kFrame);
    }
    std::int32_t State(std::uint32_t offset) { return Get(AI_InstanceOfObject(manager), Var<std::int32_t>{offset}); }
    int Notifications(OBJ_GameObject* receiver)
    {
        int count = 0;
        for (const ReceivedMessage& r : ReceivedBy(receiver))
        {
            // The comparison adds 1 or 0. The 70 is the mi_IOId that Checkpoint gives its sectors,
            // so a notice with another id is not counted.
            count +=
                r.message.id == objects::kMsgNotify && r.message.i1 == objects::kNotifyCheckpoint && r.message.i2 == 70;
        }
        return count;
    }
    // Null once the entry action has finished. While a checkpoint is refused the action stays on
    // this track and tries again.
    AI_Function* Track4(OBJ_GameObject* object) { return AI_InstanceOfObject(object)->tracks[4].function; }

    OBJ_GameObject* rewind = nullptr;
    OBJ_GameObject* respawn = nullptr;
};

TEST_F(CheckpointTest, ACheckpointRecordsTheProgressMovesTheWorldAndTellsEveryObject)
{
    OBJ_GameObject* sector = Checkpoint(kWorlds[2], kMapB);
    // Cleared so that the 1 found at the end must come from the row of kWorlds[2], which has
    // 0x400:1.
    AI_Game_SetVariant(0x400, 0);
    Enter(sector);
    EXPECT_EQ(Universe(kLastCheckpoint), kWorlds[2]);
    EXPECT_EQ(Universe(kCheckpointMap), kMapB);
    EXPECT_EQ(Universe(kCurrentWorld), kWorlds[2]);
    EXPECT_EQ(AI_Wor_GetCurrentIndex(), 2u);
    EXPECT_EQ(var<std::int32_t>(global, "mi_StateValue"), 3);
    // Bytes 344 and 732 of the manager read 0 after a checkpoint is taken and 2 while one is
    // refused, as the next test shows.
    EXPECT_EQ(State(344), 0);
    EXPECT_EQ(State(732), 0);
    EXPECT_EQ(Track4(sector), nullptr);
    EXPECT_EQ(AI_Game_GetVariant(0x400), 1) << "the world's variants";
}

TEST_F(CheckpointTest, ARefusedCheckpointRecordsNothingAndTriesAgainEveryFrame)
{
    // The player's start-up runs in his first frame and gives him his life: the cases set theirs after it.
    Frames(1, kFrame);
    ASSERT_EQ(var<std::int32_t>(Puppet(), "mi_State"), 3) << "on his feet";
    // What keeps him from a checkpoint: no life (the sector's own rule and his), the air, death.
    struct Case
    {
        const char* what;
        std::int32_t life, state;
    };
    // Each row spoils one condition and keeps the other good: a life of 1 is enough, and state 3
    // is the one that allows a checkpoint.
    const Case cases[] = {{"no life", 0, 3}, {"in the air", 1, 4}, {"dead", 1, 21}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        setVar<std::int32_t>(Puppet(), "mi_Life", c.life);
        setVar<std::int32_t>(Puppet(), "mi_State", c.state);
        OBJ_GameObject* sector = Checkpoint(kWorlds[3], kMapB);
        Enter(sector);
        EXPECT_EQ(Universe(kLastCheckpoint), -1);
        EXPECT_EQ(AI_Wor_GetCurrentIndex(), 0u);
        EXPECT_EQ(var<std::int32_t>(global, "mi_StateValue"), 0);
        EXPECT_EQ(State(344), 2);
        EXPECT_EQ(State(732), 2);
        EXPECT_NE(Track4(sector), nullptr) << "a retrigger delay of 0 keeps the entry action on its track";
        // The player is made fit again without a second Enter, so the checkpoint that follows can
        // only come from the entry action still waiting on its track.
        setVar<std::int32_t>(Puppet(), "mi_Life", 1);
        setVar<std::int32_t>(Puppet(), "mi_State", 3);
        Frames(2, kFrame);
        EXPECT_EQ(Universe(kLastCheckpoint), kWorlds[3]) << "taken as soon as the player can";
        EXPECT_EQ(Track4(sector), nullptr);
        // The cases share the universe, the global and the world index. Without this reset the
        // next refusal would be judged against the checkpoint just taken.
        SetUniverse(kLastCheckpoint, -1);
        setVar<std::int32_t>(global, "mi_StateValue", 0);
        AI_Wor_SetCurrentIndex(0);
        levels::fn_Sector_SwitchOff(RefOf(sector));
    }
}

TEST_F(CheckpointTest, AWorldMissingFromTheListLeavesTheIndexAndTheRestRuns)
{
    // This key is not among the five in kWorlds. With no place in the list to move to, the index
    // and the current world word both stay at 0, but the checkpoint is still recorded under the
    // key.
    OBJ_GameObject* sector = Checkpoint(0x0F0000FF, kMapB);
    Enter(sector);
    EXPECT_EQ(AI_Wor_GetCurrentIndex(), 0u);
    EXPECT_EQ(Universe(kCurrentWorld), 0);
    EXPECT_EQ(Universe(kLastCheckpoint), 0x0F0000FF);
    EXPECT_EQ(var<std::int32_t>(global, "mi_StateValue"), 3);
}

TEST_F(CheckpointTest, AProgressPointMovesTheIndexAndRefreshesTheGatesWithoutACheckpoint)
{
    OBJ_GameObject* gate = Receiver();
    // The gate has to be active and registered with the IO manager for the refresh to reach it.
    AI_Obj_ChangeControlFlags(gate, 0x40000, 0);
    IO_Manager::fn_RegisterGP(RefOf(ioManager), RefOf(gate));
    OBJ_GameObject* sector =
        Checkpoint(kWorlds[4], kMapB, 13, [&](OBJ_GameObject* s) { setVar<std::int32_t>(s, "mi_ProgressPoint", 1); });
    AI_Game_SetVariant(0x4000, 0);
    Enter(sector);
    // With the two frames in Enter this makes twelve, over which the gate must get the notice once
    // and not once a frame.
    Frames(10, kFrame);
    EXPECT_EQ(AI_Wor_GetCurrentIndex(), 4u);
    EXPECT_EQ(AI_Game_GetVariant(0x4000), 1) << "the world's variants";
    EXPECT_EQ(Universe(kCurrentWorld), kWorlds[4]);
    EXPECT_EQ(Universe(kLastCheckpoint), -1) << "no checkpoint";
    EXPECT_EQ(Notifications(gate), 1);
}

TEST_F(CheckpointTest, AfterAReloadOnlyTheLastCheckpointTakesTheRestore)
{
    OBJ_GameObject* first = Checkpoint(kWorlds[1], kMapA);
    Checkpoint(kWorlds[3], kMapB);
    // Only this sector is entered, so its world becomes the last checkpoint although a second one
    // stands beside it.
    Enter(first);
    ASSERT_EQ(Universe(kLastCheckpoint), kWorlds[1]);
    // The reload: the universe keeps its words, the world's objects come in again.
    OBJ_GameObject* weapon = Plain();
    AI_Instance* player = AI_InstanceOfObject(Puppet());
    SetAt(player, Talvan::mao_CollectedWeapons, 0, RefOf(weapon));
    // A load begins with both restore words at 0. The player is moved to the origin as well, so
    // that the 4 and 5 found later must come from the respawn object.
    SetUniverse(kRestoreTaken, 0);
    SetUniverse(kRestoreDone, 0);
    AI_Obj_SetPosition(Puppet(), {0, 0, 0});
    OBJ_GameObject* other = Checkpoint(kWorlds[3], kMapB);
    EXPECT_EQ(Universe(kRestoreTaken), 0) << "another checkpoint does not take it";
    EXPECT_EQ(Get(player, Talvan::mo_MainWeapon), kNoObject);
    // Building the sector is enough to run the restore; it is not entered. Its world equals the
    // last checkpoint, which is what the sector before it lacked.
    OBJ_GameObject* again = Checkpoint(kWorlds[1], kMapA);
    EXPECT_EQ(Universe(kRestoreTaken), 1);
    EXPECT_EQ(Universe(kRestoreDone), 1);
    EXPECT_EQ(Universe(kCheckpointValue), 9);
    EXPECT_EQ(Universe(kCheckpointMap), kMapA);
    EXPECT_EQ(PositionOf(RefOf(Puppet())).x, 4.0f) << "at the respawn object";
    EXPECT_EQ(PositionOf(RefOf(Puppet())).y, 5.0f);
    EXPECT_FLOAT_EQ(var<float>(rewind, "mf_BlockTime"), 3.0f);
    EXPECT_FLOAT_EQ(Get(AI_InstanceOfObject(global), Global::mf_ControlLockTime), 0.9f)
        << "the fade's branch locks the control";
    EXPECT_EQ(Get(player, Talvan::mo_MainWeapon), RefOf(weapon)) << "slot 1 is the player's collected slot 0";
    // Emptied so that a second restore would show as the weapon being put back. The next sector
    // matches the last checkpoint too, so only the taken word holds it off.
    Set(player, Talvan::mo_MainWeapon, kNoObject);
    Checkpoint(kWorlds[1], kMapA);
    EXPECT_EQ(Get(player, Talvan::mo_MainWeapon), kNoObject) << "once taken, no other sector takes it in the same load";
    (void)other;
    (void)again;
}

TEST_F(CheckpointTest, TheRestoreRulesBeforeTheFirstCheckpoint)
{
    struct Case
    {
        const char* what;
        std::int32_t last;
        std::int32_t taken;
        std::int32_t progress;
        std::int32_t start;
        std::int32_t currentMap;
        bool restored;
        std::int32_t takenAfter;
        std::int32_t doneAfter;
    };
    // With last at -1 a sector restores if it is a start sector, is no progress point and nothing
    // has been taken. Once a checkpoint is recorded its world decides instead: the matching sector
    // restores though it is a progress point and no start sector, and a start sector of another
    // world does not. A restore for a map other than the current one leaves the taken word at 0
    // and sets the done word.
    const Case cases[] = {
        {"a start sector of the current map", -1, 0, 0, 1, kMapA, true, 1, 0},
        {"a start sector of another map", -1, 0, 0, 1, kMapB, true, 0, 1},
        {"no start sector", -1, 0, 0, 0, kMapA, false, 0, 0},
        {"a progress point", -1, 0, 1, 1, kMapA, false, 0, 0},
        {"already taken", -1, 1, 0, 1, kMapA, false, 1, 0},
        {"the last checkpoint, a progress point", kWorlds[2], 0, 1, 0, kMapA, true, 1, 1},
        {"another checkpoint", kWorlds[1], 0, 0, 1, kMapA, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUniverse(kLastCheckpoint, c.last);
        SetUniverse(kRestoreTaken, c.taken);
        SetUniverse(kRestoreDone, 0);
        SetUniverse(kCurrentMap, c.currentMap);
        SetUniverse(kCheckpointValue, 0);
        Checkpoint(kWorlds[2], kMapA, 13,
                   [&](OBJ_GameObject* s)
                   {
                       setVar<std::int32_t>(s, "mi_ProgressPoint", c.progress);
                       setVar<std::int32_t>(s, "mi_StartSector", c.start);
                   });
        // The word was set to 0 above, and 9 is the mi_RestoreValue from Checkpoint, so it tells
        // whether the restore ran.
        EXPECT_EQ(Universe(kCheckpointValue), c.restored ? 9 : 0);
        EXPECT_EQ(Universe(kRestoreTaken), c.takenAfter);
        EXPECT_EQ(Universe(kRestoreDone), c.doneAfter);
    }
}

TEST_F(CheckpointTest, TheRestoreTakesTheFirstMapSkipsTheMenusFadeAndPlacesNoMissingActor)
{
    // A current map of 0 stands for none yet: the restoring sector's map is then written as both
    // the current and the first map.
    SetUniverse(kCurrentMap, 0);
    Checkpoint(kWorlds[2], kMainMenuMap, 5, [&](OBJ_GameObject* s) { setVar<std::int32_t>(s, "mi_StartSector", 1); });
    EXPECT_EQ(Universe(kCurrentMap), kMainMenuMap);
    EXPECT_EQ(Universe(kFirstMap), kMainMenuMap);
    EXPECT_EQ(Get(AI_InstanceOfObject(global), Global::mf_ControlLockTime), 0.0f) << "no fade over the main menu's map";

    // Cleared so that the restore above cannot keep the second sector from taking its own.
    SetUniverse(kRestoreTaken, 0);
    SetUniverse(kCurrentMap, kMapA);
    // Without a main actor there is nobody to place at the respawn; the restore has to report this
    // and carry on.
    AI_Glob_SetObject(nullptr, 0);
    m_diagnostics.clear();
    OBJ_GameObject* sector =
        Checkpoint(kWorlds[2], kMapA, 5, [&](OBJ_GameObject* s) { setVar<std::int32_t>(s, "mo_Respawn", 0); });
    EXPECT_TRUE(Diagnosed("AI Error: No Main Actor Available"));
    EXPECT_EQ(var<std::uint32_t>(sector, "mo_Respawn"), RefOf(sector)) << "the sector is its own respawn";
    EXPECT_FLOAT_EQ(var<float>(rewind, "mf_BlockTime"), 3.0f) << "the rest of the restore runs";
}

} // namespace sector_checkpoint_test
