/*
 * Checks when a music zone sends its request, by moving the player in and out of a box at the
 * origin and counting the entries in the recorder's journal. Without links a request goes out on
 * entry; with links the zone holds it back until one of them reports activity. The last test
 * covers the value a zone saves under its owner key and a later zone reads back.
 */
#include "engine/sound/soundglue.h"
#include "scripts/kit/procedure.h"
#include "scripts/levels/music_zone.h"
#include "scripts/objects/protocol.h"
#include "tests/scripts/levels/sector_fixture.h"
#include "tests/support/music_recorder.h"

#include <gtest/gtest.h>

#include <utility>

using namespace scripts;

namespace music_zone_test
{
constexpr float kFrame = 1.0f / 60.0f;
constexpr std::uint32_t kEvent = 0x1F00ABCD;

class MusicZoneTest : public LevelTest
{
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        // Both switches are globals, so the old values are kept here and put back in TearDown.
        m_soundOn = std::exchange(SNDG_SoundOn, 1);
        m_silent = std::exchange(SNDG_SilentMode, 0);
        OpenLevel({&Music_Zone::kModel});
        Boxed(Walker(Puppet()), 0.5f);
        // Starts the player well outside the zone, so that moving him to 0 counts as an entry.
        AI_Obj_SetPosition(Puppet(), {10, 0, 0});
    }
    void TearDown() override
    {
        SNDG_SoundOn = m_soundOn;
        SNDG_SilentMode = m_silent;
        LevelTest::TearDown();
    }
    // A zone at the origin sending row 4 on entry, with the links given.
    OBJ_GameObject* Zone(std::initializer_list<OBJ_GameObject*> links = {}, std::int32_t owner = -1)
    {
        OBJ_GameObject* zone = Walker(Boxed(Actor(Music_Zone::kModel, false)));
        setVar<std::int32_t>(zone, "mi_RequestOnEntry", 1);
        setVar<std::int32_t>(zone, "mi_MusicRow", 4);
        setVar<std::uint32_t>(zone, "ms_MusicEvent", kEvent);
        setVar<std::int32_t>(zone, "mk_owner", owner);
        std::uint32_t i = 0;
        for (OBJ_GameObject* link : links)
        {
            Set(AI_InstanceOfObject(zone), Var<std::uint32_t>{Offset(zone, "mao_Links") + 4 * i++}, RefOf(link));
        }
        // The variables and links have to be written before these events, because the set-up they
        // run counts the links it finds.
        AI_RaiseEvent(zone, kEventInit);
        AI_RaiseEvent(zone, kEventStart);
        return zone;
    }
    void At(float x, int frames = 2)
    {
        AI_Obj_SetPosition(Puppet(), {x, 0, 0});
        Frames(frames, kFrame);
    }
    // A fight object whose int at byte 512 reports activity (a sector's block is long enough to hold it).
    OBJ_GameObject* Link(std::int32_t activity)
    {
        OBJ_GameObject* link = QuietActor(Sector::kModel);
        SetActivity(link, activity);
        return link;
    }
    void SetActivity(OBJ_GameObject* link, std::int32_t activity)
    {
        Set(AI_InstanceOfObject(link), Var<std::int32_t>{512}, activity);
    }

    MusicRecorderScope music;
    decltype(SNDG_SoundOn) m_soundOn{};
    decltype(SNDG_SilentMode) m_silent{};
};

TEST_F(MusicZoneTest, WithoutLinksTheZoneRequestsOncePerEntry)
{
    Zone();
    At(10);
    EXPECT_TRUE(music.Journal().empty()) << "outside";
    At(0, 10);
    ASSERT_EQ(music.Journal().size(), 1u) << "once however long the actor stays";
    // The entry begins with the row and the event in lower-case hex: one digit, a blank and ten
    // characters make the 12 compared.
    EXPECT_EQ(music.Journal()[0].substr(0, 12), "4 0x1f00abcd");
    At(10);
    At(0);
    EXPECT_EQ(music.Journal().size(), 2u) << "again on the next entry";
}

TEST_F(MusicZoneTest, LinkedZonesWaitInsideForAnActiveLink)
{
    OBJ_GameObject* first = Link(0);
    OBJ_GameObject* second = Link(0);
    OBJ_GameObject* zone = Zone({first, second});
    At(0, 10);
    EXPECT_TRUE(music.Journal().empty()) << "every link idle";
    // The player is already inside, so the request comes from the link's change and not from a new
    // entry.
    SetActivity(second, 1);
    Frames(5, kFrame);
    EXPECT_EQ(music.Journal().size(), 1u) << "sent as soon as one link is active, once";
    std::int32_t idle = 0;
    // idle already holds the 0 expected here, so it is the second call, with both links at 0, that
    // proves the procedure writes its result.
    Music_Zone::fn_MusicZone_AreLinksIdle(RefOf(zone), &idle);
    EXPECT_EQ(idle, 0);
    SetActivity(second, 0);
    Music_Zone::fn_MusicZone_AreLinksIdle(RefOf(zone), &idle);
    EXPECT_EQ(idle, 1);
}

TEST_F(MusicZoneTest, ASecondSetUpCountsTheLinksTwiceAndTheZoneAnswersAsBefore)
{
    OBJ_GameObject* zone = Zone({Link(1)});
    {
        // The events in Zone have run the set-up once, so this run adds the same link again and
        // makes the count 2.
        Procedure frame(RefOf(zone));
        Music_Zone::bhv_Setup();
    }
    EXPECT_EQ(var<std::int32_t>(zone, "mi_LinkCount"), 2);
    At(0);
    EXPECT_EQ(music.Journal().size(), 1u);
}

TEST_F(MusicZoneTest, TheSavedValueComesBackUnderTheOwnerKey)
{
    constexpr std::int32_t kOwner = 0x5C00E777;
    OBJ_GameObject* zone = Zone({}, kOwner);
    setVar<std::int32_t>(zone, "mi_Saved", 5);
    // The zone saves when it handles the checkpoint notice, which takes the frame that follows.
    // The next zone has the same key and finds the 5 during its own events.
    AI_Msg_SendFull(zone, objects::kMsgNotify, Plain(), nullptr, {}, {}, 0, 0, objects::kNotifyCheckpoint, 0);
    Frame(kFrame);
    OBJ_GameObject* reloaded = Zone({}, kOwner);
    EXPECT_EQ(var<std::int32_t>(reloaded, "mi_Saved"), 5);
    OBJ_GameObject* unowned = Zone();
    m_diagnostics.clear();
    Music_Zone::fn_MusicZone_Save(RefOf(unowned));
    EXPECT_EQ(var<std::int32_t>(unowned, "mi_Saved"), 0);
    EXPECT_TRUE(m_diagnostics.empty()) << "no owner, nothing said";
}

} // namespace music_zone_test
