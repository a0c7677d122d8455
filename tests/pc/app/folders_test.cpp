/*
 * Checks the two shell functions that name folders: the current directory and the profile base
 * folder. The checks run in callbacks under RunInFolder, which makes a chosen folder the current
 * one, and the outer test then looks at the exit state it returns. The profile test feeds a
 * registry text file through an environment variable and expects either the folder named there or
 * the current folder.
 */
#include "pc/app/shell.h"
#include "platform/pathmodel.h"
#include "tests/support/folder_child.h"
#include "tests/support/temp_dir.h"
#include "tests/support/winpath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace folders_test
{
// Ends with a newline, so a row can append its value line directly below the section header.
const char* const kKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane\\Talvan of Meravo Shadow Beneath\\1.00.999]\n";

struct ProfileCase
{
    const char* name;
    std::optional<std::string> registry; // the file's text; none: no file
    bool expectValue;                    // the value's folder, else the current folder
};

TEST(ShellFolders, CurrentDirHasNoTrailingSeparatorAndTheRootIsTheDrive)
{
    TempDir folder;
    const ChildResult inFolder =
        RunInFolder(folder.Path(),
                    [&]
                    {
                        EXPECT_EQ(std::string(APP_GetCurrentDir()), WindowsPath(folder.Path()));
                        return 0;
                    });
    EXPECT_TRUE(inFolder.exited && inFolder.status == 0);
    const ChildResult atRoot = RunInFolder("/",
                                           []
                                           {
                                               // The root gives the bare drive, without a
                                               // backslash, which keeps the rule that no separator
                                               // ends the result.
                                               EXPECT_STREQ(APP_GetCurrentDir(), "C:");
                                               return 0;
                                           });
    EXPECT_TRUE(atRoot.exited && atRoot.status == 0);
}

TEST(ShellFolders, ProfileBaseFolderFallsBackToTheCurrentFolder)
{
    TempDir folder;
    std::filesystem::create_directory(folder.Path() / "profiles");
    const std::string profiles = WindowsPath(folder.Path() / "profiles");
    // Seven rows must fall back. The long one has 1103 characters, "C:\" plus 1100 letters. The
    // last row is the one whose value names a folder that exists.
    const ProfileCase cases[] = {
        {"no registry", std::nullopt, false},
        {"no key", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane]\n", false},
        {"no value", kKey, false},
        {"empty value", std::string(kKey) + "Profiles_Path=\n", false},
        {"missing folder", std::string(kKey) + "Profiles_Path=" + profiles + "\\gone\n", false},
        {"a file, not a folder", std::string(kKey) + "Profiles_Path=" + WindowsPath(folder.Path() / "file") + "\n",
         false},
        {"too long", std::string(kKey) + "Profiles_Path=C:\\" + std::string(1100, 'x') + "\n", false},
        {"existing folder", std::string(kKey) + "Profiles_Path=" + profiles + "\n", true},
    };
    // The table above needs just the path; the file must exist before the loop so that its row
    // tests a non-folder rather than a missing name.
    folder.Write("file", "");
    const std::string current = WindowsPath(folder.Path());
    for (const ProfileCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        const std::filesystem::path registry = folder.Path() / "registry";
        std::filesystem::remove(registry);
        if (row.registry)
        {
            folder.Write("registry", *row.registry);
        }
        // One run per row is needed because the first answer is kept: in a shared run, the first
        // row's folder would answer for the later rows.
        const ChildResult child = RunInFolder(folder.Path(),
                                              [&]
                                              {
                                                  setenv("TVM_REGISTRY_FILE", registry.c_str(), 1);
                                                  const std::string first = APP_GetProfileBaseFolder();
                                                  EXPECT_EQ(first, row.expectValue ? profiles : current);
                                                  // Looking the folder up must leave the current
                                                  // directory as it was.
                                                  EXPECT_EQ(std::filesystem::current_path(), folder.Path());
                                                  std::filesystem::remove(registry);
                                                  // With the registry file gone, a fresh lookup would
                                                  // fall back to the current folder. In the "existing
                                                  // folder" row the same answer therefore shows that
                                                  // it was remembered.
                                                  EXPECT_EQ(std::string(APP_GetProfileBaseFolder()), first);
                                                  return 0;
                                              });
        EXPECT_TRUE(child.exited && child.status == 0);
    }
}

} // namespace folders_test
