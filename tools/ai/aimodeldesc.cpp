/*
 * Turns a model's rows into AiVariable records, has the writer lay them out as bytes and gathers
 * the results into a file set. A whole model goes through AiVariablesFromDescription, which pins
 * each variable to its row's offset and covers the gaps between rows. A further instance goes
 * through AiOwnVariablesFromDescription, which checks each override against the model's rows and
 * gives no offsets, so the writer packs the values one after another. Both paths take array
 * dimensions from FileDimensions, so the order is the same in either file. No state is kept
 * between calls.
 */
#include "tools/ai/aimodeldesc.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace tvm_tools
{

std::string AiPaddingName(std::uint32_t offset)
{
    return "pad_" + std::to_string(offset);
}

namespace
{
// The dimensions of a row as its file gives them: the outermost first, none for a scalar or a run.
std::vector<uint32_t> FileDimensions(const scripts::VarRow& row)
{
    const uint32_t dims = scripts::Dimensions(row);
    // A single dimension is the element count itself, so row.dims is not read for it.
    if (dims == 1)
    {
        return {row.count};
    }
    std::vector<uint32_t> out;
    // The row keeps its dimensions innermost first, so they are read from the back: dims {3, 2}
    // come out as {2, 3}. With none, the loop does not run and the list stays empty.
    for (uint32_t d = dims > 1 ? dims : 0; d > 0; --d)
    {
        out.push_back(row.dims[d - 1]);
    }
    return out;
}
} // namespace

AiVariablesFile AiVariablesFromDescription(const scripts::ModelDescription& model)
{
    // The machine fills the block with the file's values from its start, in descriptor order: the rows
    // go by offset, the bytes no row names get a padding run, and alias rows stay out of the file (the
    // bytes they read belong to another row).
    std::vector<const scripts::VarRow*> rows;
    for (const scripts::VarRow& row : model.vars)
    {
        if (!row.alias)
        {
            rows.push_back(&row);
        }
    }
    // A stable sort keeps rows that share an offset in the order of the description.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const scripts::VarRow* a, const scripts::VarRow* b) { return a->offset < b->offset; });
    AiVariablesFile file;
    std::uint32_t filled = 0;
    const auto pad = [&](std::uint32_t upTo)
    {
        if (upTo > filled)
        {
            AiVariable v;
            v.name = AiPaddingName(filled);
            v.typeId = scripts::type::Int;
            // The gap is counted in 4-byte ints. With filled at 4 and the next row at 12, the run
            // is pad_4 with count 2 at offset 4. It carries no values, so the writer fills it with
            // zeros.
            v.count = (upTo - filled) / 4;
            v.offset = filled;
            file.variables.push_back(v);
        }
    };
    for (const scripts::VarRow* row : rows)
    {
        pad(row->offset);
        AiVariable v;
        v.name = row->name;
        v.typeId = row->type;
        v.count = row->count;
        v.flags = row->flags;
        v.dims = FileDimensions(*row);
        // A row without words gives its single init word; the writer puts 0 in the elements after
        // it.
        v.values = row->words.empty() ? std::vector<uint32_t>{row->init}
                                      : std::vector<uint32_t>(row->words.begin(), row->words.end());
        v.offset = row->offset;
        file.variables.push_back(v);
        // The maximum keeps the mark from moving back when a row lies inside an earlier one: after
        // bytes 0 to 16, a row over 4 to 8 leaves filled at 16. Otherwise the next gap would pad
        // bytes that are already covered.
        filled = std::max(filled, row->offset + scripts::VarExtent(*row));
    }
    // The tail after the last row needs padding too, so that the values reach the end of the
    // block.
    pad(model.blockSize);
    file.blockSize = model.blockSize;
    for (int t = 0; t < 5; ++t)
    {
        file.tracks[t] = model.data.tracks[t];
    }
    file.events = std::vector<uint32_t>(model.data.events, model.data.events + scripts::kEventSlots);
    return file;
}

AiFileSet AiFilesFromDescription(const scripts::ModelDescription& model, uint32_t instanceKey)
{
    AiFileSet set;
    set.instanceKey = instanceKey;
    set.instance = WriteAiInstanceFile(model.key, 0);
    set.modelKey = model.key;
    // The variables file leads both the entry list and the parts, and the functions follow in the
    // order of model.keys.
    std::vector<AiModelEntry> entries = {{model.variablesKey, ".ova"}};
    set.parts.emplace_back(model.variablesKey,
                           LayOutAiVariables(AiVariablesFromDescription(model), AiLayout::Full).bytes);
    for (const scripts::KeyRow& key : model.keys)
    {
        entries.push_back({key.key, ".ofc"});
        set.parts.emplace_back(key.key, LayOutAiFunction(AiFunctionFile{}, AiLayout::Full).bytes);
    }
    set.model = WriteAiModelFile(entries);
    return set;
}

AiVariablesFile AiOwnVariablesFromDescription(const scripts::ModelDescription& model,
                                              const std::vector<AiOverride>& overrides)
{
    AiVariablesFile own;
    for (const AiOverride& o : overrides)
    {
        const scripts::VarRow* row = nullptr;
        for (const scripts::VarRow& v : model.vars)
        {
            // The scan does not stop at a match, so the last row with the name is the one used.
            row = o.name == v.name ? &v : row;
        }
        const bool array = row && row->storage == scripts::Storage::AiArray;
        const bool run = row && row->storage == scripts::Storage::PlainRun;
        // Other kinds of storage are refused with the same message as an unknown name.
        if (!row || (row->storage != scripts::Storage::Scalar && !array && !run))
        {
            throw std::invalid_argument(std::string(model.name) + " has no variable " + o.name);
        }
        if (run && (o.words.empty() || o.words.size() > row->count || scripts::TypeSize(row->type) != 4))
        {
            throw std::invalid_argument(std::string(model.name) + "'s run " + o.name +
                                        " takes at most its elements' words, one word an element");
        }
        if (run)
        {
            // The machine copies the shorter of the two runs: the elements not given keep the model's values.
            AiVariable v;
            v.name = o.name;
            v.typeId = row->type;
            // The count is that of the words given, not of the row: three words for a run of eight
            // write a run of three.
            v.count = static_cast<uint32_t>(o.words.size());
            v.flags = row->flags;
            v.values = o.words;
            own.variables.push_back(v);
            continue;
        }
        // An array accepts one word up to its row's count. A scalar accepts either no words, which
        // selects the single word field, or exactly its size: a 12-byte type needs three.
        if (array ? o.words.empty() || o.words.size() > row->count
                  : !o.words.empty() && o.words.size() * 4 != scripts::TypeSize(row->type))
        {
            throw std::invalid_argument(
                std::string(model.name) + "'s " + o.name +
                (array ? " takes at most its elements' words"
                       : " takes " + std::to_string(scripts::TypeSize(row->type) / 4) + " words"));
        }
        // The model's file holds no alias row, so the machine would drop a value given under its name.
        if (row->alias)
        {
            throw std::invalid_argument(std::string(model.name) + "'s " + o.name +
                                        " is an alias row: give the value under the row it shares bytes with");
        }
        if (array)
        {
            // The full dimensions are kept even when fewer words are given, and the writer zeroes
            // the remaining elements. AiArray takes no flags, so they are set afterwards.
            AiVariable v = AiArray(o.name, row->type, FileDimensions(*row), o.words);
            v.flags = row->flags;
            own.variables.push_back(v);
        }
        else
        {
            own.variables.push_back(
                AiScalar(o.name, row->type, o.words.empty() ? std::vector<uint32_t>{o.word} : o.words, row->flags));
        }
    }
    return own;
}

AiFileSet AiInstanceFilesFromDescription(const scripts::ModelDescription& model, uint32_t instanceKey,
                                         uint32_t ownVariablesKey, const std::vector<AiOverride>& overrides)
{
    // The overrides are checked first, so a bad one throws before a file set is begun.
    const AiVariablesFile own = AiOwnVariablesFromDescription(model, overrides);
    AiFileSet set;
    set.instanceKey = instanceKey;
    set.instance = WriteAiInstanceFile(model.key, ownVariablesKey);
    set.ownVariablesKey = ownVariablesKey;
    set.ownVariables = LayOutAiVariables(own, AiLayout::Full).bytes;
    return set;
}

} // namespace tvm_tools
