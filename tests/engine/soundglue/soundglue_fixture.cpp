/*
 * Builds a small sound bank from generated sine tones, packs it with a project into archives and
 * brings the engine's sound glue up on them. Start keeps the needed order: archives first, then
 * SNDG_Init, which leaves sound off without a project, then the bank set. Tests drive two separate
 * clocks: Frame advances the fake one behind the timers, AtTime sets the engine's game time. The
 * switches, that game time and the actor pointers are globals that outlive a test, so SetUp and
 * TearDown put them back.
 */
#include "tests/engine/soundglue/soundglue_fixture.h"

#include "Extern/Kelm/private/engine/common/src/banks/sndbanksets.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/files/sndarchives.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndsound3d.h"
#include "engine/ai/aiglobals.h"
#include "engine/base/engclock.h"
#include "engine/base/vec3.h"
#include "engine/sound/soundglue.h"
#include "platform/mmsystem.h"
#include "tests/kelm/sndlayers.h"
#include "tools/sound/soundbank.h"
#include "tools/sound/sounddata.h"
#include "tools/sound/sounddescriptor.h"
#include "tools/sound/soundproject.h"

#include <algorithm>
#include <cmath>

namespace
{
// At 44100 Hz these last 100 ms and 10 ms.
constexpr std::uint32_t kLoopFrames = 4410;
constexpr std::uint32_t kShotFrames = 441;

// Packs a number as signed 16.16 fixed point: 1.0 becomes 0x00010000 and -0.5 becomes 0xFFFF8000.
std::uint32_t Real(double value)
{
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(value * 65536.0)));
}

// An event names its descriptor by a resource number that matches the low half of the descriptor's
// id: kLoop3D takes 2, so 0x00010002. Both loops read the same samples at offset 0.
std::vector<std::uint8_t> EventsBank()
{
    tvm_tools::SoundBank bank;
    // Sorted by editor id.
    bank.events.push_back(tvm_tools::WriteSoundEvent(SoundGlueTest::kLoop, 1, SoundGlueTest::OnResource(0)));
    bank.events.push_back(
        tvm_tools::WriteSoundEvent(SoundGlueTest::kLoop3D, 1, SoundGlueTest::OnResource(2, {{76, 1}, {68, 1}})));
    bank.events.push_back(tvm_tools::WriteSoundEvent(SoundGlueTest::kShot, 1, SoundGlueTest::OnResource(1)));
    bank.descriptors.push_back(SndToneDescriptor(0x00010000, kLoopFrames, 0, true, false));
    // The offset counts bytes: 4410 frames of two bytes put the shot at 8820, right behind the
    // loop's samples, so the insert below has to keep that order.
    bank.descriptors.push_back(SndToneDescriptor(0x00010001, kShotFrames, kLoopFrames * 2, false, false));
    bank.descriptors.push_back(SndToneDescriptor(0x00010002, kLoopFrames, 0, true, true));
    std::vector<std::uint8_t> data = SoundGlueTest::ToneData(kLoopFrames, 441.0);
    const std::vector<std::uint8_t> shot = SoundGlueTest::ToneData(kShotFrames, 441.0);
    data.insert(data.end(), shot.begin(), shot.end());
    bank.subBlocks.push_back({0, data});
    return tvm_tools::WriteSoundBank(bank);
}
} // namespace

std::vector<std::uint8_t> SoundGlueTest::ToneData(std::uint32_t frames, double frequency)
{
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t i = 0; i < frames; ++i)
    {
        const auto sample =
            static_cast<std::int16_t>(std::lround(12000.0 * std::sin(i * 2.0 * M_PI * frequency / 44100.0)));
        // Low byte first. At 441 Hz a cycle is 100 frames, so frame 25 is the peak, 12000 or
        // 0x2EE0, stored as E0 2E.
        bytes.push_back(static_cast<std::uint8_t>(sample & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((sample >> 8) & 0xFF));
    }
    return bytes;
}

SoundGlueTest::Words SoundGlueTest::OnResource(std::uint32_t resource, const Words& more)
{
    Words words = {{8, resource},    {16, Real(1.0)},  {28, 0xFFFFFFFE}, {32, 0xFFFFFFFE},
                   {36, 0xFFFFFFFE}, {40, 0xFFFFFFFE}, {52, 1},          {56, 1}};
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

void SoundGlueTest::SetUp()
{
    SndFilesTest::SetUp();
    SNDG_SilentMode = 0;
    SNDG_PlaysAllowed = 1;
    TIM_Clock.gameTime = 0;
    TIM_Clock.frameTime = 0.02f;
}

void SoundGlueTest::TearDown()
{
    SNDG_Shutdown();
    SNDG_EditorIdMode = 0;
    SNDG_PlaysAllowed = 1;
    // Cleared before the objects are removed, so the globals never point at a removed one.
    AI_GlobalObjects[0] = nullptr;
    AI_GlobalObjects[1] = nullptr;
    for (OBJ_GameObject* object : objects_)
    {
        OBJ_GameObject_Remove(object, 0);
    }
    TIM_Clock.gameTime = 0;
    SndFilesTest::TearDown();
}

void SoundGlueTest::WriteProject()
{
    tvm_tools::SoundProject project;
    project.toc = {{"events.sb0", false}};
    // The set lists the bank as "events" while the table and the archive entry say "events.sb0";
    // the three have to agree.
    project.bankSets = {{kSet, {"events"}}};
    const std::vector<std::uint8_t> bank = EventsBank();
    WriteArchives(project, {{"events.sb0", std::string(bank.begin(), bank.end())}});
}

void SoundGlueTest::WriteArchives(const tvm_tools::SoundProject& project, const std::vector<SndArchiveFile>& files,
                                  const std::vector<SndArchiveFile>& localised)
{
    SND_CloseSoundArchives();
    const std::vector<std::uint8_t> bytes = tvm_tools::WriteSoundProject(project);
    std::vector<SndArchiveFile> main = {{"sound/gamesnd.sp0", std::string(bytes.begin(), bytes.end())}};
    for (const SndArchiveFile& file : files)
    {
        main.push_back({"sound/" + file.name, file.bytes});
    }
    std::vector<SndArchiveFile> local;
    for (const SndArchiveFile& file : localised)
    {
        local.push_back({"sound/" + file.name, file.bytes});
    }
    SaveArchive("Sound/Sound", main);
    SaveArchive("Sound/SoundLocal", local);
}

void SoundGlueTest::Start()
{
    WriteProject();
    SNDG_Init(nullptr, nullptr);
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_TRUE(SNDG_IsSoundActive());
    ASSERT_EQ(SND_fn_bLoadBankSetSyncSnd(kSet), 1);
    SND_ClearErrorReports();
}

OBJ_GameObject* SoundGlueTest::At(float x, float y, float z)
{
    OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA);
    const MATH_Vector p{x, y, z};
    MATH_SetTranslation(object->matrices, &p);
    objects_.push_back(object);
    return object;
}

void SoundGlueTest::Frame(int milliseconds)
{
    // Steps of at most 10 ms let due timers run in between: 25 ms is 10, 10 and 5. With 0 only
    // SynchroSound runs.
    for (int elapsed = 0; elapsed < milliseconds; elapsed += 10)
    {
        sound_.Clock().AdvanceMilliseconds(static_cast<std::uint64_t>(std::min(10, milliseconds - elapsed)));
        PLAT_WaitForDueTimers();
    }
    SynchroSound();
}

void SoundGlueTest::AtTime(double seconds)
{
    // Game time counts microseconds, so 3.0 becomes 3000000.
    TIM_Clock.gameTime = static_cast<std::int64_t>(seconds * 1000000.0);
}
