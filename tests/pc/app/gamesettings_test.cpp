/*
 * Checks the game's settings object: audio, game options and feature words, and how they reach the
 * sound library, the menu's message queue, a packed options word and the saved profile chunks.
 * Setters store a value and pass it on at once; commit and revert work against a second, committed
 * copy. Saving and loading go through memory buffers, so tests can compare exact bytes or feed in
 * damaged ones. Recorded sound calls and queued messages pile up between steps, so tests take or
 * drain them before the step they want to observe.
 */
#include "pc/app/gamesettings.h"

#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdsound3d.h"
#include "engine/base/memorybuffer.h"
#include "engine/world/worldinfo.h"
#include "tests/pc/app/settings_shell.h"
#include "tests/support/folder_child.h"
#include "tests/support/log_lines.h"
#include "tests/support/profile_bytes.h"
#include "tests/support/sound_library_running.h"
#include "tests/support/temp_dir.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace gamesettings_test
{
using Calls = std::vector<std::string>;

// The (request, parameter) pairs posted to the menu's interface object, as "id=parameter" words.
std::string Posts(OBJ_GameObject* object)
{
    std::string text;
    for (const AI_Message& message : TakeMessages(object))
    {
        text += std::to_string(message.i1) + "=" + std::to_string(message.i2) + " ";
    }
    return text;
}

// Takes the save method as a member pointer, so one helper serves the audio, game and feature
// chunks. The bytes are copied into the string before the release, since the buffer's data must
// not be read after it.
std::string Save(const GameSettingsMgr& settings, void (GameSettingsMgr::*save)(MemoryWriteBuffer*) const)
{
    MemoryWriteBuffer buffer;
    MemoryWriteBuffer_Clear(&buffer);
    (settings.*save)(&buffer);
    std::string bytes(reinterpret_cast<const char*>(buffer.data), buffer.length);
    MemoryWriteBuffer_Release(&buffer);
    return bytes;
}

// Counterpart of Save: wraps the bytes in a read buffer and calls the chosen load method. An empty
// string is allowed and stands for a chunk with no data.
void Load(GameSettingsMgr& settings, void (GameSettingsMgr::*load)(MemoryReadBuffer*), const std::string& bytes)
{
    MemoryReadBuffer buffer;
    MemoryReadBuffer_Clear(&buffer);
    MemoryReadBuffer_Set(&buffer, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    (settings.*load)(&buffer);
    MemoryReadBuffer_Release(&buffer);
}

class GameSettingsTest : public SettingsShellTest
{
protected:
    void SetUp() override
    {
        SettingsShellTest::SetUp();
        settings = std::make_unique<GameSettingsMgr>();
        // Drops messages queued during set-up, so that a test sees just those its own calls post.
        Drain();
    }

    // Held by pointer so that it is constructed in SetUp, after the base fixture's set-up; a plain
    // member would be built before SetUp runs.
    std::unique_ptr<GameSettingsMgr> settings;
};

TEST_F(GameSettingsTest, VolumesAreClampedAndHandedOverInDecibels)
{
    struct Row
    {
        bool soundOn;
        int channel;
        float value;
        float stored;
        Calls calls;
    };
    // Decibels are 20 * log10(value) with a floor of -96: 0.5 gives -6.02, and 0.00001 would give
    // -100 but is handed over as -96 while the stored value stays as set. NaN is stored as 0.
    // Channel 3 does not exist, so nothing is stored or called. With the sound off the value is
    // stored without a call.
    const Row rows[] = {
        {true, 0, 1.5f, 1.0f, {"SetChannelVolume 0 0.00"}},
        {true, 2, 0.0f, 0.0f, {"SetChannelVolume 2 -96.00"}},
        {true, 1, 0.5f, 0.5f, {"SetChannelVolume 1 -6.02"}},
        {true, 1, 0.00001f, 0.00001f, {"SetChannelVolume 1 -96.00"}},
        {true, 0, -3.0f, 0.0f, {"SetChannelVolume 0 -96.00"}},
        {true, 0, std::nanf(""), 0.0f, {"SetChannelVolume 0 -96.00"}},
        {true, 3, 0.5f, 0.0f, {}},
        {false, 1, 0.25f, 0.25f, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.channel) + " " + std::to_string(row.value));
        SetSound(row.soundOn);
        settings->SetVolume(row.channel, row.value);
        EXPECT_FLOAT_EQ(settings->GetVolume(row.channel), row.stored);
        EXPECT_EQ(SNDG_TakeGlueCalls(), row.calls);
    }
}

TEST_F(GameSettingsTest, ThreeDAudioEAXAndVirtualization)
{
    LibraryRunning library(true);
    // Turned on first, so that the check below shows Set3DAudio(0) switching it off.
    SND_EnableEAX(1);
    settings->Set3DAudio(0);
    EXPECT_FALSE(LibraryRunning::EaxOn());
    EXPECT_EQ(SND_GetSoftware3D(), 1);
    // EAX depends on 3D audio: while that is off the request is refused and the stored value stays
    // 0. The same call succeeds once 3D audio is back on.
    settings->SetEAX(1);
    EXPECT_EQ(settings->GetEAX(), 0);
    EXPECT_FALSE(settings->IsEAXAvailable());
    settings->Set3DAudio(1);
    EXPECT_EQ(SND_GetSoftware3D(), 0);
    settings->SetEAX(1);
    EXPECT_EQ(settings->GetEAX(), 1);
    EXPECT_TRUE(settings->IsEAXAvailable());
    EXPECT_TRUE(LibraryRunning::EaxOn());
    // Levels 0, 1, 2 choose no virtualisation, the light and the full algorithm; others change nothing.
    const GUID* algorithms[] = {&DS3DALG_NO_VIRTUALIZATION, &DS3DALG_HRTF_LIGHT, &DS3DALG_HRTF_FULL, &DS3DALG_HRTF_FULL,
                                &DS3DALG_HRTF_FULL};
    const int levels[] = {0, 1, 2, 3, -1};
    for (int i = 0; i < 5; ++i)
    {
        settings->SetVirtualization(levels[i]);
        EXPECT_TRUE(SND_GetAlgorithm3D() == *algorithms[i]) << levels[i];
    }
    // Levels 3 and -1 were rejected, so the stored level is still 2, the last valid one.
    EXPECT_EQ(settings->GetVirtualization(), 2);
    // Sound off: only stored, the library untouched.
    SetSound(false);
    settings->Set3DAudio(0);
    settings->SetEAX(1);
    settings->SetVirtualization(1);
    EXPECT_EQ(settings->Get3DAudio(), 0);
    EXPECT_EQ(settings->GetEAX(), 1) << "not touched";
    EXPECT_EQ(settings->GetVirtualization(), 1);
    // The library still has the state from before the sound went off: hardware 3D, EAX on and the
    // full algorithm, although the stored 3D audio is now 0 and the stored level 1.
    EXPECT_EQ(SND_GetSoftware3D(), 0);
    EXPECT_TRUE(LibraryRunning::EaxOn());
    EXPECT_TRUE(SND_GetAlgorithm3D() == DS3DALG_HRTF_FULL);
}

TEST_F(GameSettingsTest, ACardWithoutEAXKeepsItOff)
{
    // The argument says whether the card offers EAX. Without it the request is refused even though
    // 3D audio is on.
    LibraryRunning library(false);
    settings->Set3DAudio(1);
    settings->SetEAX(1);
    EXPECT_EQ(settings->GetEAX(), 0);
    EXPECT_FALSE(settings->IsEAXAvailable());
    EXPECT_FALSE(LibraryRunning::EaxOn());
}

TEST_F(GameSettingsTest, CommitRevertAndChanges)
{
    LibraryRunning library(true);
    settings->SetVolume(0, 0.5f);
    settings->SetVirtualization(2);
    EXPECT_TRUE(settings->IsAudioChanged());
    settings->CommitAudio();
    EXPECT_FALSE(settings->IsAudioChanged());
    settings->SetVolume(0, 0.25f);
    settings->Set3DAudio(0);
    SND_SetAlgorithm3D(2);
    // Discards the call made for volume 0.25, so that the list checked below holds just the
    // revert's calls.
    SNDG_TakeGlueCalls();
    // Reverting hands over all three channels, including the two that did not change; those are
    // still at full volume, hence 0.00 dB.
    settings->RevertAudio();
    EXPECT_FALSE(settings->IsAudioChanged());
    EXPECT_FLOAT_EQ(settings->GetVolume(0), 0.5f);
    // EAX was switched off with the 3D audio, and the committed copy now holds what the revert applied.
    EXPECT_EQ(SNDG_TakeGlueCalls(),
              (Calls{"SetChannelVolume 0 -6.02", "SetChannelVolume 1 0.00", "SetChannelVolume 2 0.00"}));
    EXPECT_EQ(SND_GetSoftware3D(), 0);
    EXPECT_TRUE(LibraryRunning::EaxOn());
    EXPECT_TRUE(SND_GetAlgorithm3D() == DS3DALG_HRTF_FULL);
    settings->SetTutorials(0);
    settings->SetBloodOff(1);
    EXPECT_TRUE(settings->IsGameSettingsChanged());
    EXPECT_EQ(ENG_IsBloodOn(), 1);
    // Empties the queue of what the two setters posted, leaving room for the revert's own
    // messages.
    Drain();
    settings->RevertGameSettings();
    EXPECT_FALSE(settings->IsGameSettingsChanged());
    EXPECT_EQ(settings->GetTutorials(), 1);
    EXPECT_EQ(ENG_IsBloodOn(), 0);
    // The interface object's queue takes five; the blood message waits in the AI's delayed list.
    EXPECT_EQ(Posts(m_menuObject), "2002=2 2000=0 2001=0 2006=1 2008=1 ");
}

TEST_F(GameSettingsTest, GameSettersPostTheirRequests)
{
    // An out-of-range frequency leaves the stored 2 in place but still posts it, which is why
    // 2002=2 appears twice below.
    settings->SetHintFrequency(7);
    EXPECT_EQ(settings->GetHintFrequency(), 2);
    settings->SetHintFrequency(-1);
    EXPECT_EQ(settings->GetHintFrequency(), 2);
    settings->SetInvert(0, 0);
    settings->SetInvert(1, 1);
    // The invert requests carry the opposite of the stored value: storing 0 for the camera posts
    // 2000=1, and storing 1 for navigation posts 2001=0.
    EXPECT_EQ(Posts(m_menuObject), "2002=2 2002=2 2000=1 2001=0 ");
    settings->SetSubtitles(0);
    settings->SetBloodOff(1);
    EXPECT_TRUE(settings->IsBloodOff());
    EXPECT_EQ(Posts(m_menuObject), "2008=0 3002=0 ");
    // A reset posts only the blood message.
    settings->ResetGameSettings();
    EXPECT_EQ(Posts(m_menuObject), "3002=0 ");
    EXPECT_EQ(settings->GetInvert(0), 1);
    EXPECT_FALSE(settings->IsBloodOff());
}

TEST_F(GameSettingsTest, OptionsWord)
{
    struct Row
    {
        const char* name;
        std::function<void(GameSettingsMgr&)> set;
        std::uint32_t base;
        std::uint32_t word;
    };
    const auto volumes = [](GameSettingsMgr& s)
    {
        s.SetVolume(0, 1.0f);
        s.SetVolume(1, 0.5f);
        s.SetVolume(2, 0.0f);
    };
    // Each volume takes four bits, channel 0 highest: 1.0 gives F, 0.5 gives 7 (7.5 cut down) and
    // 0 gives 0, hence 0F70 in the upper half. The low two bits hold the hint frequency. The other
    // option bits are set when the option is off: 4 camera, 8 navigation, 0x200 tutorials, 0x400
    // blood, 0x800 subtitles. With the base all ones, 0xF1F0 joins the default 0x0FFF0002 and
    // gives 0x0FFFF1F2.
    const Row rows[] = {
        {"volumes 1, 0.5, 0, hint 2, all on", volumes, 0, 0x0F700002},
        {"camera invert off", [](GameSettingsMgr& s) { s.SetInvert(0, 0); }, 0, 0x0FFF0006},
        {"navigation invert off", [](GameSettingsMgr& s) { s.SetInvert(1, 0); }, 0, 0x0FFF000A},
        {"tutorials off", [](GameSettingsMgr& s) { s.SetTutorials(0); }, 0, 0x0FFF0202},
        {"blood off", [](GameSettingsMgr& s) { s.SetBloodOff(1); }, 0, 0x0FFF0402},
        {"subtitles off", [](GameSettingsMgr& s) { s.SetSubtitles(0); }, 0, 0x0FFF0802},
        {"hint 3", [](GameSettingsMgr& s) { s.SetHintFrequency(3); }, 0, 0x0FFF0003},
        {"base keeps only 0xF1F0", [](GameSettingsMgr&) {}, 0xFFFFFFFF, 0x0FFFF1F2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new object per row, so that one row's setting does not show in the next row's word.
        GameSettingsMgr fresh;
        row.set(fresh);
        EXPECT_EQ(fresh.PackOptionsWord(row.base), row.word);
    }
}

TEST_F(GameSettingsTest, EverySettingComesBackFromItsChunks)
{
    // The values are chosen to differ from the defaults, so a field that the load skipped would be
    // noticed.
    settings->SetVolume(0, 0.25f);
    settings->SetVolume(1, 0.5f);
    settings->SetVolume(2, 0.75f);
    settings->Set3DAudio(0);
    settings->SetVirtualization(1);
    settings->SetInvert(0, 0);
    settings->SetInvert(1, 0);
    settings->SetHintFrequency(3);
    settings->SetTutorials(0);
    settings->SetSubtitles(0);
    settings->SetBloodOff(1);
    for (int word = 0; word < 4; ++word)
    {
        // Gives each word its own pattern, 0x11111111 up to 0x44444444, so that swapped words
        // would show.
        settings->SetFeatures(word, 0x11111111u * (word + 1));
    }
    const std::string audio = Save(*settings, &GameSettingsMgr::SaveAudioData);
    const std::string game = Save(*settings, &GameSettingsMgr::SaveGameSettingsData);
    const std::string features = Save(*settings, &GameSettingsMgr::SaveFeaturesData);
    // The number before the fields is the chunk version: 256 for audio and features, 258 for game
    // options. Volumes are stored as the bit patterns of their floats. The fifth word, EAX, is 0
    // although the test does not call SetEAX.
    EXPECT_EQ(audio, ChunkBodyBytes(256, {FloatWord(0.25f), FloatWord(0.5f), FloatWord(0.75f), 0, 0, 1}));
    // Order: camera invert, navigation invert, hint frequency, tutorials, subtitles, blood. The
    // last word is the opposite of SetBloodOff, so 1 there is saved as 0.
    EXPECT_EQ(game, ChunkBodyBytes(258, {0, 0, 3, 0, 0, 0}));
    EXPECT_EQ(features, ChunkBodyBytes(256, {0x11111111, 0x22222222, 0x33333333, 0x44444444}));
    GameSettingsMgr loaded;
    // Clears messages from constructing the second object; the check at the end must see just what
    // the loads post.
    Drain();
    Load(loaded, &GameSettingsMgr::LoadAudioData, audio);
    Load(loaded, &GameSettingsMgr::LoadGameSettingsData, game);
    Load(loaded, &GameSettingsMgr::LoadFeaturesData, features);
    EXPECT_EQ(loaded.GetAudioSettings(), settings->GetAudioSettings());
    // A load also sets the committed copy, so freshly loaded audio does not count as changed.
    EXPECT_FALSE(loaded.IsAudioChanged());
    EXPECT_EQ(loaded.GetGameSettings(), settings->GetGameSettings());
    EXPECT_EQ(loaded.PackOptionsWord(0), settings->PackOptionsWord(0));
    for (int word = 0; word < 4; ++word)
    {
        EXPECT_EQ(loaded.GetFeatures(word), settings->GetFeatures(word));
    }
    // The interface object's queue takes five; the blood message waits in the AI's delayed list.
    EXPECT_EQ(Posts(m_menuObject), "2000=1 2001=1 2002=3 2006=0 2008=0 ");
    EXPECT_EQ(ENG_IsBloodOn(), 1);
}

TEST(GameSettingsChunks, DamagedOrOtherVersions)
{
    enum Group
    {
        Audio,
        Game,
        Features
    };
    const std::vector<std::uint32_t> audio = {FloatWord(0.5f), FloatWord(0.5f), FloatWord(0.5f), 0, 0, 2};
    struct Row
    {
        const char* name;
        Group group;
        std::string bytes;
        std::string log;
        std::string expected; // the group's fields after the load
    };
    // A game chunk with an unknown version or missing fields puts all game options back to their
    // defaults, "1 1 2 1 1 1". A complete one is taken field by field: with {5, 0, 9, 1, 1, 7} the
    // values 5, 9 and 7 are out of range and leave the earlier 1, 2 and 0, without a log line. A
    // cut audio chunk likewise ends at the defaults, dropping the two volumes it did hold.
    // Features differ: another version is ignored silently, and a cut chunk keeps the words read
    // so far, hence "1 2 9 9".
    const Row rows[] = {
        {"game v257: subtitles 1, blood kept", Game, ChunkBodyBytes(257, {0, 1, 1, 0, 0}), "", "0 1 1 0 1 0"},
        {"game v256: subtitles 1, blood 1", Game, ChunkBodyBytes(256, {0, 1, 1, 0}), "", "0 1 1 0 1 1"},
        {"game v259", Game, ChunkBodyBytes(259, {0, 0, 0, 0, 0, 0}),
         "[Error] GameSettingsMgr::LoadGameSettingsData() - Unknown version\n", "1 1 2 1 1 1"},
        {"game cut after 3 fields", Game, ChunkBodyBytes(258, {0, 0, 0}),
         "[Error] GameSettingsMgr::LoadGameSettingsData() - Error while loading the profile\n", "1 1 2 1 1 1"},
        {"game empty", Game, "", "[Error] GameSettingsMgr::LoadGameSettingsData() - Error while loading the profile\n",
         "1 1 2 1 1 1"},
        {"game hint out of range", Game, ChunkBodyBytes(258, {5, 0, 9, 1, 1, 7}), "", "1 0 2 1 1 0"},
        {"audio", Audio, ChunkBodyBytes(256, audio), "", "0.5 0.5 0.5 0 0 2"},
        {"audio cut", Audio, ChunkBodyBytes(256, {FloatWord(0.5f), FloatWord(0.5f)}),
         "[Error] GameSettingsMgr::LoadAudioData() - Error while loading the profile\n", "1 1 1 1 1 0"},
        {"audio v257", Audio, ChunkBodyBytes(257, audio),
         "[Error] GameSettingsMgr::LoadAudioData() - Unknown version\n", "1 1 1 1 1 0"},
        {"audio not numbers and out of range", Audio,
         ChunkBodyBytes(256, {FloatWord(std::nanf("")), FloatWord(INFINITY), FloatWord(7.0f), 5, 0xFFFFFFFF, 3}), "",
         "1 1 1 1 1 0"},
        {"features v257", Features, ChunkBodyBytes(257, {1, 2, 3, 4}), "", "9 9 9 9"},
        {"features cut after 2 words", Features, ChunkBodyBytes(256, {1, 2}),
         "[Error] GameSettingsMgr::LoadFeaturesData() - Error while loading the profile\n", "1 2 9 9"},
    };
    TempDir folder;
    const ChildResult child =
        RunInFolder(folder.Path(),
                    [&]
                    {
                        for (const Row& row : rows)
                        {
                            SCOPED_TRACE(row.name);
                            GameSettingsMgr settings;
                            // Nines mark the feature words, so a word that the load did not write
                            // can be told from one it did.
                            for (int word = 0; word < 4; ++word)
                            {
                                settings.SetFeatures(word, 9);
                            }
                            // Sets the blood field to 0, away from its default of 1. The expected
                            // text then tells a kept value, 0, from one that the load reset or
                            // filled in, 1.
                            settings.SetBloodOff(1);
                            std::string fields;
                            // Just the load and the reading of the fields run inside, so the
                            // captured log has no lines from the preparation above.
                            const std::string log = LogLinesOf(
                                [&]
                                {
                                    if (row.group == Audio)
                                    {
                                        Load(settings, &GameSettingsMgr::LoadAudioData, row.bytes);
                                        const GameAudioSettings& a = settings.GetAudioSettings();
                                        char text[96];
                                        // %g drops trailing zeros, so 0.5 and 1 print just as the
                                        // expected strings write them.
                                        std::snprintf(text, sizeof text, "%g %g %g %d %d %d", a.volume[0], a.volume[1],
                                                      a.volume[2], a.audio3D, a.eax, a.virtualization);
                                        fields = text;
                                        EXPECT_FALSE(settings.IsAudioChanged());
                                    }
                                    else if (row.group == Game)
                                    {
                                        Load(settings, &GameSettingsMgr::LoadGameSettingsData, row.bytes);
                                        const GameOptionSettings& g = settings.GetGameSettings();
                                        // Same order as the fields in the chunk, so input and
                                        // expected text can be compared by position.
                                        for (int value : {g.cameraInvert, g.navigationInvert, g.hintFrequency,
                                                          g.tutorials, g.subtitles, g.blood})
                                        {
                                            fields += (fields.empty() ? "" : " ") + std::to_string(value);
                                        }
                                    }
                                    else
                                    {
                                        Load(settings, &GameSettingsMgr::LoadFeaturesData, row.bytes);
                                        for (int word = 0; word < 4; ++word)
                                        {
                                            fields += (word ? " " : "") + std::to_string(settings.GetFeatures(word));
                                        }
                                    }
                                });
                            // An empty log is checked too: values out of range and older game
                            // versions must load without an error line.
                            EXPECT_EQ(log, row.log);
                            EXPECT_EQ(fields, row.expected);
                        }
                        // Turns a failed check inside the callback into a non-zero status, which
                        // the expectation after the run picks up.
                        return ::testing::Test::HasFailure() ? 1 : 0;
                    });
    EXPECT_TRUE(child.exited && child.status == 0);
}

} // namespace gamesettings_test
