// The draw journal file of a game run (TVM_DRAW_JOURNAL) read back, for black-box tests.
#pragma once

#include "tests/support/line_follower.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct JournalVertex
{
    float x;
    float y;
    std::uint32_t colour; // aarrggbb
};

struct JournalDraw
{
    unsigned frame = 0;
    std::string primitive; // "TRIANGLELIST", ...
    unsigned vertexCount = 0;
    std::string texture;                 // "none" or "WIDTHxHEIGHT#SERIAL"
    std::vector<JournalVertex> vertices; // pre-transformed draws only
    // Vertex-shader draws: the window rectangle of their vertices, when the journal gave one.
    bool hasBox = false;
    float box[4] = {}; // left, top, right, bottom
};

// A display request the driver was asked in a frame.
struct JournalRequest
{
    unsigned frame = 0;
    std::uint32_t id = 0;
};

// The draws in file order, requests left out; a line that does not parse (the last one, perhaps, while
// the game writes it) ends the list.
std::vector<JournalDraw> ReadDrawJournal(const std::filesystem::path& path);
// The requests in file order, up to the first line that does not parse.
std::vector<JournalRequest> ReadJournalRequests(const std::filesystem::path& path);
// A journal still being written, read as it grows: each call parses only the lines completed since the
// last one, so polling a long run costs one read of the file.
class JournalFollower
{
public:
    explicit JournalFollower(std::filesystem::path path);
    // The draws completed since the last call, requests left out. A line that does not parse (torn by a
    // failed write) is passed over, so that a poll never stalls on it; a whole read still ends there.
    std::vector<JournalDraw> NewDraws();
    // The frame of the last complete draw so far, or 0.
    unsigned LastFrame();

private:
    LineFollower m_lines;
    unsigned m_lastFrame = 0;
};
// The draws of one frame.
std::vector<JournalDraw> DrawsOfFrame(const std::vector<JournalDraw>& draws, unsigned frame);
// The texture's width and height from its journal name; 0 x 0 for "none".
std::pair<unsigned, unsigned> JournalTextureSize(const std::string& texture);
