// The steps of the demo's effect rigs: a table that says which world effects an object makes, how it sets
// them up, which commands it repeats and which parameters follow the object every frame. Both twins read
// the same table: the demo data tool writes the interpreted nodes from it (tools/demo/demofxrig.h), the
// compiled track walks it (RunRigSteps). Frames count from 1, the first frame the object's world runs.
#pragma once

#include "scripts/kit/description.h"
#include "scripts/kit/keycache.h"

#include <array>

#include <span>

struct AI_Instance;
struct OBJ_GameObject;

namespace scripts::DemoFxRig
{

// Create: the effect variable takes the id of a new effect of kind `number`. SetInt, SetFloat and
// SetVector: parameter `number` of the variable's effect takes `value`, v[0] or v. Follow: vector
// parameter `number` takes the object's reading `value` (a Reading). FollowPoint: float parameters
// `number` to `number` + 2 take the reading's components (for kinds that keep a point as three floats; the
// interpreted twin passes the reading through the model's vector variable "point"). Material: sub-material
// `number` (-1: the whole list) of the rig's materials object `value` (a MaterialsObject). SwitchOn: the
// effect's flag bit 0 on. Flag: its flag bit `number` on.
enum class Op : std::uint8_t
{
    Create,
    SetInt,
    SetFloat,
    SetVector,
    Follow,
    FollowPoint,
    Material,
    SwitchOn,
    Flag,
};

// The materials objects a rig draws with, in the order the running track passes them.
enum MaterialsObject : std::int32_t
{
    kEffectMaterials,
    kGlowMaterials,
    kMaterialsObjectCount
};

// The objects whose visuals' materials list the rigs' textures: the effects materials (the effects cube's
// description names it) and the glow materials, eight soft discs: sub-materials 0 to 4 for the layered
// glow's layers, then one each for the light burst, the axis glow and the motion tracer.
inline constexpr std::uint32_t kEffectMaterialsObjectKey = 0x0e000e21;
inline constexpr std::uint32_t kGlowMaterialsObjectKey = 0x0e001440;
inline constexpr std::uint32_t kMaterialsObjectKeys[kMaterialsObjectCount] = {kEffectMaterialsObjectKey,
                                                                              kGlowMaterialsObjectKey};
inline constexpr std::int32_t kWholeList = -1;
inline constexpr std::int32_t kBurstDisc = 5;
inline constexpr std::int32_t kAxisGlowDisc = 6;
inline constexpr std::int32_t kTracerDisc = 7;

// What a Follow step reads of the object, named by the object native that reads it.
enum Reading : std::int32_t
{
    kPosition = 8101,
    kSight = 8119,
    kAxisX = 8122,
    kAxisZ = 8123,
};

struct Step
{
    std::int32_t frame;  // the first frame it runs in
    std::int32_t period; // 0: that frame only; otherwise again every `period` frames
    Op op;
    Var<std::int32_t> effect; // the model's variable holding the effect's id
    std::int32_t number = 0;
    std::int32_t value = 0;
    float v[3] = {};
};

constexpr bool RunsIn(const Step& step, std::int32_t frame)
{
    if (step.period <= 0)
    {
        return frame == step.frame;
    }
    return frame >= step.frame && (frame - step.frame) % step.period == 0;
}

// A packed ARGB colour as the integer parameter that carries it.
constexpr std::int32_t Argb(std::uint32_t colour)
{
    return static_cast<std::int32_t>(colour);
}

// A compiled track's cache of its rig's materials objects.
class RigMaterials
{
public:
    RigMaterials();
    // Refreshed when the world generation moved; by MaterialsObject (null for an object not loaded).
    std::array<OBJ_GameObject*, kMaterialsObjectCount> Objects();

private:
    KeyCache<kMaterialsObjectCount> m_cache;
};

// Runs the steps of the frame, in table order, for the running object, with its materials objects (by
// MaterialsObject).
void RunRigSteps(AI_Instance* self, OBJ_GameObject* me, std::span<const Step> steps, std::int32_t frame,
                 std::span<OBJ_GameObject* const> materials);

} // namespace scripts::DemoFxRig
