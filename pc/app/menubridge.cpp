/*
 * Carries the menus' requests and sounds to the game through one game object, which is looked up
 * by key at each use and not kept. Each posting function hands two integers, a request number and
 * its parameter, to Post, which wraps them in an AI message for that object. Sounds are played on
 * the same object, and one remembered handle keeps channel-1 sounds from overlapping.
 */
#include "pc/app/menubridge.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/airesolve.h"
#include "engine/sound/soundglue.h"
#include "pc/app/menumanager.h"
#include "platform/addr32.h"

namespace
{
constexpr std::uint32_t kInGameKey = 0x0E0001F6;
constexpr std::uint32_t kMenuKey = 0x0B0044CA;
constexpr std::uint32_t kMenuRequestId = 50;
constexpr std::int32_t kNoSound = -1;
// The resolver's type id of sound events.
constexpr std::uint32_t kSoundEventType = 47;

struct MenuSound
{
    std::uint32_t key;
    int channel;
};
constexpr MenuSound kSounds[] = {{0xF00E0006, 2}, {0xF00E0005, 2}, {0xF00A0004, 1},
                                 {0xF00A0003, 1}, {0xF00A0008, 1}, {0xF00A0006, 1}};

// Handle of the last channel-1 sound, or one set from outside through MENU_SetTrackedSound; -1
// means none, and then no playing test is made.
std::int32_t g_trackedSound = kNoSound;

// The request travels in the message's two integers; the message id 50 marks it as a menu request.
void Post(std::int32_t id, std::int32_t parameter)
{
    OBJ_GameObject* object = MENU_GetInterfaceObject();
    AI_Message message{};
    message.object = ADDR32_FromPtr(object);
    message.i1 = id;
    message.i2 = parameter;
    message.id = kMenuRequestId;
    AI_Msg_Send(object, &message);
}
} // namespace

OBJ_GameObject* MENU_GetInterfaceObject()
{
    if (!g_ZelMenuManager)
    {
        return nullptr;
    }
    const bool inGame = g_ZelMenuManager->IsInGame();
    // The key for the current mode comes first and the other is the fallback: in game the order is
    // 0x0E0001F6, then 0x0B0044CA, and outside a game the reverse.
    for (std::uint32_t key : {inGame ? kInGameKey : kMenuKey, inGame ? kMenuKey : kInGameKey})
    {
        if (void* object = AI_Res_GetByKey(key))
        {
            return static_cast<OBJ_GameObject*>(object);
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
    const std::uint32_t event = AI_ResolveKey(kSoundEventType, sound.key);
    // Only channel-1 sounds, types 2 to 5, give way to the tracked one; types 0 and 1 use channel
    // 2, skip this test and leave the handle as it is.
    if (sound.channel == 1 && g_trackedSound != kNoSound && SNDG_IsSoundPlaying(g_trackedSound))
    {
        return 0;
    }
    const std::int32_t handle = SNDG_PlayEvent(MENU_GetInterfaceObject(), sound.channel, event, 0);
    if (sound.channel == 1)
    {
        g_trackedSound = handle;
    }
    return handle;
}

// After this call, channel-1 menu sounds are dropped for as long as the given handle is playing.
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
