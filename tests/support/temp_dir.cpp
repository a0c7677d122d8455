/*
 * Gives each TempDir its own folder under the system's temporary directory and lists it in a
 * process-wide set. The destructor deletes the folder and its entry; RemoveLiveTempDirs does so
 * for all entries left.
 */
#include "tests/support/temp_dir.h"

#include "tests/support/file_bytes.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

namespace
{
// Never destroyed: a TempDir may outlive the static objects.
std::set<std::filesystem::path>& Live()
{
    static auto* const live = new std::set<std::filesystem::path>;
    return *live;
}
} // namespace

TempDir::TempDir()
{
    // mkdtemp replaces the six X's in place, so the pattern must be writable and holds the real
    // path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "tvm-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
    {
        throw std::runtime_error("mkdtemp failed");
    }
    m_path = pattern;
    Live().insert(m_path);
}

TempDir::~TempDir()
{
    // With an error code, a failed removal is not thrown out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
    Live().erase(m_path);
}

void RemoveLiveTempDirs()
{
    for (const std::filesystem::path& path : Live())
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    Live().clear();
}

std::filesystem::path TempDir::Write(const std::string& relative, const std::string& bytes) const
{
    // relative must not be an absolute path, which would replace m_path in the join.
    const std::filesystem::path full = m_path / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full;
}

std::string TempDir::Read(const std::string& relative) const
{
    return TEST_ReadFile(m_path / relative);
}
