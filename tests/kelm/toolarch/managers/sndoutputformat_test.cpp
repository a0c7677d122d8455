/*
 * Checks how the output format follows the options file: for each case the test writes the option
 * line, points the sound layer at the folder, loads the options and then reads the format. Rates
 * of 8000, 22050 and 192000 are taken as given. Zero, text, a negative number, 7999 and 999999
 * fall back to 44100 with one error report, while a missing line gives 44100 with none. Tag, bits
 * and channels are the same in every case.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndoutputformat.h"

#include "Extern/Kelm/private/engine/common/src/directories/snddirectory.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/options/sndoptions.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace sndoutputformat_test
{
TEST(SndOutputFormat, TheRateComesFromTheOptionsWithinItsRange)
{
    TempDir folder;
    struct Case
    {
        const char* file;
        std::uint32_t rate;
        bool reported;
    };
    for (const Case& c : {Case{"", 44100, false}, Case{"Output frequency=22050\n", 22050, false},
                          Case{"Output frequency=8000\n", 8000, false},
                          Case{"Output frequency=192000\n", 192000, false}, Case{"Output frequency=0\n", 44100, true},
                          Case{"Output frequency=abc\n", 44100, true}, Case{"Output frequency=999999\n", 44100, true},
                          Case{"Output frequency=-8000\n", 44100, true}, Case{"Output frequency=7999\n", 44100, true}})
    {
        SCOPED_TRACE(c.file);
        folder.Write("KELM.INI", std::string("[Renderer options]\n") + c.file);
        SND_fn_vSetSoftDirectory(folder.Path().string().c_str());
        SND_fn_vLoadOptionsSnd();
        // Cleared after the options load, so the count below covers only what reading the format
        // reports.
        SND_ClearErrorReports();
        const SndFormat format = SND_ReadOutputFormat();
        EXPECT_EQ(format.rate, c.rate);
        EXPECT_EQ(format.tag, 1u);
        EXPECT_EQ(format.bits, 16u);
        EXPECT_EQ(format.channels, 2u);
        ASSERT_EQ(SND_ErrorReportCount(), c.reported ? 1u : 0u);
    }
}

} // namespace sndoutputformat_test
