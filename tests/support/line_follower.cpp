#include "tests/support/line_follower.h"

#include <fstream>
#include <iterator>
#include <utility>

LineFollower::LineFollower(std::filesystem::path path) : m_path(std::move(path)) {}

std::vector<std::string> LineFollower::NewLines()
{
    std::vector<std::string> lines;
    std::ifstream in(m_path, std::ios::binary);
    if (!in || !in.seekg(static_cast<std::streamoff>(m_offset)))
    {
        return lines;
    }
    const std::string added{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
