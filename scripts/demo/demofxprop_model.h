// The description of the demo's moving prop as an effects owner: its track 0 counts its frames and, from
// frame 10, runs its rig (demofxrig.h): a spark fountain whose position follows the prop every frame, with
// re-ignition; a two-strand ribbon whose frame follows the prop's axes and position; an exhaust stream
// leaving the prop; a lightning bolt from the effects cube's top to the prop. From frame 20 an axis glow
// stands where the prop was then along its sight, and a motion tracer follows the prop's position. At its
// frame 60 it starts its effect sequence 1. The prop moves by its own
// event tracks. Its keys are the demo main world's, so its files travel in that world's bin.
#pragma once

#include "scripts/demo/demofxcube_model.h"
#include "scripts/demo/demofxrig.h"
#include "scripts/kit/description.h"

namespace scripts::DemoFxProp
{

inline constexpr std::uint32_t kInstanceKey = 0x0e001000;
inline constexpr std::uint32_t kFrameKey = 0x0e001003;

inline constexpr VarRow kVars[] = {
    {"frames", type::Int, 0}, {"fountain", type::Int, 4}, {"ribbon", type::Int, 8},  {"exhaust", type::Int, 12},
    {"bolt", type::Int, 16},  {"axis", type::Int, 20},    {"tracer", type::Int, 24}, {"point", type::Vector, 28},
};
static_assert(LayoutIsSound(kVars, 40));

inline constexpr KeyRow kKeys[] = {{kFrameKey, "runs the prop's effects (track 0)"}};

inline constexpr ModelDescription kModel = {
    .name = "DemoFxProp",
    .key = 0x0e001001,
    .variablesKey = 0x0e001002,
    .blockSize = 40,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kFrameKey}},
};

inline constexpr auto frames = VarOf<std::int32_t>(kVars, "frames", 0);
inline constexpr auto fountain = VarOf<std::int32_t>(kVars, "fountain", 1);
inline constexpr auto ribbon = VarOf<std::int32_t>(kVars, "ribbon", 2);
inline constexpr auto exhaust = VarOf<std::int32_t>(kVars, "exhaust", 3);
inline constexpr auto bolt = VarOf<std::int32_t>(kVars, "bolt", 4);
inline constexpr auto axis = VarOf<std::int32_t>(kVars, "axis", 5);
inline constexpr auto tracer = VarOf<std::int32_t>(kVars, "tracer", 6);

inline constexpr std::int32_t kRigStart = DemoFxCube::kRigStart;
inline constexpr std::int32_t kSparks = 128;
inline constexpr std::int32_t kBoltPoints = 15;
inline constexpr std::int32_t kRibbonPoints = 4;
inline constexpr std::int32_t kRibbonRows = 48;
inline constexpr std::int32_t kGlowStart = DemoFxCube::kGlowStart;
inline constexpr std::uint32_t kAxisGlowColour = 0xFF80C0FFu;
// The tracer lives for the rest of the run (it counts its time down from this).
inline constexpr float kTracerSeconds = 3600.0f;
inline constexpr float kTracerWidth = 0.3f;
inline constexpr std::uint32_t kTracerColour = 0xFFFF8040u;
// The prop's effect sequence and the frame its track starts it in.
inline constexpr std::int32_t kSequence = 1;
inline constexpr std::int32_t kSequenceFrame = 60;

namespace rig = DemoFxRig;
using rig::Op;

// The ribbon's points in the prop's frame: two strands, (0, 1) on the prop's left and (2, 3) on its right,
// each a vertical band.
inline constexpr float kRibbonPointAt[kRibbonPoints][3] = {
    {-0.5f, 0.0f, 0.2f}, {-0.5f, 0.0f, 0.6f}, {0.5f, 0.0f, 0.2f}, {0.5f, 0.0f, 0.6f}};

// Sub-materials: the spark dot (2) for the fountain, the ribbon gradient (4), the soft puff (0) for the
// exhaust, the bolt strip (3).
inline constexpr rig::Step kRig[] = {
    {kRigStart, 0, Op::Create, fountain, 9},
    {kRigStart, 0, Op::Material, fountain, 2},
    {kRigStart, 0, Op::SetInt, fountain, 9100, kSparks},
    {kRigStart, 0, Op::SetInt, fountain, 9102, 0x10},
    {kRigStart, 0, Op::SetFloat, fountain, 9000, 0, {0.35f}},
    {kRigStart, 0, Op::SetFloat, fountain, 9003, 0, {0.99f}},
    {kRigStart, 0, Op::SetFloat, fountain, 9004, 0, {0.08f}},
    {kRigStart, 0, Op::SetFloat, fountain, 9005, 0, {0.6f}},
    {kRigStart, 0, Op::SetFloat, fountain, 9006, 0, {1.2f}},
    {kRigStart, 0, Op::SetFloat, fountain, 9007, 0, {3.0f}},
    {kRigStart, 0, Op::SetFloat, fountain, 9008, 0, {0.005f}},
    {kRigStart, 0, Op::SetFloat, fountain, 9009, 0, {0.2f}},
    {kRigStart, 0, Op::SetFloat, fountain, 9010, 0, {0.4f}},
    {kRigStart, 0, Op::SetInt, fountain, 9101, rig::Argb(0xFFFFC040u)},
    {kRigStart, 0, Op::SwitchOn, fountain},
    {kRigStart, 1, Op::Follow, fountain, 9200, rig::kPosition},

    {kRigStart, 0, Op::Create, ribbon, 12},
    {kRigStart, 0, Op::Material, ribbon, 4},
    {kRigStart, 0, Op::SetInt, ribbon, 12100, kRibbonPoints},
    {kRigStart, 0, Op::SetInt, ribbon, 12101, 2},
    {kRigStart, 0, Op::SetInt, ribbon, 12102, kRibbonRows},
    {kRigStart, 0, Op::SetFloat, ribbon, 12004, 0, {0.05f}},
    {kRigStart, 0, Op::SetInt, ribbon, 12104, 0},
    {kRigStart, 0, Op::SetVector, ribbon, 12200, 0, {kRibbonPointAt[0][0], kRibbonPointAt[0][1], kRibbonPointAt[0][2]}},
    {kRigStart, 0, Op::SetInt, ribbon, 12109, rig::Argb(0xFF60FF60u)},
    {kRigStart, 0, Op::SetInt, ribbon, 12104, 1},
    {kRigStart, 0, Op::SetVector, ribbon, 12200, 0, {kRibbonPointAt[1][0], kRibbonPointAt[1][1], kRibbonPointAt[1][2]}},
    {kRigStart, 0, Op::SetInt, ribbon, 12109, rig::Argb(0xFF60FF60u)},
    {kRigStart, 0, Op::SetInt, ribbon, 12104, 2},
    {kRigStart, 0, Op::SetVector, ribbon, 12200, 0, {kRibbonPointAt[2][0], kRibbonPointAt[2][1], kRibbonPointAt[2][2]}},
    {kRigStart, 0, Op::SetInt, ribbon, 12109, rig::Argb(0xFF60C0FFu)},
    {kRigStart, 0, Op::SetInt, ribbon, 12104, 3},
    {kRigStart, 0, Op::SetVector, ribbon, 12200, 0, {kRibbonPointAt[3][0], kRibbonPointAt[3][1], kRibbonPointAt[3][2]}},
    {kRigStart, 0, Op::SetInt, ribbon, 12109, rig::Argb(0xFF60C0FFu)},
    {kRigStart, 0, Op::SetInt, ribbon, 12105, 0},
    {kRigStart, 0, Op::SetInt, ribbon, 12106, 0},
    {kRigStart, 0, Op::SetInt, ribbon, 12107, 1},
    {kRigStart, 0, Op::SetFloat, ribbon, 12002, 0, {1.0f}},
    {kRigStart, 0, Op::SetInt, ribbon, 12105, 1},
    {kRigStart, 0, Op::SetInt, ribbon, 12106, 2},
    {kRigStart, 0, Op::SetInt, ribbon, 12107, 3},
    {kRigStart, 0, Op::SetFloat, ribbon, 12002, 0, {1.0f}},
    {kRigStart, 0, Op::SwitchOn, ribbon},
    {kRigStart, 1, Op::Follow, ribbon, 12203, rig::kAxisX},
    {kRigStart, 1, Op::Follow, ribbon, 12204, rig::kSight},
    {kRigStart, 1, Op::Follow, ribbon, 12205, rig::kAxisZ},
    {kRigStart, 1, Op::Follow, ribbon, 12206, rig::kPosition},
    // Started once its frame is the prop's, so the first row lies at the prop.
    {kRigStart, 0, Op::SetInt, ribbon, 12103, 1},

    {kRigStart, 0, Op::Create, exhaust, 20},
    {kRigStart, 0, Op::Material, exhaust, 0},
    {kRigStart, 0, Op::SetInt, exhaust, 20100, 24},
    {kRigStart, 0, Op::SetFloat, exhaust, 20000, 0, {2.0f}},
    {kRigStart, 0, Op::SetFloat, exhaust, 20001, 0, {0.4f}},
    {kRigStart, 0, Op::SetFloat, exhaust, 20003, 0, {1.5f}},
    {kRigStart, 0, Op::SetInt, exhaust, 20101, rig::Argb(0xC0FFFFFFu)},
    {kRigStart, 0, Op::SetInt, exhaust, 20102, rig::Argb(0x00404040u)},

    {kRigStart, 0, Op::Create, bolt, 2},
    {kRigStart, 0, Op::Material, bolt, 3},
    {kRigStart,
     0,
     Op::SetVector,
     bolt,
     2200,
     0,
     {DemoFxCube::kCubeTop[0], DemoFxCube::kCubeTop[1], DemoFxCube::kCubeTop[2]}},
    {kRigStart, 0, Op::SetFloat, bolt, 2000, 0, {0.15f}},
    {kRigStart, 0, Op::SetFloat, bolt, 2001, 0, {0.5f}},
    {kRigStart, 0, Op::SetInt, bolt, 2100, kBoltPoints},
    {kRigStart, 0, Op::SetInt, bolt, 2101, 0x2},
    {kRigStart, 0, Op::SetInt, bolt, 2102, rig::Argb(0xFFC0D0FFu)},
    {kRigStart, 1, Op::Follow, bolt, 2201, rig::kPosition},
    {kRigStart, 0, Op::SwitchOn, bolt},

    // The axis glow and the tracer each on a disc of the glow materials of its own.
    {kGlowStart, 0, Op::Create, axis, 21},
    {kGlowStart, 0, Op::Material, axis, rig::kAxisGlowDisc, rig::kGlowMaterials},
    {kGlowStart, 0, Op::SetInt, axis, 21101, rig::Argb(kAxisGlowColour)},
    {kGlowStart, 0, Op::SwitchOn, axis},

    {kGlowStart, 0, Op::Create, tracer, 8},
    {kGlowStart, 0, Op::Material, tracer, rig::kTracerDisc, rig::kGlowMaterials},
    {kGlowStart, 0, Op::SetFloat, tracer, 8003, 0, {kTracerSeconds}},
    {kGlowStart, 0, Op::SetFloat, tracer, 8004, 0, {kTracerWidth}},
    {kGlowStart, 0, Op::SetInt, tracer, 8100, rig::Argb(kTracerColour)},
    {kGlowStart, 1, Op::FollowPoint, tracer, 8000, rig::kPosition},
    {kGlowStart, 0, Op::SwitchOn, tracer},
};

} // namespace scripts::DemoFxProp
