/*
 * Builds the virtual paths and the temporary folders from which the file manager tests start.
 */
#include "tests/base/file_fixture.h"

#include "tests/support/winpath.h"

#include <cctype>

std::string LowerAscii(std::string text)
{
    for (char& c : text)
    {
        // std::tolower is undefined for negative values, which a plain char above 127 can be,
        // hence the cast to unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string DiskPath(const std::filesystem::path& path)
{
    return "/disks/c:" + path.string();
}

std::string DrivePath(const std::filesystem::path& path)
{
    return "/c" + LowerAscii(path.string());
}

FileManagerFixture::FileManagerFixture() : exeFolder(dir.Path() / "bin"), workFolder(dir.Path() / "work")
{
    std::filesystem::create_directories(exeFolder);
    std::filesystem::create_directories(workFolder);
    // Built last, when both folders exist and their native paths can be handed over.
    manager =
        std::make_unique<FileManager>(WindowsPath(exeFolder / "Game.exe").c_str(), WindowsPath(workFolder).c_str());
}
