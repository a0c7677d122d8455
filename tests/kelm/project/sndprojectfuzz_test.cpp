/*
 * Feeds the fuzz target's own seeds, whole and as shortened prefixes, through the project loader,
 * and checks that no project stays initialised after a seed. The last step uses the project file
 * the target leaves behind.
 */
#include "Extern/Kelm/private/engine/common/src/project/sndproject.h"
#include "fuzz/sound/project_target.h"
#include "tests/kelm/project/sndproject_fixture.h"

#include <filesystem>

namespace sndprojectfuzz_test
{
using SndProjectFuzzSeeds = SndProjectFixture;

// The seeds, whole and cut at many bytes, through the real loader with the playback layer started.
TEST_F(SndProjectFuzzSeeds, EverySeedAndItsCutsLoadOrFailCleanly)
{
    SetArchiveOnly(0);
    std::filesystem::create_directories(dir.Path() / "sound");
    const std::vector<std::vector<std::uint8_t>> seeds = FUZZ_SoundProjectSeeds();
    ASSERT_FALSE(seeds.empty());
    for (std::size_t n = 0; n < seeds.size(); ++n)
    {
        SCOPED_TRACE(n);
        const std::vector<std::uint8_t>& seed = seeds[n];
        // Steps by 13 bytes up to 260, then by 211, so the cuts are dense near the start. The
        // steps can jump over the full length, hence the separate whole run below.
        for (std::size_t keep = 0; keep <= seed.size(); keep += keep < 256 ? 13 : 211)
        {
            FUZZ_SoundProject(seed.data(), keep);
        }
        FUZZ_SoundProject(seed.data(), seed.size());
        EXPECT_FALSE(SND_IsProjectInitialised());
    }
    FUZZ_SoundProject(seeds[1].data(), seeds[1].size());
    ASSERT_EQ(SND_fn_bLoadProjectSnd("gamesnd"), 1);
}

} // namespace sndprojectfuzz_test
