// The environment particles: a footstep or weapon hit adds an entry to the Global's particle generator that
// the surface material's index names (footsteps in bits 0-3, weapon hits in bits 4-7), oriented by the
// surface normal; an index past the generators' tables is reported and emits nothing.
#include "scripts/camera/global.h"

#include "engine/ai/natives/aipartgen.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/global_model.h"
#include "scripts/camera/global_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Global
{
namespace
{
constexpr std::int32_t kFootStep = 0;
constexpr std::int32_t kWeaponHit = 1;
constexpr std::int32_t kStep = 2;
constexpr std::int32_t kStepLayer = 3;
constexpr std::int32_t kFootSteps = 6;
constexpr std::int32_t kWeaponHits = 6;
constexpr std::int32_t kSteps = 5;
constexpr std::int32_t kLayers = 2;
// Footstep index 5 and weapon-hit index 4 have their own orientation and a second generator.
constexpr std::int32_t kAlongNormalStep = 4;
constexpr std::int32_t kDoubledHit = 3;
constexpr std::uint32_t kSecondHitKey = 0x2E005836;
constexpr MATH_Vector kUp = {0.0f, 0.0f, 1.0f};
constexpr MATH_Vector kX = {1.0f, 0.0f, 0.0f};
constexpr MATH_Vector kY = {0.0f, 1.0f, 0.0f};
constexpr MATH_Vector kDown = {0.0f, 0.0f, -1.0f};

struct Axes
{
    MATH_Vector x;
    MATH_Vector y;
    MATH_Vector z;
};

void Emit(ObjRef generator, const MATH_Vector& point, const Axes& axes)
{
    if (OBJ_GameObject* object = ObjectOf(generator))
    {
        AI_PartGen_AddEntry(object, point, axes.x, axes.y, axes.z, nullptr);
    }
}

OBJ_GameObject* SecondHitGenerator()
{
    static KeyCache<1> keys({KeySpec{type::Object, kSecondHitKey}});
    keys.Refresh();
    return keys.Object(0);
}

// The index of the bits (1 up) less one: -1 for none; past the table's count it is reported.
bool IndexIn(std::int32_t bits, std::int32_t count, const char* what, std::int32_t* i)
{
    *i = bits - 1;
    if (*i >= count)
    {
        Diag_Hook(what);
        return false;
    }
    return *i >= 0;
}
} // namespace

void fn_GenerateEnvironmentParticles(ObjRef global, std::int32_t kind, std::int32_t material, const MATH_Vector& point,
                                     const MATH_Vector& normal)
{
    Procedure frame(global, kModel);
    AI_Instance* self = frame.instance();
    if (material == 0)
    {
        return;
    }
    constexpr const char* kBadFootStep =
        "Global->fn_GenerateEnvironmentParticles : Invalid FootStep index set in material";
    constexpr const char* kBadWeaponHit =
        "Global->fn_GenerateEnvironmentParticles : Invalid WeaponHit index set in material";
    const Axes surface = {COL_Cross(normal, kUp), normal, kUp};
    const std::int32_t steps = material & 0xF;
    std::int32_t i = -1;
    switch (kind)
    {
    case kFootStep:
        if (IndexIn(steps, kFootSteps, kBadFootStep, &i))
        {
            const Axes axes = i == kAlongNormalStep ? surface : Axes{kY, normal, kX};
            for (std::int64_t layer = 0; layer < kLayers; ++layer)
            {
                Emit(GetAt(self, mao_FootStepParticles, {i, layer}), point, axes);
            }
        }
        return;
    case kWeaponHit:
        if (IndexIn(material >> 4 & 0xF, kWeaponHits, kBadWeaponHit, &i) &&
            ObjectOf(GetAt(self, mao_WeaponHitParticles, i)))
        {
            Emit(GetAt(self, mao_WeaponHitParticles, i), point, surface);
            if (i == kDoubledHit)
            {
                Emit(RefOf(SecondHitGenerator()), point, surface);
            }
        }
        return;
    case kStep:
        if (IndexIn(steps, kSteps, kBadFootStep, &i))
        {
            Emit(GetAt(self, mao_StepParticles, i), point, Axes{kX, kDown, kY});
        }
        return;
    case kStepLayer:
        if (IndexIn(steps, kSteps, kBadFootStep, &i))
        {
            for (std::int64_t layer = 0; layer < kLayers; ++layer)
            {
                Emit(GetAt(self, mao_StepLayerParticles, {i, layer}), point, surface);
            }
        }
        return;
    default:
        Diag_Hook("Global->fn_GenerateFootStepParticles() : Invalid particle type.");
        return;
    }
}

} // namespace scripts::Global
