// Driver models of the script scenes: an interpreted model whose one track counts its own frames and, at the
// frames its schedule names, sends a message to an object of the scene or moves one. Its files are written
// in the full layout as direct items, so its function keeps its nodes while the compiled tables are
// installed (a streamed function file keeps none then). Objects are named by archive key; the loader's link
// resolves them.
#pragma once

#include "engine/base/mathtypes.h"
#include "tools/ai/aiwriter.h"

#include <cstdint>
#include <span>

struct DriverStep
{
    enum class Kind : std::uint8_t
    {
        Send,
        Move,
    };
    int frame;            // the driver's own frame count: 1 on its first run
    std::uint32_t target; // archive key of the object
    Kind kind;
    std::int32_t id = 0;    // Send: the message id, the driver as sender
    float f1 = 0.0f;        // Send: the first float
    MATH_Vector position{}; // Move: the new translation
};

DriverStep SendAt(int frame, std::uint32_t target, std::int32_t id, float f1 = 0.0f);
DriverStep MoveAt(int frame, std::uint32_t target, const MATH_Vector& position);

// The driver's files under the instance key; its model, variables file and track take the three keys after
// it.
tvm_tools::AiFileSet DriverFiles(std::uint32_t instanceKey, std::span<const DriverStep> steps);
