/*
 * Brings the sound library up layer by layer before each test and takes it down in the reverse
 * order, with helpers that describe a project and write it into the sound archives. The library's
 * default roll-off is saved before playback starts and restored after playback is shut down.
 */
#include "tests/kelm/project/sndproject_fixture.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/files/sndarchives.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndplay.h"
#include "Extern/Kelm/private/engine/common/src/project/sndproject.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojectsettings.h"

void SndProjectFixture::SetUp()
{
    SndDirectoryFixture::SetUp();
    SND_fn_vGetDefaultRollOff(&savedRollOff_);
    // A failure here leaves SetUp at once, but GoogleTest still runs TearDown, so the shutdown
    // calls also follow a partial start.
    ASSERT_EQ(SND_fn_bInitPlaybackSnd(nullptr), 1);
    SND_fn_bInitProjectSettings();
    SND_ClearErrorReports();
}

void SndProjectFixture::TearDown()
{
    SND_fn_bUnLoadProjectSnd();
    SND_fn_vDesInitProjectSettings();
    SND_fn_vDesInitPlaybackSnd();
    SND_fn_vSetDefaultRollOff(&savedRollOff_);
    SndDirectoryFixture::TearDown();
}

void SndProjectFixture::SaveProject(const std::vector<std::uint8_t>& bytes, const std::vector<SndArchiveFile>& others)
{
    SND_CloseSoundArchives();
    // Building the string from iterators keeps zero bytes in the project data, which a C string
    // would cut off.
    std::vector<SndArchiveFile> files = {{"sound/gamesnd.sp0", std::string(bytes.begin(), bytes.end())}};
    for (const SndArchiveFile& file : others)
    {
        files.push_back({"sound/" + file.name, file.bytes});
    }
    SaveArchive("Sound/Sound", files);
    SaveArchive("Sound/SoundLocal", {});
}

tvm_tools::SoundProject SndProjectFixture::FullProject()
{
    tvm_tools::SoundProject project;
    project.maxStreams = 4;
    project.streamTime = 32768;
    project.obstructionRatio = 0.5f;
    project.reverbs = {{3, {1, 2, 3}}};
    project.occlusions = {{5, -300, 0.25f, 0.5f, 0.75f}};
    project.channels = {{"music", 12}};
    project.textures = {{6, 0x140001, 1.0f, 0.5f}};
    project.bankSets = {{"0x0000beef", {"demo", "common"}}, {"chglang", {"voice"}}};
    project.toc = {{"demo.sb0", false}, {"voice.sb0", true}};
    // The values within each of these last tables differ, so an entry read into the wrong place
    // shows.
    project.defaultTimes = {65536, 2 * 65536, 0, 4 * 65536, 5 * 65536, 6 * 65536};
    project.defaultWords = {1, 2, 3, 4, 5, 6};
    project.rollOff = {2 * 65536, -1, 10 * 65536, 40 * 65536};
    project.eventNames = 1;
    return project;
}
