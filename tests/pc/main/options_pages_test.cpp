// The four options pages as a player meets them, from the main menu's "Options": each page, once it has faded
// in, read from the draw journal's rectangles. Every control (a button's frame, a choice, a key's cell, a
// slider's arrows and track) lies inside the frame and no two overlap; each slider draws its track with its
// handle on it; and every letter is either a control's own label, inside its frame, or clear of every
// control, and no two texts are drawn over each other.
#include "tests/pc/main/game_folder.h"
#include "tests/pc/main/gl_captures.h"
#include "tests/pc/main/menu_closer.h"
#include "tests/support/draw_journal_reader.h"

#include "tools/demo/demomenus.h"
#include "tools/demo/demotextures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace options_pages_test
{
// A rectangle of the frame in pixels, right and bottom excluded.
struct Rectangle
{
    float left, top, right, bottom;
};

// The journal's corners are half a pixel up and left of the pixel edges.
Rectangle RectangleOf(const JournalDraw& draw)
{
    Rectangle box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const JournalVertex& v : draw.vertices)
    {
        box.left = std::min(box.left, v.x + 0.5f);
        box.right = std::max(box.right, v.x + 0.5f);
        box.top = std::min(box.top, v.y + 0.5f);
        box.bottom = std::max(box.bottom, v.y + 0.5f);
    }
    return box;
}

// How far two rectangles overlap across and down (0 or less where they do not).
std::pair<float, float> Overlap(const Rectangle& a, const Rectangle& b)
{
    return {std::min(a.right, b.right) - std::max(a.left, b.left),
            std::min(a.bottom, b.bottom) - std::max(a.top, b.top)};
}

bool Inside(const Rectangle& inner, const Rectangle& outer, float slack = 0.5f)
{
    return inner.left >= outer.left - slack && inner.right <= outer.right + slack && inner.top >= outer.top - slack &&
           inner.bottom <= outer.bottom + slack;
}

std::string Text(const Rectangle& r)
{
    return std::to_string(int(r.left)) + "," + std::to_string(int(r.top)) + " to " + std::to_string(int(r.right)) +
           "," + std::to_string(int(r.bottom));
}

// The texture sizes of the menu images the pages draw (demotextures' solid images, each of its own size).
std::pair<unsigned, unsigned> SizeOf(const char* image)
{
    const std::vector<tvm_tools::DemoMenuImage> images = tvm_tools::DemoMenuImages();
    const std::vector<tvm_tools::DemoTexture> textures = tvm_tools::DemoMenuTextures();
    for (std::size_t i = 0; i < images.size(); ++i)
        if (std::string(images[i].name) == image)
            return {textures[i].width, textures[i].height};
    return {0, 0};
}

// What a page drew: its controls' frames (the button material), its sliders' tracks and handles, and the
// letters of its texts (the menu font's glyphs in a colour, not their shadows).
struct PageDrawn
{
    std::vector<Rectangle> controls, tracks, handles, glyphs;
};

PageDrawn Sorted(const std::vector<JournalDraw>& frame)
{
    const auto button = SizeOf("Button"), field = SizeOf("Field"), selected = SizeOf("ButtonSelected");
    const auto font = SizeOf("MenuFont");
    PageDrawn drawn;
    for (const JournalDraw& draw : frame)
    {
        if (draw.vertices.size() != 6)
            continue;
        const auto size = JournalTextureSize(draw.texture);
        const Rectangle box = RectangleOf(draw);
        if (size == button)
            drawn.controls.push_back(box);
        else if (size == field)
            drawn.tracks.push_back(box);
        else if (size == selected)
            drawn.handles.push_back(box);
        else if (size == font && (draw.vertices[0].colour & 0xFFFFFF) != 0)
            drawn.glyphs.push_back(box);
    }
    return drawn;
}

void ExpectLaidOut(const PageDrawn& page, std::size_t sliders)
{
    const Rectangle screen{0, 0, 800, 600};
    std::vector<Rectangle> controls = page.controls;
    controls.insert(controls.end(), page.tracks.begin(), page.tracks.end());
    EXPECT_GT(page.controls.size(), 4u) << "the page's controls were not drawn";
    for (std::size_t i = 0; i < controls.size(); ++i)
    {
        EXPECT_TRUE(Inside(controls[i], screen)) << Text(controls[i]) << " leaves the page";
        for (std::size_t j = i + 1; j < controls.size(); ++j)
        {
            const auto [across, down] = Overlap(controls[i], controls[j]);
            EXPECT_FALSE(across > 0.5f && down > 0.5f)
                << Text(controls[i]) << " and " << Text(controls[j]) << " overlap";
        }
    }
    // Each slider shows its track and a handle lying on it.
    EXPECT_EQ(page.tracks.size(), sliders) << "a slider without its look";
    EXPECT_EQ(page.handles.size(), sliders);
    for (const Rectangle& handle : page.handles)
        EXPECT_TRUE(std::any_of(page.tracks.begin(), page.tracks.end(),
                                [&](const Rectangle& track)
                                {
                                    const auto [across, down] = Overlap(handle, track);
                                    return across >= handle.right - handle.left - 0.5f && down > 0.0f;
                                }))
            << "the handle at " << Text(handle) << " lies on no track";
    // A letter is a control's label, inside it, or clear of every control; two letters share no more than
    // the fraction of a pixel by which neighbours of one text meet.
    for (std::size_t i = 0; i < page.glyphs.size(); ++i)
    {
        const Rectangle& glyph = page.glyphs[i];
        EXPECT_TRUE(Inside(glyph, screen)) << "the letter at " << Text(glyph) << " leaves the page";
        for (const Rectangle& control : controls)
        {
            const auto [across, down] = Overlap(glyph, control);
            EXPECT_TRUE(Inside(glyph, control, 1.0f) || across <= 1.0f || down <= 1.0f)
                << "the letter at " << Text(glyph) << " lies over the control at " << Text(control);
        }
        for (std::size_t j = i + 1; j < page.glyphs.size(); ++j)
        {
            const auto [across, down] = Overlap(glyph, page.glyphs[j]);
            EXPECT_FALSE(across > 2.0f && down > 2.0f)
                << "the letters at " << Text(glyph) << " and " << Text(page.glyphs[j]) << " are drawn over each other";
        }
    }
}

// A page faded in once it has stood on top so many frames.
constexpr long kFadedIn = 70;

TEST(OptionsPages, EachPagesControlsLieInsideItApartAndItsTextsClearOfThem)
{
    GameFolder game(GameStart::Menu);
    UseTheSmallestWindow(game);
    const std::vector<MenuGate> gates = {{"P_CreateProfile", 5},  {"P_CreateProfile", 36}, {nullptr, 3},
                                         {"P_MainMenu", 63},      {"P_Options", 63},       {"P_VideoMenu", 100},
                                         {"P_Options", 63},       {"P_SoundsMenu", 100},   {"P_Options", 63},
                                         {"P_ControlsMenu", 100}, {"P_Options", 63}};
    MenuCloser closer(game, "options_pages.txt", gates);
    const std::filesystem::path journal = game.Path() / "draws.txt";
    const MenuRunFrames frames = RunThroughTheMenus(
        game, closer,
        [](const MenuRunFrames& seen)
        {
            long since = 0;
            for (auto it = seen.page.rbegin(); it != seen.page.rend() && it->second == "P_GameOptions"; ++it)
                since = it->first;
            return since != 0 && seen.last >= since + kFadedIn + 5;
        },
        {}, {{"TVM_DRAW_JOURNAL", journal.string()}});
    SCOPED_TRACE(closer.Gates());
    ASSERT_TRUE(closer.Done()) << "the pages never came up";
    // The first frame of each page's first stretch on top, faded in.
    std::map<std::string, long> first;
    for (const auto& [frame, page] : frames.page)
        first.emplace(page, frame);
    const std::vector<JournalDraw> draws = ReadDrawJournal(journal);
    const std::pair<const char*, std::size_t> pages[] = {
        {"P_VideoMenu", 4}, {"P_SoundsMenu", 3}, {"P_ControlsMenu", 2}, {"P_GameOptions", 1}};
    for (const auto& [page, sliders] : pages)
    {
        SCOPED_TRACE(page);
        ASSERT_EQ(first.count(page), 1u) << "never on top";
        const long at = first[page] + kFadedIn;
        ASSERT_EQ(frames.page.at(at), page) << "left before it had faded in";
        ExpectLaidOut(Sorted(DrawsOfFrame(draws, static_cast<unsigned>(at))), sliders);
    }
}

} // namespace options_pages_test
