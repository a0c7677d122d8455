/*
 * Starts the sound library over a test folder before each test and takes it down afterwards. Error
 * reports are cleared last in set-up, so a test counts only its own.
 */
#include "tests/kelm/directories/snddirectory_fixture.h"

#include "Extern/Kelm/private/engine/common/src/directories/snddirectory.h"
#include "Extern/Kelm/private/engine/common/src/directories/sndtoc.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "tests/kelm/sndlayers.h"

void SndDirectoryFixture::SetUp()
{
    SndFilesTest::SetUp();
    SndStartLayers(dir.Path());
    SND_fn_bInitSndToc();
    SND_fn_vSetMasterDirectory("sound/");
    SND_ClearErrorReports();
}

void SndDirectoryFixture::TearDown()
{
    SND_fn_vDesInitSndToc();
    SND_fn_vPurgeAllDirectories();
    SND_fn_vSetCurrentLangDirectory("");
    SndStopLayers();
    SndFilesTest::TearDown();
}

void SndDirectoryFixture::LoadToc(const std::vector<tvm_tools::SoundTocEntry>& entries)
{
    // The tool writes the bytes that the library then reads, so both must agree on the stored
    // form.
    const std::vector<std::uint8_t> stored = tvm_tools::WriteSoundToc(entries);
    ASSERT_TRUE(SND_LoadSndToc(stored.data(), stored.size()));
}
