#include "platform/addr32.h"
#include "tests/pc/app/settings_shell.h"

#include <functional>
#include <vector>

namespace
{
class MenuBridgeTest : public SettingsShellTest
{
};
} // namespace

TEST_F(MenuBridgeTest, EachRequestIsOneMessageToTheInterfaceObject)
{
    struct Row
    {
        const char* name;
        std::function<void()> post;
        std::uint32_t id;
        std::uint32_t parameter;
    };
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
        const std::vector<AI_Message> sent = AI_TakeSentMessages();
        ASSERT_EQ(sent.size(), 1u);
        const AI_Message& message = sent[0];
        EXPECT_EQ(message.sender, 0u);
        EXPECT_EQ(message.receiver, ADDR32_FromPtr(&s_menuObject));
        EXPECT_EQ(message.id, row.id);
        EXPECT_EQ(message.parameter, row.parameter);
        EXPECT_EQ(message.trailing, 50u);
        for (std::uint32_t word : message.words)
        {
            EXPECT_EQ(word, 0u);
        }
    }
}

TEST_F(MenuBridgeTest, TheInterfaceObjectFollowsTheInGameFlagOnEveryLookup)
{
    EXPECT_EQ(MENU_GetInterfaceObject(), &s_menuObject);
    m_manager.inGame = true;
    EXPECT_EQ(MENU_GetInterfaceObject(), &s_inGameObject);
    AI_SetLoadedObject(kInGameInterfaceKey, nullptr);
    EXPECT_EQ(MENU_GetInterfaceObject(), &s_menuObject);
    AI_SetLoadedObject(kMenuInterfaceKey, nullptr);
    EXPECT_EQ(MENU_GetInterfaceObject(), nullptr);
    // Without an object the blood message is not sent; the other requests go to no object.
    MENU_PostBloodChanged();
    EXPECT_TRUE(AI_TakeSentMessages().empty());
    MENU_PostRetry();
    const std::vector<AI_Message> sent = AI_TakeSentMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].receiver, 0u);
    g_ZelMenuManager = nullptr;
    AI_SetLoadedObject(kMenuInterfaceKey, &s_menuObject);
    EXPECT_EQ(MENU_GetInterfaceObject(), nullptr);
}

TEST_F(MenuBridgeTest, MenuSounds)
{
    // Channel 2 sounds always play; a channel-1 sound is dropped while the tracked one still plays.
    const std::int32_t select = MENU_PlaySound(MENU_SOUND_SELECT);
    EXPECT_GT(select, 0);
    EXPECT_GT(MENU_PlaySound(MENU_SOUND_SELECT), select);
    const std::int32_t saved = MENU_PlaySound(MENU_SOUND_SAVED);
    EXPECT_GT(saved, 0);
    EXPECT_EQ(MENU_PlaySound(MENU_SOUND_ASK_QUIT), 0);
    EXPECT_EQ(AI_TakeResolvedKeys(),
              (std::vector<std::uint32_t>{0xF00E0006, 0xF00E0006, 0xF00A0008, 0xF00A0003}));
    // Once the tracked sound ends (or the scripts track another that ended), channel 1 plays again.
    SNDG_StopAllChannels();
    EXPECT_GT(MENU_PlaySound(MENU_SOUND_QUIT), 0);
    MENU_SetTrackedSound(-1);
    EXPECT_GT(MENU_PlaySound(MENU_SOUND_CONFIRM), 0);
    EXPECT_EQ(MENU_PlaySound(6), 0);
    EXPECT_EQ(MENU_PlaySound(-1), 0);
    AI_TakeResolvedKeys();
    SetSound(false);
    for (int type = MENU_SOUND_SELECT; type <= MENU_SOUND_SPARE; ++type)
    {
        EXPECT_EQ(MENU_PlaySound(type), 0);
    }
    EXPECT_TRUE(AI_TakeResolvedKeys().empty());
}
