/*
 * Drives the sound project loader over project images built in memory: the fixture saves an image,
 * SND_fn_bLoadProjectSnd reads it back by name, and the getters of the settings, tables, bank sets
 * and table of contents show what was handed over. The damage tests start from one good image,
 * change words in it or cut it, and read the error reports, whose last two entries are the
 * specific message and the closing one. The project state and the report list are global, so the
 * loops clear the reports before a load.
 */
#include "Extern/Kelm/private/engine/common/src/project/sndproject.h"

#include "Extern/Kelm/private/engine/common/src/banks/sndbanksets.h"
#include "Extern/Kelm/private/engine/common/src/directories/snddirectory.h"
#include "Extern/Kelm/private/engine/common/src/directories/sndtoc.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojectsettings.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojecttables.h"
#include "Extern/Kelm/private/engine/common/src/runtime/snd3d.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdsound3d.h"
#include "tests/kelm/project/sndproject_fixture.h"
#include "tools/archive/patch.h"

#include <cstring>
#include <string>

namespace
{
using SndProjectTest = SndProjectFixture;
namespace w = tvm_tools::project_word;

constexpr const char* kCannotInitialise = "ERROR: Cannot initialize project.";
// Shared by the cut files and by the counts and offsets that point outside the data block.
constexpr const char* kCorrupted = "ERROR: Error reading, project file is corrupted.";

// The reports of the failed load: its own message, then the closing one.
void ExpectFailedWith(const std::string& message)
{
    // The indexes below count back from the end, so an unsigned count under 2 would wrap. A failed
    // ASSERT leaves this helper alone; the calling test goes on with its next line.
    ASSERT_GE(SND_ErrorReportCount(), 2u);
    EXPECT_EQ(SND_ErrorReport(SND_ErrorReportCount() - 2).text, message);
    EXPECT_EQ(SND_ErrorReport(SND_ErrorReportCount() - 1).code, 8);
    EXPECT_EQ(SND_ErrorReport(SND_ErrorReportCount() - 1).text, kCannotInitialise);
}

TEST_F(SndProjectTest, AProjectHandsItsSettingsAndTablesToTheirOwners)
{
    SaveProject(tvm_tools::WriteSoundProject(FullProject()));
    // An ASSERT, because the checks after it read through pointers that exist only once the
    // project is loaded.
    ASSERT_EQ(SND_fn_bLoadProjectSnd("gamesnd"), 1);
    EXPECT_EQ(SND_ErrorReportCount(), 0u);
    EXPECT_TRUE(SND_IsProjectInitialised());
    EXPECT_EQ(SND_GetProjectLoadMode(), SND_kLoadModeBanks);
    EXPECT_STREQ(SND_GetProjectLoadName(), "gamesnd");
    EXPECT_STREQ(SND_GetProjectName(), "gamesnd");

    EXPECT_EQ(SND_fn_lGetMaxStreamCount(), 4);
    EXPECT_EQ(SND_fn_lGetStreamTime(), 32768);
    EXPECT_EQ(SND_fn_fGetObstructionLFRatio(), 0.5f);
    EXPECT_EQ(SND_fn_bGetEventNamesInBinary(), 1);
    // Default times are in units of 1/65536, so 5.0 reads as 327680, while the word of a pair is a
    // plain integer.
    EXPECT_EQ(SND_GetProjectDefaultTime(5), 5 * 65536);
    EXPECT_EQ(SND_GetProjectDefaultWord(6), 6);

    ASSERT_NE(SND_fn_pstGetReverbEffect(3), nullptr);
    EXPECT_EQ(SND_fn_pstGetReverbEffect(3)->properties[2], 3);
    ASSERT_NE(SND_fn_pstGetOcclusionMaterial(5), nullptr);
    EXPECT_EQ(SND_fn_pstGetOcclusionMaterial(5)->occlusion, -300);
    EXPECT_NE(SND_fn_pstGetMttChannelState(12), nullptr);
    ASSERT_NE(SND_fn_pstGetSoundTexture(6), nullptr);
    EXPECT_EQ(SND_fn_pstGetSoundTexture(6)->editorId, 0x140001u);

    EXPECT_EQ(SND_GetBankScheme(), 2);
    // Loading a project lists its bank sets by name but leaves them unloaded.
    const SndBankSet* set = SND_FindBankSet("0x0000BEEF");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->state, SND_kBankSetUnloaded);
    ASSERT_EQ(set->memberCount, 2u);
    EXPECT_STREQ(set->members[1].bankName, "common");
    ASSERT_NE(SND_FindBankSet("chglang"), nullptr);
    EXPECT_STREQ(SND_FindBankSet("chglang")->members[0].bankName, "voice");

    // The answer tells which part of the table of contents holds the file, the localised one or
    // the common one, and not merely that it was found.
    EXPECT_EQ(SND_fn_lFindInSndToc("voice.sb0"), SND_kSndTocLocalised);
    EXPECT_EQ(SND_fn_lFindInSndToc("demo.sb0"), SND_kSndTocCommon);

    SndRollOff rollOff{};
    SND_fn_vGetDefaultRollOff(&rollOff);
    EXPECT_EQ(rollOff.DistSatur, 2 * 65536);
    EXPECT_EQ(rollOff.BackGround, SND_C_ROLLOFF_NONE);
    EXPECT_EQ(rollOff.TransitLinear, 10 * 65536);
    EXPECT_EQ(rollOff.DistInaudible, 40 * 65536);

    // Unloading has to empty the tables, the bank sets and the table of contents along with the
    // initialised flag, or later lookups would still answer from the old project. A second unload
    // finds no project and returns 0.
    EXPECT_EQ(SND_fn_bUnLoadProjectSnd(), 1);
    EXPECT_FALSE(SND_IsProjectInitialised());
    EXPECT_EQ(SND_fn_pstGetReverbEffect(3), nullptr);
    EXPECT_EQ(SND_fn_pstGetMttChannelState(12), nullptr);
    EXPECT_EQ(SND_FindBankSet("chglang"), nullptr);
    EXPECT_EQ(SND_fn_lFindInSndToc("demo.sb0"), SND_kSndTocUnusable);
    EXPECT_EQ(SND_fn_bUnLoadProjectSnd(), 0);
}

TEST_F(SndProjectTest, TheLoadTypeChoosesTheLoadMode)
{
    struct Case
    {
        std::string loadType;
        std::int32_t mode; // -1: the load fails
    };
    // The tag is matched without regard to case but with its padding: MAP followed by a space
    // selects the map mode, while the bare three letters fail like an unknown word.
    const Case cases[] = {{"BANK", SND_kLoadModeBanks},
                          {"bank", SND_kLoadModeBanks},
                          {"MAP ", SND_kLoadModeMaps},
                          {"map ", SND_kLoadModeMaps},
                          {"MAP", -1},
                          {"WAVE", -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.loadType);
        tvm_tools::SoundProject project;
        project.loadType = c.loadType;
        SaveProject(tvm_tools::WriteSoundProject(project));
        SND_ClearErrorReports();
        EXPECT_EQ(SND_fn_bLoadProjectSnd("gamesnd"), c.mode >= 0 ? 1 : 0);
        if (c.mode >= 0)
        {
            EXPECT_EQ(SND_GetProjectLoadMode(), c.mode);
            // Unloads before the next turn, so that each case starts without a project.
            EXPECT_EQ(SND_fn_bUnLoadProjectSnd(), 1);
        }
        else
        {
            // A bad load type gives the closing message alone, so ExpectFailedWith, which wants
            // two reports, does not fit here.
            ASSERT_EQ(SND_ErrorReportCount(), 1u);
            EXPECT_EQ(SND_ErrorReport(0).text, kCannotInitialise);
        }
    }
}

TEST_F(SndProjectTest, ADamagedProjectIsRefusedWithItsMessage)
{
    const std::vector<std::uint8_t> good = tvm_tools::WriteSoundProject(FullProject());
    using tvm_tools::U32Patch;
    const std::uint64_t size = good.size();
    std::uint32_t sets = 0;
    std::memcpy(&sets, good.data() + w::kBankSets, 4);
    // Offsets in the header count from the end of the header, so the first bank set lies at
    // kHeaderSize + sets; its member count is the word 44 bytes into it.
    const std::uint64_t firstMemberCount = w::kHeaderSize + sets + 44;
    struct Case
    {
        const char* what;
        std::vector<tvm_tools::Patch> patches;
        // Number of leading bytes left in the file; kKeepAll cuts nothing.
        std::uint64_t keep;
        std::string message;
    };
    // The first case damages both the version and the name length and expects the version message,
    // which fixes the order of the two checks. The wrapping reverb count is chosen for entries of
    // 236 bytes, a 4-byte id and 232 property bytes: 18199014 * 236 is 2^32 + 8, which in 32 bits
    // would look like 8 bytes and fit the block. The size check therefore has to be done in wider
    // arithmetic or by division.
    const Case cases[] = {
        {"older version and name length",
         {U32Patch(w::kVersion, 0x00120008), U32Patch(w::kNameLength, 31)},
         tvm_tools::kKeepAll,
         "ERROR: Obsolete project file; KELM's version and project's version doesn't match."},
        {"name length",
         {U32Patch(w::kNameLength, 31)},
         tvm_tools::kKeepAll,
         "ERROR: Obsolete project file; KELM's name length and project's name length doesn't match."},
        {"header cut", {}, 100, kCorrupted},
        {"data block cut", {}, size - 1, kCorrupted},
        {"data block of 4 GB", {U32Patch(w::kDataSize, 0xFFFFFFFF)}, tvm_tools::kKeepAll, kCorrupted},
        {"data block past the end", {U32Patch(w::kDataOffset, 0x7FFFFFF0)}, tvm_tools::kKeepAll, kCorrupted},
        {"no data block", {U32Patch(w::kDataSize, 0)}, tvm_tools::kKeepAll, kCorrupted},
        {"no table of contents",
         {U32Patch(w::kTocPresent, 0)},
         tvm_tools::kKeepAll,
         "ERROR: Error reading, Size of SndToc is 0."},
        {"reverb count past the block", {U32Patch(w::kReverbs + 4, 1000)}, tvm_tools::kKeepAll, kCorrupted},
        {"reverb count wrapping in 32 bits", {U32Patch(w::kReverbs + 4, 18199014)}, tvm_tools::kKeepAll, kCorrupted},
        {"channel offset past the block", {U32Patch(w::kChannels, 0xFFFFFF00)}, tvm_tools::kKeepAll, kCorrupted},
        {"bank set members past the block", {U32Patch(firstMemberCount, 1000)}, tvm_tools::kKeepAll, kCorrupted},
        {"table of contents past the block", {U32Patch(w::kTocOffset, 0x00FFFFFF)}, tvm_tools::kKeepAll, kCorrupted},
        {"renderer data past the block",
         {U32Patch(w::kRendererKind, 2), U32Patch(w::kRendererPairs, 0x00FFFFFF), U32Patch(w::kRendererPairs + 4, 1)},
         tvm_tools::kKeepAll,
         kCorrupted},
        {"localised without a language",
         {U32Patch(w::kLocalised, 1)},
         tvm_tools::kKeepAll,
         "ERROR: This project is localised and you have not set any language."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Works on a copy, so the damage of one case does not carry over into the next.
        std::vector<std::uint8_t> bytes = good;
        tvm_tools::Damage(bytes, c.patches, c.keep);
        SaveProject(bytes);
        SND_ClearErrorReports();
        EXPECT_EQ(SND_fn_bLoadProjectSnd("gamesnd"), 0);
        ExpectFailedWith(c.message);
        EXPECT_FALSE(SND_IsProjectInitialised());
        // After a refused load the table of contents answers unusable, not merely that the file
        // was not found.
        EXPECT_EQ(SND_fn_lFindInSndToc("demo.sb0"), SND_kSndTocUnusable);
    }
}

TEST_F(SndProjectTest, NamesAndFilesThatCannotBeOpened)
{
    struct Case
    {
        std::string name;
        std::string message;
    };
    // Two separate limits are met: 37 characters fail as a project name, while 29 pass that check
    // and fail as a file name. A path that climbs to the parent directory gets the same message as
    // a missing file.
    const Case cases[] = {
        {std::string(37, 'p'), "ERROR: Project name length is too long."},
        {std::string(29, 'p'), "ERROR: Filename is too long."},
        {"missing", "ERROR: Cannot open project file."},
        {"../gamesnd", "ERROR: Cannot open project file."},
    };
    SaveProject(tvm_tools::WriteSoundProject(FullProject()));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SND_ClearErrorReports();
        EXPECT_EQ(SND_fn_bLoadProjectSnd(c.name.c_str()), 0);
        ExpectFailedWith(c.message);
    }
    SND_ClearErrorReports();
    // 28 characters is the longest name that passes both length checks; it gets as far as opening
    // the file and fails there, one character short of the case above.
    EXPECT_EQ(SND_fn_bLoadProjectSnd(std::string(28, 'p').c_str()), 0);
    ExpectFailedWith("ERROR: Cannot open project file.");
}

TEST_F(SndProjectTest, AFailedLoadEmptiesTheTableOfContentsButKeepsWhatWasHandedOver)
{
    std::vector<std::uint8_t> bytes = tvm_tools::WriteSoundProject(FullProject());
    std::uint32_t tocOffset = 0;
    std::memcpy(&tocOffset, bytes.data() + w::kTocOffset, 4);
    // Overwrites the first word of the table of contents itself, which lies inside the block. The
    // header stays valid, so the load gets past the header checks and fails late.
    tvm_tools::Damage(bytes, {tvm_tools::U32Patch(w::kHeaderSize + tocOffset, 0xFFFFFFFF)});
    SaveProject(bytes);
    EXPECT_EQ(SND_fn_bLoadProjectSnd("gamesnd"), 0);
    ExpectFailedWith(kCorrupted);
    EXPECT_EQ(SND_fn_lFindInSndToc("demo.sb0"), SND_kSndTocUnusable);
    // The reverbs and bank sets were handed over before the table of contents was read, and the
    // failure does not take them back.
    EXPECT_NE(SND_fn_pstGetReverbEffect(3), nullptr);
    EXPECT_NE(SND_FindBankSet("chglang"), nullptr);
}

TEST_F(SndProjectTest, ALocalisedProjectNeedsALanguage)
{
    tvm_tools::SoundProject project = FullProject();
    project.localised = 1;
    SaveProject(tvm_tools::WriteSoundProject(project));
    EXPECT_EQ(SND_fn_bLoadProjectSnd("gamesnd"), 0);
    // The language is the one thing changed between the two loads; the failed one needs no unload
    // before the retry.
    SND_fn_vSetCurrentLanguage("english");
    EXPECT_EQ(SND_fn_bLoadProjectSnd("gamesnd"), 1);
}
} // namespace
