// What a person reads on the profile page: the game on the gl backend offscreen, its captured frame read
// back letter by letter. The draw journal says where each glyph of the menu font lies on the frame; the
// picture there is compared with every cell of the demo's font texture, and must look most like the cell
// of the letter the page shows there.
#include "tests/pc/main/gl_captures.h"
#include "tests/support/draw_journal_reader.h"
#include "tests/support/png_image.h"
#include "tools/demo/demomenus.h"
#include "tools/demo/demotextures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

namespace menu_letters_test
{
// The page has faded in long before; the name was typed from the fifth frame the page's caption showed in
// (the main menu opens the page once its title scene has faded in). In small letters: a typed capital holds
// Shift for 17 ms of real time, which a slow run's field reads as released by the time it takes the letter.
constexpr unsigned kFrame = 150;
constexpr unsigned kTypeAfter = 5;

// A glyph on the frame: its box in pixels (edges), right and bottom excluded.
struct DrawnGlyph
{
    float left, top, right, bottom;
    std::uint32_t colour;
};

// The journal's corners are half a pixel up and left of the pixel edges.
DrawnGlyph BoxOf(const JournalDraw& draw)
{
    DrawnGlyph box{1e9f, 1e9f, -1e9f, -1e9f, draw.vertices[0].colour};
    for (const JournalVertex& v : draw.vertices)
    {
        box.left = std::min(box.left, v.x + 0.5f);
        box.right = std::max(box.right, v.x + 0.5f);
        box.top = std::min(box.top, v.y + 0.5f);
        box.bottom = std::max(box.bottom, v.y + 0.5f);
    }
    return box;
}

// The menu font's glyphs (opaque colour, not the shadows) whose boxes lie between the rows, left to right.
std::vector<DrawnGlyph> GlyphsBetween(const std::vector<JournalDraw>& frame, float top, float bottom, float left = 0.0f,
                                      float right = 800.0f)
{
    std::vector<DrawnGlyph> glyphs;
    for (const JournalDraw& draw : frame)
    {
        if (draw.vertices.size() != 6 || JournalTextureSize(draw.texture) != std::pair(1024u, 256u))
            continue;
        const DrawnGlyph box = BoxOf(draw);
        if ((box.colour & 0xFFFFFF) != 0 && box.top >= top && box.bottom <= bottom && box.left >= left &&
            box.right <= right)
            glyphs.push_back(box);
    }
    std::sort(glyphs.begin(), glyphs.end(), [](const DrawnGlyph& a, const DrawnGlyph& b) { return a.left < b.left; });
    return glyphs;
}

// The font texture's alpha, filtered, at texel coordinates.
double AlphaAt(const tvm_tools::DemoTexture& font, double x, double y)
{
    auto texel = [&](int tx, int ty)
    {
        tx = std::clamp(tx, 0, font.width - 1);
        ty = std::clamp(ty, 0, font.height - 1);
        return static_cast<double>(font.pixels[static_cast<std::size_t>(ty) * font.width + tx] >> 24);
    };
    const int x0 = static_cast<int>(std::floor(x - 0.5));
    const int y0 = static_cast<int>(std::floor(y - 0.5));
    const double fx = x - 0.5 - x0;
    const double fy = y - 0.5 - y0;
    return (texel(x0, y0) * (1 - fx) + texel(x0 + 1, y0) * fx) * (1 - fy) +
           (texel(x0, y0 + 1) * (1 - fx) + texel(x0 + 1, y0 + 1) * fx) * fy;
}

// The correlation of the frame's brightness over the glyph's box with the cell of the code stretched over
// the same box; nothing where either is flat (a space).
std::optional<double> Likeness(const PngImage& frame, const DrawnGlyph& box, const tvm_tools::DemoTexture& font,
                               const tvm_tools::FontDescGlyph& cell)
{
    std::vector<double> seen;
    std::vector<double> drawn;
    for (int y = static_cast<int>(std::ceil(box.top - 0.5f)); y + 0.5f < box.bottom; ++y)
        for (int x = static_cast<int>(std::ceil(box.left - 0.5f)); x + 0.5f < box.right; ++x)
        {
            const std::uint8_t* p = frame.At(static_cast<unsigned>(x), static_cast<unsigned>(y));
            seen.push_back(p[0] + p[1] + p[2]);
            const double s = (x + 0.5 - box.left) / (box.right - box.left);
            const double t = (y + 0.5 - box.top) / (box.bottom - box.top);
            const double u = cell.rectangle[0] + s * (cell.rectangle[2] - cell.rectangle[0]);
            const double v = cell.rectangle[1] + t * (cell.rectangle[3] - cell.rectangle[1]);
            drawn.push_back(AlphaAt(font, u * font.width, v * font.height));
        }
    const auto n = static_cast<double>(seen.size());
    double ms = 0, md = 0;
    for (std::size_t i = 0; i < seen.size(); ++i)
    {
        ms += seen[i] / n;
        md += drawn[i] / n;
    }
    double sd = 0, ss = 0, dd = 0;
    for (std::size_t i = 0; i < seen.size(); ++i)
    {
        sd += (seen[i] - ms) * (drawn[i] - md);
        ss += (seen[i] - ms) * (seen[i] - ms);
        dd += (drawn[i] - md) * (drawn[i] - md);
    }
    if (ss == 0 || dd == 0)
        return std::nullopt;
    return sd / std::sqrt(ss * dd);
}

// Whether the box shows ink: a pixel of its middle half well brighter than most of it. The letters are
// light on darker ground; a space shows the ground, perhaps darkened by a neighbour's shadow, and at its
// edges perhaps a sliver of its neighbours, whose boxes overlap it by a fraction of a pixel (advances are
// whole pixels of the page, boxes not).
bool ShowsInk(const PngImage& frame, const DrawnGlyph& box)
{
    const float quarter = (box.right - box.left) / 4.0f;
    std::vector<int> brightness;
    for (int y = static_cast<int>(std::ceil(box.top - 0.5f)); y + 0.5f < box.bottom; ++y)
        for (int x = static_cast<int>(std::ceil(box.left + quarter - 0.5f)); x + 0.5f < box.right - quarter; ++x)
        {
            const std::uint8_t* p = frame.At(static_cast<unsigned>(x), static_cast<unsigned>(y));
            brightness.push_back(p[0] + p[1] + p[2]);
        }
    std::sort(brightness.begin(), brightness.end());
    return !brightness.empty() && brightness.back() - brightness[brightness.size() / 2] > 96;
}

// What a person reads there: the printable ASCII letter whose cell the glyphs look most like, spaces left
// out.
std::string Read(const PngImage& frame, const std::vector<DrawnGlyph>& glyphs, const tvm_tools::DemoTexture& font)
{
    std::string text;
    for (const DrawnGlyph& box : glyphs)
    {
        if (!ShowsInk(frame, box))
            continue;
        char best = 0;
        double bestLikeness = -2;
        for (const tvm_tools::FontDescGlyph& cell : font.font.glyphs)
            if (cell.code > ' ' && cell.code < 127)
                if (const std::optional<double> likeness = Likeness(frame, box, font, cell);
                    likeness && *likeness > bestLikeness)
                {
                    bestLikeness = *likeness;
                    best = static_cast<char>(cell.code);
                }
        if (best != 0)
            text += best;
    }
    return text;
}

TEST(MenuLetters, TheProfilePagesCaptionAndTypedNameReadAsTheirLetters)
{
    if (!std::filesystem::exists(tvm_tools::kDemoFontFile))
        GTEST_SKIP() << "no " << tvm_tools::kDemoFontFile << " (fonts-dejavu-core): the letters are boxes";
    GameFolder game(GameStart::Menu);
    const std::filesystem::path journal = game.Path() / "draws.txt";
    const std::filesystem::path shots = game.Path() / "shots";
    const std::filesystem::path gate = game.Path() / "type now";
    const std::unique_ptr<RunningProgram> launcher =
        StartGlCaptureRun(game, journal, shots, {kFrame}, "wait " + gate.string() + "; type nora");
    if (!launcher)
        return;
    JournalFollower follower(journal);
    std::vector<JournalDraw> drawn;
    unsigned captionFrom = 0;
    for (int i = 0; i < 30000 && launcher->Running() && (drawn.empty() || drawn.back().frame <= kFrame + 1); ++i)
    {
        for (JournalDraw& draw : follower.NewDraws())
            drawn.push_back(std::move(draw));
        const unsigned last = drawn.empty() ? 0 : drawn.back().frame;
        // The last frame may still be being written.
        if (captionFrom == 0 && last > 1 &&
            !GlyphsBetween(DrawsOfFrame(drawn, last - 1), 100 * 1.25f, 140 * 1.25f).empty())
            captionFrom = last - 1;
        if (captionFrom != 0 && last >= captionFrom + kTypeAfter && !std::filesystem::exists(gate))
            std::ofstream(gate.string()).flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(captionFrom, 0u) << "the page never showed";
    ASSERT_LT(captionFrom + kTypeAfter + 20, kFrame) << "the page came too late for the typing to show";
    launcher->Signal(SIGTERM);
    const ProgramRun run = launcher->Finish();
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;

    const std::optional<PngImage> frame = ReadPngImage(shots / CapturedFrameName(kFrame));
    ASSERT_TRUE(frame.has_value());
    const std::vector<JournalDraw> draws = DrawsOfFrame(ReadDrawJournal(journal), kFrame);
    const tvm_tools::DemoTexture font = tvm_tools::DemoMenuTextures()[0];
    // The caption "Create a profile" (page rows 100 to 140), and the name field (page box 170, 200 to
    // 470, 236); the page is 640 x 480, the frame 800 x 600.
    const std::vector<DrawnGlyph> caption = GlyphsBetween(draws, 100 * 1.25f, 140 * 1.25f);
    ASSERT_EQ(caption.size(), std::string("Create a profile").size());
    EXPECT_EQ(Read(*frame, caption, font), "Createaprofile");
    const std::vector<DrawnGlyph> name = GlyphsBetween(draws, 200 * 1.25f, 236 * 1.25f, 170 * 1.25f, 470 * 1.25f);
    ASSERT_EQ(name.size(), 4u);
    EXPECT_EQ(Read(*frame, name, font), "nora");
}

} // namespace menu_letters_test
