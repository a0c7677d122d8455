#include "pc/app/menubridge.h"

#include "engine/ai/aiinstance.h"
#include "engine/sound/soundglue.h"
#include "pc/app/menumanager.h"
#include "platform/addr32.h"

namespace
{
constexpr std::uint32_t kInGameKey = 0x0E0001F6;
constexpr std::uint32_t kMenuKey = 0x0B0044CA;
constexpr std::uint32_t kTrailingWord = 50;
constexpr std::int32_t kNoSound = -1;

struct MenuSound
{
    std::uint32_t key;
    int channel;
};
constexpr MenuSound kSounds[] = {{0xF00E0006, 2}, {0xF00E0005, 2}, {0xF00A0004, 1},
                                 {0xF00A0003, 1}, {0xF00A0008, 1}, {0xF00A0006, 1}};

std::int32_t g_trackedSound = kNoSound;

void Post(std::uint32_t id, std::uint32_t parameter)
{
    AI_Message message{};
    message.receiver = ADDR32_FromPtr(MENU_GetInterfaceObject());
    message.id = id;
    message.parameter = parameter;
    message.trailing = kTrailingWord;
    AI_Msg_Send(MENU_GetInterfaceObject(), message);
}
} // namespace

OBJ_GameObject* MENU_GetInterfaceObject()
{
    if (!g_ZelMenuManager)
    {
        return nullptr;
    }
    const bool inGame = g_ZelMenuManager->IsInGame();
    for (std::uint32_t key : {inGame ? kInGameKey : kMenuKey, inGame ? kMenuKey : kInGameKey})
    {
        if (OBJ_GameObject* object = AI_Res_GetByKey(key))
        {
            return object;
        }
    }
    return nullptr;
}

std::int32_t MENU_PlaySound(int type)
{
    if (!SNDG_IsSoundActive() || type < 0 || type >= static_cast<int>(std::size(kSounds)))
    {
        return 0;
    }
    const MenuSound& sound = kSounds[type];
    const std::uint32_t event = AI_ResolveKey(AI_KEY_KIND_SOUND, sound.key);
    if (sound.channel == 1 && g_trackedSound != kNoSound && SNDG_IsSoundPlaying(g_trackedSound))
    {
        return 0;
    }
    const std::int32_t handle = SNDG_PlayEventOnObject(event, MENU_GetInterfaceObject(), sound.channel);
    if (sound.channel == 1)
    {
        g_trackedSound = handle;
    }
    return handle;
}

void MENU_SetTrackedSound(std::int32_t handle)
{
    g_trackedSound = handle;
}

void MENU_PostStartNewGame(std::int32_t difficulty)
{
    Post(999, difficulty);
}

void MENU_PostLoadLevel(std::int32_t index)
{
    Post(1001, index);
}

void MENU_PostQuitToMenu()
{
    Post(0, 0x0E00016C);
}

void MENU_PostRetry()
{
    Post(6, 0);
}

void MENU_PostCameraInvert(std::int32_t inverted)
{
    Post(2000, inverted);
}

void MENU_PostNavigationInvert(std::int32_t inverted)
{
    Post(2001, inverted);
}

void MENU_PostHintFrequency(std::int32_t level)
{
    Post(2002, level);
}

void MENU_PostTutorials(std::int32_t on)
{
    Post(2006, on);
}

void MENU_PostSubtitles(std::int32_t on)
{
    Post(2008, on);
}

void MENU_PostLoadGame(std::int32_t index)
{
    Post(21, index);
}

void MENU_PostSaveGame(std::int32_t value)
{
    Post(20, value);
}

void MENU_PostLeaveSavePoint()
{
    Post(7, 1000);
}

void MENU_PostBloodChanged()
{
    if (MENU_GetInterfaceObject())
    {
        Post(3002, 0);
    }
}

void MENU_PostOpenNavMap()
{
    Post(3004, 0);
}
