// Reads a text file that another process is still writing, one complete line at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Each call gives the lines completed since the last call, so a test that polls a growing dump or journal
// reads every byte once instead of the whole file at every poll.
class LineFollower
{
public:
    explicit LineFollower(std::filesystem::path path);
    // The lines whose newline has been written since the last call, without it; none while the file is
    // missing.
    std::vector<std::string> NewLines();

private:
    std::filesystem::path m_path;
    std::uint64_t m_offset = 0;
    std::string m_partial; // a last line still being written
};
