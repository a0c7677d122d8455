/*
 * Exercises the sound library's settings file, KELM.INI, through its public load, get and set
 * calls. Each test writes the file into a temporary folder, or leaves it out, points the library
 * at that folder and loads. It then checks the values read back and the error reports raised.
 * Options, reports and the debugging switch belong to the library rather than to the fixture, so
 * reports are cleared before each test, and the folder has to be set before the load.
 */
#include "Extern/Kelm/private/engine/common/src/options/sndoptions.h"

#include "Extern/Kelm/private/engine/common/src/directories/snddirectory.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace sndoptions_test
{
class SndOptionsTest : public testing::Test
{
protected:
    void SetUp() override { SND_ClearErrorReports(); }
    void TearDown() override { SND_fn_vUnLoadDebugLibSnd(); }
    void Load()
    {
        // The folder goes in first, because the load builds the path of KELM.INI from it.
        SND_fn_vSetSoftDirectory(folder_.Path().string().c_str());
        SND_fn_vLoadOptionsSnd();
    }
    TempDir folder_;
};

TEST_F(SndOptionsTest, WithoutTheFileEveryKeyIsNone)
{
    Load();
    // Starts as "x" so that "None" can only come from the call, which fills the buffer even when
    // it returns false.
    char buffer[32] = "x";
    EXPECT_FALSE(SND_fn_bGetOptions("Renderer options", "Output frequency", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "None");
    EXPECT_EQ(SND_fn_vGetHModuleDbg(), nullptr);
    EXPECT_EQ(SND_ErrorReportCount(), 0u);
}

TEST_F(SndOptionsTest, TheDebuggingSwitch)
{
    // The rows depend on their order: the last one repeats the OFF of the first, yet expects an
    // attempt because the third came before it.
    const struct
    {
        const char* file;
        bool tried;
    } cases[] = {
        {"[Options]\nSUPERVISATER_ON_OFF=OFF\n", false},
        {"[Options]\n", false},
        {"[Options]\nSUPERVISATER_ON_OFF=on\n", true},
        // Once switched on, the switch stays on for the process.
        {"[Options]\nSUPERVISATER_ON_OFF=OFF\n", true},
    };
    for (const auto& c : cases)
    {
        SND_ClearErrorReports();
        folder_.Write("KELM.INI", c.file);
        Load();
        // No module is ever loaded because a data file asks for it.
        EXPECT_EQ(SND_fn_vGetHModuleDbg(), nullptr);
        // An ASSERT, so that a missing report ends the test before report 0 is read below.
        ASSERT_EQ(SND_ErrorReportCount(), c.tried ? 1u : 0u) << c.file;
        if (c.tried)
        {
            EXPECT_EQ(SND_ErrorReport(0).code, 17);
            EXPECT_EQ(SND_ErrorReport(0).text, folder_.Path().string() + "\\SNDdbgV.DLL");
        }
    }
}

TEST_F(SndOptionsTest, ReadAndWriteKeys)
{
    folder_.Write("KELM.INI", "[Renderer options]\nOutput frequency=22050\n");
    Load();
    // Eight bytes hold "22050" and its terminator, six in all.
    char buffer[8];
    EXPECT_TRUE(SND_fn_bGetOptions("Renderer options", "Output frequency", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "22050");
    EXPECT_EQ(SND_fn_vSetOptions("Sound Manager Options", "NB_AUDIBLE_VOICES", "20"), 1);
    EXPECT_TRUE(SND_fn_bGetOptions("Sound Manager Options", "NB_AUDIBLE_VOICES", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "20");
}

TEST_F(SndOptionsTest, AFailedWriteIsReported)
{
    // Neither "missing" nor "folder" is created, so there is no place where the file could be
    // written.
    SND_fn_vSetSoftDirectory((folder_.Path() / "missing" / "folder").string().c_str());
    SND_fn_vLoadOptionsSnd();
    // Drops whatever the load reported, so the single report counted below belongs to the write.
    SND_ClearErrorReports();
    EXPECT_EQ(SND_fn_vSetOptions("Options", "Key", "1"), 0);
    ASSERT_EQ(SND_ErrorReportCount(), 1u);
    EXPECT_EQ(SND_ErrorReport(0).code, 8);
    EXPECT_EQ(SND_ErrorReport(0).text, "Cannot change options in KELM.INI (check if file has write access).");
}

TEST_F(SndOptionsTest, AFolderTooLongForThePathKeepsTheDefaults)
{
    folder_.Write("KELM.INI", "[Options]\nSUPERVISATER_ON_OFF=ON\n");
    // The file with the switch lies in the short folder, so a load that fell back to it would find
    // ON. With 250 letters added to the temporary path, the load has to give up instead: the
    // options path stays empty and the key reads as "None".
    const std::string longFolder = folder_.Path().string() + "/" + std::string(250, 'a');
    SND_fn_vSetSoftDirectory(longFolder.c_str());
    SND_fn_vLoadOptionsSnd();
    EXPECT_STREQ(SND_OptionsPath(), "");
    char buffer[8];
    EXPECT_FALSE(SND_fn_bGetOptions("Options", "SUPERVISATER_ON_OFF", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "None");
}

} // namespace sndoptions_test
