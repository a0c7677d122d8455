/*
 * Checks the calls by which the menus reach the game: requests sent as messages to an interface
 * object, the choice of that object, and the menu sounds. The fixture supplies a menu object, an
 * in-game object and a manager whose in-game flag picks between them. Requests are verified by
 * taking the messages queued for an object, sounds by looking up the returned handle among those
 * playing. The sound test depends on its order, since each channel 1 result follows from the sound
 * tracked before it.
 */
#include "platform/addr32.h"
#include "tests/pc/app/settings_shell.h"

#include <cstring>
#include <functional>
#include <vector>

namespace menubridge_test
{
class MenuBridgeTest : public SettingsShellTest
{
};

TEST_F(MenuBridgeTest, EachRequestIsOneMessageToTheInterfaceObject)
{
    struct Row
    {
        const char* name;
        std::function<void()> post;
        std::uint32_t id;
        std::uint32_t parameter;
    };
    // The request's number travels in i1 and its argument in i2, under the one message id 50.
    // MENU_PostLoadLevel(12), for example, gives i1 = 1001, i2 = 12 and id = 50.
    const Row rows[] = {
        {"start new game", [] { MENU_PostStartNewGame(3); }, 999, 3},
        {"load level", [] { MENU_PostLoadLevel(12); }, 1001, 12},
        {"quit to menu", [] { MENU_PostQuitToMenu(); }, 0, 0x0E00016C},
        {"retry", [] { MENU_PostRetry(); }, 6, 0},
        {"camera invert", [] { MENU_PostCameraInvert(1); }, 2000, 1},
        {"navigation invert", [] { MENU_PostNavigationInvert(0); }, 2001, 0},
        {"hint frequency", [] { MENU_PostHintFrequency(3); }, 2002, 3},
        {"tutorials", [] { MENU_PostTutorials(1); }, 2006, 1},
        {"subtitles", [] { MENU_PostSubtitles(0); }, 2008, 0},
        {"load game", [] { MENU_PostLoadGame(4); }, 21, 4},
        {"save game", [] { MENU_PostSaveGame(2); }, 20, 2},
        {"leave the save point", [] { MENU_PostLeaveSavePoint(); }, 7, 1000},
        {"blood changed", [] { MENU_PostBloodChanged(); }, 3002, 0},
        {"open the nav map", [] { MENU_PostOpenNavMap(); }, 3004, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        row.post();
        // Taking the messages also empties the queue, so each row finds its own message alone.
        const std::vector<AI_Message> sent = TakeMessages(m_menuObject);
        ASSERT_EQ(sent.size(), 1u);
        // Starts zeroed and is compared byte by byte, so a field that a request should leave alone
        // must be zero as well.
        AI_Message expected{};
        expected.object = ADDR32_FromPtr(m_menuObject);
        expected.i1 = static_cast<std::int32_t>(row.id);
        expected.i2 = static_cast<std::int32_t>(row.parameter);
        expected.id = 50;
        EXPECT_EQ(std::memcmp(&sent[0], &expected, sizeof expected), 0);
    }
    // The in-game flag is off throughout, so nothing may have gone to the other object.
    EXPECT_TRUE(TakeMessages(m_inGameObject).empty());
}

TEST_F(MenuBridgeTest, TheInterfaceObjectFollowsTheInGameFlagOnEveryLookup)
{
    EXPECT_EQ(MENU_GetInterfaceObject(), m_menuObject);
    m_manager.inGame = true;
    EXPECT_EQ(MENU_GetInterfaceObject(), m_inGameObject);
    // With the in-game object unloaded, the lookup falls back to the menu object although the flag
    // is still set; with both unloaded it gives null.
    Unload(m_inGameObject);
    EXPECT_EQ(MENU_GetInterfaceObject(), m_menuObject);
    Unload(m_menuObject);
    EXPECT_EQ(MENU_GetInterfaceObject(), nullptr);
    // Without an object nothing is sent, the blood message not even built.
    MENU_PostBloodChanged();
    MENU_PostRetry();
    EXPECT_TRUE(TakeMessages(m_menuObject).empty());
    EXPECT_TRUE(TakeMessages(m_inGameObject).empty());
    g_ZelMenuManager = nullptr;
    // The menu object is loaded again so that the absent manager is the one reason left for a null
    // result.
    SetLoaded(kMenuInterfaceKey, m_menuObject);
    EXPECT_EQ(MENU_GetInterfaceObject(), nullptr);
}

TEST_F(MenuBridgeTest, MenuSounds)
{
    struct Played
    {
        std::uint32_t event;
        const void* object;
        int channel;
    };
    // Turns a handle into what is playing under it. An unknown handle fails the expectation and
    // yields zeros.
    const auto played = [](std::int32_t handle)
    {
        Played sound{};
        EXPECT_TRUE(SNDG_FindPlayingSound(handle, &sound.event, &sound.object, &sound.channel));
        return sound;
    };
    // Channel 2 sounds always play; a channel-1 sound is dropped while the tracked one still plays.
    const std::int32_t select = MENU_PlaySound(MENU_SOUND_SELECT);
    EXPECT_GT(select, 0);
    EXPECT_EQ(played(select).event, EventOf(0xE0006));
    EXPECT_EQ(played(select).object, m_menuObject);
    EXPECT_EQ(played(select).channel, 2);
    // A second select sound starts while the first still plays and gets a handle of its own,
    // larger than the first.
    EXPECT_GT(MENU_PlaySound(MENU_SOUND_SELECT), select);
    const std::int32_t saved = MENU_PlaySound(MENU_SOUND_SAVED);
    EXPECT_GT(saved, 0);
    EXPECT_EQ(played(saved).event, EventOf(0xA0008));
    EXPECT_EQ(played(saved).channel, 1);
    // The saved sound is still tracked and playing on channel 1, so this one is dropped and 0
    // comes back instead of a handle.
    EXPECT_EQ(MENU_PlaySound(MENU_SOUND_ASK_QUIT), 0);
    // Once the tracked sound ends (or the scripts track another that ended), channel 1 plays again.
    SNDG_StopAllChannels();
    const std::int32_t quit = MENU_PlaySound(MENU_SOUND_QUIT);
    EXPECT_GT(quit, 0);
    EXPECT_EQ(played(quit).event, EventOf(0xA0004));
    // Handle -1 names no playing sound, so the quit sound, though just started, no longer holds
    // back the next one.
    MENU_SetTrackedSound(-1);
    const std::int32_t confirm = MENU_PlaySound(MENU_SOUND_CONFIRM);
    EXPECT_EQ(played(confirm).event, EventOf(0xE0005));
    // Types outside the table on either side give 0, the same answer as a dropped sound.
    EXPECT_EQ(MENU_PlaySound(6), 0);
    EXPECT_EQ(MENU_PlaySound(-1), 0);
    // With sound off, each type through MENU_SOUND_SPARE returns 0, including the select sound
    // that always played before.
    SetSound(false);
    for (int type = MENU_SOUND_SELECT; type <= MENU_SOUND_SPARE; ++type)
    {
        EXPECT_EQ(MENU_PlaySound(type), 0);
    }
}

} // namespace menubridge_test
