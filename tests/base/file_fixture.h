// Shared set-up of the file-service tests: a file manager built over a temporary folder (the executable
// in "bin", the current directory "work"), and the virtual paths of fixture files.
#pragma once

#include "Extern/Base/common/src/base/filemanager.h"

#include "tests/support/temp_dir.h"

#include <filesystem>
#include <memory>
#include <string>

std::string LowerAscii(std::string text);
// The exact path under the "/disks/" root, in the drive form, whatever its letters' case.
std::string DiskPath(const std::filesystem::path& path);
// The virtual path the file manager makes of it: the drive alias and lower-cased letters.
std::string DrivePath(const std::filesystem::path& path);

class FileManagerFixture
{
public:
    FileManagerFixture();

    TempDir dir;
    std::filesystem::path exeFolder;
    std::filesystem::path workFolder;
    std::unique_ptr<FileManager> manager;
};
