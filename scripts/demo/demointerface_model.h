// The description of the demo's interface cube: its track 0 builds the screen's interface at the first
// frame its world runs (a compound element at fixed id 19, as the game's interface holds 20, with a bar
// gauge, a signed radial gauge, a state icon, an image quad and the cube itself as an object component
// placed on the screen right of the centre, and a level
// gauge at fixed id 21 drawn with the cube's own material), raises every level from 0 to 1 over 2 s and
// restarts the bar's flash at 1 s, and does both again every 4 s (the start menus cover the first rise); a
// fixed-mode minimap panel at fixed id 22 tracks the cube (its main object) and the moving prop, its colour
// blocks switched by a mask set at the start and toggled at 3 s. The steps are tables that both twins read:
// the demo data tool writes the interpreted nodes from them, the compiled function walks them. Its keys are
// the demo main world's.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::DemoInterface
{

inline constexpr std::uint32_t kObjectKey = 0x0e001061;
inline constexpr std::uint32_t kInstanceKey = 0x0e001062;
inline constexpr std::uint32_t kTrackKey = 0x0e001065;
// The object whose visual's material is the interface atlas (a list of one colour a sub-material).
inline constexpr std::uint32_t kMaterialsObjectKey = 0x0e001040;

inline constexpr VarRow kVars[] = {
    {"frames", type::Int, 0},
    {"level", type::Float, 4},
    {"cycle", type::Int, 8}, // the frame within the 4 s cycle, from 1
};
static_assert(LayoutIsSound(kVars, 12));

inline constexpr KeyRow kKeys[] = {{kTrackKey, "builds the interface and raises its levels (track 0)"}};

inline constexpr ModelDescription kModel = {
    .name = "DemoInterface",
    .key = 0x0e001063,
    .variablesKey = 0x0e001064,
    .blockSize = 12,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kTrackKey}},
};

inline constexpr auto frames = VarOf<std::int32_t>(kVars, "frames", 0);
inline constexpr auto level = VarOf<float>(kVars, "level", 1);
inline constexpr auto cycle = VarOf<std::int32_t>(kVars, "cycle", 2);

// The atlas's sub-materials.
enum Atlas : std::int32_t
{
    kBar,
    kFill,
    kFlash,
    kStateIcon0, // states 0 to 3 follow
    kRadial = kStateIcon0 + 4,
    kImage,
    kAtlasCount
};
inline constexpr std::int32_t kNoMaterial = 255;
// The minimap's material follows the atlas in the cube's list.
inline constexpr std::int32_t kMinimapMaterial = kAtlasCount;
inline constexpr std::int32_t kWholeList = -1;

inline constexpr std::int32_t kElement = 19;
inline constexpr std::int32_t kGauge = 21;
inline constexpr std::int32_t kMinimap = 22;

// The objects the minimap tracks: the cube itself and the moving prop.
inline constexpr std::uint32_t kTracked[] = {kObjectKey, 0x0e00010a};
inline constexpr std::int32_t kTrackedCube = 0;
inline constexpr std::int32_t kTrackedProp = 1;
// The minimap's block mask, and the frame that toggles it.
inline constexpr std::int32_t kBlockMask = 0x0000ffff;
inline constexpr std::int32_t kMaskToggleFrame = 180;

enum class StepOp : std::uint8_t
{
    Create,          // the fixed-id effect `id` of kind `a`, owned by the cube
    Flag,            // effect flag bit `a` of `id` on
    Float,           // float parameter `a` of `id` = f[0]
    Int,             // integer parameter `a` of `id` = b
    Vector,          // vector parameter `a` of `id` = (f[0], f[1], f[2])
    AtlasMaterial,   // `id` draws with sub-material `a` of the cube's list (kWholeList: the list)
    Bar,             // quad component `a` with flags `b`, at f = (x, y, width, height), materials m and n
    SignedRadial,    // as Bar
    StateIcon,       // as Bar
    Image,           // as Bar
    ObjectComponent, // the cube as component `a`, flags `b`
    Bytes,           // component `a`: flash material m, alpha b, main overlay material n
    Param,           // component `a`'s param = f[0]
    Value2,          // component `a`'s second value = f[0]
    SetFlags,        // component `a` gains flags `b`
    Restart,         // component `a`'s flash restarts
    Track,           // the minimap `id` tracks kTracked[b] in mode `a`
};

struct Step
{
    std::int32_t frame;
    StepOp op;
    std::int32_t id;
    std::int32_t a = 0;
    std::int32_t b = 0;
    float f[4] = {};
    std::int32_t m = 0;
    std::int32_t n = 0;
};

// Component flags: drawn; the bar's whole-bar flash and glow quad.
inline constexpr std::int32_t kDrawn = 0x1;
inline constexpr std::int32_t kFlashWhole = 0x10000;
inline constexpr std::int32_t kGlow = 0x20000;

inline constexpr Step kSteps[] = {
    {1, StepOp::Create, kElement, 24},
    {1, StepOp::Flag, kElement, 0},
    {1, StepOp::Flag, kElement, 8},
    {1, StepOp::Float, kElement, 24001, 0, {1.0f}},
    // The element's origin, in fractions of the view: its centre, the cube on the screen 6 units deep. The
    // quads lie about it, along the bottom left of the view, clear of the game's interface (top left) and
    // the minimap (top right).
    {1, StepOp::Vector, kElement, 24200, 0, {0.5f, 0.5f, 6.0f}},
    {1, StepOp::AtlasMaterial, kElement, kWholeList},
    {1, StepOp::Bar, kElement, 0, kDrawn, {-0.45f, 0.3f, 0.06f, 0.04f}, kBar, kFill},
    {1, StepOp::Bytes, kElement, 0, 255, {}, kFlash, kFlash},
    {1, StepOp::SignedRadial, kElement, 1, kDrawn, {-0.2f, 0.34f, 0.08f, 0.1f}, kRadial, kNoMaterial},
    {1, StepOp::StateIcon, kElement, 2, kDrawn, {-0.14f, 0.29f, 0.06f, 0.1f}, kStateIcon0, kNoMaterial},
    {1, StepOp::Param, kElement, 2, 0, {3.0f}},
    {1, StepOp::Image, kElement, 3, kDrawn | 0x10, {-0.05f, 0.29f, 0.06f, 0.1f}, kImage, kNoMaterial},
    {1, StepOp::ObjectComponent, kElement, 4, kDrawn},
    // Right of the centre by half the view's width.
    {1, StepOp::Value2, kElement, 4, 0, {0.5f}},
    {1, StepOp::Create, kGauge, 23},
    {1, StepOp::Flag, kGauge, 0},
    {1, StepOp::Int, kGauge, 23100, kBar},
    {1, StepOp::Int, kGauge, 23101, kFill},
    {1, StepOp::Float, kGauge, 23000, 0, {0.9f}},
    {1, StepOp::Float, kGauge, 23001, 0, {0.1f}},
    {1, StepOp::Float, kGauge, 23002, 0, {0.04f}},
    {1, StepOp::Float, kGauge, 23003, 0, {0.3f}},
    // The minimap in the top right corner, half way into the view, over a map of 40 x 40 units about the
    // world's origin; fixed mode also opens it.
    {1, StepOp::Create, kMinimap, 16},
    {1, StepOp::Flag, kMinimap, 0},
    {1, StepOp::AtlasMaterial, kMinimap, kMinimapMaterial},
    {1, StepOp::Vector, kMinimap, 16202, 0, {-20.0f, -20.0f, 0.0f}},
    {1, StepOp::Vector, kMinimap, 16203, 0, {40.0f, 40.0f, 0.0f}},
    {1, StepOp::Vector, kMinimap, 16204, 0, {0.5f, 0.5f, 0.0f}},
    {1, StepOp::Vector, kMinimap, 16205, 0, {0.7f, 0.05f, 0.5f}},
    {1, StepOp::Vector, kMinimap, 16206, 0, {0.95f, 0.3f, 0.5f}},
    {1, StepOp::Int, kMinimap, 16103, kBlockMask},
    {1, StepOp::Int, kMinimap, 16102, 0},
    {1, StepOp::Track, kMinimap, 0, kTrackedCube},
    {1, StepOp::Track, kMinimap, 1, kTrackedProp},
    {kMaskToggleFrame, StepOp::Int, kMinimap, 16103, ~kBlockMask},
};

// The cycle of the rise and the flash, and its steps (their `frame` counts within the cycle). A flash's
// bits end with it: each restart gives them again.
inline constexpr std::int32_t kCycleFrames = 240;
inline constexpr Step kCycleSteps[] = {
    {60, StepOp::SetFlags, kElement, 0, kFlashWhole | kGlow},
    {60, StepOp::Restart, kElement, 0},
};

// Frames 1 to kRiseFrames of each cycle add 1 / kRiseFrames to the level, then give it to the quad
// components 0 to 3 and to the level gauge's fill; the level starts each cycle at 0.
inline constexpr std::int32_t kRiseFrames = 120;
inline constexpr float kRiseStep = 1.0f / kRiseFrames;
inline constexpr std::int32_t kRisingComponents = 4;

} // namespace scripts::DemoInterface
