// The demo's world-space effects: the "effects materials" object, whose material lists five small
// generated textures (0 soft puff, 1 flare, 2 spark dot, 3 bolt strip, 4 ribbon gradient), and the effects
// cube, whose AI track sets off an explosion at the cube every 3 s with those sub-materials and runs the
// cube's puffs, streaks and beam (scripts/demo/demofxcube_model.h).
#pragma once

#include "tools/archive/worldwriter.h"
#include "tools/demo/demotextures.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

// The effects materials' textures, in sub-material order.
std::vector<DemoTexture> DemoEffectTextures();

// Adds the effects materials object and the cube (drawn with the given graphic object and material,
// carrying the given modifier records) with their items, the textures to the world's texture section;
// returns the two object keys.
std::vector<uint32_t> AddDemoFxCube(WorldArchive& archive, uint32_t worldKey, uint32_t graphicKey, uint32_t materialKey,
                                    std::vector<ModifierDesc> modifiers);

} // namespace tvm_tools
