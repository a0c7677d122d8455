/*
 * Builds a small sound bank in memory, starts the 3-D layer over the bank library, and gives tests
 * a way to move time and look at what was reported and listed. The base class must be set up
 * first, since the 3-D layer runs over it, and a test then loads its events before it plays them.
 * Time passes in Frame, where the due timers run before the 3-D layer is brought up to date once.
 */
#include "tests/kelm/sound3d/snd3d_fixture.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/project/sndbinary.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndmicrophone3d.h"
#include "platform/mmsystem.h"
#include "tools/sound/soundbank.h"
#include "tools/sound/sounddescriptor.h"

#include <algorithm>

void Snd3DFixture::SetUp()
{
    SndBankFixture::SetUp();
    SND_StartSound3D(true);
}

void Snd3DFixture::TearDown()
{
    // The microphones and the 3-D layer go while the base class still holds up what they run over,
    // so its teardown comes last.
    SND_fn_vDestroyMicrophones3D();
    SND_StopSound3D();
    SndBankFixture::TearDown();
}

void Snd3DFixture::LoadEvents(const std::vector<Snd3DEvent>& events, const std::vector<std::uint8_t>& extra,
                              const tvm_tools::SoundProject& project)
{
    std::vector<Snd3DEvent> sorted = events;
    // The sorted position is the index that EventRef names: events given as 0x20 and then 0x10 end
    // up with 0x10 at index 0.
    std::sort(sorted.begin(), sorted.end(),
              [](const Snd3DEvent& a, const Snd3DEvent& b) { return a.editorId < b.editorId; });
    tvm_tools::SoundBank bank;
    for (const Snd3DEvent& event : sorted)
    {
        bank.events.push_back(tvm_tools::WriteSoundEvent(event.editorId, event.kind, event.words));
    }
    constexpr std::uint32_t kLoopFrames = 4410;
    constexpr std::uint32_t kShotFrames = 441;
    bank.descriptors.push_back(SndToneDescriptor(0x00010000, kLoopFrames, 0, true, false));
    // The one-shot's data begins at byte 8,820, after the loop's 4,410 frames of two bytes, so the
    // shot must be appended directly behind the loop.
    bank.descriptors.push_back(SndToneDescriptor(0x00010001, kShotFrames, kLoopFrames * 2, false, false));
    tvm_tools::SoundSampleDescriptor heard3D;
    heard3D.id = 0x00010002;
    heard3D.totalBytes = kLoopFrames * 2;
    heard3D.totalFrames = kLoopFrames;
    heard3D.looping = true;
    heard3D.is3D = true;
    heard3D.reverb = 1;
    heard3D.kind2Right = 2; // the data is in sub-block 0
    bank.descriptors.push_back(tvm_tools::WriteSampleDescriptor(heard3D));
    std::vector<std::uint8_t> data = Tone(kLoopFrames);
    const std::vector<std::uint8_t> shot = Tone(kShotFrames);
    data.insert(data.end(), shot.begin(), shot.end());
    bank.subBlocks.push_back({0, data});
    bank.extra = extra;
    LoadProject({{"events", tvm_tools::WriteSoundBank(bank)}}, {}, project);
    ASSERT_EQ(LoadBank("events"), 3);
    // Reports raised while loading are dropped, so a test sees those of its own calls.
    SND_ClearErrorReports();
}

const SndEvent* Snd3DFixture::Event(std::uint32_t editorId)
{
    return SND_fn_hGetSoundEventHandleFromEditorId(editorId);
}

std::vector<std::pair<std::size_t, std::uint32_t>>
Snd3DFixture::Resource(std::uint32_t resource, std::vector<std::pair<std::size_t, std::uint32_t>> more)
{
    std::vector<std::pair<std::size_t, std::uint32_t>> words = {
        {8, resource},    {16, SndWord(1.0)}, {28, 0xFFFFFFFE}, {32, 0xFFFFFFFE},
        {36, 0xFFFFFFFE}, {40, 0xFFFFFFFE},   {52, 1},          {56, 1}};
    // The given pairs go last so that they replace a default at the same offset, as {52, 0} does
    // for {52, 1}.
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

void Snd3DFixture::Frame(int milliseconds)
{
    for (int elapsed = 0; elapsed < milliseconds; elapsed += 10)
    {
        // The last step is cut to what remains: 25 ms runs as 10, 10 and 5. With 0 the loop is
        // skipped and the 3-D layer alone is updated.
        sound_.Clock().AdvanceMilliseconds(static_cast<std::uint64_t>(std::min(10, milliseconds - elapsed)));
        PLAT_WaitForDueTimers();
    }
    SynchroSound();
}

bool Snd3DFixture::Reported(const std::string& text)
{
    for (std::size_t i = 0; i < SND_ErrorReportCount(); ++i)
    {
        if (SND_ErrorReport(i).text == text)
        {
            return true;
        }
    }
    return false;
}

bool Snd3DFixture::ReportedCode(std::int32_t code)
{
    for (std::size_t i = 0; i < SND_ErrorReportCount(); ++i)
    {
        if (SND_ErrorReport(i).code == code)
        {
            return true;
        }
    }
    return false;
}

std::vector<SndObject> Snd3DFixture::ListedObjects()
{
    std::vector<SndObject> objects;
    for (const SndInstance* instance = SND_FirstInstance(); instance != nullptr; instance = instance->next)
    {
        objects.push_back(instance->object);
    }
    return objects;
}
