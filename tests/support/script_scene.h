// Scenes of the compiled scripts as a level holds them: a world file, its object list and one placed
// object per scene object, written with the world and object writers; an object's AI is an instance of a
// described model (its own starting values in a variables file of its own, object variables naming other
// objects of the scene by key) or an interpreted driver. Every item is a direct item in the full layout,
// so the driver's function keeps its nodes while the compiled tables are installed; the world loader
// loads the world directly, as it loads a world outside speed mode.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/description.h"
#include "tests/support/script_driver.h"
#include "tools/ai/aimodeldesc.h"
#include "tools/archive/eventtrackwriter.h"
#include "tools/archive/worldwriter.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct SceneObject
{
    std::uint32_t key;                                // the object's archive key
    const scripts::ModelDescription* model = nullptr; // its AI runs an instance of the model
    std::vector<tvm_tools::AiOverride> overrides;     // the instance's own starting values
    std::vector<DriverStep> driver;                   // without a model: an interpreted driver's schedule
    MATH_Vector at{};                                 // its translation
    bool messageQueue = false;                        // its data gives it a message queue
    std::vector<tvm_tools::ModifierDesc> modifiers;   // its modifier list
    std::optional<tvm_tools::EveListDesc> tracks;     // its event tracks
    float turn = 0.0f;                                // about Z (radians): its sight turned from -Y
    bool animated = false;                            // an animated part (no visual) for an action kit
    std::optional<tvm_tools::CustomDataDesc> record;  // its custom data record (a network node's)
    std::vector<tvm_tools::LinkDesc> links;           // its link table, an entry per network pair key
};

// The world every scene loads, and its object list.
inline constexpr std::uint32_t kSceneWorldKey = 0x5C00F000;
inline constexpr std::uint32_t kSceneObjectListKey = 0x5C00F001;

// The networks the objects' links name, listed by the world: a pair key each, whose record names the
// first object in list order that links through it as the network's root.
inline constexpr std::uint32_t kSceneNetworkListKey = 0x5C00F002;
// The objects' link tables, one key each in list order, from this one on.
inline constexpr std::uint32_t kSceneLinksFirstKey = 0x5C00D000;

// The objects' AI files take keys from this one on, five per object, in list order: object keys stay
// out of 0x5C00C000-0x5C00CFFF (the archive refuses two items under one key).
inline constexpr std::uint32_t kSceneFilesFirstKey = 0x5C00C000;
// The objects' event-track lists, one key each in list order, from the top of that range down.
inline constexpr std::uint32_t kSceneTracksLastKey = 0x5C00CFFF;

// The archive of the scene's world: the objects in list order (the world's AI table keeps that order),
// the models' files once each, and with a universe model an instance of it under the game state's key.
// Throws std::invalid_argument for an object with both a model and a driver, and for an override the
// model lacks; the archive's Build throws for two items under one key.
tvm_tools::WorldArchive SceneArchive(std::span<const SceneObject> objects,
                                     const scripts::ModelDescription* universe = nullptr);
