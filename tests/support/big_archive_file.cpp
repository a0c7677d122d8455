/*
 * Saves a byte vector through TempDir, going by way of a range-built string so that zero bytes
 * survive.
 */
#include "tests/support/big_archive_file.h"

#include "tests/support/winpath.h"

std::string WriteArchiveFile(const TempDir& dir, const std::vector<uint8_t>& bytes, const std::string& name)
{
    return WindowsPath(dir.Write(name, std::string(bytes.begin(), bytes.end())));
}
