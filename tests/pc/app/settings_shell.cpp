/*
 * Builds the surroundings for the settings and menu bridge tests: an open archive with two items,
 * an object registered as loaded at each item's file position, and the global menu manager
 * pointing at the fixture's own. SetUp ends with Drain, so a test sees only the sound calls and
 * messages that came after it. TearDown resets the globals first and removes the objects last.
 */
#include "tests/pc/app/settings_shell.h"

#include "engine/ai/aiload.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/world/objload.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

namespace
{
OBJ_GameObject* InterfaceObject()
{
    // Asks for the message queue at creation: TakeMessages follows extended->messageQueue without
    // a null check.
    OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_MESSAGE_QUEUE);
    // The AI's "has an AI" bit of the second flags: only such objects take messages.
    object->secondFlags |= 0x40000;
    return object;
}
} // namespace

void SettingsShellTest::SetUp()
{
    LoaderTest::SetUp();
    tvm_tools::BigArchive archive;
    archive.items = {{{1, 2, 3, 4}, false}, {{5, 6, 7, 8}, false}};
    archive.fatBlocks = {
        {{kInGameInterfaceKey, tvm_tools::ItemTarget(0)}, {kMenuInterfaceKey, tvm_tools::ItemTarget(1)}}};
    ASSERT_TRUE(Open(archive));
    m_inGameObject = InterfaceObject();
    m_menuObject = InterfaceObject();
    // Works only once the archive is open, since SetLoaded turns the key into a file position.
    SetLoaded(kInGameInterfaceKey, m_inGameObject);
    SetLoaded(kMenuInterfaceKey, m_menuObject);
    g_ZelMenuManager = &m_manager;
    SetSound(true);
    MENU_SetTrackedSound(-1);
    SNDG_StopAllChannels();
    Drain();
}

void SettingsShellTest::TearDown()
{
    g_ZelMenuManager = nullptr;
    SetSound(false);
    // Has to run before the objects are removed, because it reads both of their queues.
    Drain();
    OBJ_GameObject_Remove(m_inGameObject, 0);
    OBJ_GameObject_Remove(m_menuObject, 0);
    LoaderTest::TearDown();
}

void SettingsShellTest::SetSound(bool on)
{
    SNDG_SoundOn = on ? 1 : 0;
    SNDG_SilentMode = 0;
    // The sound start ends in id mode: events are passed by editor id.
    SNDG_EditorIdMode = on ? 1 : 0;
}

void SettingsShellTest::Drain()
{
    SNDG_TakeGlueCalls();
    TakeMessages(m_inGameObject);
    TakeMessages(m_menuObject);
}

void SettingsShellTest::SetLoaded(std::uint32_t key, OBJ_GameObject* object)
{
    LOA_AddLoadedAddress(BIG_GetFilePos(key), object, OBJ_LoadGameObject);
}

void SettingsShellTest::Unload(OBJ_GameObject* object)
{
    LOA_ForgetAddress(object);
}

std::vector<AI_Message> TakeMessages(OBJ_GameObject* object)
{
    AI_MessageQueue* queue = object->extended->messageQueue;
    // Copies the first count slots; setting count to 0 then empties the queue, so a second call in
    // a row returns nothing.
    std::vector<AI_Message> taken(queue->slots, queue->slots + queue->count);
    queue->count = 0;
    return taken;
}

std::uint32_t SettingsShellTest::EventOf(std::uint32_t editorId)
{
    return editorId;
}
