/*
 * Runs a file manager over a temporary folder and follows virtual paths through it: the mount
 * table turns a path into a device and a native path, and the device opens, creates or deletes
 * what it names. Resolving and mounting report result codes, while opening, creating and deleting
 * throw file exceptions with a kind, a system error and a text. Most tests use a fresh manager
 * from the fixture; the singleton is tested in a child process because it depends on the process's
 * own folders.
 */
#include "Extern/Base/common/src/base/blockrequest.h"
#include "Extern/Base/common/src/base/diskcache.h"
#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Base/common/src/base/filedescriptor.h"
#include "Extern/Base/common/src/base/filedevice.h"
#include "Extern/Base/common/src/base/filemanager.h"
#include "Extern/Base/common/src/base/mountentry.h"
#include "Extern/Base/common/src/base/win32file.h"

#include "platform/directories.h"
#include "platform/files.h"

#include "tests/base/file_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/winpath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace filemanager_test
{
// FindMount hands out the entry with a reference, which is given back here. The returned device is
// kept alive by its mount, so the pointer is good as long as the manager keeps that mount. Null
// means there is no such mount.
FileDevice* DeviceOf(FileManager& manager, const char* root)
{
    MountEntry* entry = nullptr;
    if (manager.FindMount(root, &entry) != FileManager::kDone)
    {
        return nullptr;
    }
    FileDevice* device = entry->GetDevice();
    entry->Release();
    return device;
}

class FileManagerTest : public ::testing::Test, public FileManagerFixture
{
};

TEST_F(FileManagerTest, ResolvesPathsUnderTheMounts)
{
    // The manager lower-cases its own folders when it makes virtual paths of them, so the expected
    // native paths are lower-case as well.
    const std::string drive = "c:" + LowerAscii(dir.Path().string());
    struct Case
    {
        std::string path;
        int result;
        std::string virtualPath;
        std::string nativePath;
        const char* root;
    };
    // A relative path stays relative in the virtual path, and the current directory appears in the
    // native one. An alias such as /exedir/ ends at the device of /disks/. Below a device root the
    // rest is taken as it stands, so /disks/sound/x becomes sound/x. Unresolved paths give 5 with
    // no native path and no device, and the 300 characters are cut to 255 in the descriptor.
    const Case cases[] = {
        {"data\\x.bf", 0, "data/x.bf", drive + "/work/data/x.bf", "/disks/"},
        {"/exedir/sound/sound.big", 0, "/exedir/sound/sound.big", drive + "/bin/sound/sound.big", "/disks/"},
        {"/c/tmp/a.txt", 0, "/c/tmp/a.txt", "c:/tmp/a.txt", "/disks/"},
        {"\\disks\\sound\\x", 0, "/disks/sound/x", "sound/x", "/disks/"},
        {"/cdroms/x", 0, "/cdroms/x", "x", "/cdroms/"},
        {"/q/x", 5, "/q/x", "", nullptr},
        {"/unknown/x", 5, "/unknown/x", "", nullptr},
        {std::string(300, 'a'), 5, std::string(255, 'a'), "", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path.substr(0, 40));
        // Resolve rewrites the buffer it is given, so it gets a copy and the table keeps its
        // backslashes.
        std::string buffer = c.path;
        FileDescriptor descriptor;
        EXPECT_EQ(manager->Resolve(buffer.data(), descriptor), c.result);
        EXPECT_EQ(descriptor.virtualPath, c.virtualPath);
        EXPECT_EQ(descriptor.nativePath, c.nativePath);
        EXPECT_EQ(descriptor.GetDevice(), c.root ? DeviceOf(*manager, c.root) : nullptr);
        EXPECT_EQ(buffer.find('\\'), std::string::npos) << "the caller's buffer gets slashes";
    }
}

TEST_F(FileManagerTest, RelativePathsThatOverflowWithTheCurrentDirectoryResolveNowhere)
{
    // Cut to 255 characters, the path could name a different file that exists.
    std::string path(250, 'x');
    FileDescriptor descriptor;
    // The 250 characters fit on their own, but the drive and "/work/" in front add at least 8
    // more, which passes the limit of 255.
    EXPECT_EQ(manager->Resolve(path.data(), descriptor), FileManager::kUnresolved);
    EXPECT_EQ(descriptor.GetDevice(), nullptr);
}

TEST_F(FileManagerTest, MountCodes)
{
    EXPECT_EQ(manager->AddAliasMount("/exedir/", "/disks/x/"), FileManager::kMountExists);
    // An alias is checked when it is added: its target must itself lie under an existing mount,
    // and /zz/ is none.
    EXPECT_EQ(manager->AddAliasMount("/nowhere/", "/zz/x/"), FileManager::kTargetUnmounted);
    EXPECT_EQ(manager->AddDeviceMount("/disks/", DeviceOf(*manager, "/cdroms/")), FileManager::kMountExists);
    EXPECT_EQ(manager->RemoveMount("/nothing/"), FileManager::kNoSuchMount);
    // A null output pointer asks just whether the mount exists, with no reference to give back.
    EXPECT_EQ(manager->FindMount("/nothing/", nullptr), FileManager::kNoSuchMount);

    EXPECT_EQ(manager->AddAliasMount("/data/", "/exedir/data/"), FileManager::kDone);
    // The aliases chain: /snd/ leads to /data/sound/, that to /exedir/data/sound/, and that to the
    // bin folder on the drive.
    EXPECT_EQ(manager->AddAliasMount("/snd/", "/data/sound/"), FileManager::kDone);
    MountEntry* snd = nullptr;
    ASSERT_EQ(manager->FindMount("/snd/", &snd), FileManager::kDone);
    EXPECT_EQ(snd->GetKind(), MountEntry::kAlias);
    // The target is kept as it was given; the chain is not flattened into it.
    EXPECT_STREQ(snd->GetTarget(), "/data/sound/");
    MountEntry* disks = nullptr;
    ASSERT_EQ(manager->FindMount("/disks/", &disks), FileManager::kDone);
    EXPECT_EQ(snd->GetRoot(), disks) << "an alias of an alias hangs from the device root";
    // Both entries came from FindMount with a reference of their own, so each needs its release.
    snd->Release();
    disks->Release();

    char path[] = "/snd/a.wav";
    FileDescriptor descriptor;
    ASSERT_EQ(manager->Resolve(path, descriptor), FileManager::kDone);
    EXPECT_EQ(descriptor.nativePath, "c:" + LowerAscii(exeFolder.string()) + "/data/sound/a.wav");

    EXPECT_EQ(manager->RemoveMount("/snd/"), FileManager::kDone);
    // The same buffer can be used again, as Resolve changes nothing but backslashes in it. With
    // the alias gone, the path has no mount left to fall back on.
    EXPECT_EQ(manager->Resolve(path, descriptor), FileManager::kUnresolved);
    // A new device mount sorts among the others and resolves.
    EXPECT_EQ(manager->AddDeviceMount("/b/", DeviceOf(*manager, "/cdroms/")), FileManager::kDone);
    char other[] = "/b/y";
    ASSERT_EQ(manager->Resolve(other, descriptor), FileManager::kDone);
    // Two mounts can share one device: /b/ resolves to the very device that serves /cdroms/.
    EXPECT_EQ(descriptor.GetDevice(), DeviceOf(*manager, "/cdroms/"));
}

TEST_F(FileManagerTest, OpenErrorsCarryTheirKindsAndTexts)
{
    dir.Write("work/present.txt", "x");
    const std::string missingFile = DiskPath(workFolder / "absent.txt");
    try
    {
        // If the open succeeds against expectation, the delete closes the file before FAIL ends
        // the test.
        delete manager->Open(missingFile.c_str(), FILE_kRead);
        FAIL() << "opened a missing file";
    }
    catch (const cvn::FileNotFoundException& e)
    {
        // The kind is the library's own number, the system error the platform's: a missing file is
        // kind 1 with error 2, a missing folder kind 2 with error 3.
        EXPECT_EQ(e.GetKind(), 1);
        EXPECT_EQ(e.GetOsError(), 2u);
        EXPECT_EQ(std::string(e.GetMessage()), "File not found - Virtual Path: " + missingFile);
        // A path given under /disks/ keeps its letters' case in the native path; nothing
        // lower-cases it on the way.
        EXPECT_EQ(std::string(e.GetNativePath()), "c:" + (workFolder / "absent.txt").string());
    }

    const std::string missingFolder = DiskPath(workFolder / "nofolder" / "x.txt");
    try
    {
        delete manager->Open(missingFolder.c_str(), FILE_kRead);
        FAIL() << "opened a file in a missing folder";
    }
    catch (const cvn::FileNotFoundException& e)
    {
        EXPECT_EQ(e.GetKind(), 2);
        EXPECT_EQ(e.GetOsError(), 3u);
        EXPECT_EQ(std::string(e.GetMessage()), "Path not found - Virtual Path: " + missingFolder);
    }

    // A file standing where a folder is expected is a missing path too.
    const std::string throughFile = DiskPath(workFolder / "present.txt" / "x");
    try
    {
        delete manager->Open(throughFile.c_str(), FILE_kRead);
        FAIL() << "opened a path through a file";
    }
    catch (const cvn::FileNotFoundException& e)
    {
        EXPECT_EQ(e.GetKind(), 2);
    }

    try
    {
        delete manager->Open("/q/x", FILE_kRead);
        FAIL() << "opened an unresolvable path";
    }
    catch (const cvn::FileNotFoundException& e)
    {
        EXPECT_EQ(e.GetKind(), 2);
        // The path fails to resolve before the system is asked for anything, so there is no system
        // error to carry.
        EXPECT_EQ(e.GetOsError(), 0u);
        EXPECT_STREQ(e.GetMessage(), "Virtual path not found - Virtual Path: /q/x");
    }

    try
    {
        manager->CreateDirectory("/q/x", false);
        FAIL() << "created an unresolvable folder";
    }
    catch (const cvn::FileNotFoundException& e)
    {
        // Creating a folder reports an unresolvable path as kind 3, where Open uses kind 2 with
        // the same text.
        EXPECT_EQ(e.GetKind(), 3);
        EXPECT_STREQ(e.GetMessage(), "Virtual path not found - Virtual Path: /q/x");
    }
}

TEST_F(FileManagerTest, SystemErrorsMapOntoTheExceptionTable)
{
    enum Thrown
    {
        File,
        NotFound,
        Exists
    };
    struct Case
    {
        DWORD error;
        Thrown thrown;
        int kind;
        const char* message;
    };
    // Two system errors stand for an existing file and share one entry. The sharing violation
    // represents the codes without an entry of their own: they become kind 9, "Unknown error", and
    // still keep the system's number.
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, NotFound, 1, "File not found"},
        {ERROR_PATH_NOT_FOUND, NotFound, 2, "Path not found"},
        {ERROR_TOO_MANY_OPEN_FILES, File, 4, "Too many open files"},
        {ERROR_ACCESS_DENIED, File, 5, "Access denied"},
        {ERROR_NOT_READY, File, 7, "Device not ready"},
        {ERROR_HANDLE_DISK_FULL, File, 6, "Disk is full"},
        {ERROR_FILE_EXISTS, Exists, 0, "File already exists"},
        {ERROR_ALREADY_EXISTS, Exists, 0, "File already exists"},
        {ERROR_SHARING_VIOLATION, File, 9, "Unknown error"},
    };
    const std::string path = DiskPath(workFolder / "new.txt");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        // Makes the next create call fail with this code. The path is a plain new file in an
        // existing folder, so the failure can come from nowhere else.
        PLAT_FailNextCreate(c.error);
        try
        {
            delete manager->Open(path.c_str(), FILE_kCreateAlways);
            ADD_FAILURE() << "the open succeeded";
        }
        catch (const cvn::FileException& e)
        {
            // Both casts are checked for every row, so a plain file exception must be neither of
            // the two derived types.
            EXPECT_EQ(dynamic_cast<const cvn::FileNotFoundException*>(&e) != nullptr, c.thrown == NotFound);
            EXPECT_EQ(dynamic_cast<const cvn::FileExistsException*>(&e) != nullptr, c.thrown == Exists);
            EXPECT_EQ(e.GetKind(), c.kind);
            EXPECT_EQ(e.GetOsError(), c.error);
            EXPECT_EQ(std::string(e.GetMessage()), std::string(c.message) + " - Virtual Path: " + path);
            EXPECT_EQ(e.GetDevice(), DeviceOf(*manager, "/disks/"));
        }
    }
}

TEST_F(FileManagerTest, ReadOnlyFilesAndFoldersAreRefusedForWriting)
{
    const auto readOnly = dir.Write("work/locked.txt", "locked");
    ASSERT_TRUE(SetFileAttributesA(readOnly.string().c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string path = DiskPath(readOnly);
    // Opening an existing file and creating over it are separate routes, and both ask for write
    // access; each must be refused with kind 5.
    for (std::uint32_t flags : {FILE_kOpenAlways, FILE_kCreateAlways})
    {
        try
        {
            delete manager->Open(path.c_str(), flags);
            ADD_FAILURE() << "a read-only file was opened for writing";
        }
        catch (const cvn::FileException& e)
        {
            EXPECT_EQ(e.GetKind(), 5);
        }
    }
    // The refused create-always must not have emptied the file before it failed.
    EXPECT_EQ(TEST_ReadFile(readOnly), "locked");
    // Reading is still allowed; the delete closes the file again, and an exception here would fail
    // the test.
    delete manager->Open(path.c_str(), FILE_kRead | FILE_kOpenExisting);

    EXPECT_THROW(delete manager->Open(DiskPath(workFolder).c_str(), FILE_kRead), cvn::FileException);
    // Flags of 0 mean create-new, so a file that is already there is reported as existing, before
    // its read-only attribute matters.
    EXPECT_THROW(delete manager->Open(path.c_str(), 0), cvn::FileExistsException) << "create-new on a file";
}

TEST_F(FileManagerTest, CreatePathFlagMakesEveryMissingLevel)
{
    // Neither a nor b exists yet, so two levels have to be made before the file.
    const std::string path = DiskPath(workFolder / "a" / "b" / "c.txt");
    Win32File* file = manager->Open(path.c_str(), FILE_kCreatePath | FILE_kCreateAlways);
    ASSERT_NE(file, nullptr);
    delete file;
    EXPECT_TRUE(std::filesystem::is_regular_file(workFolder / "a" / "b" / "c.txt"));

    // Relative to the current directory, with backslashes.
    delete manager->Open("x\\y\\z.txt", FILE_kCreatePath | FILE_kCreateAlways);
    EXPECT_TRUE(std::filesystem::is_regular_file(workFolder / "x" / "y" / "z.txt"));

    // A read of a missing file in missing folders makes the folders, then reports the file.
    try
    {
        delete manager->Open(DiskPath(workFolder / "r" / "s.txt").c_str(), FILE_kCreatePath | FILE_kRead);
        FAIL() << "opened a missing file";
    }
    catch (const cvn::FileNotFoundException& e)
    {
        EXPECT_EQ(e.GetKind(), 1);
    }
    // The folders stay although the open failed: making the path is not undone.
    EXPECT_TRUE(std::filesystem::is_directory(workFolder / "r"));

    // The trailing slash marks the last name as a folder to be made too, not as a file name to be
    // left off.
    manager->CreateDirectory((DiskPath(workFolder / "p" / "q" / "r") + "/").c_str(), true);
    EXPECT_TRUE(std::filesystem::is_directory(workFolder / "p" / "q" / "r"));
    // DrivePath lower-cases the whole path, so p and q are found again and just s is new. Levels
    // that exist already are no error when the whole path is asked for.
    manager->CreateDirectory((DrivePath(workFolder / "P" / "Q" / "s") + "/").c_str(), true);
    EXPECT_TRUE(std::filesystem::is_directory(workFolder / "p" / "q" / "s")) << "found without regard to case";

    // Without the path option, an existing folder is an error.
    EXPECT_THROW(manager->CreateDirectory(DiskPath(workFolder / "p").c_str(), false), cvn::FileExistsException);
}

TEST_F(FileManagerTest, ExistenceTestsAndTheCurrentDirectory)
{
    dir.Write("work/sub/file.txt", "x");
    EXPECT_TRUE(manager->FileExists("sub/file.txt"));
    // Despite its name, the test also answers true for a folder.
    EXPECT_TRUE(manager->FileExists("sub"));
    EXPECT_FALSE(manager->FileExists("sub/none.txt"));
    // An unresolvable path answers false here, where Open would throw.
    EXPECT_FALSE(manager->FileExists("/q/none.txt"));
    EXPECT_TRUE(manager->DirectoryExists("/c/"));
    EXPECT_FALSE(manager->DirectoryExists("/q/"));
    EXPECT_TRUE(manager->DirectoryExists("sub/"));
    EXPECT_FALSE(manager->DirectoryExists("sub/file.txt/")) << "a file is no directory";
    EXPECT_TRUE(manager->DirectoryExists("/exedir/"));

    // A refused change leaves the current directory as it was; the next call still finds sub from
    // the work folder.
    EXPECT_EQ(manager->SetCurrentDirectory("nowhere"), FileManager::kUnresolved);
    EXPECT_EQ(manager->SetCurrentDirectory("sub"), FileManager::kDone);
    EXPECT_TRUE(manager->FileExists("file.txt"));
    // An absolute path replaces the current directory instead of being added to it, so file.txt,
    // which lies in sub, is out of reach again.
    EXPECT_EQ(manager->SetCurrentDirectory(DrivePath(exeFolder).c_str()), FileManager::kDone);
    EXPECT_FALSE(manager->FileExists("file.txt"));
}

TEST(FileManagerPaths, NativeToVirtual)
{
    struct Case
    {
        std::string native;
        std::string expected;
    };
    // A drive letter with its colon becomes a leading /c/, backslashes become slashes and letters
    // are lower-cased. A digit before the colon makes no drive, so "1:" stays. In the accented
    // pairs the second byte grows by 0x20, 80 becoming A0, except for the three that must stay.
    const Case cases[] = {
        {"C:\\Game\\Data.bf", "/c/game/data.bf"},
        {"d:/X", "/d/x"},
        {"Sound\\Sound.BIG", "sound/sound.big"},
        // UTF-8: the Latin-1 capitals as whole characters (À Ï Ð Ñ Ö × Ø Ý Þ à), nothing else; a lone
        // byte that is no UTF-8 stays.
        {"\xC3\x80\xC3\x8F\xC3\x90\xC3\x91\xC3\x96\xC3\x97\xC3\x98\xC3\x9D\xC3\x9E\xC3\xA0",
         "\xC3\xA0\xC3\xAF\xC3\x90\xC3\xB1\xC3\xB6\xC3\x97\xC3\xB8\xC3\xBD\xC3\x9E\xC3\xA0"},
        {"/Jos\xC3\xA9/\xD0\xAE\xD1\x80\xC3", "/jos\xC3\xA9/\xD0\xAE\xD1\x80\xC3"},
        {"\xC3"
         "A\xC0",
         "\xC3"
         "a\xC0"},
        {"1:\\", "1:/"},
    };
    for (const Case& c : cases)
    {
        char buffer[FileManager::kPathSize];
        FileManager::NativeToVirtual(c.native.c_str(), buffer, sizeof buffer);
        EXPECT_EQ(buffer, c.expected);
    }
    // Six bytes hold 5 characters and the null, so "/c/game/data.bf" is cut to "/c/ga".
    char small[6];
    FileManager::NativeToVirtual("C:\\Game\\Data.bf", small, sizeof small);
    EXPECT_STREQ(small, "/c/ga");
}

TEST_F(FileManagerTest, LowerCasedPathsOpenMixedCaseFiles)
{
    const std::string big = "big file";
    // The manager's paths are lower-case while these names are not, so on a case-sensitive disk
    // the exact name fails and the lookup has to ignore case, for folders as well as files.
    dir.Write("bin/Sound/Sound.BIG", big);
    dir.Write("bin/TVMData.BF", "data");
    dir.Write("bin/Talvan.bf", "engine");
    for (const char* path : {"/exedir/sound/sound.big", "/exedir/tvmdata.bf", "/exedir/talvan.bf"})
    {
        SCOPED_TRACE(path);
        EXPECT_TRUE(manager->FileExists(path));
        Win32File* file = manager->Open(path, FILE_kRead | FILE_kOpenExisting);
        EXPECT_GT(file->GetSize(), 0u);
        delete file;
    }
    Win32File* file = manager->Open("/exedir/sound/sound.big", FILE_kRead | FILE_kOpenExisting);
    EXPECT_EQ(file->GetSize(), big.size());
    delete file;
}

TEST_F(FileManagerTest, FilesKnowTheirSizeAndWhereTheyStand)
{
    const auto path = dir.Write("work/log.txt", "abc");
    // Open-always keeps what an existing file holds, so the size starts at 3.
    Win32File* file = manager->Open(DiskPath(path).c_str(), FILE_kOpenAlways);
    EXPECT_EQ(file->GetSize(), 3u);
    file->SetSize(10);
    EXPECT_EQ(file->GetSize(), 10u);
    // Growing to 10 and then cutting to 2 leaves the first two of the original bytes.
    file->SetSize(2);
    // Closes the file, so the content read back below is final.
    delete file;
    EXPECT_EQ(TEST_ReadFile(path), "ab");

    // Opened at its end, the file still reads its first block from the start.
    file = manager->Open(DiskPath(path).c_str(), FILE_kRead | FILE_kSeekToEnd);
    BlockRequest* request = file->ReadAsync(0, 1);
    ASSERT_TRUE(request->Wait(0));
    ASSERT_EQ(request->GetStatus(), REQ_kDone);
    EXPECT_EQ(request->Blocks().at(0)->validBytes, 2u);
    // The request goes before the file it reads from.
    delete request;
    delete file;
}

TEST(FileManagerSingleton, StartsFromTheProcessFoldersAndSurvivesToExit)
{
    TempDir dir;
    dir.Write("Here.TXT", "x");
    // The child keeps both the changed current directory and the singleton out of the other tests.
    // Its exit is checked too, so a crash while the process shuts down would show.
    const ChildResult result = RunInChild(
        [&]
        {
            // Must come before the first GetInstance, as the singleton takes the process's current
            // directory when it is built.
            SetCurrentDirectoryA(WindowsPath(dir.Path()).c_str());
            FileManager* manager = FileManager::GetInstance();
            EXPECT_EQ(manager, FileManager::GetInstance());
            EXPECT_TRUE(manager->FileExists("here.txt"));
            EXPECT_TRUE(manager->DirectoryExists("/exedir/"));
            EXPECT_TRUE(manager->DirectoryExists("/c/"));
            return 0;
        });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
}

TEST_F(FileManagerTest, DevicesDeleteFilesAndFolders)
{
    const auto plain = dir.Write("work/gone.txt", "x");
    const auto locked = dir.Write("work/kept.txt", "x");
    ASSERT_TRUE(SetFileAttributesA(locked.string().c_str(), FILE_ATTRIBUTE_READONLY));
    dir.Write("work/full/inside.txt", "x");
    // Resolves the path and calls the given member function on the device it leads to. Resolve
    // needs a writable buffer, hence the local string.
    const auto act = [&](const std::filesystem::path& path, auto operation)
    {
        std::string virtualPath = DiskPath(path);
        FileDescriptor descriptor;
        EXPECT_EQ(manager->Resolve(virtualPath.data(), descriptor), FileManager::kDone);
        (descriptor.GetDevice()->*operation)(descriptor);
    };
    act(plain, &FileDevice::DeleteFile);
    EXPECT_FALSE(std::filesystem::exists(plain));
    try
    {
        act(locked, &FileDevice::DeleteFile);
        ADD_FAILURE() << "a read-only file was deleted";
    }
    catch (const cvn::FileException& e)
    {
        // The read-only attribute is reported as access denied, the same kind as when such a file
        // is opened for writing.
        EXPECT_EQ(e.GetKind(), 5);
    }
    // The file went with the first call, so deleting it again is reported as a missing file.
    EXPECT_THROW(act(plain, &FileDevice::DeleteFile), cvn::FileNotFoundException);
    // A folder that still holds a file is refused. Once that file is gone, the same call succeeds.
    EXPECT_THROW(act(workFolder / "full", &FileDevice::RemoveDirectory), cvn::FileException);
    std::filesystem::remove(workFolder / "full" / "inside.txt");
    act(workFolder / "full", &FileDevice::RemoveDirectory);
    EXPECT_FALSE(std::filesystem::exists(workFolder / "full"));
}

TEST_F(FileManagerTest, RefreshingTheDrivesDropsAliasesOfMissingDrives)
{
    // The alias is accepted although there is no drive q, since its target lies under the mounted
    // /disks/; whether the drive exists is left to the refresh.
    ASSERT_EQ(manager->AddAliasMount("/q/", "/disks/q:/"), FileManager::kDone);
    manager->RefreshDrives();
    EXPECT_EQ(manager->FindMount("/q/", nullptr), FileManager::kNoSuchMount);
    // The refresh must spare the alias of a drive that is present, and mounts such as /cdroms/
    // that are no drive aliases.
    EXPECT_EQ(manager->FindMount("/c/", nullptr), FileManager::kDone);
    EXPECT_EQ(manager->FindMount("/cdroms/", nullptr), FileManager::kDone);
}

} // namespace filemanager_test
