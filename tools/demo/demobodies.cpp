/*
 * Turns an object description into a scripted dynamic body: it sets flags and the AI key on the
 * object, then adds an instance, a model, its variables and an initialisation function to the
 * archive. Crate and ball share this path and differ in model, keys and starting speed. The object
 * itself is only changed in memory, so the caller has to write it after the call.
 */
#include "tools/demo/demobodies.h"

#include "scripts/demo/demobody_model.h"
#include "tools/ai/aiassembler.h"
#include "tools/ai/aimodeldesc.h"
#include "tools/demo/demoscripted.h"

namespace tvm_tools
{
namespace
{
namespace body = scripts::DemoBody;

constexpr uint32_t kDynamic = 0x4;
constexpr uint32_t kAi = 0x20;
constexpr uint32_t kBaseAndExtended = 0x1000 | 0x2000;
constexpr uint32_t kWantsPairList = 0x100000;

constexpr uint16_t kSetFlags = 10003;
constexpr uint16_t kSetGravity = 10006;
constexpr uint16_t kSetFrictionFactor = 10010;
constexpr uint16_t kSetMass = 10022;
constexpr uint16_t kSetSpeedAcrossGravity = 10043;

// The nodes of the compiled twins (scripts/demo/demobody.cpp).
AiFunctionFile Initialisation(float speedX)
{
    // Arguments are pushed ahead of the native call that takes them, so a push and its call must
    // move together.
    AiAssembler a;
    a.Int(static_cast<int32_t>(body::kBodyFlags)).Int(0).Native(kSetFlags);
    PushDemoVector(a, 0, 0, body::kGravityZ).Native(kSetGravity);
    a.Float(0).Native(kSetFrictionFactor);
    a.Float(1).Native(kSetMass);
    // The crate passes 0 and gets no speed call at all; the ball's -4 pushes (-4, 0, 0).
    if (speedX != 0)
    {
        PushDemoVector(a, speedX, 0, 0).Native(kSetSpeedAcrossGravity);
    }
    AiFunctionFile function;
    function.nodes = a.Finish();
    return function;
}

void MakeBody(WorldArchive& archive, GaoDesc& object, const scripts::ModelDescription& model, uint32_t instanceKey,
              uint32_t initKey, float speedX)
{
    // The bits are or-ed in, so flags the caller set earlier stay.
    object.identity |= kDynamic | kAi | kBaseAndExtended;
    object.secondMask |= kWantsPairList;
    object.extended.aiKey = instanceKey;

    const std::vector<uint8_t> instance = WriteAiInstanceFile(model.key, 0);
    AddDemoAiItem(archive, instanceKey, instance, instance, {model.key});
    const std::vector<uint8_t> modelFile = WriteAiModelFile({{model.variablesKey, ".ova"}, {initKey, ".ofc"}});
    AddDemoAiItem(archive, model.key, modelFile, modelFile, {model.variablesKey, initKey});
    // The variables and the function are laid out once for each layout, while the instance and
    // model items pass the same bytes for both.
    const AiVariablesFile variables = AiVariablesFromDescription(model);
    AddDemoAiItem(archive, model.variablesKey, LayOutAiVariables(variables, AiLayout::Full).bytes,
                  LayOutAiVariables(variables, AiLayout::Streamed).bytes, {initKey});
    const AiFunctionFile init = Initialisation(speedX);
    AddDemoAiItem(archive, initKey, LayOutAiFunction(init, AiLayout::Full).bytes,
                  LayOutAiFunction(init, AiLayout::Streamed).bytes, {});
}
} // namespace

void MakeDemoCrate(WorldArchive& archive, GaoDesc& object)
{
    MakeBody(archive, object, body::kCrate, body::kCrateInstanceKey, body::kCrateInitKey, 0);
}

void MakeDemoBall(WorldArchive& archive, GaoDesc& object)
{
    MakeBody(archive, object, body::kBall, body::kBallInstanceKey, body::kBallInitKey, body::kBallSpeedX);
}

} // namespace tvm_tools
