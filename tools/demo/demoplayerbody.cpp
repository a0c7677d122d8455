#include "tools/demo/demoplayerbody.h"

#include "tools/demo/demomodifiers.h"
#include "tools/demo/demotracks.h"

#include <cmath>

namespace tvm_tools
{
namespace
{
constexpr uint32_t kTable = 0x0E004F02;
constexpr uint32_t kLook = 0x0E004F03;
constexpr uint32_t kFirstBone = 0x0E005A00; // the joints, then the blocks and their geometries
constexpr uint32_t kColour = 0xFF2080F0u;   // orange, apart from the level's looks and the enemies'
// The sword's sockets on the figure's root, which the player's model finds by channel, each holding the
// sword's middle (its blade runs along its Z axis, 0.7 either side): in the hand at his right before the
// chest, the blade pointing ahead and 30 degrees down (Z turned 120 degrees about X from up); in the sheath
// behind his left hip, upright.
constexpr uint32_t kHandSocket = 0x0E004E13, kSheathSocket = 0x0E004E14;
constexpr float kBladeHalf = 0.7f, kBladeDown = 30.0f * static_cast<float>(M_PI) / 180.0f;
constexpr Vec3 kHand{-0.3f, -0.25f, 1.05f};
constexpr Vec3 kSheathAt{0.2f, 0.15f, 0.9f};

constexpr float kHipHeight = 0.95f;
constexpr float kShoulder = 0.5f; // above the hips
constexpr float kArm = 0.62f;
constexpr Vec3 kStanding{0.0f, 0.0f, kHipHeight};
// Hanging, the hips low enough for the raised hands to reach the edge, and forward, so that the body hangs
// against the face below it.
constexpr Vec3 kHanging{0.0f, -0.45f, kDemoPlayerHangReach - kShoulder - kArm};

// Each leg carries a two-bone chain, thigh, knee and ankle, whose end the player's foot placement lays on
// the ground (the figure's foot hangs on it): its thigh at the hip, its ankle above the foot, its knee bent
// forward a little so that the chain reaches lower as well as higher. The knee turns its Z axis across, the
// axis the chain bends about; the ankle turns back to the figure's axes.
constexpr float kAnkle = 0.07f; // above the sole
constexpr float kLegBone = 0.5f;
constexpr float kDemoFootReach = 1.0f;
constexpr uint32_t kJointInitialMatrix = 0x10000;

std::vector<DemoJoint> LegChain()
{
    const float down = kHipHeight - kAnkle;
    const float ahead = std::sqrt(kLegBone * kLegBone - 0.25f * down * down);
    const Vec3 across{0.0f, 1.0f, 0.0f};
    std::vector<DemoJoint> joints;
    for (int side = 0; side < 2; ++side)
    {
        const auto thigh = static_cast<uint8_t>(kDemoPlayerThighs[side]);
        const auto knee = static_cast<uint8_t>(kDemoPlayerKnees[side]);
        // The chain's root keeps its place on the leg through its initial matrix (the solve puts the root's
        // translation back from it).
        DemoJoint root{static_cast<uint8_t>(kDemoPlayerLegs[side]), {}};
        root.identity = kJointInitialMatrix;
        joints.push_back(root);
        joints.push_back({thigh, {0.0f, -ahead, -0.5f * down}, across, -90.0f});
        // In the knee's axes (X up, Z across), down and back to the ankle.
        joints.push_back({knee,
                          {-0.5f * down, ahead, 0.0f},
                          across,
                          90.0f,
                          static_cast<uint8_t>(kDemoPlayerFootChannels[side]),
                          DemoIkModifiers(kDemoFootReach)});
    }
    return joints;
}

DemoFigure Figure()
{
    // The figure's root stands where the object does and plays no key: a key on a bone hung on the object
    // itself plays against the action's reference, which the root motion carries away.
    const float hips = kHipHeight, top = kDemoPlayerHeight - hips;
    DemoFigure figure{kLook, kColour, {{kDemoOnObject, {}}, {kDemoPlayerFigureRoot, {0.0f, 0.0f, hips}}}, {}};
    for (const float side : {1.0f, -1.0f})
    {
        figure.joints.push_back({kDemoPlayerHips, {side * 0.1f, 0.0f, 0.0f}});
    }
    for (const float side : {1.0f, -1.0f})
    {
        figure.joints.push_back({kDemoPlayerHips, {side * 0.26f, 0.0f, kShoulder}});
    }
    // The legs' chains: thighs, knees, then ankles, each side in turn.
    const std::vector<DemoJoint> chain = LegChain();
    for (int part = 0; part < 3; ++part)
    {
        for (int side = 0; side < 2; ++side)
        {
            figure.joints.push_back(chain[static_cast<std::size_t>(3 * side + part)]);
        }
    }
    for (int side = 0; side < 2; ++side)
    {
        const auto leg = static_cast<uint8_t>(kDemoPlayerLegs[side]);
        const auto arm = static_cast<uint8_t>(kDemoPlayerArms[side]);
        figure.blocks.push_back({{0.0f, 0.0f, -0.5f * hips}, {0.15f, 0.18f, hips}, leg});
        // The foot reaches forward, so that a person sees which way he faces.
        figure.blocks.push_back(
            {{0.0f, -0.07f, -0.5f * kAnkle}, {0.14f, 0.28f, kAnkle}, static_cast<uint8_t>(kDemoPlayerAnkles[side])});
        figure.blocks.push_back({{0.0f, 0.0f, 0.01f - 0.5f * kArm}, {0.1f, 0.12f, kArm}, arm});
    }
    const auto on = static_cast<uint8_t>(kDemoPlayerHips);
    figure.blocks.push_back({{0.0f, 0.0f, 0.27f}, {0.36f, 0.22f, 0.58f}, on});
    figure.blocks.push_back({{0.0f, 0.0f, top - 0.15f}, {0.24f, 0.26f, 0.28f}, on});
    figure.blocks.push_back({{0.0f, -0.14f, top - 0.11f}, {0.16f, 0.05f, 0.05f}, on});
    return figure;
}

// A joint's swing: its angle about x swings from centre - amplitude to centre + amplitude and back once a
// cycle. The legs' and arms' angles are those a person sees (forward, along the sight, positive) and each
// side swings against the other; the hips lean forward for a positive angle.
struct Swing
{
    float centre;
    float amplitude;
};

struct Pose
{
    uint16_t cycles;
    Vec3 hips; // where they stand from the figure's root
    Swing lean;
    Swing legs;
    Swing arms; // against the leg of their side
};

Pose PoseOf(DemoPlayerGait gait)
{
    switch (gait)
    {
    case DemoPlayerGait::Wait:
        return {1, kStanding, {0.0f, 1.5f}, {0.0f, 0.0f}, {4.0f, 0.0f}};
    case DemoPlayerGait::Walk:
        return {2, kStanding, {3.0f, 0.0f}, {0.0f, 25.0f}, {0.0f, 18.0f}};
    case DemoPlayerGait::Run:
        return {6, kStanding, {12.0f, 0.0f}, {10.0f, 40.0f}, {20.0f, 35.0f}};
    case DemoPlayerGait::WallRun:
        return {2, kStanding, {-6.0f, 0.0f}, {30.0f, 35.0f}, {160.0f, 20.0f}};
    case DemoPlayerGait::Hang:
        return {1, kHanging, {0.0f, 0.0f}, {5.0f, 6.0f}, {170.0f, 0.0f}};
    case DemoPlayerGait::Still:
        break;
    }
    return {1, kStanding, {0.0f, 0.0f}, {0.0f, 0.0f}, {10.0f, 0.0f}};
}
} // namespace

std::vector<uint32_t> AddDemoPlayerSkeleton(WorldArchive& archive, DemoSkeleton chain)
{
    AddDemoFigure(archive, chain, Figure(), kFirstBone);
    const Vec3 blade{kHand.x, kHand.y - kBladeHalf * std::cos(kBladeDown), kHand.z - kBladeHalf * std::sin(kBladeDown)};
    const struct
    {
        uint32_t key;
        int32_t channel;
        Matrix68 local;
    } sockets[] = {{kHandSocket, kDemoMainHandChannel,
                    TurnedAboutX(blade.x, blade.y, blade.z, 0.5f * static_cast<float>(M_PI) + kBladeDown)},
                   {kSheathSocket, kDemoSheathChannel, Translation(kSheathAt.x, kSheathAt.y, kSheathAt.z)}};
    for (const auto& socket : sockets)
    {
        GaoDesc bone;
        bone.local = socket.local;
        AddDemoSkeletonBone(archive, chain, socket.key, static_cast<uint8_t>(socket.channel), bone,
                            kDemoPlayerFigureRoot);
    }
    return WriteDemoSkeleton(archive, chain, kDemoPlayerChannelMap, kDemoPlayerSkeleton, kTable);
}

void PoseDemoPlayer(EveListDesc& list, DemoPlayerGait gait, uint16_t frames)
{
    const Pose pose = PoseOf(gait);
    // A key at each half cycle, the swings at their ends in turn.
    const int halves = 2 * pose.cycles;
    std::vector<EveEventDesc> lean, legs[2], arms[2];
    for (int i = 0; i <= halves; ++i)
    {
        const auto at = [&](int k) { return static_cast<int>(std::lround(static_cast<double>(k) * frames / halves)); };
        const auto duration = static_cast<uint16_t>(i < halves ? at(i + 1) - at(i) : 0);
        const float phase = i % 2 ? 1.0f : -1.0f;
        const float hips = pose.lean.centre + phase * pose.lean.amplitude;
        lean.push_back(DemoTurnKey(duration, hips));
        for (int side = 0; side < 2; ++side)
        {
            const float swing = side ? -phase : phase;
            // A limb hanging down swings forward for a negative turn, and hangs from the leaning hips.
            legs[side].push_back(DemoTurnKey(duration, -(pose.legs.centre + swing * pose.legs.amplitude) - hips));
            arms[side].push_back(DemoTurnKey(duration, -(pose.arms.centre - swing * pose.arms.amplitude) - hips));
        }
    }
    list.tracks.push_back(
        DemoBoneTrack(kDemoPlayerHips, {DemoPlaceKey(frames, pose.hips), DemoPlaceKey(0, pose.hips)}));
    list.tracks.push_back(DemoBoneTrack(kDemoPlayerHips, std::move(lean)));
    for (int side = 0; side < 2; ++side)
    {
        list.tracks.push_back(DemoBoneTrack(kDemoPlayerLegs[side], std::move(legs[side])));
        list.tracks.push_back(DemoBoneTrack(kDemoPlayerArms[side], std::move(arms[side])));
    }
    // The legs' chains stand as they were built at every frame, whatever the foot placement made of them the
    // frame before: the ankles' animated places are the feet's, under the posed legs.
    const std::vector<DemoJoint> chain = LegChain();
    for (int side = 0; side < 2; ++side)
    {
        const uint16_t joints[] = {kDemoPlayerThighs[side], kDemoPlayerKnees[side], kDemoPlayerAnkles[side]};
        for (int part = 0; part < 3; ++part)
        {
            const DemoJoint& joint = chain[static_cast<std::size_t>(3 * side + part)];
            list.tracks.push_back(
                DemoBoneTrack(joints[part], {DemoPlaceKey(frames, joint.at), DemoPlaceKey(0, joint.at)}));
            list.tracks.push_back(DemoBoneTrack(joints[part], {DemoTurnKeyAbout(frames, joint.degrees, joint.about),
                                                               DemoTurnKeyAbout(0, joint.degrees, joint.about)}));
        }
    }
}

} // namespace tvm_tools
