// The demo data set written into a temporary folder and its engine archive opened, with the AI globals
// started; the demo's main world loaded in speed mode, the objects a test plays filed in a super world's
// table, and the update pass run at 60 Hz steps on the clock's 1-ms grid with the object dump on.
#pragma once

#include "engine/world/world.h"
#include "tests/engine/world/load_fixture.h"

#include <cstdint>
#include <filesystem>
#include <functional>

// The force field manager for a scope, as the game's start creates it: the sources register at load.
struct DemoForceFields
{
    DemoForceFields();
    ~DemoForceFields();
    DemoForceFields(const DemoForceFields&) = delete;
    DemoForceFields& operator=(const DemoForceFields&) = delete;
};

class DemoTest : public LoadTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the main world and files its objects that have any of the identity bits into the super
    // world's table; the number filed.
    std::size_t LoadMainWorld(WOR_ObjectTable WOR_World::*table, std::uint32_t identity);
    // Plays the frames, calling eachFrame (when given) after each frame's update; the dump file.
    std::filesystem::path Play(int frames, const std::function<void()>& eachFrame = {});
    // Runs the engine's whole update (the universe's AI, pending world changes, every active world) for the
    // frames, at 60 Hz in steps of 17, 17 and 16 ms; the scripts' clock and real time go on with game time.
    static void RunEngineFrames(int frames);
    // The object dump's file, the one for the whole process (the engine reads its name once).
    static const std::filesystem::path& DumpFile();
    // Loads the start list as the game does, into a new super world; the object of the archive key among
    // its AI objects (null when it is not there).
    OBJ_GameObject* LoadStartListAiObject(std::uint32_t key);
    // The super world's object of the archive key, or null.
    static OBJ_GameObject* SuperWorldObject(std::uint32_t key);
    // The loaded main world's object of the archive key, or null.
    OBJ_GameObject* MainWorldObject(std::uint32_t key) const;

    WOR_World* m_world = nullptr;
    WOR_World* m_super = nullptr;
    WOR_ObjectTable WOR_World::*m_table = nullptr;
};
