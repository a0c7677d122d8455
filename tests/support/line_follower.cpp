/*
 * Reads only the bytes past the last offset and cuts them at newlines, carrying an unfinished tail
 * to the next call: "ab\ncd" gives "ab", then "e\n" gives "cde".
 */
#include "tests/support/line_follower.h"

#include "tests/support/file_bytes.h"

#include <utility>

LineFollower::LineFollower(std::filesystem::path path) : m_path(std::move(path)) {}

std::vector<std::string> LineFollower::NewLines()
{
    std::vector<std::string> lines;
    const std::string added = TEST_ReadFile(m_path, m_offset);
    m_offset += added.size();
    m_partial += added;
    std::size_t start = 0;
    for (std::size_t end = m_partial.find('\n'); end != std::string::npos; end = m_partial.find('\n', start))
    {
        lines.push_back(m_partial.substr(start, end - start));
        start = end + 1;
    }
    m_partial.erase(0, start);
    return lines;
}
