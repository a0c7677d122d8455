// The settings and menu bridge tests' shell: sound on or off, a game menu manager whose in-game flag the
// test sets, the two interface objects (with message queues) loaded under their keys from an archive,
// sound in id mode, and the sound glue's journal emptied before each test.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/world/gameobject.h"
#include "pc/app/menubridge.h"
#include "pc/app/menumanager.h"
#include "tests/engine/loading/loader_fixture.h"
#include "tests/support/sound_glue_double/sound_glue_double.h"

#include <cstdint>
#include <string>
#include <vector>

class TestMenuManager : public ZelMenu_Manager
{
public:
    bool IsInGame() const override { return inGame; }
    bool inGame = false;
};

inline constexpr std::uint32_t kInGameInterfaceKey = 0x0E0001F6;
inline constexpr std::uint32_t kMenuInterfaceKey = 0x0B0044CA;

// The messages queued on the object, taken off its queue.
std::vector<AI_Message> TakeMessages(OBJ_GameObject* object);

class SettingsShellTest : public LoaderTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    static void SetSound(bool on);
    // Empties the sound side's journal and the interface objects' queues.
    void Drain();
    // Loads the object as the key's data; forgets that it was loaded.
    void SetLoaded(std::uint32_t key, OBJ_GameObject* object);
    static void Unload(OBJ_GameObject* object);
    // The event word that the sound event of the editor id is played by (id mode: the id itself).
    static std::uint32_t EventOf(std::uint32_t editorId);

    TestMenuManager m_manager;
    OBJ_GameObject* m_inGameObject = nullptr;
    OBJ_GameObject* m_menuObject = nullptr;
};
