#include "tests/support/draw_journal_reader.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{
bool ParseVertex(const std::string& item, JournalVertex* vertex)
{
    unsigned colour = 0;
    char end = 0;
    if (std::sscanf(item.c_str(), "%f,%f,%8x%c", &vertex->x, &vertex->y, &colour, &end) != 3)
    {
        return false;
    }
    vertex->colour = colour;
    return true;
}

constexpr const char* kRequest = "REQUEST";

bool ParseRequest(const std::string& line, JournalRequest* request)
{
    std::istringstream in(line);
    std::string word;
    std::string rest;
    return in >> request->frame >> word >> request->id && word == kRequest && !(in >> rest);
}

bool ParseLine(const std::string& line, JournalDraw* draw)
{
    std::istringstream in(line);
    if (!(in >> draw->frame >> draw->primitive >> draw->vertexCount >> draw->texture) ||
        draw->primitive == kRequest)
    {
        return false;
    }
    for (std::string item; in >> item;)
    {
        JournalVertex vertex{};
        if (!ParseVertex(item, &vertex))
        {
            return false;
        }
        draw->vertices.push_back(vertex);
    }
    return draw->vertices.empty() || draw->vertices.size() == draw->vertexCount;
}
// Both kinds of line in file order, up to the first line that is neither.
void ReadJournal(const std::filesystem::path& path, std::vector<JournalDraw>* draws,
                 std::vector<JournalRequest>* requests)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line) && !in.eof())
    {
        JournalRequest request;
        JournalDraw draw;
        if (ParseRequest(line, &request))
        {
            requests->push_back(request);
        }
        else if (ParseLine(line, &draw))
        {
            draws->push_back(std::move(draw));
        }
        else
        {
            return;
        }
    }
}
} // namespace

std::vector<JournalDraw> ReadDrawJournal(const std::filesystem::path& path)
{
    std::vector<JournalDraw> draws;
    std::vector<JournalRequest> requests;
    ReadJournal(path, &draws, &requests);
    return draws;
}

std::vector<JournalRequest> ReadJournalRequests(const std::filesystem::path& path)
{
    std::vector<JournalDraw> draws;
    std::vector<JournalRequest> requests;
    ReadJournal(path, &draws, &requests);
    return requests;
}

unsigned LastJournalFrame(const std::filesystem::path& path)
{
    // Runs poll this while the journal grows by megabytes: the end of the file names the frame, and the
    // whole file is read only when its last complete draw line starts before that end.
    constexpr std::streamoff kTail = 64 * 1024;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? std::streamoff(in.tellg()) : 0;
    const std::streamoff from = size > kTail ? size - kTail : 0;
    std::string tail(static_cast<std::size_t>(size - from), '\0');
    in.seekg(from);
    in.read(tail.data(), std::streamsize(tail.size()));
    // The last line may still be being written.
    std::size_t end = tail.rfind('\n');
    while (end != std::string::npos && end > 0)
    {
        const std::size_t start = tail.rfind('\n', end - 1);
        if (start == std::string::npos && from > 0)
        {
            break;
        }
        const std::size_t first = start == std::string::npos ? 0 : start + 1;
        JournalDraw draw;
        if (ParseLine(tail.substr(first, end - first), &draw))
        {
            return draw.frame;
        }
        end = start;
    }
    if (from == 0)
    {
        return 0;
    }
    const std::vector<JournalDraw> draws = ReadDrawJournal(path);
    return draws.empty() ? 0 : draws.back().frame;
}

std::vector<JournalDraw> DrawsOfFrame(const std::vector<JournalDraw>& draws, unsigned frame)
{
    std::vector<JournalDraw> out;
    for (const JournalDraw& draw : draws)
    {
        if (draw.frame == frame)
        {
            out.push_back(draw);
        }
    }
    return out;
}

std::pair<unsigned, unsigned> JournalTextureSize(const std::string& texture)
{
    unsigned width = 0;
    unsigned height = 0;
    return std::sscanf(texture.c_str(), "%ux%u#", &width, &height) == 2 ? std::make_pair(width, height)
                                                                        : std::make_pair(0u, 0u);
}
