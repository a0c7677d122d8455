/*
 * Checks the way from the machine's INI file to the video settings in use. WithIni puts a text in
 * a temporary folder and hands over the settings manager that read it; the mode list, capability
 * words and rating it then holds decide how records are validated and which presets they get.
 * SaveVideo and LoadVideo pass the record through a memory buffer, so that stored versions and
 * damaged bytes can be compared exactly. The last tests apply records, first without a device,
 * where nothing may change, and then with a journal or a test device.
 */
#include "pc/app/gamesettings.h"

#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdsound3d.h"
#include "engine/base/memorybuffer.h"
#include "pc/app/errorcode.h"
#include "pc/app/profiles.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcsettings.h"
#include "pc/render/pctexturemanager.h"
#include "tests/pc/app/option_pages_setup.h"
#include "tests/pc/app/settings_child.h"
#include "tests/support/d3d_device.h"
#include "tests/support/log_lines.h"
#include "tests/support/profile_bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace videosettings_test
{
using Modes = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Both modes are 32 bit and the adapter format is X8R8G8B8, so both are kept. The closing line
// break lets a test append further sections.
const std::string kModes = "[VIDEO]\nResolutions=800,600,32,1024,768,32\nAdapterFormats=D3DFMT_X8R8G8B8\n";

// Runs the body with a settings manager that read the given "Hardware.INI" (none when the text is null).
void WithIni(const char* ini, const std::function<void(GameSettingsMgr&)>& body)
{
    TempDir folder;
    if (ini)
    {
        folder.Write("Hardware.INI", ini);
    }
    else
    {
        // An empty folder named like the file: the INI reader finds no file there.
        std::filesystem::create_directory(folder.Path() / "Hardware.INI");
    }
    InFolder(folder, [&] { body(*APP_Shell().settings); });
}

Modes ListedModes(const GameSettingsMgr& settings)
{
    Modes modes;
    for (int index = 0; index < settings.GetDisplayModeCount(0); ++index)
    {
        std::int32_t width = 0, height = 0;
        EXPECT_TRUE(settings.GetDisplayMode(0, index, &width, &height));
        modes.emplace_back(width, height);
    }
    return modes;
}

// The words of the record in the order of the video chunk version 261, the shadows-enabled word given.
std::vector<std::uint32_t> Version261Words(const GameVideoSettings& record, std::uint32_t shadowsEnabled)
{
    // Reads the record as 30 consecutive 32-bit fields, 120 bytes: a field added to, taken from or
    // moved within GameVideoSettings changes what these words mean.
    std::int32_t fields[30];
    std::memcpy(fields, &record, sizeof fields);
    return VideoChunkWords261(fields, shadowsEnabled);
}

std::string SaveVideo(const GameSettingsMgr& settings, bool defaultProfile)
{
    MemoryWriteBuffer buffer;
    MemoryWriteBuffer_Clear(&buffer);
    settings.SaveVideoData(&buffer, defaultProfile);
    // The length is given because the chunk holds zero bytes, and the copy is made before the
    // buffer is released.
    std::string bytes(reinterpret_cast<const char*>(buffer.data), buffer.length);
    MemoryWriteBuffer_Release(&buffer);
    return bytes;
}

void LoadVideo(GameSettingsMgr& settings, const std::string& bytes)
{
    MemoryReadBuffer buffer;
    MemoryReadBuffer_Clear(&buffer);
    MemoryReadBuffer_Set(&buffer, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    settings.LoadVideoData(&buffer);
    MemoryReadBuffer_Release(&buffer);
}

TEST(HardwareIni, ModesFormatsAndCapabilities)
{
    struct Row
    {
        const char* name;
        std::string ini;
        Modes modes;
        std::function<void(const GameSettingsMgr&)> check;
    };
    // In the first row 1024,768,16 is dropped for its third number, and reading goes on to
    // 1280,960,32. A missing number instead ends the list: 800,600,32,1024,768 leaves just 800 x
    // 600.
    const Row rows[] = {
        {"kept modes only",
         "[VIDEO]\nResolutions=800,600,32,1024,768,16,1280,960,32\nAdapterFormats=D3DFMT_X8R8G8B8\n",
         {{800, 600}, {1280, 960}}},
        {"a missing third number stops the list",
         "[VIDEO]\nResolutions=800,600,32,1024,768\nAdapterFormats=D3DFMT_X8R8G8B8\n",
         {{800, 600}}},
        {"a missing second number stops the list",
         "[VIDEO]\nResolutions=800,600,32,1024\nAdapterFormats=D3DFMT_X8R8G8B8\n",
         {{800, 600}}},
        {"no X8R8G8B8 adapter format: no modes, no formats",
         "[VIDEO]\nResolutions=800,600,32\nAdapterFormats=D3DFMT_R5G6B5\n"
         "[D3DFMT_X8R8G8B8]\nTextureFormats=D3DFMT_A8R8G8B8\n",
         {},
         [](const GameSettingsMgr& s) { EXPECT_TRUE(s.GetTextureFormats().empty()); }},
        {"formats in the table's order, each once",
         (kModes + "[D3DFMT_X8R8G8B8]\nTextureFormats=D3DFMT_DXT5,D3DFMT_P8,D3DFMT_A8R8G8B8,D3DFMT_P8\n"
                   "RenderTargets=D3DFMT_R5G6B5\nBufferDepths=D3DFMT_D32,D3DFMT_D16\n"),
         {{800, 600}, {1024, 768}},
         [](const GameSettingsMgr& s)
         {
             // The INI names DXT5, P8, A8R8G8B8 and P8 again; the result is A8R8G8B8 (21), P8 (41)
             // and DXT5, whose value is its four letters as bytes, low byte first.
             EXPECT_EQ(s.GetTextureFormats(), (std::vector<std::uint32_t>{21, 41, 0x35545844}));
             EXPECT_EQ(s.GetDepthFormats(), (std::vector<std::uint32_t>{80, 71}));
             EXPECT_TRUE(s.GetCapabilities() & (1u << 12)) << "P8";
             EXPECT_TRUE(s.GetHardwareOptions() & 1u) << "R5G6B5 render targets";
         }},
        {"CAPS keys count with their lowest bit; StreamsCount above 1",
         (kModes + "[CAPS]\nPixelFog=3\nFullscreenGamma=2\nStreamsCount=2\nPixelShaders11=0\nHeatShimmering=0\n"
                   "ShadowsEnabled=0\nEnableAE=2\n[SOUND]\nAvailable=1\nLegacy=1\n[PERFORMANCE]\nRating=258\n"),
         {{800, 600}, {1024, 768}},
         [](const GameSettingsMgr& s)
         {
             // A missing file gives 0x2FFD. Here PixelShaders11=0 takes bit 0 away, and bits 17
             // and 18 are added. PixelFog=3 counts as on because its lowest bit is set;
             // FullscreenGamma=2 counts as off; StreamsCount=2 is compared as a number.
             EXPECT_EQ(s.GetCapabilities(), 0x2FFCu | (1u << 17) | (1u << 18));
             EXPECT_EQ(s.GetCapabilities2(), 2u);
             EXPECT_EQ(s.GetHardwareOptions(), 0x898u | (1u << 13) | (1u << 15));
             EXPECT_EQ(s.IsSoundOptionsAvailable(), 1);
             // 258 is 0x102, and the rating reads back as 2, its low byte.
             EXPECT_EQ(s.GetPerformanceRating(), 2);
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        WithIni(row.ini.c_str(),
                [&](GameSettingsMgr& settings)
                {
                    EXPECT_EQ(ListedModes(settings), row.modes);
                    if (row.check)
                    {
                        row.check(settings);
                    }
                });
    }
}

TEST(HardwareIni, AMissingFileGivesEveryDefault)
{
    // Set to 1 beforehand, so the 0 found below proves that reading the settings wrote the mode.
    SND_SetLegacyMode(1);
    WithIni(nullptr,
            [](GameSettingsMgr& settings)
            {
                EXPECT_EQ(settings.GetDisplayModeCount(0), 0);
                // PixelShaders11, VertexShaders11, FFPHasTempReg, UseBoneSplitting, bits 5 to 11 and 13.
                EXPECT_EQ(settings.GetCapabilities(), 0x2FFDu);
                EXPECT_EQ(settings.GetCapabilities2(), 3u);
                EXPECT_EQ(settings.GetHardwareOptions(), 0x7898u);
                EXPECT_EQ(settings.GetPerformanceRating(), 4);
                EXPECT_EQ(SND_GetLegacyMode(), 0);
                // Full screen is then impossible.
                GameVideoSettings record;
                // With an empty list the search fails aloud: a fatal line, error code 1001, and a
                // record that ends at 640 x 480 although no such mode is listed.
                const std::string log = LogLinesOf([&] { settings.FindAvailableDisplayMode(record); });
                EXPECT_EQ(log, "[Fatal] GameSettingsMgr::FindAvailableDisplayMode() - Unable to find a display mode\n");
                EXPECT_EQ(APP_GetErrorCode(), 1001u);
                EXPECT_EQ(record.width, 640);
                EXPECT_EQ(record.height, 480);
            });
}

// Each row changes a default record, has it validated in place and looks at the result. The error
// code must stay 0: correcting a record is no error.
TEST(VideoSettings, Validation)
{
    struct Row
    {
        const char* name;
        std::string ini;
        std::function<void(GameVideoSettings&)> set;
        std::function<void(const GameVideoSettings&)> check;
    };
    const Row rows[] = {
        {"640 x 480 full screen becomes 800 x 600", kModes,
         [](GameVideoSettings& r)
         {
             r.width = 640;
             r.height = 480;
         },
         [](const GameVideoSettings& r)
         {
             EXPECT_EQ(r.width, 800);
             EXPECT_EQ(r.height, 600);
         }},
        {"a windowed record keeps any size", kModes,
         [](GameVideoSettings& r)
         {
             r.fullScreen = 0;
             r.width = 123;
             r.height = 77;
         },
         [](const GameVideoSettings& r) { EXPECT_EQ(r.width, 123); }},
        {"ShadowsEnabled=0 gives shadow level 0", kModes + "[CAPS]\nShadowsEnabled=0\n", [](GameVideoSettings&) {},
         [](const GameVideoSettings& r) { EXPECT_EQ(r.shadowLevel, 0); }},
        {"toggles 15, 17 and 19 always cleared; unsupported ones too",
         kModes + "[CAPS]\nAllowDisableVSync=0\nColorDiffusion=1\n",
         [](GameVideoSettings& r)
         {
             // These are set to 1 first, so a 0 afterwards is the work of the validation.
             r.toggles[15] = r.toggles[17] = r.toggles[19] = 1;
             r.toggles[9] = 1;
         },
         [](const GameVideoSettings& r)
         {
             EXPECT_EQ(r.toggles[15] + r.toggles[17] + r.toggles[19], 0);
             EXPECT_EQ(r.toggles[9], 0) << "VSync off needs AllowDisableVSync";
             EXPECT_EQ(r.toggles[2], 1) << "ColorDiffusion at level 2";
             EXPECT_EQ(r.toggles[6], 0) << "HaloOcclusion's capability is never set";
         }},
        {"effects level 0", kModes, [](GameVideoSettings& r) { r.effectsLevel = 0; },
         [](const GameVideoSettings& r)
         {
             // Toggles 0, 1, 4, 7 and 10 are on at level 0. The whole array is compared, so a
             // toggle switched on by a new rule shows up with its index.
             const int expected[20] = {1, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
             for (int toggle = 0; toggle < 20; ++toggle)
             {
                 EXPECT_EQ(r.toggles[toggle], expected[toggle]) << toggle;
             }
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        WithIni(row.ini.c_str(),
                [&](GameSettingsMgr& settings)
                {
                    GameVideoSettings record;
                    row.set(record);
                    settings.ValidateVideoSettings(record);
                    row.check(record);
                    EXPECT_EQ(APP_GetErrorCode(), 0u);
                });
    }
}

TEST(VideoSettings, PerformancePresets)
{
    struct Row
    {
        int rating;
        // aeOffEffects is the effects level expected when the INI has EnableAE=0: it is 0 in every
        // row, while shadow and water stay as they are.
        std::int32_t width, effects, aeOffEffects, shadow, water;
    };
    // Ratings 0 and 1 ask for 640 x 480, which is never listed: validation gives 800 x 600.
    const Row rows[] = {{0, 800, 0, 0, 0, 0},  {1, 800, 0, 0, 0, 0},  {2, 800, 1, 0, 1, 1},
                        {3, 1024, 2, 0, 2, 1}, {4, 1024, 2, 0, 2, 1}, {260, 1024, 2, 0, 2, 1}};
    for (const char* ini : {kModes.c_str(), "[VIDEO]\nResolutions=800,600,32,1024,768,32\n"
                                            "AdapterFormats=D3DFMT_X8R8G8B8\n[CAPS]\nEnableAE=0\n"})
    {
        WithIni(ini,
                [&](GameSettingsMgr& settings)
                {
                    const bool enableAE = settings.IsFxLevelAllowed(1);
                    // The last row's 260 is 256 + 4 and must give what rating 4 gives.
                    for (const Row& row : rows)
                    {
                        SCOPED_TRACE(row.rating);
                        // A fresh record for each rating keeps one preset from showing through in
                        // the next. The shadow level starts at 1, so rating 0 has to lower it and
                        // rating 3 to raise it.
                        GameVideoSettings record;
                        record.shadowLevel = 1;
                        settings.ApplyPerformancePreset(row.rating, record);
                        EXPECT_EQ(record.width, row.width);
                        EXPECT_EQ(record.effectsLevel, enableAE ? row.effects : row.aeOffEffects);
                        EXPECT_EQ(record.shadowLevel, row.shadow);
                        EXPECT_EQ(record.toggles[VIDEO_TOGGLE_WATER], row.water);
                    }
                    // Gamma and VSync are moved off their defaults to show that both are
                    // overwritten: 50 becomes 100 and 1 becomes 0.
                    GameVideoSettings custom;
                    custom.width = 1024;
                    custom.height = 768;
                    custom.toggles[VIDEO_TOGGLE_VSYNC_OFF] = 1;
                    custom.gamma = 50;
                    settings.GetDefaultVideoSettings(custom);
                    EXPECT_EQ(custom.gamma, 100);
                    EXPECT_EQ(custom.toggles[VIDEO_TOGGLE_VSYNC_OFF], 0);
                });
    }
}

TEST(VideoSettings, ChunkVersions)
{
    // Fields in stored order, one distinct value each: field n holds 1000 + n, except the mode and the
    // toggles, which must stay within what a record holds.
    const auto words = [](std::initializer_list<int> fields)
    {
        std::vector<std::uint32_t> stored;
        for (int field : fields)
        {
            // Fields 3 to 9 store 10 + n, so gamma (field 3) reads 13, contrast 14, brightness 15
            // and the shadow level (field 9) 19. Fields from 10 on are the toggles and store 1:
            // toggle 15 is field 25.
            stored.push_back(field == 0 ? 1024 : field == 1 ? 768 : field == 2 ? 1 : field < 10 ? 10 + field : 1);
        }
        return stored;
    };
    struct Row
    {
        std::uint16_t version;
        std::vector<std::uint32_t> stored;
        std::int32_t contrast;
        std::int32_t toggle15;
        std::int32_t toggle19;
    };
    // Versions 256 and 257 hold no fields 4 and 5, so contrast and brightness become 100. Field 25
    // first appears in 260, which is why toggle 15 is 0 before it; field 29, toggle 19, is in none
    // of these rows.
    const Row rows[] = {
        {256, words({0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}), 100, 0, 0},
        {257, words({0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}), 100, 0, 0},
        {258, words({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}), 14, 0, 0},
        {259, words({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}), 14, 0,
         0},
        {260, words({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}), 14,
         1, 0},
    };
    WithIni(kModes.c_str(),
            [&](GameSettingsMgr& settings)
            {
                for (const Row& row : rows)
                {
                    SCOPED_TRACE(row.version);
                    // Without the reset, a field that a version does not store could keep the
                    // value loaded by the row before.
                    settings.ResetAll();
                    const std::string log =
                        LogLinesOf([&] { LoadVideo(settings, ChunkBodyBytes(row.version, row.stored)); });
                    EXPECT_EQ(log, "");
                    const GameVideoSettings& video = settings.GetVideoSettings();
                    EXPECT_EQ(video.width, 1024);
                    EXPECT_EQ(video.gamma, 13);
                    EXPECT_EQ(video.contrast, row.contrast);
                    // Brightness is stored by the same versions as contrast, so the contrast
                    // column tells which value to expect.
                    EXPECT_EQ(video.brightness, row.contrast == 100 ? 100 : 15);
                    EXPECT_EQ(video.shadowLevel, 19);
                    EXPECT_EQ(video.toggles[15], row.toggle15);
                    EXPECT_EQ(video.toggles[19], row.toggle19);
                }
                // Version 261 as the writer makes it, and back; the reset cleared the machine's words.
                settings.ReadHardwareIni();
                GameVideoSettings record = settings.GetVideoSettings();
                record.toggles[VIDEO_TOGGLE_VSYNC_OFF] = 1;
                record.toggles[16] = 0;
                settings.GetVideoSettings() = record;
                const std::string player = SaveVideo(settings, false);
                EXPECT_EQ(player, ChunkBodyBytes(261, Version261Words(record, 1)));
                // The shared default profile differs in one toggle: VSync off is written as 0,
                // although the manager's record has it set.
                GameVideoSettings shared = record;
                shared.toggles[VIDEO_TOGGLE_VSYNC_OFF] = 0;
                EXPECT_EQ(SaveVideo(settings, true), ChunkBodyBytes(261, Version261Words(shared, 1)));
                // The record is wiped first, so the equality below can come only from the loaded
                // bytes.
                settings.ResetAll();
                LoadVideo(settings, player);
                EXPECT_EQ(settings.GetVideoSettings(), record);
            });
}

// Bytes that cannot be read give the default record and one log line; a readable chunk with an
// impossible size is corrected without a line. In both cases the words read from the INI must
// survive.
TEST(VideoSettings, DamagedChunksFallBackButKeepTheMachine)
{
    struct Row
    {
        const char* name;
        std::string bytes;
        std::string log;
        GameVideoSettings expected;
    };
    GameVideoSettings tiny;
    tiny.fullScreen = 0;
    std::vector<std::uint32_t> windowed = Version261Words(tiny, 1);
    // Words 0 and 1 are width and height. 0 x 100000 is replaced by the default size, while the
    // stored windowed flag is kept, so the result equals tiny.
    windowed[0] = 0;
    windowed[1] = 100000;
    const std::vector<std::uint32_t> whole = Version261Words(GameVideoSettings{}, 1);
    // The version is a 16-bit number, so the single byte of the third row ends inside it. The
    // second row is cut at 30 bytes, within the fields; both must give the same log line.
    const Row rows[] = {
        {"unknown version", ChunkBodyBytes(262, whole), "[Error] GameSettingsMgr::LoadVideoData() - Unknown version\n",
         GameVideoSettings{}},
        {"cut inside the fields", ChunkBodyBytes(261, whole).substr(0, 30),
         "[Error] GameSettingsMgr::LoadVideoData() - Error while loading the profile\n", GameVideoSettings{}},
        {"no version", "x", "[Error] GameSettingsMgr::LoadVideoData() - Error while loading the profile\n",
         GameVideoSettings{}},
        {"an absurd window size", ChunkBodyBytes(261, windowed), "", tiny},
    };
    WithIni((kModes + "[CAPS]\nAllowDisableVSync=1\n").c_str(),
            [&](GameSettingsMgr& settings)
            {
                const std::uint32_t capabilities = settings.GetCapabilities();
                for (const Row& row : rows)
                {
                    SCOPED_TRACE(row.name);
                    // A mark in the current record: the expected records have the default gamma,
                    // so a load that left the old record in place would fail.
                    settings.GetVideoSettings().gamma = 42;
                    const std::string log = LogLinesOf([&] { LoadVideo(settings, row.bytes); });
                    EXPECT_EQ(log, row.log);
                    EXPECT_EQ(settings.GetVideoSettings(), row.expected);
                    EXPECT_EQ(settings.GetCapabilities(), capabilities);
                    EXPECT_TRUE(settings.IsEffectSupported(VIDEO_TOGGLE_VSYNC_OFF));
                }
            });
}

TEST(VideoSettings, TheDefaultProfileIs202Bytes)
{
    TempDir folder;
    std::filesystem::create_directory(folder.Path() / "TVMSBProfiles");
    InFolder(folder, [] { ASSERT_TRUE(PCHD_SaveDefaultProfile()); });
    // The demo "Hardware.INI" enables shadows; the record is the defaults; VSync off is stored as 0.
    const std::string audio = ChunkBodyBytes(256, {FloatWord(1.0f), FloatWord(1.0f), FloatWord(1.0f), 1, 1, 0});
    // 2 and 4 mark the video and audio chunks, in that order. Whole files are compared, so a
    // changed default or chunk version fails here.
    const std::string expected =
        ProfileFileBytes(u"Default", {{2, ChunkBodyBytes(261, Version261Words(GameVideoSettings{}, 1))}, {4, audio}});
    // This checks the test's own bytes; the comparison after it holds the written file to the same
    // size.
    EXPECT_EQ(expected.size(), 202u);
    EXPECT_EQ(folder.Read("TVMSBProfiles/DefaultProfile.DAT"), expected);
}

TEST(VideoSettings, ApplyingBeforeTheDeviceExistsChangesNothing)
{
    WithIni(kModes.c_str(),
            [](GameSettingsMgr& settings)
            {
                const GameVideoSettings before = settings.GetVideoSettings();
                GameVideoSettings record = before;
                record.width = 1024;
                record.height = 768;
                record.gamma = 150;
                record.shadowLevel = 0;
                ASSERT_EQ(nullptr, g_PCRender.device);
                // True is returned even though nothing was applied, so the result does not tell a
                // caller that the record is in use.
                EXPECT_TRUE(settings.ApplyVideoSettings(record));
                EXPECT_TRUE(settings.GetVideoSettings() == before);
            });
}

TEST(VideoSettings, TheRatingPresetReachesTheDeviceAsARecord)
{
    WithIni(kModes.c_str(),
            [](GameSettingsMgr& plain)
            {
                // Without a device the current record stays as it is.
                const GameVideoSettings before = plain.GetVideoSettings();
                ASSERT_EQ(nullptr, g_PCRender.device);
                EXPECT_TRUE(plain.ApplyRatingPreset());
                EXPECT_TRUE(plain.GetVideoSettings() == before);
                // A device takes the preset of rating 4 through the applying of a record: a new mode.
                JournalVideoSettings& settings = InstallJournalVideoSettings();
                EXPECT_TRUE(settings.ApplyRatingPreset());
                // One entry means one mode change; 1024 x 768 and shadow level 2 are the values
                // PerformancePresets expects for rating 4.
                EXPECT_EQ(settings.resets, std::vector<std::string>{"1024x768"});
                EXPECT_EQ(settings.GetVideoSettings().shadowLevel, 2);
            });
}

class VideoSettingsDevice : public D3DDeviceTest
{
};

TEST_F(VideoSettingsDevice, TheShadowTargetsFollowAShadowLevelChange)
{
    ASSERT_TRUE(CreateDevice());
    g_PCRender.device = device_;
    g_PCTextureManager.Init(device_, 700, 150);
    // The adapter lists R5G6B5 render targets: shadow maps can be made.
    const std::string ini = kModes + "[D3DFMT_X8R8G8B8]\nRenderTargets=D3DFMT_A8R8G8B8,D3DFMT_R5G6B5\n";
    WithIni(ini.c_str(),
            [](GameSettingsMgr& settings)
            {
                GameVideoSettings record = settings.GetVideoSettings();
                // Level 1 makes 512, level 0 leaves none and level 2 makes 1024. Passing through 0
                // shows that the targets are dropped and made again.
                for (const auto& [level, size] : {std::pair{1, 512u}, std::pair{0, 0u}, std::pair{2, 1024u}})
                {
                    record.shadowLevel = level;
                    settings.ApplyVideoSettings(record);
                    EXPECT_EQ(g_PCTextureManager.ShadowSize(), size) << level;
                }
            });
    // The manager is shut down while the device pointer is still set, and the render settings are
    // returned to their defaults so that the applied records do not reach later tests.
    g_PCTextureManager.Shutdown();
    g_PCRender.device = nullptr;
    PC_Settings() = PCRenderSettings{};
}

} // namespace videosettings_test
