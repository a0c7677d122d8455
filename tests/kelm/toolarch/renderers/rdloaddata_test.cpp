// A sample whose data sits in a file of its own, 16 bytes into it: the renderer reads it into a buffer of
// the sample's own and plays from it; a file that cannot give all of it is reported by its path and
// nothing is kept.
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/project/sndproject.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdsound3d.h"
#include "platform/sound_control.h"
#include "tests/kelm/project/sndproject_fixture.h"
#include "tests/kelm/sndlayers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace rdloaddata_test
{
using RendererLoadData = SndProjectFixture;

// Runs the same sample against a whole file, a missing one and one cut short, saving and loading a
// project anew each time.
TEST_F(RendererLoadData, ASampleInAFileOfItsOwnIsReadIntoMemoryBeforeItPlays)
{
    struct Case
    {
        const char* what;
        std::size_t fileBytes; // of the 16 + 2000 the sample needs; 0: no file
        bool loaded;
    };
    // The tone is 1000 frames of 2 bytes after a 16-byte lead, so 2016 bytes are needed; 2015 is
    // the nearest size that must fail.
    const Case cases[] = {{"whole", 2016, true}, {"no file", 0, false}, {"cut short", 2015, false}};
    RDSound3D* renderer = SND_GetRenderer();
    ASSERT_NE(renderer, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        tvm_tools::SoundSampleDescriptor words;
        words.id = 0x00010001;
        words.fileName = "tone.raw";
        const std::unique_ptr<SndTestSample> sample = SndMakeToneSample(words, 1000, 440.0, 0.5, 16);
        std::vector<SndArchiveFile> files;
        if (c.fileBytes != 0)
        {
            files.push_back({"tone.raw", std::string(sample->block.begin(), sample->block.begin() + c.fileBytes)});
        }
        tvm_tools::SoundProject project;
        // The table of contents names the file even when none is saved, so the sample's file is
        // known and it is the reading that fails.
        project.toc = {{"tone.raw", false}};
        SaveProject(tvm_tools::WriteSoundProject(project), files);
        ASSERT_EQ(SND_fn_bLoadProjectSnd("gamesnd"), 1);
        // Cleared after the project has loaded, so the reports examined below come from reading
        // the sample.
        SND_ClearErrorReports();
        EXPECT_EQ(renderer->LoadResourceData(sample->descriptor, &sample->resource), c.loaded);
        // A reference, not a copy: the checks after the release see the resource's own fields
        // change.
        const SndSample& loaded = sample->resource.sample;
        if (!c.loaded)
        {
            EXPECT_EQ(sample->resource.loaded, 0u);
            EXPECT_EQ(loaded.block.data, nullptr);
            // More than one report may be filed for a failure; it is the last one that has to
            // carry the file's name.
            ASSERT_GE(SND_ErrorReportCount(), 1u);
            const SndErrorReport& last = SND_ErrorReport(SND_ErrorReportCount() - 1);
            EXPECT_EQ(last.code, 13);
            EXPECT_NE(last.text.find("tone.raw"), std::string::npos) << last.text;
            continue;
        }
        EXPECT_EQ(sample->resource.loaded, 1u);
        ASSERT_NE(loaded.block.data, nullptr);
        EXPECT_EQ(loaded.ownsData, 1);
        // The comparison starts 16 bytes into the block: the lead is skipped and does not end up
        // in the sample's memory.
        EXPECT_TRUE(std::equal(sample->block.begin() + 16, sample->block.end(),
                               static_cast<const std::uint8_t*>(loaded.block.data)));
        SndPar par{};
        par.pitch = SndTestReal(1.0);
        par.pan = 64;
        par.flags = SND_C_PAR_2D;
        SndVoiceHandle* handle = renderer->StartVoice(&sample->resource, par, 0, 0);
        ASSERT_NE(handle, SND_C_INVALID_VOICE_HANDLE);
        renderer->Synchronize();
        EXPECT_EQ(renderer->IsVoicePlaying(handle), 1);
        // The voice plays from the memory that the next call gives up, so it is stopped first.
        renderer->StopVoice(handle);
        renderer->ReleaseResourceData(&sample->resource);
        // The release clears both the pointer and the ownership mark, so the resource no longer
        // refers to memory it has given up.
        EXPECT_EQ(loaded.block.data, nullptr);
        EXPECT_EQ(loaded.ownsData, 0);
    }
}

} // namespace rdloaddata_test
