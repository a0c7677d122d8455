// The engine's sound glue started as the game starts it, over a folder whose sound archive holds the
// project "gamesnd" and the bank "events" (set "glueset"), on the fake clock and the headless device.
// Objects are engine objects at given places; frames move the clock and run SynchroSound.
#pragma once

#include "engine/world/gameobject.h"
#include "tests/kelm/files/sndfiles_fixture.h"
#include "tests/support/sound_fixture.h"
#include "tools/sound/soundproject.h"

#include <cstdint>
#include <utility>
#include <vector>

class SoundGlueTest : public SndFilesTest
{
public:
    // The events of the bank: a looping 2-D tone, a looping 3-D tone, a one-shot tone.
    static constexpr std::uint32_t kLoop = 0x100;
    static constexpr std::uint32_t kLoop3D = 0x101;
    static constexpr std::uint32_t kShot = 0x102;
    static constexpr const char* kSet = "glueset";

    using Words = std::vector<std::pair<std::size_t, std::uint32_t>>;

    // A 16-bit mono sine at 44100 Hz of that many frames.
    static std::vector<std::uint8_t> ToneData(std::uint32_t frames, double frequency);
    // The words of a resource event that follows its object and may be stopped, with more words after.
    static Words OnResource(std::uint32_t resource, const Words& more = {});

protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the project and the bank into the sound archive (without them the project is missing).
    void WriteProject();
    // Writes the project "gamesnd" and the given files (names below "sound/") into the two sound archives.
    void WriteArchives(const tvm_tools::SoundProject& project, const std::vector<SndArchiveFile>& files,
                       const std::vector<SndArchiveFile>& localised = {});
    // Writes the project, starts the glue and loads the set: asserts sound is on.
    void Start();
    OBJ_GameObject* At(float x, float y, float z);
    void Frame(int milliseconds);
    static void AtTime(double seconds);

    SoundScope sound_;
    std::vector<OBJ_GameObject*> objects_;
};
