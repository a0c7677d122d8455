// A fresh temporary folder, removed with everything in it at the end of the test.
#pragma once

#include <filesystem>
#include <string>

class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // Writes a file under the folder (parents created) and returns its full path.
    std::filesystem::path Write(const std::string& relative, const std::string& bytes) const;
    // The bytes of a file under the folder (empty when it cannot be read).
    std::string Read(const std::string& relative) const;

private:
    std::filesystem::path m_path;
};

// Removes the folders of every TempDir still alive: for a process that ends without running their
// destructors (a fresh test process, see ExpectPassesInFreshProcess). Never in a fork, whose folders are
// its parent's.
void RemoveLiveTempDirs();
