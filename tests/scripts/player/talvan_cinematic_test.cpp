// The cinematic control messages: which commands a live and a dead player take, the freeze into state 17
// with the hold behaviour, the weapon flags' one ordered snap rule, the release's options and exit modes,
// the message loop's drop rule after a freeze, and the player put on the cinematic's mark (the snap that
// follows is in the placement tests).
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/airecord.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/cinematic_model.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_cinematic.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"
#include "scripts/player/talvan_weaponvars.h"
#include "tests/scripts/player/talvan_hurtfixture.h"
#include "tests/support/channel_objects.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace scripts;

namespace talvan_cinematic_test
{
constexpr std::uint32_t kHoldKey = 0x1E000140;
// The two values the tests expect in the hand position variables of the main and the second
// weapon.
constexpr std::int32_t kInHand = 2;
constexpr std::int32_t kSheathed = 0;
constexpr std::int32_t kRecordKey = 7;
constexpr std::int32_t kMarker = 0x7777;

class TalvanCinematicTest : public TalvanHurtTest
{
protected:
    // Set in the constructor because GoogleTest runs it before SetUp, where the base fixture does
    // its work.
    TalvanCinematicTest() { m_otherModels = {&kLater, &Weapon::kModel, &Cinematic::kModel}; }
    void SetUp() override
    {
        TalvanHurtTest::SetUp();
        // The input starts switched on, so that a command that turns it off leaves a visible
        // change.
        Set(m_instance, Talvan::mb_InputOn, 1);
        Set(m_instance, Talvan::mo_MainWeapon, RefOf(Plain()));
        Set(m_instance, Talvan::mo_SecondWeapon, RefOf(Actor(Weapon::kModel, false)));
        m_sockets = std::make_unique<ChannelObjects>(
            m_player, std::vector<std::pair<int, OBJ_GameObject*>>{
                          {50, Plain()}, {51, Plain()}, {60, Plain()}, {65, Plain()}, {66, Plain()}});
    }
    void TearDown() override
    {
        // The sockets were built on the player, so they go before the base fixture takes its
        // objects down.
        m_sockets.reset();
        TalvanHurtTest::TearDown();
    }
    AI_Message Command(std::int32_t command, std::int32_t options = 0, float flags = 0.0f, float mode = 0.0f) const
    {
        AI_Message m{};
        // The reset comes before the fields are filled, since it would otherwise wipe them. The
        // weapon flags travel in f1 and the exit mode in f2, both as floats.
        AI_Msg_Reset(&m);
        m.id = 7;
        m.i1 = command;
        m.i2 = options;
        m.f1 = flags;
        m.f2 = mode;
        m.sender = m_ref;
        return m;
    }
    std::int32_t Handle(const AI_Message& message)
    {
        // This hands the message straight to the handler, past the queue. The -1 tells a handler
        // that wrote no answer from one that refused with 0.
        std::int32_t handled = -1;
        Talvan::fnb_ProcessCinematicMessages(m_ref, &handled, message);
        return handled;
    }
    void Freeze() { ASSERT_EQ(Handle(Command(2)), 1); }
    // The player's record with a marker in its first word; whether a save has replaced it since.
    void MarkRecord()
    {
        // The marker goes into word 0 of record 7, the record the player is told to save to. A
        // save writes its own first word over it, which is what Saved looks for, so this must run
        // before the command being tested.
        Set(m_instance, Talvan::mi_SaveRecordId, kRecordKey);
        Procedure frame(m_ref, Talvan::kModel);
        AI_InstRec_AttachExtended(kRecordKey);
        AI_InstRec_SetWord(0, kMarker);
    }
    bool Saved()
    {
        Procedure frame(m_ref, Talvan::kModel);
        // A missing record counts as not saved, and the check comes first so that the word is read
        // from a record that was found.
        return AI_InstRec_Find(kRecordKey) && AI_InstRec_GetWord(0) != kMarker;
    }

    std::unique_ptr<ChannelObjects> m_sockets;
};

TEST_F(TalvanCinematicTest, ALivePlayerTakesTheKnownCommandsAndADeadOneOnlySaves)
{
    struct Case
    {
        std::int32_t life, command, handled;
    };
    // Commands 0 and 4 are refused even by a live player. With no life left, 1 and 5 are still
    // taken while 2 and 3 are refused. Command 5 is taken without saving or changing the state.
    const Case cases[] = {
        {100, 1, 1}, {100, 5, 1}, {100, 4, 0}, {100, 0, 0}, {100, 2, 1}, {0, 1, 1}, {0, 2, 0}, {0, 3, 0}, {-5, 5, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "life " << c.life << ", command " << c.command);
        // The state and the marker are set again for each case, because a freeze or a save in an
        // earlier one would otherwise show up here.
        Talvan::fn_SetState(m_ref, Talvan::state::Ground);
        Set(m_instance, Talvan::mi_Life, c.life);
        MarkRecord();
        EXPECT_EQ(Handle(Command(c.command)), c.handled);
        EXPECT_EQ(Saved(), c.command == 1);
        EXPECT_EQ(Get(m_instance, Talvan::mi_State),
                  c.handled && c.command == 2 ? Talvan::state::CinematicFreeze : Talvan::state::Ground);
    }
}

TEST_F(TalvanCinematicTest, TheFreezeStopsThePlayerInState17WithTheHoldBehaviour)
{
    const auto timePowerOn = VarOf<std::int32_t>(Talvan::kVars, "mb_TimePowerOn");
    // The time powers are switched on first, so that the 0 checked after the freeze shows that it
    // stopped them.
    Set(m_instance, timePowerOn, 1);
    Freeze();
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), Talvan::state::CinematicFreeze);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), Talvan::substate::CinematicFreeze);
    EXPECT_EQ(Get(m_instance, Talvan::mb_InputOn), 0);
    EXPECT_EQ(Track2(), Function(kHoldKey));
    EXPECT_EQ(Get(m_instance, timePowerOn), 0) << "the time powers stopped";

    // Options 1 only switch the input off.
    Talvan::fn_SetState(m_ref, Talvan::state::Ground);
    // The track is emptied by hand, since the first freeze left the hold behaviour on it. Finding
    // it still empty afterwards proves that options 1 start none.
    m_instance->tracks[2] = {};
    Set(m_instance, Talvan::mb_InputOn, 1);
    EXPECT_EQ(Handle(Command(2, 1)), 1);
    EXPECT_EQ(Get(m_instance, Talvan::mb_InputOn), 0);
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), Talvan::state::Ground);
    EXPECT_EQ(Track2(), nullptr);
}

TEST_F(TalvanCinematicTest, TheWeaponFlagsSnapBothWeaponsBeforeEitherPair)
{
    struct Case
    {
        std::int32_t flags, main, second;
    };
    // The rows imply these bits: 0x8 sheathes both and 0x100 draws both, then 0x400 and 0x800
    // sheathe and draw the second weapon, 0x1000 and 0x2000 the main one. For 0x2400 that gives
    // the main weapon in hand and the second sheathed.
    const Case cases[] = {
        {0x108, kSheathed, kSheathed}, // both sheathed wins over both drawn
        {0x900, kInHand, kInHand},     // both drawn wins over the second's pair
        {0x1400, kSheathed, kSheathed}, {0x2400, kInHand, kSheathed},
        {0x1800, kSheathed, kInHand},   {0x3c00, kSheathed, kSheathed}, // the sheath wins within each pair
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        // The weapons are snapped and the state is put back before each case, so that no result is
        // carried over from the last one.
        Talvan::fn_SnapSword(m_ref, 1, 3);
        Talvan::fn_SetState(m_ref, Talvan::state::Ground);
        ASSERT_EQ(Handle(Command(2, 0, static_cast<float>(c.flags))), 1);
        EXPECT_EQ(Get(m_instance, Talvan::mi_MainWeaponHandPos), c.main);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SecondWeaponHandPos), c.second);
    }
    // Bits 1 and 2 hide the weapons; a float just below a whole number still counts as it.
    ASSERT_EQ(Handle(Command(2, 0, 2.9999f)), 1);
    // 2.9999 is taken as 3, which sets both hiding bits. Cutting off the fraction would give 2 and
    // hide just one weapon.
    EXPECT_EQ(Get(m_instance, Talvan::mb_HasSecondWeapon), 0);
    EXPECT_EQ(Get(m_instance, Talvan::mb_HasMainWeapon), 0);
    // Hiding does not last: the next command without the two bits shows both weapons again.
    ASSERT_EQ(Handle(Command(2, 0, 0.0f)), 1);
    EXPECT_EQ(Get(m_instance, Talvan::mb_HasSecondWeapon), 1);
    EXPECT_EQ(Get(m_instance, Talvan::mb_HasMainWeapon), 1);
}

TEST_F(TalvanCinematicTest, AReleaseWithOptions2SetsTheArmedDelayAndLeavesTheInputOff)
{
    Freeze();
    AI_Message release = Command(3, 2);
    release.vec1 = {1.0f, 0.0f, 0.0f};
    EXPECT_EQ(Handle(release), 1);
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_ArmedMoveDelay), 4.0f);
    EXPECT_EQ(Get(m_instance, Talvan::mb_Button0Used), 1) << "the press that ended the cinematic";
    // The release also starts timer 35. The input stays off and the state frozen, as the freeze
    // left them.
    EXPECT_GT(AI_Time_GetTimerLeft(35), 0.0f);
    EXPECT_EQ(Get(m_instance, Talvan::mb_InputOn), 0);
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), Talvan::state::CinematicFreeze);

    EXPECT_EQ(Handle(Command(3, 1)), 1);
    EXPECT_EQ(Get(m_instance, Talvan::mb_InputOn), 1) << "options 1: the input on, nothing more";
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), Talvan::state::CinematicFreeze);
}

TEST_F(TalvanCinematicTest, TheExitModeChoosesTheStateAndOnlyTheHangKeepsTheZones)
{
    struct Case
    {
        float mode;
        std::int32_t state;
        bool zonesReset;
    };
    // Modes 2 and 3 lead to the same state, and 9, which has no state of its own, falls back to
    // the ground. Mode 5 is the one row that keeps the zones.
    const Case cases[] = {
        {1.0f, Talvan::state::Ground, true},   {2.0f, Talvan::state::Fight, true},
        {3.0f, Talvan::state::Fight, true},    {4.0f, Talvan::state::Stance15, true},
        {5.0f, Talvan::state::Hanging, false}, {9.0f, Talvan::state::Ground, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        Freeze();
        // Any value but 1.0 would do here: a reset brings the ratio back to 1.0, while the hang
        // leaves the 0.5.
        Set(m_instance, Talvan::mf_ZoneMoveRatio, 0.5f);
        Set(m_instance, Talvan::mi_PowerMax, 3);
        // Starting at 2 of 3 makes the order visible. Emptying before refilling would end at 3 and
        // doing neither would leave 2, so 0 means that the refill came first.
        Set(m_instance, Talvan::mi_Power, 2);
        EXPECT_EQ(Handle(Command(3, 0, static_cast<float>(0x10 | 0x20 | 0x80), c.mode)), 1);
        EXPECT_EQ(Get(m_instance, Talvan::mi_State), c.state);
        EXPECT_EQ(Get(m_instance, Talvan::mb_InputOn), 1);
        EXPECT_EQ(Get(m_instance, Talvan::mf_ZoneMoveRatio) == 1.0f, c.zonesReset);
        EXPECT_EQ(Get(m_instance, Talvan::mi_Power), 0) << "refilled, then emptied";
        EXPECT_EQ(Get(m_instance, Talvan::mi_Shape), 0) << "the form in use set again: no form object, no change";
    }
}

TEST_F(TalvanCinematicTest, AfterAFreezeTheLoopKeepsOnlySavesAndReleases)
{
    // Queued oldest first: a release, a save, a plain hit, then the freeze, which the loop takes first.
    AI_Message hit{};
    // The hit is an ordinary message with a sender and a strength of its own, so it is the freeze
    // before it in the loop that keeps the life at 100.
    AI_Msg_Reset(&hit);
    hit.id = 1;
    hit.i1 = 0x3;
    hit.f1 = 10.0f;
    hit.vec2 = {0.0f, -1.0f, 0.0f};
    hit.sender = m_ref;
    AI_Message queued[] = {Command(3, 2), Command(1), hit, Command(2)};
    for (AI_Message& m : queued)
    {
        AI_Msg_Send(m_player, &m);
    }
    MarkRecord();
    Talvan::fn_ProcessCommonMessages(m_ref);
    // The loop takes the freeze, drops the hit, then handles the save and the release. The dropped
    // hit leaves the queue as well, so nothing waits for a later frame.
    EXPECT_EQ(AI_Msg_GetCount(m_player), 0);
    EXPECT_EQ(Get(m_instance, Talvan::mi_Life), 100) << "the hit after the freeze is dropped";
    EXPECT_TRUE(Saved());
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_ArmedMoveDelay), 4.0f) << "the release still counts";
}

TEST_F(TalvanCinematicTest, AReleaseQueuedAfterItsFreezeIsTakenAfterItAndNothingIsTakenWhileMessagesAreOff)
{
    // The freeze is older: the loop, newest first, meets the release first and puts the freeze before it.
    AI_Message queued[] = {Command(2), Command(3)};
    for (AI_Message& m : queued)
    {
        AI_Msg_Send(m_player, &m);
    }
    Talvan::fn_ProcessCommonMessages(m_ref);
    EXPECT_EQ(AI_Msg_GetCount(m_player), 0);
    // Taken in plain newest-first order, the release would come before the freeze and the player
    // would end up frozen with the input off.
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), Talvan::state::Ground) << "frozen, then released";
    EXPECT_EQ(Get(m_instance, Talvan::mb_InputOn), 1);

    setVar<std::int32_t>(m_player, "mb_MessagesOff", 1);
    AI_Message freeze = Command(2);
    AI_Msg_Send(m_player, &freeze);
    Talvan::fn_ProcessCommonMessages(m_ref);
    // The message is kept, not dropped, and the state stays as it was.
    EXPECT_EQ(AI_Msg_GetCount(m_player), 1) << "the grab holds the messages";
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), Talvan::state::Ground);
}

TEST_F(TalvanCinematicTest, TheSetUpPutsAListedPlayerOnHisMark)
{
    OBJ_GameObject* cinematic = Actor(Cinematic::kModel, false);
    AI_Instance* self = AI_InstanceOfObject(cinematic);
    OBJ_GameObject* mark = Plain();
    AI_Obj_SetPosition(mark, {3.0f, 4.0f, 0.5f});
    AI_Obj_SetUpAndSight(mark, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    // The player starts at the origin, away from the mark, so that a move can be told from staying
    // put.
    AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});

    // Not listed: the player stays where he is.
    Talvan::fn_SetupForCinematic(m_ref, 0x200, RefOf(cinematic));
    EXPECT_FLOAT_EQ(Position().x, 0.0f);

    // The actor and his mark are matched by index. Slot 2 is used in both lists, so the player has
    // to be found past the first entries.
    SetAt(self, ArrayOf<ObjRef>(Cinematic::kVars, "mao_Actors"), 2, m_ref);
    SetAt(self, ArrayOf<ObjRef>(Cinematic::kVars, "mao_PlaceRef"), 2, RefOf(mark));
    // The call is the same as before; the two list entries are the one thing that changed. The
    // player takes over the mark's direction as well as its position.
    Talvan::fn_SetupForCinematic(m_ref, 0x200, RefOf(cinematic));
    EXPECT_FLOAT_EQ(Position().x, 3.0f);
    EXPECT_FLOAT_EQ(Position().y, 4.0f);
    EXPECT_FLOAT_EQ(Position().z, 0.5f);
    EXPECT_NEAR(Sight().x, 1.0f, 1e-5f);
}

} // namespace talvan_cinematic_test
