/*
 * Tests opening a sound disk, a .FAT index beside a .BIG data file, and reading its files through
 * a window. The fixture makes a temporary directory current, supplies two patterned files and sets
 * up the AsyncReader. A typical test saves the disk, opens it, opens a file, sets the window with
 * SND_DiskFile_StartRead or SND_DiskFile_Seek, then takes the data with SND_DiskFile_Read, or with
 * SND_DiskFile_Poll where the arrival itself matters. GatedFile holds reads back so that
 * half-arrived states can be checked reliably. A failed open must leave disk.data null.
 */
#include "engine/loading/snddisk.h"

#include "Extern/Base/common/src/base/asyncreader.h"
#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Base/common/src/base/filemanager.h"
#include "Extern/Base/common/src/base/mountentry.h"
#include "Extern/Base/common/src/base/win32diskdevice.h"

#include "platform/directories.h"

#include "tests/support/gated_file.h"
#include "tests/support/patterned_file.h"
#include "tests/support/temp_dir.h"
#include "tests/support/winpath.h"
#include "tools/archive/filebytes.h"
#include "tools/archive/namedwriter.h"
#include "tools/archive/patch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tvm_tools;

namespace snddisk_test
{
// The unit in which the gated reads are let through: after one allowed read, PollCodes expects
// exactly this many bytes to be there.
constexpr std::uint32_t kBlock = 262144;

// The offset picks where in the pattern the bytes begin, which lets two files have different
// contents.
std::vector<uint8_t> Pattern(std::uint64_t offset, std::size_t size)
{
    const std::string text = PatternBytes(offset, size);
    return {text.begin(), text.end()};
}

std::string Text(const std::vector<uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

// The two-file disk "Sound/Sound" in the current directory, read back through "sound/sound".
class SoundDisk : public ::testing::Test
{
protected:
    // The old directory is stored before the change so that TearDown can return to it. The mount
    // entry is only needed to get at the device and is released at once; the AsyncReader has to
    // exist before a test reads from the disk.
    void SetUp() override
    {
        GetCurrentDirectoryA(sizeof m_previous, m_previous);
        ASSERT_TRUE(SetCurrentDirectoryA(WindowsPath(dir.Path()).c_str()));
        MountEntry* disks = nullptr;
        ASSERT_EQ(FileManager::GetInstance()->FindMount("/disks/", &disks), FileManager::kDone);
        device = disks->GetDevice();
        disks->Release();
        cvn::AsyncReader::Create(device);
    }

    // Leaves the temporary directory before dir is destroyed, as Windows does not delete a
    // directory that is a process's current one.
    void TearDown() override { SetCurrentDirectoryA(m_previous); }

    // Entry 0 is the theme and entry 1 is fx.wav; tests that patch or cut the index rely on this
    // order.
    NamedLayout Layout(bool namesEndWithNul = true) const
    {
        return LayOutNamed({{{"Music/Theme.ogg", theme}, {"fx.wav", fx}}, namesEndWithNul}, NamedForm::TwoFiles);
    }

    // Names on disk keep their capitals and upper-case extensions, while the tests open them in
    // lower case.
    void Save(const NamedLayout& layout, const std::string& name = "Sound/Sound")
    {
        std::filesystem::create_directories((dir.Path() / name).parent_path());
        SaveFile(dir.Path() / (name + ".FAT"), layout.indexFile);
        SaveFile(dir.Path() / (name + ".BIG"), layout.bigFile);
    }

    // Passes the largest possible read-ahead. The caller owns the result and gives it back through
    // Close().
    SND_DiskFile* OpenFile(const char* name)
    {
        SND_DiskFile* file = SND_Disk_OpenFile(&disk, name, 0xFFFFFFFF);
        EXPECT_NE(file, nullptr);
        return file;
    }

    // Closing does not free the structure, so the memory is released separately, and only
    // afterwards.
    static void Close(SND_DiskFile* file)
    {
        SND_DiskFile_Close(file);
        MEM_Free(file);
    }

    // Reads the whole window.
    static std::string ReadWindow(SND_DiskFile* file)
    {
        // The string is cut to the count the read returned, so a short read shows up as a shorter
        // text and not as trailing zeros.
        std::string text(file->windowSize, '\0');
        text.resize(SND_DiskFile_Read(file, file->windowSize, text.data()));
        return text;
    }

    // Polls, waiting for all, until something comes.
    static int WaitAll(SND_DiskFile* file, std::uint32_t n, char* destination, std::uint32_t& count)
    {
        // A pending code with a count of 0 means nothing was delivered yet, so it polls again. n
        // must not be 0 while the window is unfinished, since such a poll keeps answering pending
        // with 0 bytes. A closed gate would also keep it looping.
        int code;
        do
        {
            code = SND_DiskFile_Poll(file, n, destination, &count, true);
        } while (code == SND_kPollNotReady || (code == SND_kPollPending && count == 0));
        return code;
    }

    // Gates the reads of the open disk's data file; call before opening the disk's files.
    GatedFile* GateDisk()
    {
        // The gated file takes the place of the disk's own data file and belongs to the disk from
        // here on; callers use the returned pointer only to work the gate.
        delete disk.data;
        auto* gated = new GatedFile(device, dir.Path() / "Sound/Sound.BIG", kBlock);
        disk.data = gated;
        return gated;
    }

    // Longer than two blocks, so a window can be partly there while the rest is held back. fx fits
    // well inside one block.
    const std::vector<uint8_t> theme = Pattern(0, 2 * kBlock + 5000);
    const std::vector<uint8_t> fx = Pattern(7, 3000);
    TempDir dir;
    // Declared after dir and so destroyed before it, while the directory still exists.
    SND_Disk disk;
    FileDevice* device = nullptr;

private:
    char m_previous[FileManager::kPathSize] = {};
};

TEST_F(SoundDisk, OpensThroughLowerCasedNamesAndReadsItsFiles)
{
    Save(Layout());
    SND_Disk_Open(&disk, "sound/sound");
    EXPECT_NE(disk.data, nullptr);
    EXPECT_EQ(SND_Disk_FileExists(&disk, "FX.WAV"), 1);
    EXPECT_EQ(SND_Disk_FileExists(&disk, "music/theme.ogg"), 1);
    EXPECT_EQ(SND_Disk_FileExists(&disk, "none"), 0);
    EXPECT_EQ(SND_Disk_OpenFile(&disk, "none", 100), nullptr);
    EXPECT_EQ(SND_Disk_OpenFile(&disk, "fx.wav", 0), nullptr); // no read-ahead: reads would never end

    for (const auto& [name, bytes] : {std::pair{"music/THEME.ogg", &theme}, std::pair{"fx.wav", &fx}})
    {
        SCOPED_TRACE(name);
        SND_DiskFile* file = OpenFile(name);
        EXPECT_EQ(file->size, bytes->size());
        // The window covers the whole file, so reading it to the end must also make the file
        // complete.
        SND_DiskFile_StartRead(file, 0, file->size);
        EXPECT_TRUE(ReadWindow(file) == Text(*bytes));
        EXPECT_TRUE(SND_DiskFile_IsComplete(file));
        Close(file);
    }
}

// Both names are the same once case is ignored. The entries differ in length, so a size of 1 shows
// that the first was kept.
TEST_F(SoundDisk, TheFirstOfTwoEntriesWithOneNameWins)
{
    const std::vector<uint8_t> first = {'1'};
    const std::vector<uint8_t> second = {'2', '2'};
    Save(LayOutNamed({{{"a.wav", first}, {"A.WAV", second}}, true}, NamedForm::TwoFiles));
    SND_Disk_Open(&disk, "sound/sound");
    EXPECT_EQ(disk.files.size(), 1u);
    SND_DiskFile* file = OpenFile("a.wav");
    EXPECT_EQ(file->size, 1u);
    Close(file);
}

TEST_F(SoundDisk, NamesStoredWithoutTheirNulAreTakenWhole)
{
    Save(Layout(false));
    SND_Disk_Open(&disk, "sound/sound");
    EXPECT_EQ(SND_Disk_FileExists(&disk, "fx.wav"), 1);
    EXPECT_EQ(SND_Disk_FileExists(&disk, "music/theme.ogg"), 1);
}

TEST_F(SoundDisk, AMissingDiskLeavesItUnset)
{
    Save(Layout());
    SND_Disk_Open(&disk, "sound/sound");
    // A second disk, so the failed open can be checked on one that never held anything.
    SND_Disk local;
    try
    {
        SND_Disk_Open(&local, "sound/soundlocal");
        FAIL() << "opened a missing disk";
    }
    catch (const cvn::FileNotFoundException& e)
    {
        // The path in the exception ends in .big: with both files missing, it is the data file
        // that is reported.
        EXPECT_EQ(e.GetKind(), 1);
        EXPECT_STREQ(e.GetVirtualPath(), "/disks/sound/soundlocal.big");
    }
    EXPECT_EQ(local.data, nullptr);
    EXPECT_TRUE(local.files.empty());

    // Reopening an open disk on a missing one empties it.
    EXPECT_THROW(SND_Disk_Open(&disk, "sound/other"), cvn::FileNotFoundException);
    EXPECT_EQ(disk.data, nullptr);
    EXPECT_TRUE(disk.files.empty());

    // The data without its index.
    std::filesystem::remove(dir.Path() / "Sound/Sound.FAT");
    EXPECT_THROW(SND_Disk_Open(&disk, "sound/sound"), cvn::FileNotFoundException);
    EXPECT_EQ(disk.data, nullptr);
}

// Entry 0 is intact in three of the four cases, yet the disk must come out empty: names read
// before the damage are not kept.
TEST_F(SoundDisk, MalformedIndexesAreRefused)
{
    const NamedLayout good = Layout();
    struct Case
    {
        const char* what;
        std::vector<Patch> patches;
        uint64_t keep;
    };
    // The first two cases cut the index short, just before the size field of entry 1 and after the
    // 3 bytes "fx." of its name. The others keep the full length and change a name length: 300 is
    // refused as such, and 200 reaches beyond the bytes that follow.
    const Case cases[] = {
        {"cut inside a record", {}, good.Entry(1, NamedEntryField::Size)},
        {"cut inside a name", {}, good.Entry(1, NamedEntryField::Name) + 3},
        {"name of 300 bytes", {U32Patch(good.Entry(0, NamedEntryField::NameLength), 300)}, kKeepAll},
        {"name past the index", {U32Patch(good.Entry(1, NamedEntryField::NameLength), 200)}, kKeepAll},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Damage changes the index in place, so each case starts from a fresh copy.
        NamedLayout layout = good;
        Damage(layout.indexFile, c.patches, c.keep);
        Save(layout);
        try
        {
            SND_Disk_Open(&disk, "sound/sound");
            ADD_FAILURE() << "a malformed index was taken";
        }
        catch (const cvn::FileException& e)
        {
            EXPECT_EQ(e.GetKind(), 9);
            EXPECT_STREQ(e.GetVirtualPath(), "/disks/sound/sound.fat");
        }
        EXPECT_EQ(disk.data, nullptr);
        EXPECT_TRUE(disk.files.empty());
    }
}

TEST_F(SoundDisk, DiskNamesStayUnderTheDisksRoot)
{
    Save(Layout());
    Save(Layout(), "Other");
    // Names that climb with "..", start at a root or a drive, or are empty are refused with kind
    // 5, before being looked for as missing files.
    for (const char* name : {"../Sound/Sound", "sound/../../x", "/sound/sound", "\\sound\\sound", "c:/x", "..\\x", ""})
    {
        SCOPED_TRACE(name);
        try
        {
            SND_Disk_Open(&disk, name);
            ADD_FAILURE() << "opened";
        }
        catch (const cvn::FileException& e)
        {
            EXPECT_EQ(e.GetKind(), 5);
        }
        EXPECT_EQ(disk.data, nullptr);
    }
    // Too long but otherwise well formed, so it counts as not found. A "." step is accepted, and a
    // further open replaces the disk that is already open.
    const std::string longName(300, 'a');
    EXPECT_THROW(SND_Disk_Open(&disk, longName.c_str()), cvn::FileNotFoundException);
    SND_Disk_Open(&disk, "sound/./sound");
    SND_Disk_Open(&disk, "other");
    EXPECT_NE(disk.data, nullptr);
}

// A window of 20 bytes answers a request for 100 with 20, then with 0. Windows are also cut to the
// file: from 2990 only 10 of 100 bytes remain, and a start at 5000 leaves none.
TEST_F(SoundDisk, AReadReturnsNoMoreThanTheWindowHolds)
{
    Save(Layout());
    SND_Disk_Open(&disk, "sound/sound");
    SND_DiskFile* file = OpenFile("fx.wav");
    SND_DiskFile_StartRead(file, 10, 20);
    std::string text(100, '\0');
    EXPECT_EQ(SND_DiskFile_Read(file, 100, text.data()), 20u);
    EXPECT_EQ(text.substr(0, 20), Text(fx).substr(10, 20));
    EXPECT_EQ(SND_DiskFile_Read(file, 100, text.data()), 0u);

    // A window reaching past the file's own data stops at its end.
    SND_DiskFile_StartRead(file, 2990, 100);
    EXPECT_EQ(file->windowSize, 10u);
    EXPECT_EQ(ReadWindow(file), Text(fx).substr(2990));
    SND_DiskFile_StartRead(file, 5000, 100);
    EXPECT_EQ(file->windowSize, 0u);
    Close(file);
}

TEST_F(SoundDisk, SeekReopensTheWindowFromItsTarget)
{
    Save(Layout());
    SND_Disk_Open(&disk, "sound/sound");
    SND_DiskFile* file = OpenFile("fx.wav");
    struct Case
    {
        std::uint32_t offset;
        int origin;
        std::uint32_t result;
    };
    // Origin 2 counts back from the end: 3 gives 3000 - 3 = 2997, and 9999 stops at 0. From the
    // start, 5000 stops at 3000. The second case follows a full read, yet origin 1 with 100 gives
    // 100 and not a place near the end.
    const Case cases[] = {
        {100, 0, 100}, {100, 1, 100}, {5000, 0, 3000}, {0, 2, 3000}, {3, 2, 2997}, {3000, 2, 0}, {9999, 2, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.offset << " from " << c.origin);
        EXPECT_EQ(SND_DiskFile_Seek(file, c.offset, c.origin), c.result);
        EXPECT_EQ(file->windowSize, 3000 - c.result);
        EXPECT_EQ(file->delivered, 0u);
        EXPECT_TRUE(ReadWindow(file) == Text(fx).substr(c.result));
    }
    // A 10-byte window differs from the 3000 bytes that a seek to 0 would open, so an unwanted
    // change would show.
    SND_DiskFile_StartRead(file, 0, 10);
    EXPECT_EQ(SND_DiskFile_Seek(file, 0, 3), 0xFFFFFFFFu);
    EXPECT_EQ(file->windowSize, 10u) << "a bad origin leaves the window";
    Close(file);
}

TEST_F(SoundDisk, PollCodes)
{
    Save(Layout());
    SND_Disk_Open(&disk, "sound/sound");
    GatedFile* gate = GateDisk();
    SND_DiskFile* file = OpenFile("music/theme.ogg");
    std::vector<char> buffer(file->size);
    // Starts at 99 so that the 0 checked below must have been written by the poll.
    std::uint32_t count = 99;

    // The window is one block plus 37856 bytes. With the gate closed nothing has arrived: asking
    // for 0 bytes gives pending, asking for 100 gives not ready when waiting for all, and short
    // with a count of 0 otherwise.
    SND_DiskFile_StartRead(file, 0, 300000);
    EXPECT_EQ(SND_DiskFile_Poll(file, 0, buffer.data(), &count, true), SND_kPollPending);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(SND_DiskFile_Poll(file, 100, buffer.data(), &count, true), SND_kPollNotReady);
    EXPECT_EQ(SND_DiskFile_Poll(file, 100, buffer.data(), &count, false), SND_kPollShort);
    EXPECT_EQ(count, 0u);

    // Only the first block arrives: partly ready.
    gate->Allow(1);
    gate->WaitUntilDone(1);
    int code = WaitAll(file, 200000, buffer.data(), count);
    EXPECT_EQ(code, SND_kPollPending);
    EXPECT_EQ(count, 200000u);
    // After 200000 of the block's 262144 bytes, 62144 are left. Without waiting for all, the poll
    // hands those over and reports short.
    EXPECT_EQ(SND_DiskFile_Poll(file, 100000, buffer.data() + 200000, &count, false), SND_kPollShort);
    EXPECT_EQ(count, kBlock - 200000);

    gate->OpenGate();
    const std::uint32_t rest = 300000 - kBlock;
    code = WaitAll(file, rest, buffer.data() + kBlock, count);
    EXPECT_EQ(code, SND_kPollWindowDone);
    EXPECT_EQ(count, rest);
    EXPECT_TRUE(std::string(buffer.data(), 300000) == Text(theme).substr(0, 300000));
    EXPECT_EQ(SND_DiskFile_Poll(file, 0, buffer.data(), &count, false), SND_kPollWindowDone);

    // Asking for more than the window's end gives what it holds, and says it is done.
    for (bool waitAll : {true, false})
    {
        SND_DiskFile_StartRead(file, file->size - 50, 50);
        // WaitAll does not fit here, because the pass with waitAll false answers short until the
        // data comes, and that has to be polled again too.
        do
        {
            code = SND_DiskFile_Poll(file, 80, buffer.data(), &count, waitAll);
        } while (code == SND_kPollNotReady || code == SND_kPollShort || (code == SND_kPollPending && count == 0));
        EXPECT_EQ(code, SND_kPollShortWindowDone);
        EXPECT_EQ(count, 50u);
    }
    Close(file);
}

TEST_F(SoundDisk, AnEntryPastTheEndOfTheDataEndsTheRead)
{
    NamedLayout layout = Layout();
    // The index still gives the full size, but the data stops one block and 10 bytes into the
    // theme. The read returns those 262154 bytes and then 0, without an exception.
    Truncate(layout.bigFile, layout.Data(0) + kBlock + 10);
    Save(layout);
    SND_Disk_Open(&disk, "sound/sound");
    SND_DiskFile* file = OpenFile("music/theme.ogg");
    SND_DiskFile_StartRead(file, 0, file->size);
    EXPECT_TRUE(ReadWindow(file) == Text(theme).substr(0, kBlock + 10));
    EXPECT_EQ(SND_DiskFile_Read(file, 10, ReadWindow(file).data()), 0u);
    Close(file);
}

TEST_F(SoundDisk, EntriesBeyondThirtyTwoBitPositionsDoNotOpen)
{
    NamedLayout layout = Layout();
    // 0xFFFFFF00 is 256 below the 32-bit limit, so an entry of 3000 bytes would end beyond it. The
    // name stays listed, but opening it gives null.
    ApplyPatches(layout.indexFile, {U32Patch(layout.Entry(1, NamedEntryField::Offset), 0xFFFFFF00)});
    Save(layout);
    SND_Disk_Open(&disk, "sound/sound");
    EXPECT_EQ(SND_Disk_FileExists(&disk, "fx.wav"), 1);
    EXPECT_EQ(SND_Disk_OpenFile(&disk, "fx.wav", 100), nullptr);
}

// The closed gate keeps the read from finishing before the abort. Afterwards the window yields
// nothing, and the budget is checked before Close, so the abort itself has to give it back.
TEST_F(SoundDisk, AbortGivesUpTheWindow)
{
    Save(Layout());
    SND_Disk_Open(&disk, "sound/sound");
    GatedFile* gate = GateDisk();
    SND_DiskFile* file = OpenFile("music/theme.ogg");
    SND_DiskFile_StartRead(file, 0, file->size);
    EXPECT_FALSE(SND_DiskFile_IsComplete(file));
    SND_DiskFile_Abort(file);
    gate->OpenGate();
    char byte;
    EXPECT_EQ(SND_DiskFile_Read(file, 1, &byte), 0u);
    EXPECT_EQ(cvn::AsyncReader::Get()->GetAvailableBudget(), 4194304);
    Close(file);
}

} // namespace snddisk_test
