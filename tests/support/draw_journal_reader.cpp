/*
 * Turns the text lines of a draw journal into draws and requests. Both ways of reading go through
 * TakeLine, which sorts a line into one of the two lists: a whole read stops at the first line it
 * rejects, while JournalFollower skips such a line and remembers the last frame between calls.
 */
#include "tests/support/draw_journal_reader.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

namespace
{
bool ParseVertex(const std::string& item, JournalVertex* vertex)
{
    unsigned colour = 0;
    char end = 0;
    // The closing %c is a trap for leftovers: "10,20,ff00ff00" converts three fields and passes,
    // while "10,20,ff00ff00z" converts four and is rejected.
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
    // The last read has to fail, so a request line with anything after its id is refused.
    return in >> request->frame >> word >> request->id && word == kRequest && !(in >> rest);
}

bool ParseLine(const std::string& line, JournalDraw* draw)
{
    std::istringstream in(line);
    // Without the check on the word, "5 REQUEST 7 x" would pass as a draw of 7 vertices with
    // texture "x".
    if (!(in >> draw->frame >> draw->primitive >> draw->vertexCount >> draw->texture) || draw->primitive == kRequest)
    {
        return false;
    }
    for (std::string item; in >> item;)
    {
        char end = 0;
        // Only the first box is taken; a second one falls through to ParseVertex, which rejects
        // the line.
        if (!draw->hasBox && std::sscanf(item.c_str(), "box:%f,%f,%f,%f%c", &draw->box[0], &draw->box[1], &draw->box[2],
                                         &draw->box[3], &end) == 4)
        {
            draw->hasBox = true;
            continue;
        }
        JournalVertex vertex{};
        if (!ParseVertex(item, &vertex))
        {
            return false;
        }
        draw->vertices.push_back(vertex);
    }
    // A draw may list no vertices at all, but a partial list is refused: a count of 3 with two
    // vertices marks a torn line.
    return draw->vertices.empty() || draw->vertices.size() == draw->vertexCount;
}
// Both kinds of line in file order, up to the first line that is neither; false at that line.
bool TakeLine(const std::string& line, std::vector<JournalDraw>* draws, std::vector<JournalRequest>* requests)
{
    JournalRequest request;
    JournalDraw draw;
    if (ParseRequest(line, &request))
    {
        requests->push_back(request);
        return true;
    }
    if (ParseLine(line, &draw))
    {
        draws->push_back(std::move(draw));
        return true;
    }
    return false;
}

void ReadJournal(const std::filesystem::path& path, std::vector<JournalDraw>* draws,
                 std::vector<JournalRequest>* requests)
{
    std::ifstream in(path);
    std::string line;
    // getline sets eof when the last line has no line break, so an unfinished line is dropped even
    // if what is there would parse.
    while (std::getline(in, line) && !in.eof() && TakeLine(line, draws, requests))
    {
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

JournalFollower::JournalFollower(std::filesystem::path path) : m_lines(std::move(path)) {}

std::vector<JournalDraw> JournalFollower::NewDraws()
{
    std::vector<JournalDraw> draws;
    std::vector<JournalRequest> requests;
    for (const std::string& line : m_lines.NewLines())
    {
        TakeLine(line, &draws, &requests);
    }
    if (!draws.empty())
    {
        m_lastFrame = draws.back().frame;
    }
    return draws;
}

// Reads on to the end by way of NewDraws and discards those draws, so a later NewDraws will not
// return them.
unsigned JournalFollower::LastFrame()
{
    NewDraws();
    return m_lastFrame;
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
    // "256x128#3" gives 256 and 128. "none" converts nothing, and a name with only a width also
    // gives 0 x 0.
    return std::sscanf(texture.c_str(), "%ux%u#", &width, &height) == 2 ? std::make_pair(width, height)
                                                                        : std::make_pair(0u, 0u);
}
