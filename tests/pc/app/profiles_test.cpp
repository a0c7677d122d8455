/*
 * Exercises how player profiles and the shared default profile are stored, read back and listed,
 * by running the calls in a temporary folder and then looking at the files, the log text and the
 * settings they leave. Profile bytes are built by hand or written by a save, a load applies them
 * to the settings object of the shell, and the tests read that object back. A save goes through a
 * second name first, so several tests break it midway and check that the earlier file still loads.
 * The last test drives the same storage through the front end's selection calls. The name-based
 * calls work from a profile list, which a process has to fill by enumerating or refreshing before
 * it uses profiles already on disk.
 */
#include "pc/app/profilefrontend.h"
#include "pc/app/profiles.h"

#include "pc/app/gamesettings.h"
#include "pc/app/shellstate.h"
#include "platform/files.h"
#include "tests/pc/app/settings_child.h"
#include "tests/support/folder_child.h"
#include "tests/support/log_lines.h"
#include "tests/support/profile_bytes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace profiles_test
{
// Relative to the current folder, so it names the right place just while the code runs inside a
// test's folder; checks made from outside put the folder's path in front.
const std::string kRoot = "TVMSBProfiles";

std::string Features(std::uint32_t first)
{
    // The first word is the one that varies because Applied() reports it: Features(7) loaded on
    // its own shows up as "7/1.00".
    return ChunkBodyBytes(256, {first, 2, 3, 4});
}

std::string Audio(float music)
{
    // Music comes first since Applied() reads volume 0. The other two volumes stay at 1.0, so a
    // changed music value can't be mistaken for one of them.
    return ChunkBodyBytes(256, {FloatWord(music), FloatWord(1.0f), FloatWord(1.0f), 1, 1, 0});
}

// What the settings hold after a load: the first feature word and the music volume.
std::string Applied()
{
    const GameSettingsMgr& settings = *APP_Shell().settings;
    // std::to_string prints a float with six decimals, so cutting to four characters turns
    // "0.500000" into "0.50". Fresh settings give "0/1.00", which the rows use to mean that
    // nothing was applied.
    return std::to_string(settings.GetFeatures(0)) + "/" + std::to_string(settings.GetVolume(0)).substr(0, 4);
}

bool FileListed(const TempDir& folder, const std::string& relative)
{
    // exists() follows links and is also true for folders, so this serves for profile folders as
    // well as for files, but it can't tell a link from the file behind it.
    return std::filesystem::exists(folder.Path() / relative);
}

TEST(ProfileStorage, ParsingProfileFiles)
{
    // A bad chunk is reported twice, first by the parser and then by the loader that called it,
    // and the rows compare the whole text, order included.
    const std::string invalidChunk = "[Error] PCHD_ParseChunks() - Chunk is not valid\n"
                                     "[Error] PCHD_LoadProfileFile() - Error while reading the file\n";
    // The third byte from the end lies in the last chunk, the audio one. The feature chunk before
    // it keeps a good check, so the load fails after 7 has been applied and the music stays at its
    // default: "7/1.00".
    std::string flipped = ProfileFileBytes(u"P", {{16, Features(7)}, {4, Audio(0.5f)}});
    flipped[flipped.size() - 3] ^= 0x01;
    struct Row
    {
        const char* name;
        std::string bytes;
        // Chosen chunk types; a chunk outside the mask is passed over without failing the load.
        std::uint32_t mask;
        bool result;
        std::string log;
        // Compared on failing rows too, because a failed load keeps the chunks it had applied
        // before the bad one.
        std::string applied;
    };
    // In these rows type 16 carries features and type 4 audio, while 32 is a type the loader
    // skips. The third value of a chunk replaces its stated size: 1000 claims more than the 256
    // bytes that follow, and 0xFFFFFFF0 would wrap if added to an offset in 32 bits (plus 0x20
    // gives 0x10), so it must be compared without overflow. Cutting at 20 bytes ends inside the
    // file header, and cutting at 30 ends inside the first chunk's header, which gives a different
    // log line.
    const Row rows[] = {
        {"exactly the header", ProfileFileBytes(u"P", {}), PCHD_MASK_ALL, true, "", "0/1.00"},
        {"size 0 skipped although selected", ProfileFileBytes(u"P", {{16, ""}, {4, Audio(0.5f)}}), PCHD_MASK_ALL, true,
         "", "0/0.50"},
        {"other type with a good check skipped", ProfileFileBytes(u"P", {{32, "xyz"}, {16, Features(7)}}),
         PCHD_MASK_ALL, true, "", "7/1.00"},
        {"a file longer than one first read", ProfileFileBytes(u"P", {{32, std::string(9000, 'x')}, {16, Features(7)}}),
         PCHD_MASK_ALL, true, "", "7/1.00"},
        {"a size past the end of a long file",
         ProfileFileBytes(u"P", {{32, std::string(9000, 'x')}, {16, Features(7), 1000}}), PCHD_MASK_ALL, false,
         invalidChunk, "0/1.00"},
        {"flipped body byte: earlier chunks stay applied", flipped, PCHD_MASK_ALL, false, invalidChunk, "7/1.00"},
        {"size past the end", ProfileFileBytes(u"P", {{16, Features(7), 1000}}), PCHD_MASK_ALL, false, invalidChunk,
         "0/1.00"},
        {"size near 4 GB", ProfileFileBytes(u"P", {{16, Features(7), 0xFFFFFFF0}}), PCHD_MASK_ALL, false, invalidChunk,
         "0/1.00"},
        {"cut chunk header", ProfileFileBytes(u"P", {{16, Features(7)}}).substr(0, 30), PCHD_MASK_ALL, false,
         "[Error] PCHD_ParseChunks() - Error while reading a chunk header\n"
         "[Error] PCHD_LoadProfileFile() - Error while reading the file\n",
         "0/1.00"},
        {"wrong magic", ProfileFileBytes(u"P", {{16, Features(7)}}, "TVM3"), PCHD_MASK_ALL, false,
         "[Error] PCHD_LoadProfileFile() - Invalid profile file\n", "0/1.00"},
        {"cut header", ProfileFileBytes(u"P", {}).substr(0, 20), PCHD_MASK_ALL, false,
         "[Error] PCHD_LoadProfileFile() - Invalid profile file\n", "0/1.00"},
        {"a type twice is applied twice", ProfileFileBytes(u"P", {{16, Features(7)}, {16, Features(9)}}), PCHD_MASK_ALL,
         true, "", "9/1.00"},
        {"out of order", ProfileFileBytes(u"P", {{16, Features(7)}, {4, Audio(0.25f)}}), PCHD_MASK_ALL, true, "",
         "7/0.25"},
        {"not in the mask", ProfileFileBytes(u"P", {{16, Features(7)}, {4, Audio(0.25f)}}), PCHD_CHUNK_AUDIO, true, "",
         "0/0.25"},
    };
    TempDir folder;
    InFolder(folder,
             [&]
             {
                 for (const Row& row : rows)
                 {
                     SCOPED_TRACE(row.name);
                     // A new object for each row, otherwise values applied by one row would still
                     // be there when the next row expects the defaults.
                     delete APP_Shell().settings;
                     APP_Shell().settings = new GameSettingsMgr;
                     folder.Write("P.DAT", row.bytes);
                     bool result = false;
                     // The load runs inside the log capture, so its result has to leave through a
                     // captured variable.
                     const std::string log = LogLinesOf([&] { result = PCHD_LoadProfileFile("P.DAT", row.mask); });
                     EXPECT_EQ(result, row.result);
                     EXPECT_EQ(log, row.log);
                     EXPECT_EQ(Applied(), row.applied);
                 }
                 // A file that can't be opened gives one line of its own, without the second line
                 // that a damaged file produces.
                 std::string log = LogLinesOf([] { EXPECT_FALSE(PCHD_LoadProfileFile("Missing.DAT", 4)); });
                 EXPECT_EQ(log, "[Error] PCHD_LoadProfileFile() - Unable to open the profile file\n");
             });
}

TEST(ProfileStorage, TheCheckIsTheComplementOfTheCommonCrc)
{
    // The usual CRC-32 of "abc" is 0x352441C2, and inverting its bits gives 0xCADBBE3D. For empty
    // input the CRC is 0, so the check is all ones; a zero here would mean the inversion was lost.
    EXPECT_EQ(ProfileCheck("abc"), 0xCADBBE3Du);
    EXPECT_EQ(ProfileCheck(""), 0xFFFFFFFFu);
}

TEST(ProfileStorage, PlayerProfileRoundTripAndSafeMode)
{
    TempDir folder;
    std::filesystem::create_directory(folder.Path() / kRoot);
    InFolder(folder,
             [&]
             {
                 GameSettingsMgr& settings = *APP_Shell().settings;
                 // Three values that differ from what a reset leaves, set before the creation
                 // because a new profile stores the settings as they are at that moment.
                 settings.SetVolume(0, 0.25f);
                 settings.SetFeatures(2, 0x55);
                 settings.SetTutorials(0);
                 // Zero is success. The assertion stops the body here, since the checks below read
                 // the file this call writes.
                 ASSERT_EQ(PCHD_CreateNewProfile(u"Alice"), 0);
                 EXPECT_TRUE(FileListed(folder, kRoot + "/Alice/Profile.DAT"));
                 // "Profile.DA1" is the name a player's save is written under before it replaces
                 // "Profile.DAT", so a finished save must not leave it behind.
                 EXPECT_FALSE(FileListed(folder, kRoot + "/Alice/Profile.DA1"));
                 const std::string bytes = folder.Read(kRoot + "/Alice/Profile.DAT");
                 EXPECT_EQ(bytes.substr(0, 4), "TVM4");
                 // The name field is 22 bytes of little-endian UTF-16, or 11 units. "Alice" takes
                 // 10 bytes and zeros fill the other 12, so a name of ten letters still has a
                 // terminator.
                 EXPECT_EQ(bytes.substr(4, 22), std::string("A\0l\0i\0c\0e\0", 10) + std::string(12, '\0'));
                 // Wipes the values from memory; without this the checks after the load would pass
                 // even if the load applied nothing.
                 settings.ResetAll();
                 // Found although the profile was created as "Alice": names are matched without
                 // regard to case.
                 EXPECT_TRUE(PCHD_LoadProfile(u"ALICE"));
                 EXPECT_FLOAT_EQ(settings.GetVolume(0), 0.25f);
                 EXPECT_EQ(settings.GetFeatures(2), 0x55u);
                 EXPECT_EQ(settings.GetTutorials(), 0);
                 // Names that can't serve as a plain folder name give 4. The front end tells the
                 // empty name apart with a code of its own, 2.
                 EXPECT_EQ(PCHD_CreateNewProfile(u""), 4);
                 EXPECT_EQ(PCHD_CreateNewProfile(u".."), 4);
                 EXPECT_EQ(PCHD_CreateNewProfile(u"a/b"), 4);
                 // Just Alice is listed, so the three refused names added no entry.
                 EXPECT_EQ(g_ProfileList.Count(), 1u);
             });
}

TEST(ProfileStorage, NothingIsLostWhenAWriteFails)
{
    struct Row
    {
        const char* name;
        // Number of bytes let through before writes start to fail.
        long long failAfter;
    };
    // 10 ends inside the file header, which is longer than the 26 bytes of magic and name or just
    // as long; 40 is past it, so part of a chunk has been written when the failure comes.
    const Row rows[] = {{"at 0", 0}, {"inside the header", 10}, {"inside a chunk", 40}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        TempDir folder;
        std::filesystem::create_directory(folder.Path() / kRoot);
        InFolder(folder,
                 [&]
                 {
                     GameSettingsMgr& settings = *APP_Shell().settings;
                     settings.SetVolume(0, 0.5f);
                     ASSERT_EQ(PCHD_CreateNewProfile(u"Bob"), 0);
                     ASSERT_TRUE(PCHD_SaveDefaultProfile());
                     // Both files are recorded while they hold 0.5, and these bytes are what the
                     // failed saves must leave in place.
                     const std::string player = folder.Read(kRoot + "/Bob/Profile.DAT");
                     const std::string shared = folder.Read(kRoot + "/DefaultProfile.DAT");
                     // The settings now differ from the files. If a failed save did reach a file,
                     // its bytes would change and the comparison below would notice.
                     settings.SetVolume(0, 0.75f);
                     // Armed once for both saves: the default profile's save has to fail as well
                     // after the player's save has met the limit.
                     PLAT_FailWritesAfter(row.failAfter);
                     const std::string log = LogLinesOf(
                         [&]
                         {
                             EXPECT_FALSE(PCHD_SaveProfile(u"Bob", false));
                             EXPECT_FALSE(PCHD_SaveDefaultProfile());
                         });
                     // Turns the failure off again, so that it can't reach whatever is written
                     // later in this process.
                     PLAT_FailWritesAfter(-1);
                     EXPECT_EQ(log, "[Error] PCHD_SaveProfile() - Unable to write the profile file\n"
                                    "[Error] Error while writing the default profile\n");
                     EXPECT_EQ(folder.Read(kRoot + "/Bob/Profile.DAT"), player);
                     EXPECT_EQ(folder.Read(kRoot + "/DefaultProfile.DAT"), shared);
                     // The two saves use different temporary names, "Profile.DA1" and
                     // "DefaultProfile.DAT.tmp", and a failed save has to remove its own.
                     EXPECT_FALSE(FileListed(folder, kRoot + "/Bob/Profile.DA1"));
                     EXPECT_FALSE(FileListed(folder, kRoot + "/DefaultProfile.DAT.tmp"));
                     // Memory still holds 0.75, so reading 0.5 afterwards shows that the old file
                     // is loadable and not merely present.
                     EXPECT_TRUE(PCHD_LoadProfile(u"Bob"));
                     EXPECT_FLOAT_EQ(settings.GetVolume(0), 0.5f);
                 });
    }
}

TEST(ProfileStorage, ALinkAtTheTemporaryNameOrTheTargetIsNeverWrittenThrough)
{
    // The temporary name and the final name of both kinds of save. A link at the first could catch
    // the writing, and a link at the second could catch the replacement.
    const std::string rows[] = {kRoot + "/DefaultProfile.DAT.tmp", kRoot + "/DefaultProfile.DAT",
                                kRoot + "/Bob/Profile.DA1", kRoot + "/Bob/Profile.DAT"};
    for (const std::string& link : rows)
    {
        SCOPED_TRACE(link);
        TempDir folder;
        std::filesystem::create_directory(folder.Path() / kRoot);
        // The file the links point to. Its content "keep" would change if a save opened a link and
        // wrote through it.
        const std::filesystem::path elsewhere = folder.Write("elsewhere", "keep");
        InFolder(folder,
                 [&]
                 {
                     ASSERT_EQ(PCHD_CreateNewProfile(u"Bob"), 0);
                     // A link can't be created over an existing name, and Bob's "Profile.DAT" is
                     // there from the creation. For a name that isn't there, remove() does nothing
                     // and reports no error.
                     std::filesystem::remove(folder.Path() / link);
                     std::filesystem::create_symlink(elsewhere, folder.Path() / link);
                     // Saving must succeed and not just refuse: the link is replaced by a real
                     // file instead of being followed.
                     EXPECT_TRUE(PCHD_SaveProfile(u"Bob", false));
                     EXPECT_TRUE(PCHD_SaveDefaultProfile());
                     EXPECT_EQ(folder.Read("elsewhere"), "keep");
                     for (const std::string& target : {kRoot + "/DefaultProfile.DAT", kRoot + "/Bob/Profile.DAT"})
                     {
                         // symlink_status() looks at the name itself. A plain is_regular_file() on
                         // the path would follow a link to "elsewhere" and be true even if the
                         // link had survived.
                         EXPECT_TRUE(
                             std::filesystem::is_regular_file(std::filesystem::symlink_status(folder.Path() / target)))
                             << target;
                         EXPECT_EQ(folder.Read(target).substr(0, 4), "TVM4") << target;
                     }
                     EXPECT_FALSE(FileListed(folder, kRoot + "/DefaultProfile.DAT.tmp"));
                     EXPECT_FALSE(FileListed(folder, kRoot + "/Bob/Profile.DA1"));
                 });
    }
}

TEST(ProfileStorage, AKillBeforeTheRenameLosesNothing)
{
    TempDir folder;
    std::filesystem::create_directory(folder.Path() / kRoot);
    InFolder(folder,
             [&]
             {
                 APP_Shell().settings->SetVolume(0, 0.5f);
                 ASSERT_EQ(PCHD_CreateNewProfile(u"Dee"), 0);
                 ASSERT_TRUE(PCHD_SaveDefaultProfile());
             });
    // Read after the first run has finished, with both files holding 0.5; the killed runs below
    // must leave exactly these bytes.
    const std::string player = folder.Read(kRoot + "/Dee/Profile.DAT");
    const std::string shared = folder.Read(kRoot + "/DefaultProfile.DAT");
    struct Row
    {
        const char* name;
        std::function<void()> save;
    };
    const Row rows[] = {{"player profile", [] { PCHD_SaveProfile(u"Dee", false); }},
                        {"default profile", [] { PCHD_SaveDefaultProfile(); }}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The process is meant to die, so this uses the runner that reports how the child ended.
        const ChildResult killed = RunInFolder(folder.Path(),
                                               [&]
                                               {
                                                   // This runner's body sets up its own settings
                                                   // object, and the enumeration after it makes Dee
                                                   // known to the new process before her profile is
                                                   // saved.
                                                   APP_Shell().settings = new GameSettingsMgr;
                                                   PCHD_EnumerateProfiles();
                                                   APP_Shell().settings->SetVolume(0, 0.75f);
                                                   // The new file is complete under its temporary name
                                                   // at this point and just the rename is outstanding,
                                                   // the last moment at which a kill can hit an
                                                   // unfinished save.
                                                   PLAT_DieBeforeNextReplace();
                                                   row.save();
                                                   // Reached if the save came back alive; the exit
                                                   // status would then be 0 and not the 99 expected
                                                   // below.
                                                   return 0;
                                               });
        EXPECT_TRUE(killed.exited && killed.status == 99);
        EXPECT_EQ(folder.Read(kRoot + "/Dee/Profile.DAT"), player);
        EXPECT_EQ(folder.Read(kRoot + "/DefaultProfile.DAT"), shared);
    }
    // The stale copies left behind: a whole "Profile.DA1" is the newer save; the default profile's temporary
    // file is ignored and replaced by the next save.
    InFolder(folder,
             [&]
             {
                 // The list is filled from the folder first, because the load and save of Dee look
                 // her up by name.
                 PCHD_EnumerateProfiles();
                 PCHD_LoadDefaultProfile();
                 // 0.5 comes from "DefaultProfile.DAT" itself. The temporary file beside it holds
                 // 0.75, so a load that picked it up would show.
                 EXPECT_FLOAT_EQ(APP_Shell().settings->GetVolume(0), 0.5f);
                 EXPECT_TRUE(PCHD_LoadProfile(u"Dee"));
                 // For a player the choice is the opposite: the killed save had completed
                 // "Profile.DA1" with 0.75, and that copy wins over the 0.5 in "Profile.DAT".
                 EXPECT_FLOAT_EQ(APP_Shell().settings->GetVolume(0), 0.75f);
                 EXPECT_TRUE(PCHD_SaveDefaultProfile());
                 EXPECT_TRUE(PCHD_SaveProfile(u"Dee", false));
             });
    EXPECT_FALSE(FileListed(folder, kRoot + "/DefaultProfile.DAT.tmp"));
    EXPECT_FALSE(FileListed(folder, kRoot + "/Dee/Profile.DA1"));
}

TEST(ProfileStorage, AnInterruptedSaveIsTakenOnlyWhenWhole)
{
    // The feature word says which file was read: 5 is the old "Profile.DAT", 6 the whole newer
    // copy, and 8 the cut one, which must not be seen.
    const std::string whole = ProfileFileBytes(u"Cy", {{16, Features(6)}});
    const std::string cut = ProfileFileBytes(u"Cy", {{16, Features(8)}});
    struct Case
    {
        std::string name; // the newer copy's name, empty: none
        std::string bytes;
        // Openings let through before one fails: the newer copy is read once, as it was verified.
        unsigned failAfter;
        // The first feature word expected after the load.
        std::uint32_t features;
    };
    // A whole newer copy wins whatever the case of its name, and one that lacks its last two bytes
    // is passed over for the old file. In the last row one opening succeeds and the next fails, so
    // 6 is reached just if the copy isn't opened again between checking and applying it.
    const Case cases[] = {
        {"", "", 0, 5},
        {"Profile.DA1", whole, 0, 6},
        {"PROFILE.da1", whole, 0, 6},
        {"Profile.DA1", cut.substr(0, cut.size() - 2), 0, 5},
        {"Profile.DA1", whole, 1, 6},
    };
    for (const Case& c : cases)
    {
        TempDir folder;
        folder.Write(kRoot + "/Cy/Profile.DAT", ProfileFileBytes(u"Cy", {{16, Features(5)}}));
        InFolder(folder,
                 [&]
                 {
                     // Done before the newer copy is written, so the load itself has to find that
                     // copy in the folder; nothing noted during enumeration can help it.
                     PCHD_EnumerateProfiles();
                     if (!c.name.empty())
                     {
                         folder.Write(kRoot + "/Cy/" + c.name, c.bytes);
                     }
                     if (c.failAfter > 0)
                     {
                         // Lets failAfter openings through, then fails a single one as if another
                         // process held the file.
                         PLAT_FailCreates(ERROR_SHARING_VIOLATION, c.failAfter, 1);
                     }
                     EXPECT_TRUE(PCHD_LoadProfile(u"Cy")) << c.name;
                     // In the last row a correct load never meets the prepared failure, so it has
                     // to be cleared here or the save below would run into it.
                     PLAT_FailNextCreate(ERROR_SUCCESS);
                     EXPECT_EQ(APP_Shell().settings->GetFeatures(0), c.features) << c.name;
                     // A save leaves only "Profile.DAT".
                     EXPECT_TRUE(PCHD_SaveProfile(u"Cy", false));
                     std::vector<std::string> names;
                     for (const auto& entry : std::filesystem::directory_iterator(folder.Path() / kRoot / "Cy"))
                     {
                         names.push_back(entry.path().filename());
                     }
                     // Also covers the row with "PROFILE.da1": a save has to clear the newer copy
                     // under the case it has on disk, or the next load would prefer the stale one.
                     EXPECT_EQ(names, std::vector<std::string>{"Profile.DAT"}) << c.name;
                 });
    }
}

TEST(ProfileStorage, FoldersEnumerationAndDeletion)
{
    TempDir folder;
    // A header without chunks is enough for a folder to count as a profile.
    const std::string valid = ProfileFileBytes(u"x", {});
    folder.Write(kRoot + "/OnlyNew/Profile.DA1", valid);
    folder.Write(kRoot + "/TwelveLetter/Profile.DAT", valid);
    // Shares its first ten letters with the folder above, so both shorten to "TwelveLett" and give
    // a single entry between them.
    folder.Write(kRoot + "/TwelveLetterZ/Profile.DAT", valid);
    folder.Write(kRoot + "/Empty/readme.txt", "x");
    folder.Write(kRoot + "/DefaultProfile.DAT", valid);
    folder.Write(kRoot + "/Extra/Profile.DAT", valid);
    folder.Write(kRoot + "/Extra/Save0.SAV", "s");
    folder.Write(kRoot + "/Extra/Save3.SAV", "s");
    // A file that deletion doesn't own; it keeps the folder "Extra" from being removed.
    folder.Write(kRoot + "/Extra/notes.txt", "n");
    const std::filesystem::path before = std::filesystem::current_path();
    InFolder(folder,
             [&]
             {
                 const std::filesystem::path here = std::filesystem::current_path();
                 PCHD_EnumerateProfiles();
                 std::vector<std::u16string> names;
                 for (const PCHD_ProfileEntry* entry : g_ProfileList.Entries())
                 {
                     names.emplace_back(entry->name);
                 }
                 // Folders come back in no fixed order, so the names are sorted before comparing.
                 // "Empty" is left out because it holds no profile file, and the default profile
                 // because it isn't in a folder.
                 std::sort(names.begin(), names.end());
                 EXPECT_EQ(names, (std::vector<std::u16string>{u"Extra", u"OnlyNew", u"TwelveLett"}));
                 ASSERT_NE(g_ProfileList.Find(u"twelvelett"), nullptr);
                 // The entry keeps the full folder name next to the shortened one; a path rebuilt
                 // from "TwelveLett" would lead nowhere.
                 EXPECT_NE(g_ProfileList.Find(u"twelvelett")->folder.find("TwelveLetter"), std::string::npos);
                 const std::string log = LogLinesOf(
                     [&]
                     {
                         // False because the folder stays, although the profile and its saves are
                         // gone, as the checks below show.
                         EXPECT_FALSE(PCHD_DeleteProfile(u"EXTRA"));
                         EXPECT_FALSE(PCHD_DeleteProfile(u"Nobody"));
                     });
                 // One warning for two failed calls: it belongs to the unknown name, while the
                 // folder that couldn't be removed is reported by the result alone.
                 EXPECT_EQ(log, "[Warning] PCHD_DeleteProfile() - Profile was not found\n");
                 EXPECT_FALSE(FileListed(folder, kRoot + "/Extra/Save0.SAV"));
                 EXPECT_FALSE(FileListed(folder, kRoot + "/Extra/Save3.SAV"));
                 EXPECT_FALSE(FileListed(folder, kRoot + "/Extra/Profile.DAT"));
                 EXPECT_TRUE(FileListed(folder, kRoot + "/Extra/notes.txt"));
                 // A profile with just the newer copy is deleted completely, folder included, so
                 // deletion must cover "Profile.DA1" too.
                 EXPECT_TRUE(PCHD_DeleteProfile(u"OnlyNew"));
                 EXPECT_FALSE(FileListed(folder, kRoot + "/OnlyNew"));
                 // Listing and deleting must leave the process in the folder it started from,
                 // since the profile root is a relative path.
                 EXPECT_EQ(std::filesystem::current_path(), here);
             });
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST(ProfileStorage, DefaultAndSafeProfiles)
{
    struct Row
    {
        const char* name;
        bool rootExists;
        std::string log;
        bool written;
    };
    // A failed load of the default profile is followed by an attempt to write one. With the root
    // folder there, that adds no further line; without it, the save fails and adds two.
    const Row rows[] = {
        {"fresh folder", true,
         "[Error] PCHD_LoadProfileFile() - Unable to open the profile file\n"
         "[Error] Error while loading the default profile\n",
         true},
        {"no root folder", false,
         "[Error] PCHD_LoadProfileFile() - Unable to open the profile file\n"
         "[Error] Error while loading the default profile\n"
         "[Error] PCHD_SaveProfileFile() - Unable to create the profile file [3]\n"
         "[Error] Error while writing the default profile\n",
         false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        TempDir folder;
        if (row.rootExists)
        {
            std::filesystem::create_directory(folder.Path() / kRoot);
        }
        InFolder(folder,
                 [&]
                 {
                     EXPECT_EQ(LogLinesOf([] { PCHD_LoadDefaultProfile(); }), row.log);
                     EXPECT_EQ(FileListed(folder, kRoot + "/DefaultProfile.DAT"), row.written);
                     // The failed save must not create the root folder on its own.
                     EXPECT_EQ(FileListed(folder, kRoot), row.rootExists);
                     if (row.written)
                     {
                         // Silent this time, because the first call left a file that loads.
                         EXPECT_EQ(LogLinesOf([] { PCHD_LoadDefaultProfile(); }), "");
                     }
                     EXPECT_EQ(LogLinesOf([] { PCHD_LoadSafeProfile(); }),
                               "[Error] PCHD_LoadProfileFile() - Unable to open the profile file\n"
                               "[Error] Error while loading the safe mode profile\n");
                     // Unlike the default profile, the safe mode profile isn't written when it
                     // can't be loaded.
                     EXPECT_FALSE(FileListed(folder, kRoot + "/SafeProfile.DAT"));
                 });
    }
}

TEST(ProfileFrontEnd, SelectionCreationAndDeletion)
{
    TempDir folder;
    std::filesystem::create_directory(folder.Path() / kRoot);
    folder.Write(kRoot + "/Ann/Profile.DAT", ProfileFileBytes(u"Ann", {}));
    folder.Write(kRoot + "/Ben/Profile.DAT", ProfileFileBytes(u"Ben", {}));
    // Makes the deletion of Ben fail later: the folder can't be removed while this file is in it.
    folder.Write(kRoot + "/Ben/keep.txt", "k");
    InFolder(folder,
             [&]
             {
                 // The folders exist, but the front end knows no profile until its list has been
                 // refreshed.
                 EXPECT_EQ(PROF_FindProfile(u"Ann"), nullptr);
                 PROF_RefreshProfileList();
                 EXPECT_EQ(PROF_GetProfileCount(), 2u);
                 struct Step
                 {
                     const char* name;
                     std::function<int()> call;
                     int result;
                 };
                 // The order matters, since the steps share one selection: Ben is refused while
                 // Ann is selected and accepted once the empty name has deselected her. Creation
                 // gives 0 for success, 1 for a name that exists in any case, 2 for an empty one
                 // and 4 for one that is no plain folder name; selection and deletion give 1 or 0.
                 const Step steps[] = {
                     {"select Ann", [] { return PROF_SelectProfile(u"Ann"); }, 1},
                     {"a second select fails", [] { return PROF_SelectProfile(u"Ben"); }, 0},
                     {"deselect", [] { return PROF_SelectProfile(u""); }, 1},
                     {"then the second succeeds", [] { return PROF_SelectProfile(u"ben"); }, 1},
                     {"an unknown name", [] { return PROF_SelectProfile(nullptr) && PROF_SelectProfile(u"Zed"); }, 0},
                     {"case only -> exists", [] { return PROF_CreateProfile(u"ANN"); }, 1},
                     {"empty name", [] { return PROF_CreateProfile(u""); }, 2},
                     {"not a plain folder name", [] { return PROF_CreateProfile(u"a\\b"); }, 4},
                     {"created, not selected", [] { return PROF_CreateProfile(u"Cat"); }, 0},
                     {"failed deletion keeps the entry", [] { return PROF_DeleteProfile(u"Ben"); }, 0},
                 };
                 for (const Step& step : steps)
                 {
                     SCOPED_TRACE(step.name);
                     EXPECT_EQ(step.call(), step.result);
                 }
                 // Ben was selected on the way, so this shows that the later steps cleared the
                 // selection and that creating Cat didn't set it.
                 EXPECT_EQ(PROF_GetCurrentProfile(), nullptr);
                 EXPECT_TRUE(PROF_ProfileExists(u"BEN"));
                 // Ann, Ben and Cat: Ben still counts because his deletion failed.
                 EXPECT_EQ(PROF_GetProfileCount(), 3u);
                 EXPECT_FALSE(FileListed(folder, kRoot + "/ANN"));
                 // Deleting or refreshing never leaves the current profile on a freed entry.
                 ASSERT_TRUE(PROF_SelectProfile(u"Cat"));
                 EXPECT_TRUE(PROF_DeleteProfile(u"Cat"));
                 EXPECT_EQ(PROF_GetCurrentProfile(), nullptr);
                 ASSERT_TRUE(PROF_SelectProfile(u"Ann"));
                 PROF_RefreshProfileList();
                 ASSERT_NE(PROF_GetCurrentProfile(), nullptr);
                 EXPECT_EQ(std::u16string(PROF_GetCurrentProfile()->name), u"Ann");
                 // Compares addresses, not names: the refresh rebuilds the list, and the selection
                 // has to point at Ann's entry in the new one.
                 EXPECT_EQ(PROF_GetCurrentProfile(), PROF_FindProfile(u"Ann"));
             });
}

} // namespace profiles_test
