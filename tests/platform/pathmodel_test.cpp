#include "platform/directories.h"
#include "platform/namecache.h"
#include "platform/pathmodel.h"

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/winpath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace pathmodel_test
{
std::string Native(const std::string& windowsPath)
{
    std::string native;
    EXPECT_TRUE(PLAT_ToNativePath(windowsPath.c_str(), native)) << windowsPath;
    return native;
}

// The folder watches the process holds, over all its change-notice queues, as the system lists them.
int HeldWatches()
{
    int watches = 0;
    for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fd"))
    {
        std::error_code error;
        if (fs::read_symlink(fd.path(), error).string() != "anon_inode:inotify")
        {
            continue;
        }
        std::ifstream about("/proc/self/fdinfo/" + fd.path().filename().string());
        for (std::string line; std::getline(about, line);)
        {
            watches += line.rfind("inotify wd:", 0) == 0 ? 1 : 0;
        }
    }
    return watches;
}

TEST(PathModel, ResolvesWindowsPathsAgainstMixedCaseNames)
{
    TempDir dir;
    dir.Write("TVMData.BF", "x");
    dir.Write("Sound/KELM.INI", "x");
    dir.Write("Sound/Sound.BIG", "x");
    dir.Write("Video/CINE/CINE0001.bik", "x");
    dir.Write("José/Øyvind/ÉCOLE.txt", "x");
    dir.Write("юрий/游戏.DAT", "x");
    const std::string root = dir.Path().string();
    const std::string asIs = WindowsPath(dir.Path());
    const std::string lower = WindowsPath(dir.Path(), LetterCase::Lower);
    const std::string upper = WindowsPath(dir.Path(), LetterCase::Upper);

    struct Case
    {
        std::string input;
        std::string expected; // under the folder
    };
    const Case cases[] = {
        {asIs + "\\TVMData.BF", "TVMData.BF"},
        {lower + "\\tvmdata.bf", "TVMData.BF"},
        {upper + "\\TVMDATA.BF", "TVMData.BF"},
        {asIs + "\\Sound\\\\KELM.INI", "Sound/KELM.INI"},
        {lower + "/sound/\\kelm.ini", "Sound/KELM.INI"},
        {upper + "/SOUND/sound.big", "Sound/Sound.BIG"},
        {root + "/video/cine/cine0001.BIK", "Video/CINE/CINE0001.bik"},
        {lower + "\\Video\\CINE\\..\\.\\cine\\CINE0001.bik", "Video/CINE/CINE0001.bik"},
        {lower + "\\sound\\New.INI", "Sound/New.INI"},
        {lower + "\\Missing\\Sub\\x.Txt", "Missing/Sub/x.Txt"},
        {lower + "\\SOUND\\", "Sound/"},
        {lower + "\\TVMData.BF\\..\\video", "Video"},
        {lower + "\\josé\\øyvind\\école.txt", "José/Øyvind/ÉCOLE.txt"},
        {lower + "\\JOSÉ\\ØYVIND\\ÉCOLE.TXT", "José/Øyvind/ÉCOLE.txt"},
        {lower + "\\юрий\\游戏.dat", "юрий/游戏.DAT"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Native(c.input), root + "/" + c.expected) << c.input;
    }
}

TEST(PathModel, TheExactNameWinsOverOnesThatDifferInCase)
{
    TempDir dir;
    dir.Write("a.txt", "lower");
    dir.Write("A.TXT", "upper");
    const std::string base = WindowsPath(dir.Path());
    EXPECT_EQ(Native(base + "\\a.txt"), (dir.Path() / "a.txt").string());
    EXPECT_EQ(Native(base + "\\A.TXT"), (dir.Path() / "A.TXT").string());
    // No exact match: the lowest name in byte order, every time.
    EXPECT_EQ(Native(base + "\\A.txt"), (dir.Path() / "A.TXT").string());
    EXPECT_EQ(Native(base + "\\a.TXT"), (dir.Path() / "A.TXT").string());
}

TEST(PathModel, StaysRightWhileFilesComeAndGo)
{
    TempDir dir;
    const std::string wanted = WindowsPath(dir.Path(), LetterCase::Lower) + "\\data\\foo.txt";
    const fs::path data = dir.Path() / "Data";

    EXPECT_EQ(Native(wanted), (dir.Path() / "data/foo.txt").string()); // nothing there yet
    dir.Write("Data/Foo.txt", "1");
    EXPECT_EQ(Native(wanted), (data / "Foo.txt").string());

    // Folder times can be too coarse to show a change: pin the folder's time across every change.
    const fs::file_time_type pinned = fs::last_write_time(data);
    const auto change = [&](const char* removed, const char* added)
    {
        fs::remove(data / removed);
        if (added)
        {
            dir.Write(std::string("Data/") + added, "x");
        }
        fs::last_write_time(data, pinned);
    };
    change("Foo.txt", "FOO.TXT");
    EXPECT_EQ(Native(wanted), (data / "FOO.TXT").string());
    change("FOO.TXT", nullptr);
    EXPECT_EQ(Native(wanted), (data / "foo.txt").string());
    change("foo.txt", "fOO.txt");
    EXPECT_EQ(Native(wanted), (data / "fOO.txt").string());
    fs::rename(data, dir.Path() / "DATA");
    EXPECT_EQ(Native(wanted), (dir.Path() / "DATA/fOO.txt").string());
}

TEST(PathModel, RefusesPathsThatNameNoPlace)
{
    struct Case
    {
        const char* input;
        DWORD error;
    };
    const Case cases[] = {
        {nullptr, ERROR_INVALID_PARAMETER},
        {"", ERROR_PATH_NOT_FOUND},
        {"Q:\\x", ERROR_PATH_NOT_FOUND},
        {"d:/", ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases)
    {
        std::string native;
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(PLAT_ToNativePath(c.input, native)) << (c.input ? c.input : "NULL");
        EXPECT_EQ(GetLastError(), c.error) << (c.input ? c.input : "NULL");
    }
}

TEST(PathModel, RelativePathsStartAtTheCurrentFolder)
{
    TempDir dir;
    dir.Write("TVMData.BF", "x");
    dir.Write("Game/Data/X.bf", "x");
    const std::string root = dir.Path().string();
    const ChildResult result = RunInChild(
        [&]
        {
            EXPECT_TRUE(SetCurrentDirectoryA((WindowsPath(dir.Path(), LetterCase::Upper) + "\\game").c_str()));
            const std::pair<const char*, std::string> cases[] = {
                {"data\\x.bf", root + "/Game/Data/X.bf"},
                {".\\DATA/X.BF", root + "/Game/Data/X.bf"},
                {"..\\tvmdata.bf", root + "/TVMData.BF"},
                {"c:data\\x.bf", root + "/Game/Data/X.bf"},
                {"C:", root + "/Game"},
                {"\\", "/"},
                {"c:\\..\\..", "/"},
            };
            for (const auto& [input, expected] : cases)
            {
                EXPECT_EQ(Native(input), expected) << input;
            }
            return 0;
        });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
}

TEST(PathModel, WindowsFormOfALinuxPath)
{
    EXPECT_EQ(PLAT_ToWindowsPath("/"), "C:\\");
    EXPECT_EQ(PLAT_ToWindowsPath("/tmp/Game/Data"), "C:\\tmp\\Game\\Data");
}

// Names are UTF-8: the Latin-1 capitals fold as whole characters, other bytes are kept, the length never
// changes.
TEST(PathModel, FoldingKeepsUtf8Whole)
{
    const std::pair<std::string, std::string> cases[] = {
        {"TVMData.BF", "tvmdata.bf"},
        {"José", "josé"},
        {"ÀÏÑÖØÝ", "àïñöøý"},
        {"Ð×Þ", "Ð×Þ"}, // U+00D0, U+00D7 and U+00DE are no capitals of the game's lower-casing
        {"ÜBER", "über"},
        {"ЮРИЙ", "ЮРИЙ"},
        {"游戏", "游戏"},
        {"\xC3"
         "A",
         "\xC3"
         "a"},                    // a lead byte without its continuation
        {"\xC0\xDD", "\xC0\xDD"}, // Latin-1 bytes are no UTF-8 and stay
    };
    for (const auto& [name, folded] : cases)
    {
        EXPECT_EQ(PLAT_FoldName(name), folded) << name;
    }
    EXPECT_TRUE(PLAT_EqualNoCase("Øyvind.INI", "øYVIND.ini"));
    EXPECT_FALSE(PLAT_EqualNoCase("Юрий", "юрий"));
}

// A kept listing answers while its folder is watched: every change, by this process, a child or any other,
// must show at the next lookup, whatever the folder's time says. A child shares the parent's queue of
// notices at first and must neither take the parent's notices nor trust the parent's listings.
// A kept listing answers without looking at its folder while the way to it is watched. Whatever changes the
// way (a folder of it renamed and made again, the folder itself replaced, a link on it pointed elsewhere),
// the answer is the one the path gives now.
TEST(PathModel, KeptListingsFollowTheWayToTheirFolder)
{
    struct Case
    {
        const char* name;
        // Moves the old way aside; the test then makes "Top/Mid/Data" again with the file.
        std::function<void(const fs::path& root)> change;
        bool throughLink;
    };
    const Case cases[] = {
        {"the folder's parent", [](const fs::path& root) { fs::rename(root / "Top/Mid", root / "Top/Old"); }, false},
        {"a farther folder of the way", [](const fs::path& root) { fs::rename(root / "Top", root / "Old"); }, false},
        {"the folder itself", [](const fs::path& root) { fs::rename(root / "Top/Mid/Data", root / "Top/Mid/Old"); },
         false},
        {"the folder removed", [](const fs::path& root) { fs::remove_all(root / "Top/Mid/Data"); }, false},
        {"a link's target", [](const fs::path& root) { fs::rename(root / "Top", root / "Old"); }, true},
    };
    for (const Case& c : cases)
    {
        TempDir dir;
        dir.Write("Top/Mid/Data/Other.txt", "x");
        fs::path way = dir.Path();
        if (c.throughLink)
        {
            fs::create_directory_symlink(dir.Path() / "Top/Mid", dir.Path() / "Link");
            way = dir.Path() / "Link";
        }
        else
        {
            way = dir.Path() / "Top/Mid";
        }
        const std::string folder = (way / "Data").string();
        // Twice: the second answer comes from the kept listing.
        EXPECT_EQ(PLAT_FindFoldedName(folder, "profile.da1"), std::nullopt) << c.name;
        EXPECT_EQ(PLAT_FindFoldedName(folder, "profile.da1"), std::nullopt) << c.name;
        EXPECT_EQ(PLAT_FindFoldedName(folder, "other.TXT"), "Other.txt") << c.name;
        c.change(dir.Path());
        dir.Write("Top/Mid/Data/PROFILE.da1", "newer");
        bool found = false;
        EXPECT_EQ(PLAT_FindFoldedName(folder, "profile.da1", &found), "PROFILE.da1") << c.name;
        EXPECT_TRUE(found) << c.name;
        EXPECT_EQ(PLAT_FindFoldedName(folder, "other.TXT"), std::nullopt) << c.name;
    }
}

TEST(PathModel, KeptListingsGiveBackTheWatchesTheyNoLongerNeed)
{
    struct Case
    {
        const char* name;
        // Moves a folder of the way aside, where it stays (a removed folder loses its watch by itself).
        const char* moved;
        // Folders moved aside that the other listing's way still holds.
        int stillHeld;
    };
    const Case cases[] = {
        {"the folder itself", "Top/Mid/Data", 0},
        {"the folder's parent", "Top/Mid", 1},
        {"a farther folder of the way", "Top", 2},
    };
    for (const Case& c : cases)
    {
        TempDir dir;
        dir.Write("Top/Mid/Data/Other.txt", "x");
        dir.Write("Top/Mid/Near/Other.txt", "x");
        const std::string data = (dir.Path() / "Top/Mid/Data").string();
        const std::string near = (dir.Path() / "Top/Mid/Near").string();
        const int before = HeldWatches();
        EXPECT_EQ(PLAT_FindFoldedName(data, "x.txt"), std::nullopt) << c.name;
        const int one = HeldWatches();
        EXPECT_EQ(PLAT_FindFoldedName(near, "x.txt"), std::nullopt) << c.name;
        // The two ways share every folder down to Mid: the second listing adds only its own folder's watch.
        EXPECT_EQ(HeldWatches(), one + 1) << c.name;
        for (int round = 0; round < 3; ++round)
        {
            const fs::path aside = dir.Path() / ("Aside" + std::to_string(round));
            fs::rename(dir.Path() / c.moved, aside);
            dir.Write("Top/Mid/Data/FILE.txt", "new");
            EXPECT_EQ(PLAT_FindFoldedName(data, "file.TXT"), "FILE.txt") << c.name << " round " << round;
            EXPECT_EQ(HeldWatches(), one + 1 + c.stillHeld) << c.name << " round " << round;
        }
        // The other listing still hears of its way: a watch it shares was not taken with the replaced ones.
        fs::rename(dir.Path() / "Top", dir.Path() / "Gone");
        dir.Write("Top/Mid/Near/FILE.txt", "new");
        EXPECT_EQ(PLAT_FindFoldedName(near, "file.TXT"), "FILE.txt") << c.name;
        EXPECT_GT(one, before) << c.name;
    }
}

TEST(PathModel, KeptListingsTakeEveryNoticeOfABurst)
{
    TempDir dir;
    dir.Write("Data/Other.txt", "x");
    const std::string data = (dir.Path() / "Data").string();
    EXPECT_EQ(PLAT_FindFoldedName(data, "x.txt"), std::nullopt);
    // More notices than one read of the queue takes.
    std::string last;
    for (int n = 0; n < 60; ++n)
    {
        last = std::string(200, 'N') + std::to_string(n) + ".TXT";
        dir.Write("Data/" + last, "x");
    }
    EXPECT_EQ(PLAT_FindFoldedName(data, PLAT_FoldName(last)), last);
}

TEST(PathModel, AFullSetOfListingsGivesBackEveryWatch)
{
    TempDir dir;
    dir.Write("First/Other.txt", "x");
    const int before = HeldWatches();
    EXPECT_EQ(PLAT_FindFoldedName((dir.Path() / "First").string(), "x.txt"), std::nullopt);
    const int one = HeldWatches();
    // Enough listings to fill the set more than once: it is dropped whole when full.
    for (int n = 0; n < 100; ++n)
    {
        const std::string name = "F" + std::to_string(n);
        dir.Write(name + "/Other.txt", "x");
        EXPECT_EQ(PLAT_FindFoldedName((dir.Path() / name).string(), "x.txt"), std::nullopt) << name;
    }
    EXPECT_LE(HeldWatches(), one + 63);
    EXPECT_GT(one, before);
}

TEST(PathModel, KeptListingsSeeEveryChangeAcrossProcesses)
{
    TempDir dir;
    dir.Write("Data/Other.txt", "x");
    const fs::path data = dir.Path() / "Data";
    const std::string wanted = WindowsPath(dir.Path()) + "\\Data\\foo.txt";
    const fs::file_time_type pinned = fs::last_write_time(data);
    const auto pin = [&] { fs::last_write_time(data, pinned); };

    EXPECT_EQ(Native(wanted), (data / "foo.txt").string()); // a miss, now kept
    const ChildResult child = RunInChild(
        [&]
        {
            EXPECT_EQ(Native(wanted), (data / "foo.txt").string());
            dir.Write("Data/FOO.TXT", "child");
            pin();
            EXPECT_EQ(Native(wanted), (data / "FOO.TXT").string());
            return 0;
        });
    EXPECT_TRUE(child.exited && child.status == 0);
    EXPECT_EQ(Native(wanted), (data / "FOO.TXT").string()) << "the child's change, seen by the parent";

    fs::rename(data / "FOO.TXT", data / "Foo.Txt");
    pin();
    const ChildResult second = RunInChild(
        [&]
        {
            EXPECT_EQ(Native(wanted), (data / "Foo.Txt").string());
            fs::remove(data / "Foo.Txt");
            pin();
            EXPECT_EQ(Native(wanted), (data / "foo.txt").string());
            return 0;
        });
    EXPECT_TRUE(second.exited && second.status == 0);
    EXPECT_EQ(Native(wanted), (data / "foo.txt").string()) << "a removal by the child";

    // Two spellings at once: the first in order answers, removing it leaves the other, a rename is followed.
    dir.Write("Data/FOO.TXT", "a");
    dir.Write("Data/foo.TXT", "b");
    pin();
    EXPECT_EQ(Native(wanted), (data / "FOO.TXT").string());
    fs::remove(data / "FOO.TXT");
    pin();
    EXPECT_EQ(Native(wanted), (data / "foo.TXT").string()) << "the other spelling stays";
    fs::rename(data / "foo.TXT", data / "Foo.tXt");
    pin();
    EXPECT_EQ(Native(wanted), (data / "Foo.tXt").string()) << "a rename";
    fs::remove(data / "Foo.tXt");
    pin();
    EXPECT_EQ(Native(wanted), (data / "foo.txt").string()) << "the last spelling gone";

    // A folder put in the place of the listed one.
    fs::rename(data, dir.Path() / "Old");
    dir.Write("Data/FOO.txt", "new folder");
    EXPECT_EQ(Native(wanted), (data / "FOO.txt").string());
}

} // namespace pathmodel_test
