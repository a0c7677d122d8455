// stand-in: see screentextdraw.h.
#include "engine/display/screentextdraw.h"

#include <cstdio>

namespace
{
// Keeps the latest lines only, so that a long run does not grow it without bound.
constexpr std::size_t kJournalLimit = 256;
std::vector<std::string> g_drawn;
} // namespace

void TXT_DrawScreenText(const char* text, float x, float y, std::uint32_t colour, float size, std::uint32_t,
                        std::uint32_t)
{
    char line[256];
    std::snprintf(line, sizeof line, "%s %.1f %.1f %08X %.2f", text ? text : "", x, y, colour, size);
    if (g_drawn.size() == kJournalLimit)
    {
        g_drawn.erase(g_drawn.begin());
    }
    g_drawn.emplace_back(line);
}

std::vector<std::string> TXT_TakeDrawnScreenTexts()
{
    std::vector<std::string> taken;
    taken.swap(g_drawn);
    return taken;
}
