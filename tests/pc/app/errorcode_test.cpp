/*
 * Checks that an error code is remembered in the process and that a non-zero one is also left in
 * TVMError.DAT. Codes are set in a child whose current folder is a temporary one, and the parent
 * then looks at what remains on disk, as a later run would find it. The last two tests disturb the
 * write with a full disk, links in the way and a kill just before the replace, and expect the file
 * to hold either the old code or the new one, complete.
 */
#include "pc/app/errorcode.h"
#include "platform/files.h"
#include "tests/support/folder_child.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace errorcode_test
{
struct ErrorFileCase
{
    const char* name;
    // Set in this order within one child, so later codes act on the state and file left by earlier
    // ones.
    std::vector<std::uint32_t> codes;
    bool folderInTheWay;
    // Left empty for the row where a folder occupies the name; there the folder itself must
    // survive.
    std::optional<std::string> fileBytes;
    // The code held in memory, which can differ from the file: after 300 and then 0 it is 0, while
    // the file still holds 300.
    std::uint32_t finalCode;
};

// The code as four bytes, lowest first: 300 is 0x012C, so 2C 01 00 00. The explicit length keeps
// the zero bytes, which would otherwise end the string.
const std::string k300("\x2C\x01\x00\x00", 4);
const std::string k1000("\xE8\x03\x00\x00", 4);

TEST(ErrorCode, FileHoldsTheLastNonZeroCodeInFull)
{
    const ErrorFileCase cases[] = {
        {"one code", {300}, false, k300, 300},
        {"the last of two", {100, 1000}, false, k1000, 1000},
        {"zero keeps the file", {300, 0}, false, k300, 0},
        {"a folder of that name", {300}, true, std::nullopt, 300},
    };
    for (const ErrorFileCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        TempDir folder;
        if (row.folderInTheWay)
        {
            // A folder cannot be replaced by a file, so the write fails, yet the code must still
            // be set and the child must end normally.
            std::filesystem::create_directory(folder.Path() / "TVMError.DAT");
        }
        const ChildResult child = RunInFolder(folder.Path(),
                                              [&]
                                              {
                                                  for (std::uint32_t code : row.codes)
                                                  {
                                                      APP_SetErrorCode(code);
                                                  }
                                                  EXPECT_EQ(APP_GetErrorCode(), row.finalCode);
                                                  return 0;
                                              });
        EXPECT_TRUE(child.exited && child.status == 0);
        if (row.fileBytes)
        {
            EXPECT_EQ(folder.Read("TVMError.DAT"), *row.fileBytes);
        }
        else
        {
            EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "TVMError.DAT"));
        }
    }
}

TEST(ErrorCode, NoFileWithoutAnError)
{
    TempDir folder;
    const ChildResult child = RunInFolder(folder.Path(),
                                          []
                                          {
                                              APP_SetErrorCode(0);
                                              // Returning the code as the exit status lets the
                                              // check for 0 below cover the code as well.
                                              return static_cast<int>(APP_GetErrorCode());
                                          });
    EXPECT_TRUE(child.exited && child.status == 0);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "TVMError.DAT"));
}

TEST(ErrorCode, AFailedWriteKeepsThePreviousFileAndALinkIsNotFollowed)
{
    TempDir folder;
    folder.Write("TVMError.DAT", k1000);
    folder.Write("elsewhere", "untouched");
    const ChildResult failed = RunInFolder(folder.Path(),
                                           []
                                           {
                                               // Makes the next file creation fail as if the disk
                                               // were full.
                                               PLAT_FailNextCreate(ERROR_HANDLE_DISK_FULL);
                                               APP_SetErrorCode(300);
                                               // Compared inside the child because the code lives
                                               // in that process; status 0 means it was set
                                               // although the write failed.
                                               return static_cast<int>(APP_GetErrorCode() == 300 ? 0 : 1);
                                           });
    EXPECT_TRUE(failed.exited && failed.status == 0);
    EXPECT_EQ(folder.Read("TVMError.DAT"), k1000);
    // The failed attempt must not leave its temporary file behind.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "TVMError.DAT.new"));

    std::filesystem::remove(folder.Path() / "TVMError.DAT");
    // Both the final name and the temporary one become links to the same file, so writing through
    // either would change "elsewhere".
    std::filesystem::create_symlink(folder.Path() / "elsewhere", folder.Path() / "TVMError.DAT");
    std::filesystem::create_symlink(folder.Path() / "elsewhere", folder.Path() / "TVMError.DAT.new");
    const ChildResult linked = RunInFolder(folder.Path(),
                                           []
                                           {
                                               APP_SetErrorCode(300);
                                               return 0;
                                           });
    EXPECT_TRUE(linked.exited && linked.status == 0);
    EXPECT_EQ(folder.Read("elsewhere"), "untouched");
    // The link itself was replaced by a regular file holding the new code.
    EXPECT_FALSE(std::filesystem::is_symlink(folder.Path() / "TVMError.DAT"));
    EXPECT_EQ(folder.Read("TVMError.DAT"), k300);
}

// The new file takes the old one's place in one step: a run killed before that step leaves the previous code.
TEST(ErrorCode, AKillBeforeTheRenameKeepsThePreviousCode)
{
    TempDir folder;
    folder.Write("TVMError.DAT", k1000);
    const ChildResult killed = RunInFolder(folder.Path(),
                                           []
                                           {
                                               // Ends the child after the new code has been
                                               // prepared but before it takes over the real name.
                                               PLAT_DieBeforeNextReplace();
                                               APP_SetErrorCode(300);
                                               return 0;
                                           });
    EXPECT_TRUE(killed.exited);
    // Status 99 rather than the 0 returned above proves that the child died at that point and did
    // not run to its end.
    EXPECT_EQ(killed.status, 99);
    EXPECT_EQ(folder.Read("TVMError.DAT"), k1000);
}

} // namespace errorcode_test
