/*
 * Builds the interface's compound effect from one constant table. MakeComponents walks the rows in
 * order, adds a quad for each, and then applies what the row asks for: an icon's place, a set of
 * bytes or a starting value. It finishes by putting the boss bar's variables in their full state.
 * The icon places live here too, and IconPlaceOf hands them to the icon code, so set-up and later
 * updates agree on them. The component indices are shared with the gauge and icon code, which
 * address the parts by number.
 */
#include "scripts/enemies/coordination/gameinterfacemanager_layout.h"

#include "engine/ai/natives/aitime.h"
#include "engine/gfx/compound.h"
#include "scripts/enemies/coordination/gameinterfacemanager.h"
#include "scripts/enemies/coordination/gameinterfacemanager_parts.h"
#include "scripts/kit/vars.h"

namespace scripts::GameInterfaceManager
{
namespace
{
enum class Kind : std::uint8_t
{
    // The life gauge's nine parts: a value sets how much of each is drawn, from 0 to 0.964 along the
    // straight part and negative along the joint and the extension, each part a square about its place.
    // The signed clock wipe is the class that draws both signs so (the bar gauge would run a negative fill
    // out past its left end).
    Bar,
    // An image quad that keeps the table's rectangle until other code moves it.
    Sprite,
    Icon,     // a sprite placed on the icon of type (component - 8)
    ModeMark, // a sprite made only in difficulty mode 3
};

// One component to create. The index is the number used to address it afterwards and is
// independent of the row's position in the table.
struct ComponentRow
{
    std::int32_t index;
    Kind kind;
    std::uint32_t flags;
    float x, y, width, height;
    float frame1, frame2;
    float bytes[3]; // all 0: none set
};

constexpr float kNone = -1.0f;

// Rows follow creation order, not index order. Icon rows leave their position at 0 because
// fn_SetIconRect supplies it, and the gained effects and the warning are placed when they play.
// The parts that the gauge and icon code show on demand, such as 2, 31 and 43, have flags 0. Rows
// 6 and 7 have to agree with the rectangle constants in the gauge code.
constexpr ComponentRow kComponents[] = {
    {0, Kind::Sprite, 1, 0.0f, 0.0f, 0.16f, 0.2f, 1, kNone, {}},
    {1, Kind::Bar, 0, 0.08f, 0.099f, 0.1536f, 0.192f, 25, kNone, {}},
    {2, Kind::Bar, 0, 0.08f, 0.099f, 0.1536f, 0.192f, kNone, kNone, {}},
    {3, Kind::Bar, 1, 0.08f, 0.099f, 0.1536f, 0.192f, 28, kNone, {255, 255, 29}},
    {30, Kind::Bar, 0, 0.08f, 0.099f, 0.16896f, 0.2112f, 25, kNone, {}},
    {31, Kind::Bar, 0, 0.08f, 0.099f, 0.16896f, 0.2112f, kNone, kNone, {}},
    {32, Kind::Bar, 1, 0.08f, 0.099f, 0.16896f, 0.2112f, 28, kNone, {255, 255, 29}},
    {33, Kind::Bar, 0, 0.0945f, 0.1923f, 0.0215f, 0.0215f, 30, kNone, {}},
    {34, Kind::Bar, 0, 0.0945f, 0.1923f, 0.0215f, 0.0215f, kNone, kNone, {}},
    {35, Kind::Bar, 1, 0.0945f, 0.1923f, 0.0215f, 0.0215f, 33, kNone, {255, 255, 34}},
    {6, Kind::Sprite, 1, 0.05f, 0.06f, 0.0615385f, 0.0475624f, 2, kNone, {}},
    {7, Kind::Sprite, 1, 0.046f, 0.0555f, 0.0695385f, 0.0550624f, kNone, kNone, {}},
    {8, Kind::Icon, 1, 0, 0, kIconWidth, kIconHeight, kNone, 5, {255, 255, 6}},
    {9, Kind::Icon, 1, 0, 0, kIconWidth, kIconHeight, kNone, 5, {255, 255, 6}},
    {10, Kind::Icon, 1, 0, 0, kIconWidth, kIconHeight, kNone, 5, {255, 255, 6}},
    {11, Kind::Icon, 1, 0, 0, kIconWidth, kIconHeight, kNone, 5, {255, 255, 6}},
    {12, Kind::Icon, 1, 0, 0, kIconWidth, kIconHeight, kNone, 5, {255, 255, 6}},
    {13, Kind::Icon, 1, 0, 0, kIconWidth, kIconHeight, kNone, 5, {255, 255, 6}},
    {14, Kind::Sprite, 1, 0.0f, 0.0f, 0.1f, 0.1f, kNone, kNone, {255, 255, 7}},
    {15, Kind::Sprite, 1, 0.0f, 0.0f, 0.1f, 0.1f, kNone, kNone, {255, 255, 8}},
    {16, Kind::Sprite, 1, 0.0f, 0.0f, 0.1f, 0.1f, kNone, kNone, {255, 255, 9}},
    {17, Kind::Sprite, 1, 0.0f, 0.0f, 0.1f, 0.1f, kNone, kNone, {255, 255, 10}},
    {18, Kind::Sprite, 1, 0.0f, 0.0f, 0.1f, 0.1f, kNone, kNone, {255, 255, 11}},
    {43, Kind::Sprite, 0, 0.0f, 0.0f, 0.1f, 0.1f, 52, kNone, {}},
    {19, Kind::Sprite, 1, 0.0975f, 0.036f, 0.02f, 0.02f, kNone, kNone, {255, 192, 12}},
    {20, Kind::Sprite, 1, 0.124f, 0.09f, 0.0105f, 0.021f, kNone, kNone, {255, 192, 13}},
    {21, Kind::Sprite, 1, 0.0965f, 0.1455f, 0.02f, 0.02f, kNone, kNone, {255, 192, 14}},
    {22, Kind::Sprite, 1, 0.0445f, 0.1455f, 0.02f, 0.02f, kNone, kNone, {255, 192, 15}},
    {23, Kind::Sprite, 1, 0.0225f, 0.089f, 0.013f, 0.022f, kNone, kNone, {255, 192, 16}},
    {24, Kind::Sprite, 1, 0.0475f, 0.035f, 0.015f, 0.02f, kNone, kNone, {255, 192, 17}},
    {41, Kind::Sprite, 0, 0.106f, -0.007f, 0.1008f, 0.126f, 38, 39, {}},
    {42, Kind::Sprite, 0x4000, 0.1514f, 0.011f, 0.04032f, 0.0504f, 49, 49, {}},
    {26, Kind::Sprite, 1, 0.074375f, 0.9f, 0.06f, 0.06f, 19, kNone, {}},
    {27, Kind::Sprite, 1, 0.134375f, 0.9f, 0.7f, 0.06f, 20, kNone, {}},
    {28, Kind::Sprite, 1, 0.134375f, 0.915f, 0.7f, 0.03f, 21, kNone, {}},
    {29, Kind::Sprite, 1, 0.834375f, 0.915f, 0.0f, 0.03f, 23, kNone, {255, 255, 24}},
    {25, Kind::Sprite, 1, 0.834375f, 0.9f, 0.06f, 0.06f, 18, kNone, {}},
    {4, Kind::ModeMark, 1, 0.0493f, 0.064f, 0.0616096f, 0.0770119f, 36, kNone, {}},
    {5, Kind::ModeMark, 0, 0.0493f, 0.064f, 0.0616096f, 0.0770119f, 37, kNone, {}},
    {36, Kind::Sprite, 0, 0.0f, 0.0f, 0.1f, 0.1f, 35, kNone, {}},
    {37, Kind::Sprite, 0, 0.0f, 0.0f, 0.1f, 0.1f, 35, kNone, {}},
    {38, Kind::Sprite, 0, 0.0f, 0.0f, 0.1f, 0.1f, 35, kNone, {}},
    {39, Kind::Sprite, 0, 0.0f, 0.0f, 0.1f, 0.1f, 35, kNone, {}},
    {40, Kind::Sprite, 0, 0.0f, 0.0f, 0.1f, 0.1f, 35, kNone, {}},
};

// Corners of the icons, forming a ring. Its middle is (0.07, 0.0875), and half an icon's size more
// gives (0.08, 0.1), close to the life gauge's centre at (0.08, 0.099).
constexpr IconPlace kIconPlaces[kIconTypes] = {
    {0.07f, 0.0245f}, {0.114f, 0.056f}, {0.114f, 0.119f}, {0.07f, 0.1505f}, {0.026f, 0.119f}, {0.026f, 0.056f},
};

constexpr std::int32_t kLayoutFirstIcon = 8;
constexpr std::int32_t kLifeBackground = 1;
// The left edge and full width of the boss bar, equal to those of rows 27 and 28. Their sum,
// 0.834375, is where row 29 starts with zero width.
constexpr float kBossBarStart = 0.134375f;
constexpr float kLayoutBossBarFull = 0.7f;
} // namespace

// The range check keeps the array access valid for callers that subtract 1 from a count of 0 and
// pass -1.
IconPlace IconPlaceOf(std::int32_t iconType)
{
    return iconType >= 0 && iconType < kIconTypes ? kIconPlaces[iconType] : kIconPlaces[kIconTypes - 1];
}

void MakeComponents(OBJ_GameObject* me, AI_Instance* self, bool modeThree)
{
    const Parts parts = PartsOf(me, self);
    for (const ComponentRow& row : kComponents)
    {
        // Outside difficulty mode 3, components 4 and 5 do not exist in the effect at all, as
        // opposed to being hidden.
        if (row.kind == Kind::ModeMark && !modeThree)
        {
            continue;
        }
        const GFX_QuadClass quadClass = row.kind == Kind::Bar ? GFX_QuadClass::SignedRadial : GFX_QuadClass::Image;
        GFX_AddQuadComponent(quadClass, me, parts.effect, row.index, row.flags, row.x, row.y, row.width, row.height,
                             FrameByte(row.frame1), FrameByte(row.frame2));
        // The component has to exist before it is placed, so this follows the add call. Component
        // 8 becomes type 0 and 13 type 5.
        if (row.kind == Kind::Icon)
        {
            fn_SetIconRect(RefOf(me), row.index, row.index - kLayoutFirstIcon, row.frame1, row.frame2);
        }
        // The first byte alone decides, so a row that wants bytes set needs a non-zero first one.
        if (row.bytes[0] != 0.0f)
        {
            parts.SetBytes(row.index, row.bytes[0], row.bytes[1], row.bytes[2]);
        }
        // The straight background starts full; the life gauge's update later shows this part but
        // sets values only for the other two backgrounds.
        if (row.index == kLifeBackground)
        {
            parts.SetValue(kLifeBackground, 1.0f);
        }
    }
    // Drawn and target widths start equal, so the bar begins full with no difference to catch up
    // on.
    Set(self, mf_BossBarStart, kBossBarStart);
    Set(self, mf_BossBarDrawn, kLayoutBossBarFull);
    Set(self, mf_BossBarTarget, kLayoutBossBarFull);
    Set(self, mf_BossBarTime, AI_Time_GetCurrent());
}

} // namespace scripts::GameInterfaceManager
