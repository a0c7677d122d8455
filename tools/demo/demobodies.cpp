#include "tools/demo/demobodies.h"

#include "tools/ai/aiassembler.h"
#include "tools/ai/aiwriter.h"
#include "tools/demo/demoscripted.h"

namespace tvm_tools
{
namespace
{
constexpr uint32_t kDynamic = 0x4;
constexpr uint32_t kAi = 0x20;
constexpr uint32_t kWantsPairList = 0x100000;
constexpr uint32_t kInitEvent = 4;

// Dynamics flags: the force record, the contact record, awake.
constexpr uint32_t kBodyFlags = 0x4 | 0x20000 | 0x80000000u;

constexpr uint16_t kVectorOf = 6000;
constexpr uint16_t kSetFlags = 10003;
constexpr uint16_t kSetGravity = 10006;
constexpr uint16_t kSetFrictionFactor = 10010;
constexpr uint16_t kSetMass = 10022;
constexpr uint16_t kSetTangentialFactor = 10031;
constexpr uint16_t kSetRestitution = 10033;
constexpr uint16_t kSetSpeedAcrossGravity = 10043;

AiAssembler& Vector(AiAssembler& a, const Vec3& v)
{
    return a.Float(v.x).Float(v.y).Float(v.z).Native(kVectorOf);
}

AiFunctionFile Initialisation(const AiVariablesFile& variables, const Vec3& startSpeed)
{
    AiAssembler a(AiVariableMap(variables));
    a.Int(static_cast<int32_t>(kBodyFlags)).Int(0).Native(kSetFlags);
    Vector(a, {0, 0, -9.81f}).Native(kSetGravity);
    a.Float(0).Native(kSetFrictionFactor);
    a.Float(0).Native(kSetRestitution);
    a.Float(1).Native(kSetTangentialFactor);
    a.Float(1).Native(kSetMass);
    if (startSpeed.x != 0 || startSpeed.y != 0 || startSpeed.z != 0)
    {
        Vector(a, startSpeed).Native(kSetSpeedAcrossGravity);
    }
    AiFunctionFile function;
    function.nodes = a.Finish();
    return function;
}
} // namespace

void MakeDemoBody(WorldArchive& archive, GaoDesc& object, const DemoBodyKeys& keys, const Vec3& startSpeed)
{
    object.identity |= kDynamic | kAi | 0x1000 | 0x2000;
    object.secondMask |= kWantsPairList;
    object.extended.aiKey = keys.instance;

    AiVariablesFile variables;
    variables.blockSize = 0;
    variables.events = std::vector<uint32_t>(7, 0);
    (*variables.events)[kInitEvent] = keys.init;
    const std::vector<uint8_t> instance = WriteAiInstanceFile(keys.model, 0);
    AddDemoAiItem(archive, keys.instance, instance, instance, {keys.model});
    const std::vector<uint8_t> model = WriteAiModelFile({{keys.variables, ".ova"}, {keys.init, ".ofc"}});
    AddDemoAiItem(archive, keys.model, model, model, {keys.variables, keys.init});
    AddDemoAiItem(archive, keys.variables, LayOutAiVariables(variables, AiLayout::Full).bytes,
                  LayOutAiVariables(variables, AiLayout::Streamed).bytes, {keys.init});
    const AiFunctionFile init = Initialisation(variables, startSpeed);
    AddDemoAiItem(archive, keys.init, LayOutAiFunction(init, AiLayout::Full).bytes,
                  LayOutAiFunction(init, AiLayout::Streamed).bytes, {});
}

} // namespace tvm_tools
