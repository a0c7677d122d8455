// Turns a compiled script model's description into the AI writer's input: the variables file with the
// description's offsets, flags, initial values, tracks and events, and the file set of one instance of
// the model (its model file, its ".ova" and one ".ofc" per registered key, each without nodes: compiled
// code replaces them).
#pragma once

#include "scripts/kit/description.h"
#include "tools/ai/aiwriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tvm_tools
{

// The rows by offset, without the alias rows, and a padding run of ints (named by AiPaddingName) over the
// bytes that no row names, so that the values the machine lays from the block's start land at the rows'
// offsets.
AiVariablesFile AiVariablesFromDescription(const scripts::ModelDescription& model);
std::string AiPaddingName(std::uint32_t offset);
// The files of an instance of the model under the instance key.
AiFileSet AiFilesFromDescription(const scripts::ModelDescription& model, uint32_t instanceKey);

// One variable's starting word for one instance; an object or function variable takes an archive key,
// which the loader's link resolves. A vector takes every word of its value in words; an AI array takes its
// elements' words there (the first ones; the
// rest start at 0); a run of one-word elements its first elements' words (the rest keep the model's values).
struct AiOverride
{
    std::string name;
    uint32_t word = 0;
    std::vector<uint32_t> words = {};
};
// The variables file of its own that holds an instance's overridden variables. Throws
// std::invalid_argument for a name the model lacks, for an alias row, for more words than an array or a run
// holds, for a run of elements wider than a word and for words that do not fill a scalar.
AiVariablesFile AiOwnVariablesFromDescription(const scripts::ModelDescription& model,
                                              const std::vector<AiOverride>& overrides);
// The files of one more instance of a model already placed: its instance file and a variables file of
// its own holding the overridden variables. Throws std::invalid_argument for a name the model lacks and
// for an alias row.
AiFileSet AiInstanceFilesFromDescription(const scripts::ModelDescription& model, uint32_t instanceKey,
                                         uint32_t ownVariablesKey, const std::vector<AiOverride>& overrides);

} // namespace tvm_tools
