/*
 * Checks how the shell opens its data archives, how local settings are loaded from the named
 * archive, and how raw bytes are read from the engine archive. Each test first prepares a
 * temporary folder, then runs the shell code in a child started there, so an open archive or an
 * error code from one case cannot reach the next. Expectations are checked inside the child, since
 * that is where the shell's state lives.
 */
#include "engine/loading/bigfile.h"
#include "engine/loading/nfa.h"
#include "pc/app/errorcode.h"
#include "pc/app/localsettings.h"
#include "pc/app/shellstate.h"
#include "tests/engine/world/demo_data_copy.h"
#include "tests/support/folder_child.h"
#include "tests/support/temp_dir.h"
#include "tools/archive/filebytes.h"
#include "tools/demo/demodata.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>

namespace dataarchives_test
{
// Saves the archive under the name that the settings test later opens as "TVMData", without the
// extension.
void WriteDataArchive(const TempDir& folder, const tvm_tools::NamedArchive& archive)
{
    tvm_tools::SaveFile(folder.Path() / "TVMData.BF",
                        tvm_tools::LayOutNamed(archive, tvm_tools::NamedForm::SingleFile).indexFile);
}

// The shell finds the archives through the file manager, which a process makes once, over the folder
// current then: those cases run in a fresh process started in their folder.
TEST(DataArchives, EachMissingSoundFileClearsTheArchiveOnlyFlag)
{
    // The null row is the control: with the full set the flag must be 1, and taking away any one
    // of the four files must turn it to 0.
    const char* const rows[] = {nullptr, "Sound/Sound.BIG", "Sound/Sound.FAT", "Sound/SoundLocal.BIG",
                                "Sound/SoundLocal.FAT"};
    for (const char* missing : rows)
    {
        SCOPED_TRACE(missing ? missing : "none missing");
        TempDir folder;
        TEST_CopyDemoDataSet(folder.Path());
        // Every row starts from a full copy and loses at most one file, so a changed flag can come
        // only from that file.
        if (missing)
        {
            std::filesystem::remove(folder.Path() / missing);
        }
        ExpectPassesInFreshProcessIn(folder.Path(),
                                     [&]
                                     {
                                         APP_OpenDataArchives();
                                         // A missing sound file is no error: the code stays 0 and
                                         // the named archive still opens.
                                         EXPECT_EQ(APP_GetErrorCode(), 0u);
                                         EXPECT_NE(APP_GetNamedArchive(), nullptr);
                                         EXPECT_EQ(APP_GetArchiveOnlyFlag(), missing ? 0 : 1);
                                     });
    }
}

TEST(DataArchives, NoDataArchiveSets300AndOpensNothing)
{
    // Nothing is copied in, so there is no archive to find.
    TempDir folder;
    ExpectPassesInFreshProcessIn(folder.Path(),
                                 []
                                 {
                                     APP_OpenDataArchives();
                                     EXPECT_EQ(APP_GetErrorCode(), 300u);
                                     EXPECT_EQ(APP_GetNamedArchive(), nullptr);
                                 });
}

TEST(DataArchives, LocalSettingsComeFromTheArchiveWhateverTheEntrysCase)
{
    struct Row
    {
        const char* entryName;
        bool loads;
    };
    // The first two names differ only in case and both load; the third shows that an entry with
    // another name is not accepted in its place.
    for (const Row& row : {Row{"TVM4PCLOCAL.DAT", true}, Row{"tvm4pclocal.dat", true}, Row{"other.dat", false}})
    {
        SCOPED_TRACE(row.entryName);
        TempDir folder;
        tvm_tools::NamedArchive archive = tvm_tools::DemoDataArchive();
        // Only the name changes and the contents stay the same, so the outcome depends on the name
        // lookup alone. This relies on the settings being the demo archive's first entry.
        archive.files[0].name = row.entryName;
        WriteDataArchive(folder, archive);
        // A loose file is not looked at while the archive is open.
        folder.Write("tvm4pclocal.dat", "[General]\nRegion=NA\n");
        const ChildResult child =
            RunInFolder(folder.Path(),
                        [&]
                        {
                            // Must be set before the load, which finds the open archive through
                            // the shell state. It is opened directly here, without the rest of the
                            // data set.
                            APP_Shell().namedArchive = NFA_Open("TVMData", true);
                            PCLocalSettings settings;
                            EXPECT_EQ(settings.Load(), row.loads);
                            EXPECT_EQ(settings.GetRegion(), 0);
                            if (row.loads)
                            {
                                EXPECT_STREQ(settings.Get("P_MainMenu", "Version"), "1.00.999 demo");
                            }
                            NFA_Close(APP_Shell().namedArchive);
                            return 0;
                        });
        EXPECT_TRUE(child.exited && child.status == 0);
    }
}

TEST(DataArchives, EngineArchiveReads)
{
    TempDir folder;
    TEST_CopyDemoDataSet(folder.Path());
    ExpectPassesInFreshProcessIn(folder.Path(),
                                 []
                                 {
                                     char bytes[8] = {};
                                     // Reading zero bytes succeeds even with no archive open,
                                     // while the same call for four bytes fails.
                                     EXPECT_TRUE(APP_ReadEngineArchive(0, bytes, 0));
                                     EXPECT_FALSE(APP_ReadEngineArchive(0, bytes, 4));
                                     EXPECT_TRUE(BIG_Open("Talvan.bf"));
                                     EXPECT_TRUE(APP_ReadEngineArchive(0, bytes, 4));
                                     // The length is passed because the text contains a zero byte;
                                     // without it the string would stop after "BIG".
                                     EXPECT_EQ(std::string(bytes, 4), std::string("BIG\0", 4));
                                     EXPECT_TRUE(APP_ReadEngineArchive(40, bytes, 4));
                                     std::uint32_t universe;
                                     // Copied rather than cast, since a char buffer need not be
                                     // aligned for a 32-bit value.
                                     std::memcpy(&universe, bytes, 4);
                                     EXPECT_EQ(universe, tvm_tools::kDemoUniverseKey);
                                     const std::uint32_t size = static_cast<std::uint32_t>(BIG_GetArchiveSize());
                                     // The read starts inside the archive but would run two bytes
                                     // past its end. It must fail as a whole rather than return
                                     // the two bytes that exist.
                                     EXPECT_FALSE(APP_ReadEngineArchive(size - 2, bytes, 4));
                                     BIG_Close();
                                     // The same read succeeded above, so closing the archive is
                                     // what makes it fail.
                                     EXPECT_FALSE(APP_ReadEngineArchive(0, bytes, 4));
                                 });
}

} // namespace dataarchives_test
