// The game's menu text and images as they reach the display layer's quad slot.
#include "engine/display/displaycontext.h"
#include "engine/display/font.h"
#include "engine/display/teximage.h"
#include "engine/display/texture.h"
#include "menu/game/gamefont.h"
#include "menu/game/gameimagecontent.h"
#include "menu/game/gamemenusystem.h"
#include "menu/game/gametexturestage.h"
#include "menu/game/menuimagetable.h"
#include "menu/game/menutransition.h"
#include "menu/game/screentextfont.h"
#include "menu/menudrawcontext.h"
#include "menu/menupage.h"
#include "pc/app/inputmanager.h"
#include "pc/app/localsettings.h"
#include "pc/app/menumanager.h"
#include "pc/app/shellstate.h"
#include "platform/dinput_source.h"
#include "tests/support/game_menu_fixture.h"
#include "tests/support/input_fixture.h"
#include "tests/support/texture_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace gamefont_test
{
struct Quad
{
    float x0, y0, x1, y1;
    float uLeft, vBottom, uRight, vTop;
    uint32_t colours[4];
    float angle;
    int32_t blend;
    int32_t texture;
};

std::vector<Quad> g_quads;

constexpr int16_t kFontTexture = 3;
constexpr int16_t kButtonTexture = 5;
constexpr float kFloat = 1e-5f;

class GameDrawing : public GameMenuTest
{
protected:
    void SetUp() override
    {
        GameMenuTest::SetUp();
        g_quads.clear();
        m_context = std::make_unique<DISP_DisplayContext>();
        m_context->driver.v_DrawQuad = [](float x0, float y0, float x1, float y1, float uL, float vB, float uR,
                                          float vT, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, float angle,
                                          int32_t blend, int32_t texture) {
            g_quads.push_back({x0, y0, x1, y1, uL, vB, uR, vT, {c0, c1, c2, c3}, angle, blend, texture});
        };
        DISP_CurrentContext = m_context.get();

        TEX_ImageInfo info{};
        TEX_RegisterFont(MENU_GetImageEntry(0).key, &info);
        TEX_Font& font = *TEX_FindFontByKey(MENU_GetImageEntry(0).key);
        for (TEX_Glyph& glyph : font.glyphs)
            glyph = {0.1f, 0.2f, 0.0f, 0.1f, 0.0f, 0.0f};
        // The space is narrower, and 'W' has spacing around it.
        font.glyphs[0] = {0.0f, 0.05f, 0.0f, 0.1f, 0.0f, 0.0f};
        font.glyphs['W' - 32] = {0.3f, 0.4f, 0.2f, 0.3f, 0.01f, 0.02f};
        TEX_Texture fontTexture;
        fontTexture.key = MENU_GetImageEntry(0).key;
        TEX_Texture button{};
        button.key = MENU_GetImageEntry(MENU_FindImageIndex("Button")).key;
        TextureTable_Set({{}, {}, {}, fontTexture, {}, button});
        system->RefreshImages();
        m_font.nativeHeight = 24;
    }
    void TearDown() override
    {
        DISP_CurrentContext = nullptr;
        TEX_FreeFonts();
        TextureTable_Set({});
        MENU_HighlightPulse = 1.0f;
        GameMenuTest::TearDown();
    }

    void Text(const std::u16string& text, float x, float y, uint32_t colour = 0xFFFFFFFF, float scale = 1.0f)
    {
        m_font.Draw(text, x, y, scale, colour, 0.0f, 0.0f, 1.0f, 1.0f, false);
    }

    std::unique_ptr<DISP_DisplayContext> m_context;
    GameFont m_font;
};

TEST_F(GameDrawing, AGlyphStandsUprightOnThePixelsItsPositionGives)
{
    Text(u"A", 100.0f, 200.0f);
    ASSERT_EQ(1u, g_quads.size());
    const Quad& q = g_quads[0];
    // Cell 0.1 wide at SIZE 24 and scale 1; 0.32 x the cell's height with its margins (0 and 0.1025).
    EXPECT_NEAR(100.0f / 640.0f, q.x0, kFloat);
    EXPECT_NEAR(100.0f / 640.0f + 0.1f, q.x1, kFloat);
    EXPECT_NEAR(1.0f - 200.0f / 480.0f - 0.32f * 0.1025f, q.y0, kFloat);
    EXPECT_NEAR(1.0f - 200.0f / 480.0f, q.y1, kFloat);
    EXPECT_LT(q.y0, q.y1);
    // (uL, vB, uR, vT): the cell's top row at the top of the quad.
    EXPECT_NEAR(0.1f, q.uLeft, kFloat);
    EXPECT_NEAR(0.1025f, q.vBottom, kFloat);
    EXPECT_NEAR(0.2f, q.uRight, kFloat);
    EXPECT_NEAR(0.0f, q.vTop, kFloat);
    EXPECT_EQ(kFontTexture, q.texture);
    EXPECT_EQ(1, q.blend);
    EXPECT_EQ(0.0f, q.angle);

    m_font.Draw(u"A", 100.0f, 200.0f, 1.0f, 0xFFFFFFFF, 0.0f, 0.0f, 1.0f, 1.0f, true);
    EXPECT_EQ(4, g_quads.back().blend);
}

TEST_F(GameDrawing, ANegativeXCentresTheTextAndMovesItRight)
{
    // Each of 'A' and 'B' advances trunc(0.1 x 640) = 64 pixels.
    EXPECT_EQ(128.0f, m_font.GetStringWidth(u"AB\nCD"));
    Text(u"AB", -1.0f, 100.0f);
    ASSERT_EQ(2u, g_quads.size());
    EXPECT_NEAR((1.0f - 128.0f / 640.0f) / 2.0f + 1.0f / 640.0f, g_quads[0].x0, kFloat);
    EXPECT_NEAR(g_quads[0].x0 + 64.0f / 640.0f, g_quads[1].x0, kFloat);
}

TEST_F(GameDrawing, CharactersWithoutAGlyphAndALineBreakEndOrSkip)
{
    struct Row
    {
        const char* what;
        std::u16string text;
        std::size_t quads;
    };
    const Row rows[] = {
        {"a line break ends the text", u"AB\nCD", 2},     {"control codes draw nothing", u"A\tB", 2},
        {"a document letter above 127", u"Caf\u00E9", 4}, {"a code above the glyph table ({300})", u"A\u012CB", 2},
        {"a widened document byte", u"A\uFF80B", 2},
    };
    for (const Row& row : rows)
    {
        g_quads.clear();
        Text(row.text, 0.0f, 0.0f);
        EXPECT_EQ(row.quads, g_quads.size()) << row.what;
    }
    EXPECT_EQ(0.0f, m_font.GetCharAdvance(u'\u012C'));
    EXPECT_EQ(0.0f, m_font.GetCharAdvance(u'\uFF80'));
    EXPECT_EQ(0.0f, m_font.GetCharAdvance(u'\t'));
    // The space reads glyph 0.
    EXPECT_EQ(32.0f, m_font.GetCharAdvance(u' '));
    // trunc((0.1 + 0.01 + 0.02) x 640 x 12 / 24)
    m_font.nativeHeight = 12;
    EXPECT_EQ(41.0f, m_font.GetCharAdvance(u'W'));
}

// The input manager started with the keyboard's defaults and the local texts that name the keys.
class GameDrawingKeyNames : public GameDrawing
{
protected:
    void SetUp() override
    {
        GameDrawing::SetUp();
        APP_Shell().localSettings = &m_local;
        PLAT_ResetInput();
        UseInputScript("");
        ASSERT_TRUE(g_InputManager.Start(reinterpret_cast<HWND>(1)));
    }
    void TearDown() override
    {
        g_InputManager.Release();
        PLAT_ResetInput();
        APP_Shell().localSettings = nullptr;
        GameDrawing::TearDown();
    }

    PCLocalSettings m_local;
};

TEST_F(GameDrawingKeyNames, ButtonGlyphsReachTheFontOnlyThroughKeyNamesAndAreDrawnGrey)
{
    // A glyph in a text is replaced by its key's name before the font sees it, and the name is not
    // expanded again: a button glyph that a name holds (as a pad button's name does) is drawn grey with
    // the text's alpha, and 189 and 190 are enlarged to 0.05 of the page's height.
    struct Row
    {
        unsigned char code;
        bool grey;
        float height;
    };
    // The cell's 0.1025 of the line height 0.32.
    const float normal = 0.32f * 0.1025f;
    const Row rows[] = {
        {180, false, normal}, {181, true, normal}, {182, true, normal}, {183, false, normal}, {184, false, normal},
        {185, true, normal},  {188, true, normal}, {189, true, 0.05f},  {190, true, 0.05f},   {191, false, normal},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(static_cast<int>(row.code));
        // Glyph 185 stands for action 0, bound to Space.
        const char name[2] = {static_cast<char>(row.code), 0};
        m_local.Set("Keys", "IOD_0_57", name);
        g_quads.clear();
        Text(u"A\u00B9", 0.0f, 0.0f, 0x40FFFFFF);
        // 'A', then the name as the keys are shown: '[', the code, ']'.
        ASSERT_EQ(4u, g_quads.size());
        for (std::size_t i = 0; i < g_quads.size(); ++i)
        {
            const uint32_t want = i == 2 && row.grey ? 0x40808080u : 0x40FFFFFFu;
            for (uint32_t colour : g_quads[i].colours)
                EXPECT_EQ(want, colour) << "quad " << i;
        }
        EXPECT_NEAR(row.height, g_quads[2].y1 - g_quads[2].y0, kFloat);
        EXPECT_NEAR(normal, g_quads[1].y1 - g_quads[1].y0, kFloat);
    }
    // With nothing bound the glyph becomes a blank in the text's colour.
    g_InputManager.ClearBinding(0, 0);
    g_InputManager.ClearBinding(1, 0);
    g_quads.clear();
    Text(u"\u00B9", 0.0f, 0.0f, 0x40FFFFFF);
    ASSERT_EQ(1u, g_quads.size());
    EXPECT_EQ(0x40FFFFFFu, g_quads[0].colours[0]);
}

TEST_F(GameDrawing, NothingIsDrawnWithoutTheGlyphTable)
{
    TEX_FreeFonts();
    system->RefreshImages();
    Text(u"AB", 0.0f, 0.0f);
    EXPECT_TRUE(g_quads.empty());
    EXPECT_EQ(0.0f, m_font.GetCharAdvance(u'A'));
}

TEST_F(GameDrawing, ATextWithAHashFollowsACircleAroundThePageCentre)
{
    Text(u"#AAAA", 100.0f, 400.0f);
    ASSERT_EQ(4u, g_quads.size());
    const float a = 480.0f / 640.0f;
    float last = -10.0f;
    float radius = -1.0f;
    for (const Quad& q : g_quads)
    {
        EXPECT_GT(q.angle, last);
        last = q.angle;
        // The centre, in the page's upward axis, lies at (0.5 + a R sin u, 0.5 + R cos u).
        const float cx = (q.x0 + q.x1) / 2.0f - 0.5f;
        const float cy = 0.5f - (q.y0 + q.y1) / 2.0f;
        EXPECT_NEAR(cx / a, radius < 0 ? cx / a : std::sin(q.angle) * radius, 1e-4f);
        const float r = std::hypot(cx / a, cy);
        if (radius < 0)
            radius = r;
        EXPECT_NEAR(radius, r, 1e-4f);
        EXPECT_NEAR(std::cos(q.angle) * radius, cy, 1e-4f);
    }
    // Above the centre and left of it: the first glyph starts on the upper left of the circle.
    EXPECT_LT(g_quads[0].angle, 0.0f);
}

TEST_F(GameDrawing, ImagesLandOnTheirBoxAndTurnAndPulseWhenHighlighted)
{
    GameImageContent image;
    GameTextureStage stage;
    stage.name = "ButtonLook";
    stage.imageIndex = MENU_FindImageIndex("Button");
    image.material = &stage;
    ImageFrameState& state = image.ImageState();
    state.box = {100, 300, 50, 150};
    state.corners[0] = 0x80FF0000;
    image.Draw();
    ASSERT_EQ(1u, g_quads.size());
    Quad q = g_quads[0];
    EXPECT_NEAR(100.0f / 640.0f, q.x0, kFloat);
    EXPECT_NEAR(50.0f / 480.0f, q.y0, kFloat);
    EXPECT_NEAR(300.0f / 640.0f, q.x1, kFloat);
    EXPECT_NEAR(150.0f / 480.0f, q.y1, kFloat);
    EXPECT_EQ(0.0f, q.uLeft);
    EXPECT_EQ(1.0f, q.vBottom);
    EXPECT_EQ(1.0f, q.uRight);
    EXPECT_EQ(0.0f, q.vTop);
    EXPECT_EQ(0x80FF0000u, q.colours[0]);
    EXPECT_EQ(0xFFFFFFFFu, q.colours[1]);
    EXPECT_EQ(kButtonTexture, q.texture);
    EXPECT_EQ(1, q.blend);

    struct Row
    {
        const char* material;
        float rotation;
        float degrees;
        uint32_t alpha;
    };
    const Row rows[] = {
        {"ButtonLook", 10045.0f, 45.0f, 0x7F},
        {"ButtonFrame", 10045.0f, 45.0f, 0xFF},
        {"Thumbs01", 10000.0f, 0.0f, 0xFF},
        {"ButtonLook", 30.0f, 30.0f, 0xFF},
    };
    MENU_HighlightPulse = 0.5f;
    state.corners[0] = 0xFFFFFFFF;
    for (const Row& row : rows)
    {
        g_quads.clear();
        stage.name = row.material;
        state.rotation = row.rotation;
        image.Draw();
        ASSERT_EQ(1u, g_quads.size());
        EXPECT_NEAR(row.degrees * 0.017453292f, g_quads[0].angle, kFloat) << row.material;
        for (uint32_t colour : g_quads[0].colours)
            EXPECT_EQ(row.alpha, colour >> 24) << row.material;
    }

    // The explicit box replaces the state's; an image whose texture is not loaded draws nothing.
    g_quads.clear();
    image.SetBox(10, 20, 30, 40);
    image.Draw();
    ASSERT_EQ(1u, g_quads.size());
    EXPECT_NEAR(10.0f / 640.0f, g_quads[0].x0, kFloat);
    EXPECT_NEAR(60.0f / 480.0f, g_quads[0].y1, kFloat);
    g_quads.clear();
    stage.imageIndex = MENU_FindImageIndex("Title");
    image.Draw();
    EXPECT_TRUE(g_quads.empty());
}

TEST_F(GameDrawing, TheMenuFadeRevealsEachCorner)
{
    Document("TVM5Common.ZKM", "package Common 5.0\narea PAGE P_MessageBox 10\n");
    manager->ShowPage(kMenuMessageBoxPage, false, true);
    ASSERT_EQ("P_MessageBox ", Stack());
    APP_MenuTransition.fade = 0.25f;
    Text(u"A", 100.0f, 200.0f);
    ASSERT_EQ(1u, g_quads.size());
    // Every corner lies further than 0.5 from the centre's diamond at fade 0.25.
    for (int i = 0; i < 4; ++i)
    {
        const float x = i == 0 || i == 3 ? g_quads[0].x0 : g_quads[0].x1;
        const float y = i < 2 ? g_quads[0].y0 : g_quads[0].y1;
        const float factor = std::clamp(0.5f - (std::fabs(x - 0.5f) + std::fabs(y - 0.5f)), 0.0f, 1.0f);
        EXPECT_EQ(static_cast<uint32_t>(factor * 255.0f), g_quads[0].colours[i] >> 24) << i;
    }
}

TEST_F(GameDrawing, ScreenTextsUseTheDefaultFontScaledBySize)
{
    EXPECT_EQ(0.0f, MENU_DrawScreenText("AB", 0.0f, 0.0f, 0xFFFFFFFF, 12.0f, 0, 0));
    EXPECT_TRUE(g_quads.empty());
    MENU_SetDefaultGameFont(&m_font);
    // Size 12 over SIZE 24: half the advance, 64 for two letters.
    EXPECT_EQ(64.0f, MENU_DrawScreenText("AB", -1.0f, 240.0f, 0xFFFFFFFF, 12.0f, 0, 0));
    ASSERT_EQ(2u, g_quads.size());
    EXPECT_NEAR((1.0f - 128.0f / 640.0f) / 2.0f + 1.0f / 640.0f, g_quads[0].x0, kFloat);
    EXPECT_NEAR(0.05f, g_quads[0].x1 - g_quads[0].x0, kFloat);
    // An accented byte of a local text reaches its glyph.
    g_quads.clear();
    MENU_DrawScreenText("\xE9", 0.0f, 0.0f, 0xFFFFFFFF, 24.0f, 0, 0);
    EXPECT_EQ(1u, g_quads.size());
    MENU_SetDefaultGameFont(nullptr);
}

} // namespace gamefont_test
