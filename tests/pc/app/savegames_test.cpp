/*
 * Checks saved games from the outside: a selected profile saves, lists, loads and deletes games,
 * and the tests compare the resulting files, error codes, log lines and buffers. SaveFolder
 * prepares the profile's folder, AsAnn selects the profile in a child process and runs the calls
 * there, and what is left on disk is compared afterwards. Indices refer to a list that has to be
 * built first and that a load or a save releases, so the tests build it again before they use an
 * index again. Further tests interrupt saves or damage files to show that earlier data survives,
 * and the last two cover the status words and the hooks through which the AI reaches these calls.
 */
#include "pc/app/savegames.h"

#include "engine/ai/aishellhooks.h"
#include "engine/base/engclock.h"
#include "pc/app/enginehooks.h"
#include "pc/app/menumanager.h"
#include "pc/app/profilefrontend.h"
#include "pc/app/profiles.h"
#include "platform/files.h"
#include "tests/pc/app/settings_child.h"
#include "tests/support/fake_clock.h"
#include "tests/support/log_lines.h"
#include "tests/support/save_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace savegames_test
{
const std::string kFolder = "TVMSBProfiles/Ann/";

std::string Save(int seed, std::int32_t place)
{
    // The place goes into the header and the seed shapes the data, so tests can recognise a save
    // in the list by one and its content by the other.
    SaveFileFields fields;
    fields.place = place;
    return SaveFileBytes(fields, PatternedSaveData(PCHD_SAVE_DATA_SIZE, seed));
}

// A folder with the profile "Ann" and the files given, relative to her folder.
struct SaveFolder
{
    explicit SaveFolder(const std::vector<std::pair<std::string, std::string>>& files = {})
    {
        // An empty profile file is enough for Ann to be listed and selected. It also appears in
        // Names(), so the expected lists begin with it.
        folder.Write(kFolder + "Profile.DAT", "");
        for (const auto& [name, bytes] : files)
        {
            folder.Write(kFolder + name, bytes);
        }
    }
    std::string Read(const std::string& name) const { return folder.Read(kFolder + name); }
    bool Has(const std::string& name) const { return std::filesystem::exists(folder.Path() / (kFolder + name)); }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path() / kFolder))
        {
            names.push_back(entry.path().filename().string());
        }
        // A directory is read in no fixed order; sorting allows a comparison with a written-out
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The children work inside this folder, so a SaveFolder has to outlive the AsAnn calls made on
    // it.
    TempDir folder;
};

// Selects "Ann" (whose profile file the folder holds) in the child, then runs the body.
void AsAnn(const SaveFolder& saves, const std::function<void()>& body)
{
    InFolder(saves.folder,
             [&]
             {
                 // Selection looks the name up in the profile list, which is empty in a new
                 // process until this call.
                 PROF_RefreshProfileList();
                 // A failed ASSERT returns from this lambda, so the body doesn't run without a
                 // profile.
                 ASSERT_TRUE(PROF_SelectProfile(u"Ann"));
                 body();
             });
}

// Where the child finds Ann's save of that name.
std::string SavePath(const char* name)
{
    // Built with the same calls the game uses, because the log lines quote the path and are
    // compared in full. It needs Ann in the profile list, so it belongs inside an AsAnn body.
    return PCHD_JoinPath(PCHD_GetProfileFolder(u"Ann"), name);
}

// Header bytes as hex, data compared apart: a difference then reads as a field.
std::string HeaderHex(const std::string& file)
{
    std::string hex;
    // Room for two hex digits, a space and the terminator.
    char digits[4];
    // The header is 40 bytes long; a shorter file simply ends the text early.
    for (std::size_t i = 0; i < std::min<std::size_t>(file.size(), 40); ++i)
    {
        // Without the cast a byte such as 0xF0 could be negative as a char and would print as
        // FFFFFFF0, cut down by the small buffer.
        std::snprintf(digits, sizeof digits, "%02X ", static_cast<unsigned char>(file[i]));
        hex += digits;
    }
    return hex;
}

void ExpectSameFile(const std::string& actual, const std::string& expected)
{
    // The header goes first and as text, so a failure shows which bytes differ.
    EXPECT_EQ(HeaderHex(actual), HeaderHex(expected));
    EXPECT_EQ(actual.size(), expected.size());
    // EXPECT_TRUE on the comparison, not EXPECT_EQ, keeps a failure from printing both files with
    // their whole data blocks.
    EXPECT_TRUE(actual == expected);
}

// The place numbers of the listed saves, in list order.
std::vector<std::int32_t> ListedPlaces()
{
    std::vector<std::int32_t> places;
    for (int index = 0; index < PCHD_GetSaveCount(); ++index)
    {
        std::int32_t place = 0, progress = 0;
        std::uint32_t seconds = 0;
        SYSTEMTIME time{};
        // Expects a result for every index below the count, so a gap in the numbering fails here
        // as well as a wrong place.
        EXPECT_TRUE(PCHD_GetSaveInfo(index, &place, &progress, &seconds, &time));
        places.push_back(place);
    }
    return places;
}

TEST(SavedGames, SaveListAndLoadRoundTrip)
{
    SaveFolder saves;
    const std::string data = PatternedSaveData(PCHD_SAVE_DATA_SIZE, 1);
    AsAnn(saves,
          [&]
          {
              // Fixes the local time that goes into the header; otherwise the files couldn't be
              // compared byte for byte below.
              FakeClockScope clock(MakeLocalTime(2026, 12, 14, 9, 30, 5, 250));
              TIM_SetPlayTimeSeconds(3725);
              // Index -1 asks for a new file, which needs no list. The first free name is taken,
              // so the two saves become "Save0.SAV" and "Save1.SAV".
              EXPECT_TRUE(PCHD_SaveGame(-1, 53, 7, data.data(), PCHD_SAVE_DATA_SIZE));
              EXPECT_EQ(PCHD_GetLastSaveError(), PCHD_SAVE_OK);
              // A place of -1 is stored like any other number, as the comparison of "Save1.SAV"
              // below confirms.
              EXPECT_TRUE(PCHD_SaveGame(-1, -1, 8, data.data(), PCHD_SAVE_DATA_SIZE));
              PCHD_BuildSaveList();
              ASSERT_EQ(PCHD_GetSaveCount(), 2);
              std::int32_t place = 0, progress = 0;
              std::uint32_t seconds = 0;
              SYSTEMTIME time{};
              ASSERT_TRUE(PCHD_GetSaveInfo(0, &place, &progress, &seconds, &time));
              EXPECT_EQ(place, 53);
              EXPECT_EQ(progress, 7);
              // The 3725 seconds set above, 1 hour, 2 minutes and 5 seconds, come back as one
              // number.
              EXPECT_EQ(seconds, 3725u);
              EXPECT_EQ(time.wYear, 2026);
              EXPECT_EQ(time.wDay, 14);
              EXPECT_EQ(time.wMilliseconds, 250);
              std::string loaded(PCHD_SAVE_DATA_SIZE, '\0');
              // Both saves hold the same data, so this one comparison doesn't depend on which file
              // the index stands for.
              EXPECT_TRUE(PCHD_LoadGame(1, loaded.data(), PCHD_SAVE_DATA_SIZE));
              EXPECT_TRUE(loaded == data);
              EXPECT_EQ(PCHD_GetSaveCount(), 0) << "a load releases the list";
          });
    // The file as the format gives it, built from the fields independently of the reader.
    SaveFileFields expected;
    // Set from the numbers passed in above, not from what GetSaveInfo returned, so a mistake
    // shared by writer and reader still shows.
    expected.place = 53;
    expected.progress = 7;
    expected.playSeconds = 3725;
    // 14 December 2026 is a Monday.
    const std::uint16_t time[8] = {2026, 12, 1, 14, 9, 30, 5, 250};
    std::copy(std::begin(time), std::end(time), expected.time);
    // The order of the eight words is year, month, day of the week, day, hour, minute, second and
    // millisecond, which is why the 1 for Monday stands between 12 and 14.
    ExpectSameFile(saves.Read("Save0.SAV"), SaveFileBytes(expected, data));
    // Just these two fields change for the second file, because the clock and the play time stood
    // still between the saves.
    expected.place = -1;
    expected.progress = 8;
    ExpectSameFile(saves.Read("Save1.SAV"), SaveFileBytes(expected, data));
    EXPECT_EQ(saves.Names(), (std::vector<std::string>{"Profile.DAT", "Save0.SAV", "Save1.SAV"}));
}

TEST(SavedGames, ListingTakesOnlyWholeSavesOfTheGamesSize)
{
    SaveFileFields otherSize;
    // A save that is sound in itself but holds 100 bytes of data, so its size is the one ground
    // for leaving it out.
    otherSize.size = 100;
    SaveFileFields otherMagic;
    otherMagic.magic = "SAV3";
    // Save4 ends one byte short of the 40-byte header. Save6 and Game7 are whole inside, so their
    // names alone must keep them off the list. The number 1 is left free for the new save below.
    SaveFolder saves({{"Save0.SAV", Save(1, 10)},
                      {"Save2.SAV", Save(2, 12)},
                      {"Save3.SAV", SaveFileBytes(otherSize, PatternedSaveData(100, 3))},
                      {"Save4.SAV", Save(4, 14).substr(0, 39)},
                      {"Save5.SAV", SaveFileBytes(otherMagic, PatternedSaveData(PCHD_SAVE_DATA_SIZE, 5))},
                      {"Save6.SAV.tmp", Save(6, 16)},
                      {"Game7.SAV", Save(7, 17)}});
    AsAnn(saves,
          [&]
          {
              PCHD_BuildSaveList();
              std::vector<std::int32_t> places = ListedPlaces();
              // The test doesn't rely on the list's order, so the places are sorted first.
              std::sort(places.begin(), places.end());
              EXPECT_EQ(places, (std::vector<std::int32_t>{10, 12}));
              // The first name no file has: Save1.
              const std::string data = PatternedSaveData(PCHD_SAVE_DATA_SIZE, 9);
              // Files that aren't listed still hold their names: the new save goes into the gap at
              // 1, and the later numbers aren't touched.
              EXPECT_TRUE(PCHD_SaveGame(-1, 11, 0, data.data(), PCHD_SAVE_DATA_SIZE));
          });
    EXPECT_TRUE(saves.Read("Save1.SAV").substr(40) == PatternedSaveData(PCHD_SAVE_DATA_SIZE, 9));
}

// A new save takes a name nothing has: what is there but cannot be opened for reading is never replaced.
// Root reads any file whatever its modes, so the row takes what the file layer refuses to open for anyone:
// a folder in a save's name, in the name's own case and in another.
TEST(SavedGames, ANewSaveLeavesEveryExistingNameAlone)
{
    SaveFolder saves({{"Save2.SAV", Save(1, 10)}});
    // A folder can't be opened as a file, so a search that tried names by opening them would take
    // "Save0.SAV" for free.
    std::filesystem::create_directory(saves.folder.Path() / (kFolder + "Save0.SAV"));
    std::filesystem::create_directory(saves.folder.Path() / (kFolder + "SAVE1.sav"));
    const std::string data = PatternedSaveData(PCHD_SAVE_DATA_SIZE, 9);
    AsAnn(saves,
          [&]
          {
              // Confirms the premise of the test: to an attempt at reading, this name looks as if
              // nothing were there.
              EXPECT_FALSE(PCHD_CanOpenForReading(SavePath("Save0.SAV")));
              // 0 and 1 are held by the folders, the second despite its different case, and 2 by a
              // file, so the save has to become "Save3.SAV".
              EXPECT_TRUE(PCHD_SaveGame(-1, 11, 0, data.data(), PCHD_SAVE_DATA_SIZE));
              EXPECT_EQ(PCHD_GetLastSaveError(), PCHD_SAVE_OK);
          });
    EXPECT_TRUE(std::filesystem::is_directory(saves.folder.Path() / (kFolder + "Save0.SAV")));
    EXPECT_TRUE(std::filesystem::is_directory(saves.folder.Path() / (kFolder + "SAVE1.sav")));
    ExpectSameFile(saves.Read("Save2.SAV"), Save(1, 10));
    const std::string written = saves.Read("Save3.SAV");
    // Asserted, because substr() below throws if the file is shorter than the header.
    ASSERT_EQ(written.size(), PCHD_SAVE_HEADER_SIZE + data.size());
    EXPECT_TRUE(written.substr(PCHD_SAVE_HEADER_SIZE) == data);
}

TEST(SavedGames, IndicesCountLiveEntries)
{
    SaveFolder saves({{"Save0.SAV", Save(1, 10)}, {"Save1.SAV", Save(2, 11)}, {"Save2.SAV", Save(3, 12)}});
    AsAnn(saves,
          [&]
          {
              // A filler that the failed calls must leave as it is; it's compared at the end of
              // the body.
              std::string block(PCHD_SAVE_DATA_SIZE, 'x');
              // No list yet: every index-based call fails with its line.
              std::int32_t place = 0, progress = 0;
              std::uint32_t seconds = 0;
              SYSTEMTIME time{};
              std::string log = LogLinesOf(
                  [&]
                  {
                      EXPECT_FALSE(PCHD_GetSaveInfo(0, &place, &progress, &seconds, &time));
                      EXPECT_FALSE(PCHD_LoadGame(0, block.data(), PCHD_SAVE_DATA_SIZE));
                  });
              EXPECT_EQ(log, "[Error] PCHD_GetSaveInfo() - Invalid save index (0)\n"
                             "[Error] PCHD_LoadGame() - Invalid save index (0)\n");
              // The error code comes from the load, for which an index without an entry counts as
              // a failed read.
              EXPECT_EQ(PCHD_GetLastSaveError(), PCHD_SAVE_READ_FAILED);
              PCHD_BuildSaveList();
              std::vector<std::int32_t> before = ListedPlaces();
              ASSERT_EQ(before.size(), 3u);
              // Removes the middle entry, and the later one moves up: of three places, the first
              // and third remain as 0 and 1. Index 2 was valid before and is refused from here on.
              EXPECT_TRUE(PCHD_DeleteSave(1));
              EXPECT_EQ(ListedPlaces(), (std::vector<std::int32_t>{before[0], before[2]}));
              log = LogLinesOf([&] { EXPECT_FALSE(PCHD_DeleteSave(2)); });
              EXPECT_EQ(log, "[Error] PCHD_DeleteSave() - Invalid save index (2)\n");
              // -1 is the one negative index with a meaning. Another one must fail as a save and
              // not be taken for a new file.
              EXPECT_FALSE(PCHD_SaveGame(-2, 0, 0, block.data(), PCHD_SAVE_DATA_SIZE));
              EXPECT_EQ(PCHD_GetLastSaveError(), PCHD_SAVE_WRITE_FAILED);
              EXPECT_TRUE(block == std::string(PCHD_SAVE_DATA_SIZE, 'x'));
          });
    // Profile.DAT and the two remaining saves: one file was deleted, and the refused save created
    // none.
    EXPECT_EQ(saves.Names().size(), 3u);
}

TEST(SavedGames, SavingOverAnEntryWritesItsPathAndReleasesTheList)
{
    SaveFolder saves({{"Save0.SAV", Save(1, 10)}, {"Save4.SAV", Save(2, 14)}});
    const std::string data = PatternedSaveData(PCHD_SAVE_DATA_SIZE, 8);
    AsAnn(saves,
          [&]
          {
              g_ZelMenuManager = new ZelMenu_Manager;
              // Set by hand so that the check after the save can see it cleared.
              g_ZelMenuManager->saveRequested = true;
              PCHD_BuildSaveList();
              const std::vector<std::int32_t> places = ListedPlaces();
              // Finds the index of "Save4.SAV" by its place, 14, because the list may be in either
              // order.
              const int index = places[0] == 14 ? 0 : 1;
              EXPECT_TRUE(PCHD_SaveGame(index, 20, 3, data.data(), PCHD_SAVE_DATA_SIZE));
              // Indices from before the save are void now; the list has to be built again to get
              // new ones.
              EXPECT_EQ(PCHD_GetSaveCount(), 0);
              EXPECT_FALSE(g_ZelMenuManager->saveRequested);
          });
    EXPECT_TRUE(saves.Read("Save4.SAV").substr(40) == data);
    ExpectSameFile(saves.Read("Save0.SAV"), Save(1, 10));
    // No "Save1.SAV" although that name was free: saving with an index reuses the file of that
    // entry.
    EXPECT_EQ(saves.Names(), (std::vector<std::string>{"Profile.DAT", "Save0.SAV", "Save4.SAV"}));
}

TEST(SavedGames, FailedSavesKeepThePreviousFile)
{
    struct Row
    {
        const char* name;
        // Runs after the files are written and before the child starts, so the obstacle is in
        // place when the list is built.
        std::function<void(const SaveFolder&)> setUp;
        // Bytes let through before writes fail; -1 leaves writing alone, for the rows whose
        // obstacle is in the folder.
        long long failAfter;
        std::uint32_t error;
        const char* line;
    };
    const char* const cannotCreate = "Unable to create the file";
    // The first two rows log the same line, and the error code alone tells a read-only target from
    // another failure. The save is written beside the target and then renamed, and renaming over a
    // file doesn't need write permission on it, so the read-only case has to be detected on its
    // own. Of the byte counts, 20 falls inside the 40-byte header and 5000 well into the data.
    const Row rows[] = {
        {"read-only target",
         [](const SaveFolder& saves) {
             std::filesystem::permissions(saves.folder.Path() / (kFolder + "Save0.SAV"),
                                          std::filesystem::perms::owner_read);
         },
         -1, PCHD_SAVE_READ_ONLY, cannotCreate},
        {"temporary file not creatable",
         [](const SaveFolder& saves)
         { std::filesystem::create_directory(saves.folder.Path() / (kFolder + "Save0.SAV.tmp")); },
         -1, PCHD_SAVE_WRITE_FAILED, cannotCreate},
        {"write fails at 0", [](const SaveFolder&) {}, 0, PCHD_SAVE_WRITE_FAILED, "Unable to write the file header"},
        {"write fails inside the header", [](const SaveFolder&) {}, 20, PCHD_SAVE_WRITE_FAILED,
         "Unable to write the file header"},
        {"write fails inside the data", [](const SaveFolder&) {}, 5000, PCHD_SAVE_WRITE_FAILED,
         "Unable to write the file data"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::string previous = Save(1, 10);
        SaveFolder saves({{"Save0.SAV", previous}});
        row.setUp(saves);
        AsAnn(saves,
              [&]
              {
                  const std::string data = PatternedSaveData(PCHD_SAVE_DATA_SIZE, 2);
                  PCHD_BuildSaveList();
                  ASSERT_EQ(PCHD_GetSaveCount(), 1);
                  // Armed after the list is built and cleared right after the save, so the save is
                  // the one operation that meets the failure.
                  PLAT_FailWritesAfter(row.failAfter);
                  // Starts as true so that the check for false proves the call ran and set it.
                  bool saved = true;
                  const std::string log =
                      LogLinesOf([&] { saved = PCHD_SaveGame(0, 11, 0, data.data(), PCHD_SAVE_DATA_SIZE); });
                  PLAT_FailWritesAfter(-1);
                  EXPECT_FALSE(saved);
                  EXPECT_EQ(PCHD_GetLastSaveError(), row.error);
                  EXPECT_EQ(log, std::string("[Error] PCHD_SaveGame() - ") + row.line + " ('" + SavePath("Save0.SAV") +
                                     "')\n");
                  EXPECT_EQ(PCHD_GetSaveCount(), 0) << "the list is released";
                  // The failed save released the list, so it has to be built again before index 0
                  // can be loaded.
                  PCHD_BuildSaveList();
                  EXPECT_EQ(ListedPlaces(), (std::vector<std::int32_t>{10}));
                  std::string loaded(PCHD_SAVE_DATA_SIZE, '\0');
                  EXPECT_TRUE(PCHD_LoadGame(0, loaded.data(), PCHD_SAVE_DATA_SIZE));
                  // The old file is still complete: its data, everything after the 40 header
                  // bytes, loads unchanged.
                  EXPECT_TRUE(loaded == previous.substr(40));
              });
        ExpectSameFile(saves.Read("Save0.SAV"), previous);
        // The rows with failAfter -1 are exempt, because in one of them the temporary name is a
        // folder that the test itself put there.
        EXPECT_FALSE(saves.Has("Save0.SAV.tmp") && row.failAfter >= 0) << "the temporary file is removed";
    }
}

TEST(SavedGames, AKillBeforeTheRenameLosesNothing)
{
    const std::string previous = Save(1, 10);
    SaveFolder saves({{"Save0.SAV", previous}});
    // Index 0 replaces the existing save and -1 starts a new one; the two kills leave
    // "Save0.SAV.tmp" and "Save1.SAV.tmp".
    for (int index : {0, -1})
    {
        SCOPED_TRACE(index);
        const ChildResult killed = RunInFolder(saves.folder.Path(),
                                               [&]
                                               {
                                                   // RunInFolder doesn't select a profile as AsAnn
                                                   // does, so the body does it, and it builds the list
                                                   // that index 0 needs.
                                                   PROF_RefreshProfileList();
                                                   PROF_SelectProfile(u"Ann");
                                                   PCHD_BuildSaveList();
                                                   const std::string data = PatternedSaveData(PCHD_SAVE_DATA_SIZE, 3);
                                                   // The temporary file is fully written by then, and
                                                   // the process ends just before it would take the
                                                   // final name.
                                                   PLAT_DieBeforeNextReplace();
                                                   PCHD_SaveGame(index, 12, 0, data.data(), PCHD_SAVE_DATA_SIZE);
                                                   return 0;
                                               });
        // 99 is the status of the prepared death. A save that returned would end with 0 and fail
        // here.
        EXPECT_TRUE(killed.exited && killed.status == 99);
        ExpectSameFile(saves.Read("Save0.SAV"), previous);
    }
    // The stale temporary files are not listed; the next save replaces them.
    EXPECT_TRUE(saves.Has("Save0.SAV.tmp"));
    EXPECT_TRUE(saves.Has("Save1.SAV.tmp"));
    AsAnn(saves,
          [&]
          {
              PCHD_BuildSaveList();
              EXPECT_EQ(ListedPlaces(), (std::vector<std::int32_t>{10}));
              std::string loaded(PCHD_SAVE_DATA_SIZE, '\0');
              EXPECT_TRUE(PCHD_LoadGame(0, loaded.data(), PCHD_SAVE_DATA_SIZE));
              EXPECT_TRUE(loaded == previous.substr(40));
              const std::string data = PatternedSaveData(PCHD_SAVE_DATA_SIZE, 4);
              // "Save1.SAV" still counts as free with its temporary file lying there, and that
              // leftover is used up by this save.
              EXPECT_TRUE(PCHD_SaveGame(-1, 13, 0, data.data(), PCHD_SAVE_DATA_SIZE));
          });
    // "Save0.SAV.tmp" remains because no later save was aimed at "Save0.SAV", the one that would
    // have replaced it.
    EXPECT_EQ(saves.Names(), (std::vector<std::string>{"Profile.DAT", "Save0.SAV", "Save0.SAV.tmp", "Save1.SAV"}));
}

TEST(SavedGames, DamagedSavesAreRefusedAndLeftAlone)
{
    const std::string good = Save(1, 10);
    std::string flipped = good;
    // Byte 1234 of the data, after the 40 header bytes. The header stays valid, so the change has
    // to be found by the check over the data.
    flipped[40 + 1234] ^= 0x10;
    SaveFileFields otherSize;
    // Used with 51000 bytes of matching data, so nothing but the size is wrong in that row.
    otherSize.size = 51000;
    struct Row
    {
        const char* name;
        std::string bytes;
        std::uint32_t error;
        std::string line;
    };
    // A file that is too short counts as a read failure, in the header as in the data; a file that
    // can be read but has the wrong magic, size or content counts as invalid data.
    const Row rows[] = {
        {"flipped data byte", flipped, PCHD_SAVE_INVALID_DATA, "Invalid game data"},
        {"data cut short", good.substr(0, 40 + 5000), PCHD_SAVE_READ_FAILED, "Error while reading the saved buffer"},
        {"header cut", good.substr(0, 30), PCHD_SAVE_READ_FAILED, "Error while reading the file header"},
        {"wrong magic", "SAV3" + good.substr(4), PCHD_SAVE_INVALID_DATA, "Invalid save game file"},
        {"other data size", SaveFileBytes(otherSize, good.substr(40, 51000)), PCHD_SAVE_INVALID_DATA,
         "Invalid game data size"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        SaveFolder saves({{"Save0.SAV", good}});
        AsAnn(saves,
              [&]
              {
                  // Built while the file is still good, since a damaged one might not be listed
                  // and there would be no index to load.
                  PCHD_BuildSaveList();
                  ASSERT_EQ(PCHD_GetSaveCount(), 1);
                  // The listed file is damaged after the list was built.
                  saves.folder.Write(kFolder + "Save0.SAV", row.bytes);
                  std::string block(PCHD_SAVE_DATA_SIZE, 'x');
                  bool loaded = true;
                  const std::string log =
                      LogLinesOf([&] { loaded = PCHD_LoadGame(0, block.data(), PCHD_SAVE_DATA_SIZE); });
                  EXPECT_FALSE(loaded);
                  EXPECT_EQ(PCHD_GetLastSaveError(), row.error);
                  EXPECT_EQ(log, "[Error] PCHD_LoadGame() - " + row.line + " ('" + SavePath("Save0.SAV") + "')\n");
                  // The caller's block is untouched even where part of the data could be read, so
                  // a game in memory survives a failed load.
                  EXPECT_TRUE(block == std::string(PCHD_SAVE_DATA_SIZE, 'x'));
              });
        // A refused file is neither deleted nor repaired.
        ExpectSameFile(saves.Read("Save0.SAV"), row.bytes);
    }
}

TEST(SavedGames, StatusTableAndPlace)
{
    // 0 means that no result has been reported yet for these two entries.
    EXPECT_EQ(APP_GetSaveStatus(0), 0u);
    EXPECT_EQ(APP_GetSaveStatus(3), 0u);
    // The start-up and the in-game menu wait for these; nothing here ever makes them wait.
    for (const int done : {1, 2, 4, 5})
    {
        // These four read as done without having been set, and the word behind them has to exist,
        // because the hooks hand out its address.
        EXPECT_EQ(APP_GetSaveStatus(done), 1u) << done;
        ASSERT_NE(APP_SaveStatusWord(done), nullptr) << done;
    }
    APP_SetSaveStatus(0, 1);
    // A success flag of 0 is stored as 2, since 0 already stands for no result; a flag of 1 is
    // stored as 1.
    APP_SetSaveStatus(3, 0);
    EXPECT_EQ(APP_GetSaveStatus(0), 1u);
    EXPECT_EQ(APP_GetSaveStatus(3), 2u);
    // There is no entry 9: setting it does nothing, and reading it gives 0.
    APP_SetSaveStatus(9, 1);
    EXPECT_EQ(APP_GetSaveStatus(9), 0u);
    APP_ClearSaveStatus();
    EXPECT_EQ(APP_GetSaveStatus(0), 0u);
    EXPECT_EQ(APP_GetSaveStatus(3), 0u);
    // Clearing resets 0 and 3 but leaves the fixed entries at 1, or code waiting for them would
    // hang.
    EXPECT_EQ(APP_GetSaveStatus(5), 1u);
    APP_SetSavePlace(53);
    EXPECT_EQ(APP_GetSavePlace(), 53);
}

TEST(SavedGames, TheAIsSaveHooksReachTheSavedGamesAndTheStatusWords)
{
    SaveFolder saves;
    const std::string data = PatternedSaveData(PCHD_SAVE_DATA_SIZE, 3);
    AsAnn(saves,
          [&]
          {
              // Fills the table through which the AI calls out; the calls below go through it and
              // not to the save functions directly.
              APP_InstallEngineHooks();
              const AI_ShellHooks& hooks = AI_GetShellHooks();
              // The hooks return the numbers 1 and 0 where the functions behind them return a
              // bool.
              EXPECT_EQ(hooks.saveGame(-1, 20, 4, data.data(), PCHD_SAVE_DATA_SIZE), 1);
              PCHD_BuildSaveList();
              std::string loaded(PCHD_SAVE_DATA_SIZE, '\0');
              EXPECT_EQ(hooks.loadGame(0, loaded.data(), PCHD_SAVE_DATA_SIZE), 1);
              EXPECT_TRUE(loaded == data);
              // The load before this released the list, so no index is valid here, and 5 was
              // beyond its single entry anyway.
              EXPECT_EQ(hooks.loadGame(5, loaded.data(), PCHD_SAVE_DATA_SIZE), 0);
              // The hook gives out the address of the status itself, so a value written through it
              // must be what APP_GetSaveStatus() returns.
              ASSERT_NE(hooks.statusWord(3), nullptr);
              *hooks.statusWord(3) = 2;
              EXPECT_EQ(APP_GetSaveStatus(3), 2u);
              // Callers have to be ready for null when they ask for an entry that doesn't exist.
              EXPECT_EQ(hooks.statusWord(9), nullptr);
              // Reports success while the folder gains no file for it, as the list of names below
              // shows.
              EXPECT_EQ(hooks.saveProfile("ignored", 0), 1);
          });
    EXPECT_EQ(saves.Names(), (std::vector<std::string>{"Profile.DAT", "Save0.SAV"}));
}

} // namespace savegames_test
