#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/project/sndproject.h"
#include "fuzz/sound/data_target.h"
#include "tests/kelm/project/sndproject_fixture.h"

#include <filesystem>

namespace snddatafuzz_test
{
class SndDataFuzzSeeds : public SndProjectFixture
{
protected:
    void SetUp() override
    {
        SndProjectFixture::SetUp();
        SetArchiveOnly(0);
        std::filesystem::create_directories(dir.Path() / "sound");
    }
    // Every seed whole and cut at many bytes: each run ends with the project unloaded. The first `clean`
    // seeds, whole, load with only the expected reports.
    static void Replay(const std::vector<std::vector<std::uint8_t>>& seeds,
                       int (*target)(const std::uint8_t*, std::size_t), std::size_t clean, std::size_t expectedReports)
    {
        ASSERT_FALSE(seeds.empty());
        for (std::size_t n = 0; n < seeds.size(); ++n)
        {
            SCOPED_TRACE(n);
            const std::vector<std::uint8_t>& seed = seeds[n];
            for (std::size_t keep = 0; keep < seed.size(); keep += keep < 256 ? 7 : 397)
            {
                target(seed.data(), keep);
                EXPECT_FALSE(SND_IsProjectInitialised());
            }
            SND_ClearErrorReports();
            target(seed.data(), seed.size());
            EXPECT_FALSE(SND_IsProjectInitialised());
            if (n < clean)
            {
                EXPECT_EQ(SND_ErrorReportCount(), expectedReports) << SND_ErrorReport(0).text;
            }
        }
    }
};

TEST_F(SndDataFuzzSeeds, EveryBankSeedAndItsCutsLoadOrFailCleanly)
{
    Replay(FUZZ_SoundBankSeeds(), &FUZZ_SoundBank, 2, 0);
}

TEST_F(SndDataFuzzSeeds, EveryMapsSeedAndItsCutsLoadOrFailCleanly)
{
    // The change to submap -2 reports that no such submap exists.
    Replay(FUZZ_SoundMapsSeeds(), &FUZZ_SoundMaps, 2, 1);
}

} // namespace snddatafuzz_test
