/*
 * Builds a five-node waypoint network, an object that walks the cheapest path through it, a wall
 * and a probe that sweeps a sphere at the wall. The network becomes one object per node, a link
 * table for each node with outgoing links, and one pair item that those tables name. The two
 * scripts are assembled as node lists: operands are pushed in order and the native or operator
 * after them takes them. Both keep their one-time work behind a "started" variable.
 */
#include "tools/demo/demowaypoints.h"

#include "tools/ai/aiassembler.h"
#include "tools/ai/aimodeldesc.h"
#include "tools/ai/aiwriter.h"
#include "tools/demo/democollision.h"
#include "tools/demo/demoscripted.h"

#include <array>

namespace tvm_tools
{
namespace
{
namespace waypoints = scripts::DemoWaypoints;

constexpr uint32_t kCamWallItems = 0x0E000A38; // set, element, material table
// The waypoint's number is added to this key, so the tables reach up to 0x0E000A49 and other items
// must stay clear of that range.
constexpr uint32_t kLinkTables = 0x0E000A46;   // one per waypoint that has links: W0 to W3

constexpr uint16_t kObjectType = 40;
constexpr uint16_t kItemType = 43;
constexpr uint16_t kJump = 2053;
constexpr uint16_t kJumpWhenTrue = 2305;
constexpr uint16_t kCallOnObject = 2054;
constexpr uint16_t kDebugWorld = 8005;
constexpr uint16_t kGetPosition = 8101;
constexpr uint16_t kSetPosition = 8102;
constexpr uint16_t kFindPath = 9503;
constexpr uint16_t kSetLinkCost = 9512;
constexpr uint16_t kFrameTime = 7103;
constexpr uint16_t kBroadPhaseCount = 11000;
constexpr uint16_t kCellAtPoint = 12652;
constexpr uint16_t kParseCameraObjects = 18032;
constexpr uint16_t kSweepSphere = 18033;
constexpr uint16_t kParsedObjectCount = 18034;

// These places only say where the walker stands; what a path costs comes from kLinks, so moving a
// waypoint does not change the route.
const std::array<Vec3, 5> kWaypoints = {Vec3{-8, -8, 0}, Vec3{-6, -8, 0}, Vec3{-8, -6, 0}, Vec3{-6, -6, 0},
                                        Vec3{-4, -8, 0}};

uint32_t W(int i)
{
    return kDemoFirstWaypoint + static_cast<uint32_t>(i);
}

GaoDesc Placed(const char* name, const Vec3& at)
{
    GaoDesc object;
    object.name = name;
    object.matrix = Translation(at.x, at.y, at.z);
    return object;
}

// Gathers the flat link list into one table per source node: W0's table gets three targets, while
// W4, where no link starts, gets no table.
void AddNetwork(WorldArchive& archive, std::vector<uint32_t>& keys)
{
    for (int i = 0; i < 5; ++i)
    {
        std::vector<LinkTargetDesc> targets;
        for (const waypoints::Link& link : waypoints::kLinks)
        {
            if (link.from == i)
            {
                targets.push_back({0, W(link.to), 0, 0});
            }
        }
        GaoDesc node = Placed("waypoint", kWaypoints[i]);
        if (!targets.empty())
        {
            const uint32_t table = kLinkTables + static_cast<uint32_t>(i);
            // The two bits and the table key are set together, and a node without links keeps
            // neither.
            node.identity |= 0x2000 | 0x40000;
            node.extended.linkTableKey = table;
            archive.Add(table, WriteLinkTable({{kDemoWaypointNetwork, targets}}));
        }
        archive.Add(W(i), WriteGao(node, Form::Direct), WriteGao(node, Form::Streamed));
        keys.push_back(W(i));
    }
    archive.Add(kDemoWaypointNetwork, WritePair(W(0), 0));
}

// Pushes path[index expression] as the call object's position and moves the walker there.
void StandOn(AiAssembler& a, int fromEnd)
{
    // The index is count - fromEnd, so it needs a path of at least fromEnd nodes. With the three
    // nodes W4, W1, W0, fromEnd 1 gives index 2, which is W0, and fromEnd 3 gives index 0, which
    // is W4.
    a.Var("count").Int(fromEnd).Op("-").VarArray("path", 1).Op(kCallOnObject).Native(kGetPosition);
    a.Native(kSetPosition);
}

void AddWalker(WorldArchive& archive)
{
    const AiVariablesFile variables = AiVariablesFromDescription(waypoints::kWalker);
    AiAssembler a(AiVariableMap(variables));
    // Later frames skip the setup; the first frame runs it and then falls through into "walk", so
    // the walker is placed in that frame too.
    a.Var("started").Jump(kJumpWhenTrue, "walk");
    a.Var("started").Int(1).Op("=");
    // The costs have to be set before the search below, which chooses its path by them.
    for (const waypoints::Link& link : waypoints::kLinks)
    {
        a.Ref(kItemType, kDemoWaypointNetwork).Ref(kObjectType, W(link.from)).Ref(kObjectType, W(link.to));
        a.Float(link.cost).Native(kSetLinkCost);
    }
    // The variable is pushed first and "=" comes last, so the search's result lands in count while
    // the search fills path.
    a.Var("count").Ref(kItemType, kDemoWaypointNetwork).Int(0).VarArray("path", 1);
    a.Ref(kObjectType, W(0)).Ref(kObjectType, W(4)).Native(kFindPath).Op("=");
    a.Int(kDemoWalkerWorldIndex).Var("count").Native(kDebugWorld);
    a.Int(kDemoWalkerWorldIndex);
    PushDemoVector(a, kWaypoints[0].x, kWaypoints[0].y, kWaypoints[0].z).Native(kCellAtPoint).Native(kDebugWorld);
    a.Int(kDemoWalkerWorldIndex);
    PushDemoVector(a, 0, 0, 0).Native(kCellAtPoint).Native(kDebugWorld);
    // The path is written goal first: its last entry is the start.
    a.Label("walk").Var("t").Native(kFrameTime).Op("+=");
    // Three time steps share one chain of tests: t below 1 s stays here, t from 1 s goes to
    // "later", and from 2 s "later" passes it on to "last".
    a.Var("t").Float(1.0f).Op(">=").Jump(kJumpWhenTrue, "later");
    StandOn(a, 1);
    a.Jump(kJump, "end");
    a.Label("later").Var("t").Float(2.0f).Op(">=").Jump(kJumpWhenTrue, "last");
    StandOn(a, 2);
    a.Jump(kJump, "end");
    a.Label("last");
    StandOn(a, 3);
    a.Label("end");
    AiFunctionFile frame;
    frame.nodes = a.Finish();
    AddDemoTrackObject(archive, kDemoWalker, Placed("Walker", kWaypoints[0]),
                       {waypoints::kWalkerInstanceKey, waypoints::kWalker.key, waypoints::kWalker.variablesKey,
                        waypoints::kWalkerFrameKey},
                       variables, frame);
}

void AddCamProbe(WorldArchive& archive)
{
    const AiVariablesFile variables = AiVariablesFromDescription(waypoints::kCamProbe);
    AiAssembler a(AiVariableMap(variables));
    a.Var("started").Jump(kJumpWhenTrue, "end");
    a.Var("started").Int(1).Op("=");
    a.Var("neighbours").Native(kBroadPhaseCount).Op("=");
    a.Var("status").Ref(kObjectType, kDemoCamProbe).Native(kParseCameraObjects).Op("=");
    a.Int(kDemoCamProbeWorldIndex).Native(kParsedObjectCount).Native(kDebugWorld);
    // touched waits as the target of the closing "=". Between them stand the sweep's operands:
    // start, radius, movement and the variable that receives the end position.
    a.Var("touched");
    PushDemoVector(a, 8, 6, 1.5f).Float(0.4f);
    PushDemoVector(a, 0, 5, 0).Var("swept").Native(kSweepSphere).Op("=");
    a.Int(kDemoCamProbeWorldIndex).Var("touched").Native(kDebugWorld);
    a.Var("swept").Native(kSetPosition);
    a.Label("end");
    AiFunctionFile frame;
    frame.nodes = a.Finish();
    // The script's sweep starts from the same three numbers, so the two places must be changed
    // together.
    GaoDesc probe = Placed("CamProbe", {8, 6, 1.5f});
    probe.secondMask = 0x20; // keeps a neighbour list
    AddDemoTrackObject(archive, kDemoCamProbe, probe,
                       {waypoints::kCamProbeInstanceKey, waypoints::kCamProbe.key, waypoints::kCamProbe.variablesKey,
                        waypoints::kCamProbeFrameKey},
                       variables, frame);
}
} // namespace

std::vector<uint32_t> AddDemoWaypoints(WorldArchive& archive)
{
    std::vector<uint32_t> keys;
    AddNetwork(archive, keys);
    AddWalker(archive);
    keys.push_back(kDemoWalker);
    AddDemoCamWall(archive, kDemoCamWall, kCamWallItems);
    keys.push_back(kDemoCamWall);
    AddCamProbe(archive);
    keys.push_back(kDemoCamProbe);
    return keys;
}

} // namespace tvm_tools
