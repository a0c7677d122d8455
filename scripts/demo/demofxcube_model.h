// The description of the demo's effects cube: its track 0 counts its frames and sets off an explosion at
// the cube every 3 s, from the first frame its world runs, with the effects materials object's
// sub-materials. From frame 10 its rig (demofxrig.h) keeps a puff emitter above the cube emitting every
// 0.2 s, adds a streak every 0.5 s and draws a capped beam from the cube upwards; from frame 20 a layered
// glow stands behind the demo lamp's path, a light burst above the cube with rays a tenth of their default
// length, and the cube is drawn again near the top right of the screen. Its keys are the demo main
// world's, so its files travel in that world's bin.
#pragma once

#include "scripts/demo/demofxrig.h"
#include "scripts/kit/description.h"

namespace scripts::DemoFxCube
{

inline constexpr std::uint32_t kObjectKey = 0x0e000d01;
inline constexpr std::uint32_t kInstanceKey = 0x0e000d02;
inline constexpr std::uint32_t kExplodeKey = 0x0e000d05;
// The object whose visual's material lists the effects' textures.
inline constexpr std::uint32_t kMaterialsObjectKey = DemoFxRig::kEffectMaterialsObjectKey;

inline constexpr VarRow kVars[] = {
    {"frames", type::Int, 0},  {"next", type::Int, 4, Storage::Scalar, 1, 0, 1}, // the frame of the next explosion
    {"puffs", type::Int, 8},   {"streaks", type::Int, 12},
    {"beam", type::Int, 16},   {"glow", type::Int, 20},
    {"redraw", type::Int, 24}, {"burst", type::Int, 28},
};
static_assert(LayoutIsSound(kVars, 32));

inline constexpr KeyRow kKeys[] = {{kExplodeKey, "sets off an explosion every 3 s (track 0)"}};

inline constexpr ModelDescription kModel = {
    .name = "DemoFxCube",
    .key = 0x0e000d03,
    .variablesKey = 0x0e000d04,
    .blockSize = 32,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kExplodeKey}},
};

inline constexpr auto frames = VarOf<std::int32_t>(kVars, "frames", 0);
inline constexpr auto next = VarOf<std::int32_t>(kVars, "next", 1);

inline constexpr std::int32_t kPeriodFrames = 180;
inline constexpr float kExplosionSize = 1.0f;
inline constexpr float kExplosionSeconds = 1.0f;

// Where the cube stands, in front of the view at the origin (which looks along -y), and the middle of its
// top face (the cube is one unit across).
inline constexpr float kCubeAt[3] = {-3.0f, -9.0f, 0.5f};
inline constexpr float kCubeTop[3] = {kCubeAt[0], kCubeAt[1], kCubeAt[2] + 0.5f};

inline constexpr auto puffs = VarOf<std::int32_t>(kVars, "puffs", 2);
inline constexpr auto streaks = VarOf<std::int32_t>(kVars, "streaks", 3);
inline constexpr auto beam = VarOf<std::int32_t>(kVars, "beam", 4);
inline constexpr auto glow = VarOf<std::int32_t>(kVars, "glow", 5);
inline constexpr auto redraw = VarOf<std::int32_t>(kVars, "redraw", 6);
inline constexpr auto burst = VarOf<std::int32_t>(kVars, "burst", 7);

inline constexpr std::int32_t kRigStart = 10;
inline constexpr std::int32_t kPuffPeriod = 12;   // 0.2 s
inline constexpr std::int32_t kStreakPeriod = 30; // 0.5 s
// The glows and the redraw come after the rest of the rig.
inline constexpr std::int32_t kGlowStart = 20;

// A point of the demo lamp's path near its turn at x = -2 (the lamp shuttles along x at this height and
// depth; there the view at the origin sees it clear of the cube), and the layered glow's lamp point on the
// line of sight through it, a little farther: the passing lamp hides the glow, which fades out and back in.
// Then the glow's size and its fade-out time.
inline constexpr float kLampPassesAt[3] = {-2.3f, -12.0f, 0.67f};
inline constexpr float kBehindLamp = 13.0f / 12.0f;
inline constexpr float kLampAt[3] = {kLampPassesAt[0] * kBehindLamp, kLampPassesAt[1] * kBehindLamp,
                                     kLampPassesAt[2] * kBehindLamp};
inline constexpr float kLampSize = 20.0f;
inline constexpr float kLampFadeOut = 0.2f;
// The redraw's screen point (x and y across the view, then the depth), with node flag bit 9 (0x0200).
inline constexpr float kRedrawAt[3] = {0.8f, 0.2f, 10.0f};
inline constexpr std::int32_t kScreenPointFlagBit = 9;
// The light burst above the cube: at its position, untested; its colour (the default 0 draws nothing).
inline constexpr float kBurstAt[3] = {kCubeTop[0], kCubeTop[1], kCubeTop[2] + 1.5f};
inline constexpr std::int32_t kBurstAtPosition = 0x4;
inline constexpr std::uint32_t kBurstColour = 0xFFFFE0A0u;
// Its rays' lengths and widths (the long rays' then the short ones'), a tenth of the defaults, which would
// cross the whole view from the cube's distance; the rays are built again with them.
inline constexpr float kBurstRays[8] = {1.0f, 1.5f, 0.1f, 0.2f, 0.2f, 0.4f, 0.2f, 0.3f};

namespace rig = DemoFxRig;
using rig::Op;

// Sub-materials: the soft puff (0) for the puffs, the spark dot (2) for the streaks, the flare (1) for the
// beam; the glow materials' whole list for the layered glow, and the burst's disc.
inline constexpr rig::Step kRig[] = {
    {kRigStart, 0, Op::Create, puffs, 6},
    {kRigStart, 0, Op::Material, puffs, 0},
    {kRigStart, 0, Op::SetInt, puffs, 6100, 16},
    {kRigStart, 0, Op::SetVector, puffs, 6200, 0, {kCubeTop[0], kCubeTop[1], kCubeTop[2] + 0.5f}},
    {kRigStart, 0, Op::SetVector, puffs, 6201, 0, {0.0f, 0.0f, 0.8f}},
    {kRigStart, 0, Op::SetFloat, puffs, 6001, 0, {0.98f}},
    {kRigStart, 0, Op::SetInt, puffs, 6101, rig::Argb(0xFFE0E0E0u)},
    {kRigStart, 0, Op::SwitchOn, puffs},
    {kRigStart, kPuffPeriod, Op::SetInt, puffs, 6103, 1},

    {kRigStart, 0, Op::Create, streaks, 10},
    {kRigStart, 0, Op::Material, streaks, 2},
    {kRigStart, 0, Op::SetInt, streaks, 10100, 8},
    {kRigStart, 0, Op::SwitchOn, streaks},
    {kRigStart, kStreakPeriod, Op::SetInt, streaks, 10102, 1},
    {kRigStart, kStreakPeriod, Op::SetVector, streaks, 10200, 0, {kCubeTop[0], kCubeTop[1], kCubeTop[2]}},
    {kRigStart, kStreakPeriod, Op::SetVector, streaks, 10201, 0, {3.0f, 1.5f, 0.0f}},
    {kRigStart, kStreakPeriod, Op::SetFloat, streaks, 10000, 0, {1.5f}},
    {kRigStart, kStreakPeriod, Op::SetFloat, streaks, 10001, 0, {1.5f}},
    {kRigStart, kStreakPeriod, Op::SetFloat, streaks, 10002, 0, {0.3f}},
    {kRigStart, kStreakPeriod, Op::SetFloat, streaks, 10003, 0, {0.1f}},
    {kRigStart, kStreakPeriod, Op::SetInt, streaks, 10103, rig::Argb(0xFFFFE080u)},

    {kRigStart, 0, Op::Create, beam, 1},
    {kRigStart, 0, Op::Material, beam, 1},
    {kRigStart, 0, Op::SetVector, beam, 1200, 0, {kCubeTop[0], kCubeTop[1], kCubeTop[2]}},
    {kRigStart, 0, Op::SetVector, beam, 1201, 0, {kCubeTop[0], kCubeTop[1], kCubeTop[2] + 6.0f}},
    {kRigStart, 0, Op::SetFloat, beam, 1000, 0, {0.2f}},
    {kRigStart, 0, Op::SetFloat, beam, 1001, 0, {0.6f}},
    {kRigStart, 0, Op::SetInt, beam, 1100, rig::Argb(0xFFA0C0FFu)},
    {kRigStart, 0, Op::SwitchOn, beam},

    // A layered glow with its nine layers on the glow materials' five discs, tested against the scene.
    {kGlowStart, 0, Op::Create, glow, 5},
    {kGlowStart, 0, Op::Material, glow, rig::kWholeList, rig::kGlowMaterials},
    {kGlowStart, 0, Op::SetVector, glow, 4200, 0, {kLampAt[0], kLampAt[1], kLampAt[2]}},
    {kGlowStart, 0, Op::SetFloat, glow, 4000, 0, {kLampSize}},
    {kGlowStart, 0, Op::SetFloat, glow, 4001, 0, {kLampFadeOut}},
    {kGlowStart, 0, Op::SwitchOn, glow},

    // The cube drawn again at a point of the screen.
    {kGlowStart, 0, Op::Create, redraw, 17},
    {kGlowStart, 0, Op::Flag, redraw, kScreenPointFlagBit},
    {kGlowStart, 0, Op::SetVector, redraw, 17200, 0, {kRedrawAt[0], kRedrawAt[1], kRedrawAt[2]}},
    {kGlowStart, 0, Op::SwitchOn, redraw},

    {kGlowStart, 0, Op::Create, burst, 18},
    {kGlowStart, 0, Op::Material, burst, rig::kBurstDisc, rig::kGlowMaterials},
    {kGlowStart, 0, Op::SetVector, burst, 18200, 0, {kBurstAt[0], kBurstAt[1], kBurstAt[2]}},
    {kGlowStart, 0, Op::SetInt, burst, 18103, kBurstAtPosition},
    {kGlowStart, 0, Op::SetInt, burst, 18102, rig::Argb(kBurstColour)},
    {kGlowStart, 0, Op::SetFloat, burst, 18001, 0, {kBurstRays[0]}},
    {kGlowStart, 0, Op::SetFloat, burst, 18002, 0, {kBurstRays[1]}},
    {kGlowStart, 0, Op::SetFloat, burst, 18003, 0, {kBurstRays[2]}},
    {kGlowStart, 0, Op::SetFloat, burst, 18004, 0, {kBurstRays[3]}},
    {kGlowStart, 0, Op::SetFloat, burst, 18006, 0, {kBurstRays[4]}},
    {kGlowStart, 0, Op::SetFloat, burst, 18007, 0, {kBurstRays[5]}},
    {kGlowStart, 0, Op::SetFloat, burst, 18008, 0, {kBurstRays[6]}},
    {kGlowStart, 0, Op::SetFloat, burst, 18009, 0, {kBurstRays[7]}},
    {kGlowStart, 0, Op::SetInt, burst, 18100, 0},
    {kGlowStart, 0, Op::SwitchOn, burst},
};

} // namespace scripts::DemoFxCube
