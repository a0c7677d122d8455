// The settings and menu bridge tests' shell: sound on or off, a game menu manager whose in-game flag the
// test sets, the two interface objects loaded under their keys, and the journals of what reached the
// sound side and the AI emptied before each test.
#pragma once

#include "engine/ai/aiinstance.h"
#include "engine/sound/soundglue.h"
#include "engine/world/gameobject.h"
#include "pc/app/menubridge.h"
#include "pc/app/menumanager.h"

#include <gtest/gtest.h>

class TestMenuManager : public ZelMenu_Manager
{
public:
    bool IsInGame() const override { return inGame; }
    bool inGame = false;
};

inline constexpr std::uint32_t kInGameInterfaceKey = 0x0E0001F6;
inline constexpr std::uint32_t kMenuInterfaceKey = 0x0B0044CA;

class SettingsShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_ZelMenuManager = &m_manager;
        SetSound(true);
        SND_SetEAXUsable(1);
        AI_SetLoadedObject(kInGameInterfaceKey, &s_inGameObject);
        AI_SetLoadedObject(kMenuInterfaceKey, &s_menuObject);
        MENU_SetTrackedSound(-1);
        SNDG_StopAllChannels();
        Drain();
    }

    void TearDown() override
    {
        AI_SetLoadedObject(kInGameInterfaceKey, nullptr);
        AI_SetLoadedObject(kMenuInterfaceKey, nullptr);
        g_ZelMenuManager = nullptr;
        SetSound(false);
        Drain();
    }

    static void SetSound(bool on)
    {
        SNDG_SoundOn = on ? 1 : 0;
        SNDG_SilentMode = 0;
    }

    static void Drain()
    {
        SND_TakeSettingCalls();
        AI_TakeSentMessages();
        AI_TakeResolvedKeys();
    }

    TestMenuManager m_manager;
    // Static: a message stores its receiver in a 32-bit field, which only engine memory and static data fit.
    static inline OBJ_GameObject s_inGameObject{};
    static inline OBJ_GameObject s_menuObject{};
};
