/*
 * Runs the puzzle of three contacts frame by frame and checks which messages, parents and
 * variables it leaves on the objects wired to it. The fixture creates those objects first, and
 * Puzzle() then writes their references into the puzzle's variables and raises init and start. A
 * test moves a mover with Bring(), replies with Answer(), and runs frames before it counts the
 * results with Got(). Puzzles made in one test share the same movers, targets and receivers.
 */
#include "engine/ai/natives/aiobjhierarchy.h"
#include "scripts/kit/procedure.h"
#include "scripts/levels/sunkenhall400.h"
#include "scripts/objects/protocol.h"
#include "tests/scripts/levels/sector_fixture.h"
#include "tests/support/script_test_models.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace sunkenhall400_test
{
constexpr float kFrame = 1.0f / 60.0f;
constexpr std::int32_t kOwner = 0x5C00E781;
// The puzzle sends this event code to the puppet when a contact is made, and waits for kAnswer
// before it fixes the mover.
constexpr std::int32_t kContactMade = 274;
constexpr std::int32_t kAnswer = 275;

class ContactPuzzleTest : public LevelTest
{
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        // The puppet takes the receiver model, set before the first Puppet() call, because the
        // tests count the messages it gets.
        puppetModel = &scene_models::kReceiver;
        OpenLevel({&SunkenHall400::kModel, &scene_models::kReceiver});
        Puppet();
        for (int i = 0; i < 3; ++i)
        {
            movers[i] = Receiver();
            targets[i] = Plain();
            // Targets stand at x 10, 20 and 30, far more than a radius of 1.5 apart, so a mover
            // can reach just its own. Movers start 5 away in y, out of contact.
            AI_Obj_SetPosition(targets[i], {10.0f * (i + 1), 0, 0});
            AI_Obj_SetPosition(movers[i], {10.0f * (i + 1), 5, 0});
            sectors[i] = NewSector([](OBJ_GameObject*) {});
            fixedTold[i] = Receiver();
            madeTold[i] = Receiver();
            madeSwitched[i] = Receiver();
        }
        for (OBJ_GameObject*& receiver : receivers)
        {
            receiver = Receiver();
        }
        for (OBJ_GameObject*& object : finale)
        {
            object = Receiver();
        }
        base = Receiver();
        AI_Obj_SetPosition(base, {0, 0, 2});
    }
    OBJ_GameObject* Puzzle()
    {
        // The events are raised by hand at the end, because the start already uses the variables
        // filled in below: it lowers the base and places the finale objects.
        OBJ_GameObject* puzzle = Actor(SunkenHall400::kModel, false);
        AI_Instance* self = AI_InstanceOfObject(puzzle);
        // Writes one 32-bit word into element i of the named array, 4 bytes an element. Floats go
        // through bit_cast so that the word holds their bit pattern and not a converted integer.
        auto put = [&](const char* name, std::uint32_t i, std::uint32_t word)
        { Set(self, Var<std::uint32_t>{Offset(puzzle, name) + 4 * i}, word); };
        for (std::uint32_t i = 0; i < 3; ++i)
        {
            put("mao_Movers", i, RefOf(movers[i]));
            put("mao_Targets", i, RefOf(targets[i]));
            put("mao_Sectors", i, RefOf(sectors[i]));
            put("mao_FixedEvents", i, RefOf(fixedTold[i]));
            put("mao_MadeEvents", i, RefOf(madeTold[i]));
            put("mao_MadeSwitches", i, RefOf(madeSwitched[i]));
            // Radius less reduction is 1.5 - 0.5 = 1.0, so the squared radius the puzzle keeps is
            // 1.0. Bring() leaves a mover 0.5 off in x and y, which is 0.25 + 0.25 = 0.5 and
            // inside. The height of 1.2 would add 1.44 and put it outside if it counted.
            put("maf_Radius", i, std::bit_cast<std::uint32_t>(1.5f));
            put("maf_Reduction", i, std::bit_cast<std::uint32_t>(0.5f));
        }
        for (std::uint32_t i = 0; i < 5; ++i)
        {
            put("mao_Receivers", i, RefOf(receivers[i]));
            put("mai_MessageIds", i, 500 + i);
            put("maf_MessageDelays", i, std::bit_cast<std::uint32_t>(i == 0 ? 0.5f : 0.0f));
        }
        for (std::uint32_t i = 0; i < 10; ++i)
        {
            put("mao_FinaleObjects", i, RefOf(finale[i]));
            // Codes 0 to 4 are dealt out twice over the ten objects, so finale[1] has code 1.
            put("mai_Axes", i, i % 5);
        }
        setVar<std::uint32_t>(puzzle, "mo_Base", RefOf(base));
        setVar<float>(puzzle, "mf_BaseDrop", 1.5f);
        setVar<std::int32_t>(puzzle, "mk_owner", kOwner);
        AI_RaiseEvent(puzzle, kEventInit);
        AI_RaiseEvent(puzzle, kEventStart);
        return puzzle;
    }
    // Counts the messages with this id. The parameter is compared with i1 for events alone and is
    // ignored for other ids, so switch messages need none.
    int Got(OBJ_GameObject* receiver, std::int32_t id, std::int32_t parameter = 0)
    {
        int count = 0;
        for (const ReceivedMessage& r : ReceivedBy(receiver))
        {
            count += r.message.id == id && (id != objects::kMsgEvent || r.message.i1 == parameter);
        }
        return count;
    }
    // Brings mover i onto its target, 1.2 above it (heights are ignored).
    void Bring(int i) { AI_Obj_SetPosition(movers[i], {10.0f * (i + 1) + 0.5f, 0.5f, 1.2f}); }
    void Answer(OBJ_GameObject* puzzle) { objects::SendEvent(RefOf(Puppet()), RefOf(puzzle), kAnswer); }

    OBJ_GameObject* movers[3] = {};
    OBJ_GameObject* targets[3] = {};
    OBJ_GameObject* sectors[3] = {};
    OBJ_GameObject* fixedTold[3] = {};
    OBJ_GameObject* madeTold[3] = {};
    OBJ_GameObject* madeSwitched[3] = {};
    OBJ_GameObject* receivers[5] = {};
    OBJ_GameObject* finale[10] = {};
    OBJ_GameObject* base = nullptr;
};

// Takes the contacts one after another through made, answered and released, then checks the finale
// that the third release sets off.
TEST_F(ContactPuzzleTest, EachContactIsToldFixedAndReleasedAndTheThirdRunsTheFinale)
{
    OBJ_GameObject* puzzle = Puzzle();
    EXPECT_FLOAT_EQ(PositionOf(RefOf(base)).z, 0.5f) << "the base lowered at start";
    EXPECT_FLOAT_EQ(PositionOf(RefOf(finale[1])).x, 0.6f) << "axis code 1 moves the object by +0.6 in x";
    EXPECT_TRUE(finale[1]->secondFlags & OBJ_SF_HIDDEN);
    EXPECT_FLOAT_EQ(var<float>(puzzle, "maf_RadiusSq"), 1.0f);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(testing::Message() << "contact " << i);
        Frames(2, kFrame);
        // The puppet's count runs over the whole test, so i contacts were told before this one and
        // i + 1 after it.
        EXPECT_EQ(Got(Puppet(), objects::kMsgEvent, kContactMade), i) << "not made before it is brought";
        Bring(i);
        Frames(2, kFrame);
        EXPECT_EQ(Got(Puppet(), objects::kMsgEvent, kContactMade), i + 1);
        EXPECT_EQ(Got(madeTold[i], objects::kMsgEvent, objects::kEventOn), 1);
        EXPECT_EQ(Got(madeSwitched[i], objects::kMsgSwitchOn), 1);
        EXPECT_EQ(Got(movers[i], objects::kMsgSwitchOff), 0) << "fixed only after the answer";
        // This switch-on comes before the answer and must have no effect; the sector's
        // mi_WantedMember is still 0 further down. The same message after the answer releases the
        // mover.
        AI_Msg_SendId(puzzle, objects::kMsgSwitchOn, 0);
        Frames(2, kFrame);
        Answer(puzzle);
        Frames(2, kFrame);
        EXPECT_EQ(AI_Obj_GetFatherOrNull(movers[i]), targets[i]);
        ASSERT_EQ(Got(movers[i], objects::kMsgSwitchOff), 1);
        EXPECT_EQ(Got(fixedTold[i], objects::kMsgEvent, objects::kEventOn), 1);
        EXPECT_EQ(var<std::int32_t>(sectors[i], "mi_WantedMember"), 0) << "a release before the answer is lost";
        AI_Msg_SendId(puzzle, objects::kMsgSwitchOn, 0);
        Frames(2, kFrame);
        EXPECT_EQ(AI_Obj_GetFatherOrNull(movers[i]), nullptr) << "released";
        EXPECT_EQ(var<std::int32_t>(sectors[i], "mi_WantedMember"), 1);
        EXPECT_EQ(var<std::int32_t>(puzzle, "mb_FinaleDone"), i == 2 ? 1 : 0);
    }
    for (const ReceivedMessage& r : ReceivedBy(movers[0]))
    {
        if (r.message.id == objects::kMsgSwitchOff)
        {
            EXPECT_EQ(r.message.i1, 109);
            EXPECT_EQ(r.message.i2, 2);
            EXPECT_EQ(r.message.sender, RefOf(puzzle));
        }
    }
    Frames(2, kFrame);
    EXPECT_EQ(Got(receivers[0], 500), 0) << "the first finale message is 0.5 s late";
    for (int i = 1; i < 5; ++i)
    {
        EXPECT_EQ(Got(receivers[i], 500 + i), 1);
    }
    // 40 frames are about 0.67 s, enough to pass the 0.5 s delay of the first message.
    Frames(40, kFrame);
    EXPECT_EQ(Got(receivers[0], 500), 1);
    for (OBJ_GameObject* object : finale)
    {
        EXPECT_EQ(Got(object, objects::kMsgEvent, objects::kEventOn), 1);
        EXPECT_FALSE(object->secondFlags & OBJ_SF_HIDDEN);
    }
}

// Both contacts are told, but mi_Current holds a single index and the later contact overwrites it,
// so the one answer fixes mover 1 and leaves mover 0 alone.
TEST_F(ContactPuzzleTest, TwoContactsInOneFrameAreBothToldButOnlyTheLaterIsFixed)
{
    OBJ_GameObject* puzzle = Puzzle();
    Bring(0);
    Bring(1);
    Frames(2, kFrame);
    EXPECT_EQ(Got(Puppet(), objects::kMsgEvent, kContactMade), 2);
    // mi_Made has one bit per contact: 1 for contact 0 plus 2 for contact 1 gives 3.
    EXPECT_EQ(var<std::int32_t>(puzzle, "mi_Made"), 3);
    EXPECT_EQ(var<std::int32_t>(puzzle, "mi_Current"), 1);
    Answer(puzzle);
    Frames(2, kFrame);
    EXPECT_EQ(Got(movers[0], objects::kMsgSwitchOff), 0);
    EXPECT_EQ(Got(movers[1], objects::kMsgSwitchOff), 1);
}

TEST_F(ContactPuzzleTest, AReloadKeepsTheMadeContactsAndASavedFullSetRunsTheFinaleAtOnce)
{
    OBJ_GameObject* puzzle = Puzzle();
    Bring(1);
    Frames(2, kFrame);
    // The checkpoint notice makes the puzzle save mi_Made, which is 2 here because contact 1 sets
    // bit 1. The next Puzzle() starts from that value.
    AI_Msg_SendFull(puzzle, objects::kMsgNotify, Plain(), nullptr, {}, {}, 0, 0, objects::kNotifyCheckpoint, 0);
    Frames(2, kFrame);
    OBJ_GameObject* reloaded = Puzzle();
    EXPECT_EQ(var<std::int32_t>(reloaded, "mi_Made"), 2);
    Frames(2, kFrame);
    EXPECT_EQ(Got(Puppet(), objects::kMsgEvent, kContactMade), 1) << "a saved contact is not scanned again";

    // 7 is 1 + 2 + 4, all three contacts. It is saved by a direct call, so the next puzzle finds a
    // full set at its start.
    setVar<std::int32_t>(reloaded, "mi_Made", 7);
    SunkenHall400::fn_Contact_Save(RefOf(reloaded));
    OBJ_GameObject* finished = Puzzle();
    Frames(2, kFrame);
    EXPECT_EQ(var<std::int32_t>(finished, "mb_FinaleDone"), 1);
    // A lower bound, since the puzzles of this test share their receivers.
    EXPECT_GE(Got(receivers[1], 501), 1);
}

TEST_F(ContactPuzzleTest, TheControllersRefuseAnIndexOutsideTheContacts)
{
    OBJ_GameObject* puzzle = Puzzle();
    // -1 and 3 are the nearest values on either side of the valid 0 to 2.
    for (std::int32_t i : {-1, 3})
    {
        // Cleared for each index, so that a report from -1 cannot pass for one from 3. The two
        // controllers name themselves in their reports and need no clearing between them.
        m_diagnostics.clear();
        SunkenHall400::fn_ContactController(RefOf(puzzle), i);
        EXPECT_TRUE(Diagnosed("Error - 400_SunkenHall.mdl - fn_ContactController -  Invalid contact index."));
        SunkenHall400::fn_ContactExtraController(RefOf(puzzle), i);
        EXPECT_TRUE(Diagnosed("Error - 400_SunkenHall.mdl - fn_ContactExtraController -  Invalid contact index."));
    }
}

} // namespace sunkenhall400_test
