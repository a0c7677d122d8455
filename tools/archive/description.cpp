/*
 * Turns line-based text descriptions into the archive structures that the writers take. For an
 * engine archive the lines are handled in order: a statement that brings data stores an item or a
 * bin first and then adds a FAT entry pointing at it by index. One map of the keys named so far
 * serves both to refuse duplicates and to resolve aliases, so the order of the lines matters.
 * World and object statements are gathered separately and merged after the last line, which is why
 * their indices have to be shifted. Errors raised while loading files or building the world are
 * rethrown with a line number.
 */
#include "tools/archive/description.h"

#include "tools/archive/filebytes.h"
#include "tools/archive/textlines.h"
#include "tools/archive/worlddescription.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace tvm_tools
{
namespace
{

// Relative paths are joined to the folder; an absolute path replaces it, as operator/ of
// std::filesystem does. A loading error goes through Fail so that the message names the line.
std::vector<uint8_t> Load(const Line& line, const std::filesystem::path& folder, std::string_view path)
{
    try
    {
        return LoadFile(folder / std::string(path));
    }
    catch (const std::runtime_error& e)
    {
        Fail(line, e.what());
    }
}

std::string Hex(uint32_t key)
{
    // Room for "0x", eight digits and the terminating zero: key 7 gives 0x00000007.
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", key);
    return text;
}

// The state of one parse. The folder is held by reference, so the path must outlive the parser,
// and the member order has to match the positional initialisation in ParseBigDescription.
struct BigParser
{
    const std::filesystem::path& folder;
    BigArchive archive;
    // Spans the whole archive, not one FAT block, so a key cannot be used again after 'block'. The
    // keys of 'file' lines and the universe key are not entered here.
    std::map<uint32_t, std::pair<FatTarget, size_t>> named; // key -> target, line
    WorldStatements world;
    // The line blamed for errors that show up only when the collected world statements are built.
    size_t lastWorldLine = 0;

    // Adds a keyed entry to the last FAT block, so at least one block must exist before the first
    // call.
    void AddEntry(const Line& line, uint32_t key, FatTarget target)
    {
        if (key == kNoKey)
        {
            Fail(line, "0xFFFFFFFF marks an empty slot; use 'empty'");
        }
        // try_emplace leaves an existing entry untouched, so on a duplicate the iterator still
        // holds the line of the first naming.
        const auto [it, added] = named.try_emplace(key, target, line.number);
        if (!added)
        {
            Fail(line, "key " + Hex(key) + " already named on line " + std::to_string(it->second.second));
        }
        archive.fatBlocks.back().push_back({key, target});
    }

    // Appends first and takes the index from the new size: the third item gets index 2.
    FatTarget AddItem(BigItem item)
    {
        archive.items.push_back(std::move(item));
        return ItemTarget(static_cast<uint32_t>(archive.items.size() - 1));
    }

    void AddBin(const Line& line)
    {
        if (line.tokens.size() < 2)
        {
            Fail(line, "'bin' takes a key and block modes");
        }
        BigBin bin;
        // Only the modes given on the line may count, whatever a new BigBin holds by default.
        bin.modes.clear();
        for (size_t i = 2; i < line.tokens.size(); ++i)
        {
            const std::string_view mode = line.tokens[i];
            if (mode == "raw")
            {
                bin.modes.push_back(BlockMode::Raw);
            }
            else if (mode == "lzo")
            {
                bin.modes.push_back(BlockMode::Lzo);
            }
            else if (mode == "twopass")
            {
                bin.modes.push_back(BlockMode::TwoPass);
            }
            else if (mode == "uncompressed")
            {
                // This sets a flag and adds no mode.
                bin.uncompressed = true;
            }
            else
            {
                Fail(line, "unknown block mode: " + std::string(mode));
            }
        }
        // Also reached by a line that gives only 'uncompressed': such a bin ends up with the flag
        // set and a single Lzo mode.
        if (bin.modes.empty())
        {
            bin.modes.push_back(BlockMode::Lzo);
        }
        archive.bins.push_back(std::move(bin));
        AddEntry(line, Number(line, line.tokens[1]), BinTarget(static_cast<uint32_t>(archive.bins.size() - 1)));
    }

    // Expects a line with at least one token. The counts passed to RequireTokens include the verb,
    // and verbs not matched here are left to the world parser.
    void Statement(const Line& line)
    {
        const std::string_view verb = line.tokens[0];
        if (verb == "universe")
        {
            RequireTokens(line, 2);
            archive.universeKey = Number(line, line.tokens[1]);
        }
        else if (verb == "key")
        {
            RequireTokens(line, 3);
            const uint32_t key = Number(line, line.tokens[1]);
            AddEntry(line, key, AddItem({Load(line, folder, line.tokens[2]), false}));
        }
        else if (verb == "language")
        {
            if (line.tokens.size() < 2)
            {
                Fail(line, "'language' takes its key, then one key per language");
            }
            std::vector<uint32_t> keys;
            for (size_t i = 2; i < line.tokens.size(); ++i)
            {
                keys.push_back(Number(line, line.tokens[i]));
            }
            AddEntry(line, Number(line, line.tokens[1]), AddItem(LanguageTable(keys)));
        }
        else if (verb == "description")
        {
            if (line.tokens.size() < 2)
            {
                Fail(line, "'description' takes a length and a text");
            }
            // The text runs from its first token to the end of its last, inner blanks kept.
            std::string_view text;
            // The tokens are views into one buffer, so the distance between their pointers is the
            // length of the text: 'description 64 My  game' keeps both blanks. Without text tokens
            // the view stays empty.
            if (line.tokens.size() > 2)
            {
                const char* first = line.tokens[2].data();
                const char* end = line.tokens.back().data() + line.tokens.back().size();
                text = std::string_view(first, static_cast<size_t>(end - first));
            }
            // Only std::invalid_argument is converted here. The std::runtime_error that AddEntry
            // raises through Fail passes unchanged, as it already names the line.
            try
            {
                AddEntry(line, kDescriptionKey, AddItem(DescriptionRecord(text, Number(line, line.tokens[1]))));
            }
            catch (const std::invalid_argument& e)
            {
                Fail(line, e.what());
            }
        }
        else if (verb == "alias")
        {
            RequireTokens(line, 3);
            // Only keys from lines above are found, and world items cannot be aliased because they
            // join after the last line. The target itself is copied, so an alias of an alias
            // points straight at the same item or bin.
            const auto earlier = named.find(Number(line, line.tokens[2]));
            if (earlier == named.end())
            {
                Fail(line, "no earlier key " + std::string(line.tokens[2]));
            }
            AddEntry(line, Number(line, line.tokens[1]), earlier->second.first);
        }
        else if (verb == "nodata")
        {
            RequireTokens(line, 2);
            AddEntry(line, Number(line, line.tokens[1]), {TargetKind::NoData, 0});
        }
        else if (verb == "empty")
        {
            RequireTokens(line, 1);
            // An empty slot has no key to register, so it bypasses AddEntry and may be repeated.
            archive.fatBlocks.back().push_back(EmptySlot());
        }
        else if (verb == "block")
        {
            RequireTokens(line, 1);
            archive.fatBlocks.emplace_back();
        }
        else if (verb == "bin")
        {
            AddBin(line);
        }
        else if (verb == "file")
        {
            RequireTokens(line, 3);
            // Files go to the latest 'bin' line, even when other statements stand between.
            if (archive.bins.empty())
            {
                Fail(line, "'file' comes after a 'bin'");
            }
            archive.bins.back().files.push_back(
                {Number(line, line.tokens[1]), Load(line, folder, line.tokens[2]), {}, 0});
        }
        else if (verb == "binsizes")
        {
            RequireTokens(line, 1);
            // Registering this key also makes AddWorldItems drop the table entry that the world
            // brings.
            AddEntry(line, kBinSizeTableKey, BinSizeTableTarget());
        }
        else
        {
            WorldStatement(line);
        }
    }

    void WorldStatement(const Line& line)
    {
        bool known = false;
        try
        {
            // False means the verb is not a world statement either; an exception means that the
            // statement could not be parsed.
            known = world.Parse(line.tokens);
        }
        catch (const std::runtime_error& e)
        {
            Fail(line, e.what());
        }
        if (!known)
        {
            Fail(line, "unknown statement: " + std::string(line.tokens[0]));
        }
        lastWorldLine = line.number;
    }

    // The world statements' items and bins join the last FAT block.
    void AddWorldItems()
    {
        if (world.Empty())
        {
            return;
        }
        const Line line{lastWorldLine, {}, {}};
        BigArchive items;
        try
        {
            items = world.Archive().Build();
        }
        catch (const std::exception& e)
        {
            Fail(line, e.what());
        }
        // The bases must be taken before the insertions. With 5 items and 2 bins already present,
        // world item 1 becomes item 6 and world bin 0 becomes bin 2; targets of other kinds keep
        // their index.
        const auto itemBase = static_cast<uint32_t>(archive.items.size());
        const auto binBase = static_cast<uint32_t>(archive.bins.size());
        archive.items.insert(archive.items.end(), items.items.begin(), items.items.end());
        archive.bins.insert(archive.bins.end(), items.bins.begin(), items.bins.end());
        for (const FatEntry& entry : items.fatBlocks.front())
        {
            FatTarget target = entry.target;
            target.index += target.kind == TargetKind::Item ? itemBase : target.kind == TargetKind::Bin ? binBase : 0;
            // A 'binsizes' line has already placed the table, and AddEntry would refuse its key a
            // second time.
            if (target.kind == TargetKind::BinSizeTable && named.contains(kBinSizeTableKey))
            {
                continue;
            }
            AddEntry(line, entry.key, target);
        }
    }
};

} // namespace

BigArchive ParseBigDescription(std::string_view text, const std::filesystem::path& folder)
{
    BigParser parser{folder, {}, {}};
    // Entries go to fatBlocks.back(), so the first block has to exist before any statement is
    // handled.
    parser.archive.fatBlocks.emplace_back();
    for (const Line& line : SplitLines(text))
    {
        parser.Statement(line);
    }
    parser.AddWorldItems();
    // A member is not moved implicitly on return; without std::move the loaded file contents would
    // be copied.
    return std::move(parser.archive);
}

// Files keep the order of their lines. A terminating zero counts towards the stored length, so the
// longest name is 254 characters with namesEndWithNul and 255 without.
NamedArchive ParseNamedDescription(std::string_view text, const std::filesystem::path& folder, bool namesEndWithNul)
{
    NamedArchive archive;
    archive.namesEndWithNul = namesEndWithNul;
    for (const Line& line : SplitLines(text))
    {
        if (line.tokens.size() != 2)
        {
            Fail(line, "expected a name and a path");
        }
        // The readers refuse a stored name length of 256 or more.
        if (line.tokens[0].size() + (namesEndWithNul ? 1 : 0) > 255)
        {
            Fail(line, "name longer than an index entry can hold");
        }
        archive.files.push_back({std::string(line.tokens[0]), Load(line, folder, line.tokens[1])});
    }
    return archive;
}

} // namespace tvm_tools
