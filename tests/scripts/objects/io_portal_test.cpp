// The portal: its message table, the slot choice, the sequence it waits for, the main actor carried to the
// destination, and the upgrade granted once per slot while the refill comes at every use.
#include "scripts/objects/io_portal.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/world/gameobject.h"
#include "engine/world/screentexts.h"
#include "engine/world/textblocks.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_model.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/sector_model.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/protocol.h"
#include "scripts/player/talvan_model.h"
#include "scripts/player/talvan_vars.h"
#include "tests/support/io_manager_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace scripts;

namespace io_portal_test
{
// Exercises a portal script object inside a small scene. The fixture opens the models, starts the
// manager, maps the global object and makes a player the main actor; Portal() then builds a portal
// with a destination and a follow-up receiver. The tests send messages or call script functions,
// step frames, and read the outcome from script variables, positions and the messages the
// receivers collected. The portal spreads its work over several frames, so the number of frames
// between a send and a check is part of what is tested.
constexpr float kStep = 0.125f;
constexpr std::int32_t kId = 41;
// An object that plays a sequence: its first variable is nonzero while it runs.
constexpr VarRow kSequenceVars[] = {{"running", type::Int, 0}};
// The block is 4 bytes long because the model holds just the one Int above. Nothing here runs the
// sequence by itself: a test starts and ends it by writing that variable.
constexpr ModelDescription kSequenceModel = {.name = "Sequence",
                                             .key = kOwnKeyFirst + 0x9D0,
                                             .variablesKey = kOwnVariablesFirst + 0x9D0,
                                             .blockSize = 4,
                                             .vars = kSequenceVars,
                                             .keys = {},
                                             .data = {}};
// These runs are looked up by name in the portal's variable list, so that SetAt can write a single
// element of an array variable by index.
const auto kSlotWorlds = RunOf<std::int32_t>(IO_Portal::kVars, "mak_SlotWorlds");
const auto kSectorsOn = RunOf<std::uint32_t>(IO_Portal::kVars, "mao_SectorsOn");
const auto kSectorsOffA = RunOf<std::uint32_t>(IO_Portal::kVars, "mao_SectorsOffA");
const auto kSectorsOffB = RunOf<std::uint32_t>(IO_Portal::kVars, "mao_SectorsOffB");

// The event screens' first bank, with the first line of event 3 (3 x 12 + 1); static, so it lies in low memory.
constexpr std::uint32_t kEventBank = 0xAC0093A6;
// Must stay above 37, the index SetUp fills for event 3.
constexpr std::uint32_t kEventLines = 40;
// The leading zero byte is an empty text, which the ids left at 0 select; "Upgraded" starts at
// byte 1. The sizeof below counts both zero bytes: 1 + 8 + 1 = 10.
char g_eventBytes[] = "\0Upgraded";
std::uint32_t g_eventIds[kEventLines] = {};
TXT_TextTable g_eventTable{kEventLines, g_eventIds, 1};
TXT_StringData g_eventStrings{sizeof g_eventBytes, g_eventBytes, 1};
TXT_Block g_eventBlock{0, kEventLines, &g_eventTable, &g_eventStrings, 1};

class PortalTest : public IoManagerTest
{
protected:
    void SetUp() override
    {
        IoManagerTest::SetUp();
        g_eventIds[37] = 1;
        // The key has to be in the archive before the scene opens, because BIG_GetFilePos looks it
        // up below. The single byte is only filler; the text itself comes from g_eventBlock.
        m_archiveItems.emplace_back(kEventBank, std::vector<std::uint8_t>{1});
        OpenScene({&IO_Portal::kModel, &IO_Manager::kModel, &Global::kModel, &Talvan::kModel, &Sector::kModel,
                   &kSequenceModel},
                  {IO_Manager::kObjectKey, Global::kObjectKey});
        // Ties the static text block to the bank's file position, so the bank counts as loaded
        // already.
        LOA_AddLoadedAddress(BIG_GetFilePos(kEventBank), &g_eventBlock, TXT_LoadDescriptor);
        StartIoManager();
        global = QuietActor(Global::kModel);
        MapObject(Global::kObjectKey, global);
        player = QuietActor(Talvan::kModel, OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC);
        // Puts the player in slot 0 of the global objects, which makes him the main actor the
        // portal carries.
        AI_Glob_SetObject(player, 0);
        // One frame lets the new objects settle; what they report meanwhile is dropped, so a test
        // can compare the whole diagnostics list with its own expectation.
        Frame(kStep);
        m_diagnostics.clear();
    }
    void TearDown() override { IoManagerTest::TearDown(); }
    // A portal of id 41 whose destination stands at (5, 6, 7) looking along +Y, with a follow-up object.
    OBJ_GameObject* Portal(OBJ_GameObject* sequence = nullptr)
    {
        // The variables are written before the init and start events, so both handlers already see
        // the id and the references. Each call replaces the destination and followUp members, so
        // they belong to the latest portal.
        OBJ_GameObject* portal = Actor(IO_Portal::kModel, false);
        destination = Plain();
        AI_Obj_SetPosition(destination, {5, 6, 7});
        AI_Obj_SetSightAndUp(destination, {0, 1, 0}, {0, 0, 1});
        followUp = Receiver();
        setVar<std::int32_t>(portal, "mi_IOId", kId);
        setVar<std::uint32_t>(portal, "mo_Destination", RefOf(destination));
        setVar<std::uint32_t>(portal, "mo_FollowUp", RefOf(followUp));
        setVar<std::uint32_t>(portal, "mo_Sequence", RefOf(sequence));
        AI_RaiseEvent(portal, kEventInit);
        AI_RaiseEvent(portal, kEventStart);
        return portal;
    }
    static void Event(OBJ_GameObject* to, std::int32_t code, std::int32_t value)
    {
        AI_Msg_SendFull(to, objects::kMsgEvent, nullptr, nullptr, {}, {}, 0, 0, code, value);
    }
    std::int32_t Player(const Var<std::int32_t>& var) const { return Get(AI_InstanceOfObject(player), var); }
    void SetPlayer(const Var<std::int32_t>& var, std::int32_t value) { Set(AI_InstanceOfObject(player), var, value); }
    // Counts over all messages received so far, not just those of the last frame, so the expected
    // number grows with each use.
    int SwitchedOn(OBJ_GameObject* receiver) const
    {
        int count = 0;
        for (const ReceivedMessage& r : Received())
        {
            count += r.receiver == receiver && r.message.id == objects::kMsgSwitchOn;
        }
        return count;
    }
    // Exact comparison works because 5, 6 and 7 have exact float values and the position is taken
    // over unchanged. The numbers must match those set in Portal().
    bool AtDestination() const
    {
        const MATH_Vector at = PositionOf(RefOf(player));
        return at.x == 5.0f && at.y == 6.0f && at.z == 7.0f;
    }

    OBJ_GameObject* global = nullptr;
    OBJ_GameObject* player = nullptr;
    OBJ_GameObject* destination = nullptr;
    OBJ_GameObject* followUp = nullptr;
};

// Scene: a portal selected with 2/107 slot 3 and triggered moves the main actor to its destination, grants
// the upgrade once (flag set B) and refills at every use.
TEST_F(PortalTest, ItCarriesTheMainActorOverAndGrantsTheSlotsUpgradeOnceButRefillsEachTime)
{
    Set(universe, Universe::kEventMessagesOn, 1);
    // Level 2 makes the grant visible as 3, and a maximum of 4 makes the refill visible, since
    // each pass starts with a power of 1.
    SetPlayer(Talvan::mi_UpgradeLevel, 2);
    SetPlayer(Talvan::mi_PowerMax, 4);
    OBJ_GameObject* portal = Portal();
    Event(portal, objects::kEventSelect, 3);
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(portal, "mi_Slot"), 3);

    // The second pass repeats the first with the slot's flag already set: the move, the refill and
    // the follow-up message must come again, the upgrade and its event screen must not.
    for (int use = 0; use < 2; ++use)
    {
        SCOPED_TRACE(use);
        AI_Obj_SetPosition(player, {0, 0, 0});
        SetPlayer(Talvan::mi_Power, 1);
        // Empties the screen texts so that entry 0 has x = -1 unless this pass shows a text; a
        // text left from the first pass would otherwise look like a second event screen.
        TXT_GetScreenTexts().Reset();
        AI_Msg_SendId(portal, objects::kMsgSwitchOn, 0);
        Frame(kStep);
        EXPECT_TRUE(AtDestination()) << "without a sequence it moves in its first frame";
        MATH_Vector sight{};
        AI_Obj_GetSight(player, &sight);
        EXPECT_NEAR(sight.y, 1.0f, 1e-5f);
        EXPECT_EQ(PositionOf(RefOf(player)).z, 7.0f) << "no ground below: the snap to the ground keeps his height";
        EXPECT_EQ(Player(Talvan::mi_Power), 1) << "the upgrade and refill come the next frame";
        Frame(kStep);
        EXPECT_EQ(Player(Talvan::mi_Power), 4) << "refilled";
        EXPECT_EQ(Player(Talvan::mi_UpgradeLevel), 3) << "granted once";
        const ScreenTextEntry& first = TXT_GetScreenTexts().entries[0];
        ASSERT_EQ(first.x != -1, use == 0) << "the event screen, once";
        if (use == 0)
        {
            EXPECT_STREQ(first.text, "Upgraded") << "the event message of upgrade count 2";
        }
        // The follow-up object is told and mi_Arrived cleared only after the upgrade step, hence
        // the extra frames before the next use.
        Frames(2, kStep);
        EXPECT_EQ(SwitchedOn(followUp), use + 1);
        EXPECT_EQ(var<std::int32_t>(portal, "mi_Arrived"), 0) << "stopped, ready for the next use";
    }
    std::int32_t granted = 0;
    // The flag tested is number 3, the same as the selected slot.
    Global::fnb_TestFlagB(RefOf(global), &granted, 3);
    EXPECT_EQ(granted, 1);
}

TEST_F(PortalTest, ItWaitsForItsSequenceToRunThroughBeforeCarryingTheActor)
{
    OBJ_GameObject* sequence = QuietActor(kSequenceModel);
    AI_Msg_EnableReceive(sequence);
    OBJ_GameObject* portal = Portal(sequence);
    // Value 0 asks for the full run. With a sequence set, the portal starts it and holds the actor
    // back.
    Event(portal, objects::kEventOn, 0);
    Frames(3, kStep);
    // Started and seen are separate states. The variable is still 0 here, just as it is after the
    // end, so without the second state the portal would take a sequence that has not begun for a
    // finished one.
    EXPECT_EQ(var<std::int32_t>(portal, "mi_SequenceStarted"), 1);
    EXPECT_EQ(var<std::int32_t>(portal, "mi_SequenceSeen"), 0) << "not seen running yet";
    EXPECT_FALSE(AtDestination());
    setVar<std::int32_t>(sequence, "running", 1);
    Frames(3, kStep);
    EXPECT_EQ(var<std::int32_t>(portal, "mi_SequenceSeen"), 1);
    EXPECT_FALSE(AtDestination()) << "still running";
    setVar<std::int32_t>(sequence, "running", 0);
    Frame(kStep);
    EXPECT_TRUE(AtDestination());
    EXPECT_EQ(var<std::int32_t>(portal, "mi_Arrived"), 1);
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(portal, "mi_Arrived"), 0);
    EXPECT_EQ(SwitchedOn(followUp), 1);
}

TEST_F(PortalTest, ItsMessagesSwitchSectorsGrantOrRunTheSequence)
{
    struct Case
    {
        const char* what;
        std::int32_t id;
        std::int32_t code;
        std::int32_t value;
        bool switched;
        bool granted; // at once, or as the sequence ends
        bool carried;
    };
    // A portal without a sequence treats it as ended at once, so the rows that run the sequence
    // show all three effects: sectors, upgrade and move. Values 2 and 3 pick one effect alone.
    const Case cases[] = {
        {"110 with 2: the sectors", objects::kMsgSwitchOn, 0, 2, true, false, false},
        {"Event 206 with 3: the upgrade", objects::kMsgEvent, objects::kEventOn, 3, false, true, false},
        {"Event 206 with 0: the sequence", objects::kMsgEvent, objects::kEventOn, 0, true, true, true},
        {"110 with 7: the sequence", objects::kMsgSwitchOn, 0, 7, true, true, true},
        {"Event 207: ignored", objects::kMsgEvent, objects::kEventOff, 2, false, false, false},
        {"another id: ignored", 5, 0, 2, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OBJ_GameObject* portal = Portal();
        OBJ_GameObject* on = QuietActor(Sector::kModel);
        OBJ_GameObject* offA = QuietActor(Sector::kModel);
        OBJ_GameObject* offB = QuietActor(Sector::kModel);
        // The sectors to be switched off start on, so both directions show up as a change.
        setVar<std::int32_t>(offA, "mi_OnFlag", 1);
        setVar<std::int32_t>(offB, "mi_OnFlag", 1);
        AI_Instance* self = AI_InstanceOfObject(portal);
        // Elements 1, 0 and 1 are filled and the rest left alone, so the portal has to go past an
        // empty first element in two of the runs.
        SetAt(self, kSectorsOn, 1, RefOf(on));
        SetAt(self, kSectorsOffA, 0, RefOf(offA));
        SetAt(self, kSectorsOffB, 1, RefOf(offB));
        AI_Obj_SetPosition(player, {0, 0, 0});
        setVar<std::int32_t>(global, "mi_CheckpointBits2", 0); // no case finds the upgrade granted before
        SetPlayer(Talvan::mi_UpgradeLevel, 0);
        AI_Msg_SendFull(portal, c.id, nullptr, nullptr, {}, {}, 0, 0, c.code, c.value);
        // The move comes in the first frame and the upgrade in the second, so one frame would be
        // too few for the rows that grant.
        Frames(2, kStep);
        EXPECT_EQ(var<std::int32_t>(on, "mi_OnFlag"), c.switched ? 1 : 0);
        EXPECT_EQ(var<std::int32_t>(offA, "mi_OnFlag"), c.switched ? 0 : 1);
        EXPECT_EQ(var<std::int32_t>(offB, "mi_OnFlag"), c.switched ? 0 : 1);
        EXPECT_EQ(Player(Talvan::mi_UpgradeLevel), c.granted ? 1 : 0);
        EXPECT_EQ(AtDestination(), c.carried);
        AI_Obj_Destroy(portal);
    }
}

TEST_F(PortalTest, ASlotOutsideTheRunKeepsThePreviousAndItsTargetIsToldOnlyWhenItsFlagIsSet)
{
    OBJ_GameObject* portal = Portal();
    OBJ_GameObject* target = Receiver();
    setVar<std::uint32_t>(portal, "mo_SlotTarget", RefOf(target));
    const ObjRef ref = RefOf(portal);
    IO_Portal::fn_SelectSlot(ref, 4);
    Frame(kStep);
    EXPECT_EQ(SwitchedOn(target), 0) << "flag A's bit 4 is clear";
    // Flag numbers wrap at 32: 36 AND 31 = 4, the bit that belongs to slot 4.
    Global::fn_SetFlagA(RefOf(global), 36); // bit 36 AND 31
    // The flag is set by now, so silence from the target shows that a refused slot stops before
    // the message, and not that the flag held it back.
    for (const std::int32_t bad : {9, -1, 1 << 30})
    {
        IO_Portal::fn_SelectSlot(ref, bad);
        EXPECT_EQ(var<std::int32_t>(portal, "mi_Slot"), 4) << bad;
    }
    Frame(kStep);
    EXPECT_EQ(SwitchedOn(target), 0);
    // Choosing the slot that is already current still tells the target.
    IO_Portal::fn_SelectSlot(ref, 4);
    Frame(kStep);
    EXPECT_EQ(SwitchedOn(target), 1);
}

TEST_F(PortalTest, ItAnnouncesItselfAndLeavesTheManagerOnRemoval)
{
    OBJ_GameObject* portal = Portal();
    AI_Obj_ChangeControlFlags(portal, 0x40000, 0); // its main activation switch on
    Frames(2, kStep);
    const auto told = Told(gp);
    EXPECT_NE(std::find_if(told.begin(), told.end(), [](const auto& t) { return t.second == objects::kEventRequest; }),
              told.end())
        << "its Event 278 reached the GPs";
    ObjRef found = kNoObject;
    IO_Manager::fn_GetIO(RefOf(manager), &found, kId);
    EXPECT_EQ(found, RefOf(portal));
    AI_RaiseEvent(portal, kEventRemoval);
    // found still holds the portal from the call before, so the check also shows that the lookup
    // writes kNoObject when the id is unknown.
    IO_Manager::fn_GetIO(RefOf(manager), &found, kId);
    EXPECT_EQ(found, kNoObject);
}

TEST_F(PortalTest, ASlotWithAWorldThatIsNotLoadedLeavesTheActorInItsWorld)
{
    OBJ_GameObject* portal = Portal();
    // No slot is selected in this test, so the portal uses element 0 of the run.
    SetAt(AI_InstanceOfObject(portal), kSlotWorlds, 0, 0x12345678);
    WOR_World* before = player->world;
    AI_Msg_SendId(portal, objects::kMsgSwitchOn, 0);
    Frames(3, kStep);
    EXPECT_TRUE(AtDestination());
    EXPECT_EQ(player->world, before);
    // The whole list is compared, so any further report, such as one about the world, would fail
    // the test.
    const std::vector<std::string> upgradeOnly{" Upgrade Talvan ", " Upgrade Talvan Rewind"};
    EXPECT_EQ(m_diagnostics, upgradeOnly) << "the world that is not loaded is no fault";
}

} // namespace io_portal_test
