/*
 * Turns a line-based description into the bytes of AI files and a text fragment that lists them.
 * BuildAiDescription passes each line to Parser::Statement, which opens a file, adds to the open
 * one or changes a setting. At most one file is open; starting another closes it, and only then is
 * its final content settled. Line order therefore matters: a function sees the variable names
 * known when it starts, and a layout holds for the files closed after it. Fragment runs last, over
 * the finished files.
 */
#include "tools/ai/aidescription.h"

#include "tools/ai/aiwriter.h"
#include "tools/archive/patch.h"
#include "tools/archive/textlines.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>

namespace tvm_tools
{
namespace
{

// stof accepts a valid beginning and ignores the rest, so the used length is compared: "1.5x" uses
// 3 of 4 characters and is refused. The logic_error handler covers both of stof's exceptions, no
// number and out of range.
float FloatOf(const Line& line, std::string_view token)
{
    try
    {
        size_t used = 0;
        const float value = std::stof(std::string(token), &used);
        if (used != token.size())
        {
            Fail(line, "not a float: " + std::string(token));
        }
        return value;
    }
    catch (const std::logic_error&)
    {
        Fail(line, "not a float: " + std::string(token));
    }
}

// The kind of the open file. None means that no file is open; Other means that the bytes were
// already made when the file was started.
enum class FileKind
{
    None,
    Model,
    Variables,
    Function,
    Table,
    Other,
};

// Holds the open file's parts together with what outlives it: the finished files, the layout, the
// variable names, the universe key and the maps that Fragment follows.
struct Parser
{
    AiDescriptionOutput out;
    AiLayout layout = AiLayout::Full;
    FileKind kind = FileKind::None;
    uint32_t key = 0;
    std::vector<AiModelEntry> entries;
    AiVariablesFile variables;
    std::map<std::string, AiVarInfo> names; // of the last variables file
    AiFunctionFile function;
    // Replaced for each function, because labels, jumps and string data belong to one function.
    std::optional<AiAssembler> assembler;
    std::vector<AiDynEntry> dyn;
    bool binaryTable = false;
    int tableVersion = 1;
    // Stays empty unless a count line sets it, so that the writer can tell a given count from
    // none.
    std::optional<uint32_t> tableCount;
    // Patches and the kept length belong to the open file; Close resets both.
    std::vector<Patch> patches;
    uint64_t keep = kKeepAll;
    uint32_t universe = 0;
    // Per file: its model parts, for the bin's load order.
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> instances;
    // Keyed by the model's key and by the variables file's key. Fragment goes from an instance to
    // its model, from there to the parts, and from each part to its functions.
    std::map<uint32_t, std::vector<uint32_t>> modelParts;
    std::map<uint32_t, std::vector<uint32_t>> variableFunctions;

    // Writes the open file out and does nothing if none is open. Errors found only here, such as a
    // jump to an unknown label, surface at the line that closes the file, not at the line that
    // caused them.
    void Close()
    {
        std::vector<uint8_t> bytes;
        switch (kind)
        {
        case FileKind::None:
            return;
        case FileKind::Model:
            bytes = WriteAiModelFile(entries);
            break;
        case FileKind::Variables:
            bytes = LayOutAiVariables(variables, layout).bytes;
            break;
        case FileKind::Function:
            function.nodes = assembler->Finish();
            bytes = LayOutAiFunction(function, layout).bytes;
            break;
        case FileKind::Table:
            bytes = binaryTable ? WriteAiTranslationBinary(dyn, tableCount) : WriteAiTranslationText(dyn, tableVersion);
            break;
        case FileKind::Other:
            // The instance's bytes are taken back out of the list because they are appended again
            // below, which keeps one entry per key.
            bytes = out.files.back().second;
            out.files.pop_back();
            break;
        }
        // Runs on the finished bytes, so patches and the kept length act on the file as laid out,
        // not on its description.
        Damage(bytes, patches, keep);
        out.files.emplace_back(key, std::move(bytes));
        // Makes a second Close harmless, as when a layout line is followed by a line that starts a
        // file.
        kind = FileKind::None;
        patches.clear();
        keep = kKeepAll;
    }

    // Closing comes first because a file's key reaches the list only in Close; otherwise two
    // neighbouring files with the same key would pass the check.
    void Start(const Line& line, FileKind next, uint32_t nextKey)
    {
        Close();
        if (std::any_of(out.files.begin(), out.files.end(), [&](const auto& f) { return f.first == nextKey; }))
        {
            Fail(line, "key written twice");
        }
        kind = next;
        key = nextKey;
    }

    // Adds one node to the open function. It returns false when the word and its token count match
    // no form, so a known word with a wrong number of arguments is reported as an unknown
    // statement too.
    bool Node(const Line& line)
    {
        const std::string_view op = line.tokens[0];
        const auto& t = line.tokens;
        auto n = [&](size_t i) { return Number(line, t.at(i)); };
        AiAssembler& a = *assembler;
        if (op == "int" && t.size() == 2)
        {
            // The minus sign is cut off before Number sees the digits, and the value is negated in
            // 64 bits, where even 2147483648 has a negative. "int -5" is read as 5 and stored as
            // -5.
            a.Int(static_cast<int32_t>(t[1].starts_with('-') ? -static_cast<int64_t>(Number(line, t[1].substr(1)))
                                                             : n(1)));
        }
        else if (op == "float" && t.size() == 2)
        {
            a.Float(FloatOf(line, t[1]));
        }
        else if (op == "bool" && t.size() == 2)
        {
            a.Bool(n(1) != 0);
        }
        else if (op == "string" && t.size() >= 2)
        {
            // Taken from the raw line, not the tokens, so spaces inside the text survive. The 7
            // skips the six letters of "string" and one separator: "string good day" stores "good
            // day".
            a.String(std::string(line.text.substr(line.text.find("string") + 7)));
        }
        else if ((op == "ref" || op == "const") && t.size() == 3)
        {
            a.Constant(static_cast<uint16_t>(n(1)), n(2));
        }
        else if (op == "local" && t.size() == 3)
        {
            a.Local(n(1), static_cast<uint16_t>(n(2)));
        }
        else if (op == "localarray" && t.size() == 4)
        {
            a.LocalArray(n(1), static_cast<uint16_t>(n(2)), static_cast<int>(n(3)));
        }
        else if (op == "var" && t.size() == 2)
        {
            a.Var(std::string(t[1]));
        }
        else if (op == "vararray" && t.size() == 3)
        {
            a.VarArray(std::string(t[1]), static_cast<int>(n(2)));
        }
        else if (op == "text" && t.size() == 3)
        {
            a.Text(n(1), static_cast<int16_t>(n(2)));
        }
        else if (op == "op" && t.size() == 2)
        {
            // A leading digit selects the id form, anything else the symbol table, so "op 2216"
            // and "op +" add the same node.
            if (t[1][0] >= '0' && t[1][0] <= '9')
            {
                a.Op(static_cast<uint16_t>(n(1)));
            }
            else
            {
                a.Op(std::string(t[1]));
            }
        }
        else if (op == "native" && t.size() == 2)
        {
            a.Native(static_cast<uint16_t>(n(1)));
        }
        else if (op == "field" && t.size() == 2)
        {
            a.Field(static_cast<uint16_t>(n(1)));
        }
        else if (op == "label" && t.size() == 2)
        {
            a.Label(std::string(t[1]));
        }
        else if (op == "jump" && t.size() == 3)
        {
            a.Jump(static_cast<uint16_t>(n(1)), std::string(t[2]));
        }
        else if (op == "call" && t.size() == 2)
        {
            a.Call(static_cast<uint16_t>(n(1)));
        }
        else if (op == "argsend" && t.size() == 1)
        {
            a.ArgsEnd();
        }
        else if (op == "body" && t.size() == 2)
        {
            a.Body(static_cast<uint16_t>(n(1)));
        }
        else if (op == "bodyend" && t.size() == 1)
        {
            a.BodyEnd();
        }
        else if (op == "list" && t.size() == 2)
        {
            a.List(n(1));
        }
        else if (op == "eventvalue" && t.size() == 2)
        {
            a.EventValue(static_cast<uint16_t>(n(1)));
        }
        else if (op == "raw" && t.size() == 5)
        {
            a.Raw(n(1), static_cast<int16_t>(n(2)), static_cast<uint8_t>(n(3)), static_cast<uint8_t>(n(4)));
        }
        else
        {
            return false;
        }
        return true;
    }

    // Reads "var name type", then optional flags, then optional "dims" with sizes, then optional
    // "=" with values. The index i moves through the tokens once, so the parts must come in this
    // order.
    void Variable(const Line& line)
    {
        const auto& t = line.tokens;
        if (t.size() < 3)
        {
            Fail(line, "'var' takes a name and a type");
        }
        AiVariable v = AiScalar(std::string(t[1]), static_cast<uint16_t>(Number(line, t[2])));
        size_t i = 3;
        // Any token here other than "dims" or "=" is taken as the flags.
        if (i < t.size() && t[i] != "dims" && t[i] != "=")
        {
            v.flags = static_cast<uint16_t>(Number(line, t[i++]));
        }
        if (i < t.size() && t[i] == "dims")
        {
            // Sizes run up to "=" or the end of the line, leaving i on the token that the next
            // test looks at.
            for (++i; i < t.size() && t[i] != "="; ++i)
            {
                v.dims.push_back(Number(line, t[i]));
            }
            v = AiArray(v.name, v.typeId, v.dims, {});
            v.flags = static_cast<uint16_t>(v.flags);
        }
        if (i < t.size() && t[i] == "=")
        {
            for (++i; i < t.size(); ++i)
            {
                // The decimal point decides how a value is stored, not the variable's type: "1.0"
                // gives the float bits 0x3F800000, "1" gives the integer 1. A float value must
                // therefore be written with a point.
                v.values.push_back(t[i].find('.') != std::string_view::npos
                                       ? [&] {
                                             const float f = FloatOf(line, t[i]);
                                             uint32_t w;
                                             std::memcpy(&w, &f, 4);
                                             return w;
                                         }()
                                       : Number(line, t[i]));
            }
        }
        else if (i != t.size())
        {
            // Reached when a token is left over after the flags, for instance the last one in "var
            // a 33 4 5".
            Fail(line, "unexpected '" + std::string(t[i]) + "'");
        }
        variables.variables.push_back(v);
    }

    // Sets a count in the open file by hand. The name is looked up among those of the file's kind,
    // and field points at the optional to fill; a name that belongs to another kind leaves it null
    // and is refused.
    void Count(const Line& line)
    {
        RequireTokens(line, 3);
        const std::string_view name = line.tokens[1];
        const uint32_t value = Number(line, line.tokens[2]);
        std::optional<uint32_t>* field = nullptr;
        if (kind == FileKind::Function)
        {
            field = name == "N"   ? &function.nodeBytes
                    : name == "M" ? &function.spareBytes
                    : name == "L" ? &function.dataBytes
                    : name == "K" ? &function.recordBytes
                                  : nullptr;
            // Giving this count also switches the records on.
            if (name == "K")
            {
                function.writeRecords = true;
            }
        }
        else if (kind == FileKind::Variables)
        {
            field = name == "D"   ? &variables.descriptorBytes
                    : name == "C" ? &variables.nameCount
                    : name == "R" ? &variables.debugCount
                    : name == "B" ? &variables.blockSize
                    : name == "E" ? &variables.eventCount
                                  : nullptr;
        }
        else if (kind == FileKind::Table)
        {
            // NBParam applies to the latest dyn line, so one must come before it.
            field = name == "count"                     ? &tableCount
                    : name == "NBParam" && !dyn.empty() ? &dyn.back().paramCount
                                                        : nullptr;
        }
        if (!field)
        {
            Fail(line, "no count " + std::string(name) + " here");
        }
        *field = value;
    }

    // Dispatches on the first word. Many words count only while a file of the right kind is open:
    // "var" declares a variable in a variables file but adds a node in a function.
    void Statement(const Line& line)
    {
        const std::string_view op = line.tokens[0];
        const auto& t = line.tokens;
        if (op == "layout")
        {
            RequireTokens(line, 2);
            // The open file is closed before the layout changes, so it is still written in the
            // layout in force until now.
            Close();
            if (t[1] != "full" && t[1] != "streamed")
            {
                Fail(line, "layout is full or streamed");
            }
            layout = t[1] == "full" ? AiLayout::Full : AiLayout::Streamed;
        }
        else if (op == "instance")
        {
            RequireTokens(line, 4);
            Start(line, FileKind::Other, Number(line, t[1]));
            const uint32_t model = Number(line, t[2]);
            const uint32_t own = Number(line, t[3]);
            instances[key] = {model, own};
            // The bytes are stored at once but the file stays open as Other, so patch and truncate
            // lines can still follow.
            out.files.emplace_back(key, WriteAiInstanceFile(model, own));
        }
        else if (op == "model")
        {
            RequireTokens(line, 2);
            Start(line, FileKind::Model, Number(line, t[1]));
            entries.clear();
        }
        else if (op == "part" && kind == FileKind::Model)
        {
            RequireTokens(line, 3);
            entries.push_back({Number(line, t[1]), std::string(t[2])});
            // Noted for Fragment, which needs the parts in the order they were given.
            modelParts[key].push_back(entries.back().key);
        }
        else if (op == "variables")
        {
            RequireTokens(line, 2);
            Start(line, FileKind::Variables, Number(line, t[1]));
            variables = AiVariablesFile{};
        }
        else if (op == "header" && kind == FileKind::Variables)
        {
            RequireTokens(line, 2);
            variables.header = Number(line, t[1]);
        }
        else if (op == "var" && kind == FileKind::Variables)
        {
            Variable(line);
            // Made anew from all variables so far, so the map is complete whenever a function line
            // copies it.
            names = AiVariableMap(variables);
        }
        else if (op == "nonames" && kind == FileKind::Variables)
        {
            variables.names = false;
        }
        else if (op == "track" && kind == FileKind::Variables)
        {
            RequireTokens(line, 3);
            const uint32_t track = Number(line, t[1]);
            // Checked before the number is used as an index into the tracks.
            if (track > 4)
            {
                Fail(line, "tracks are 0 to 4");
            }
            variables.tracks[track] = Number(line, t[2]);
            variableFunctions[key].push_back(variables.tracks[track]);
        }
        else if (op == "event" && kind == FileKind::Variables)
        {
            RequireTokens(line, 2);
            if (!variables.events)
            {
                // Created by the first event line, so a file without one has no event list at all,
                // as opposed to an empty one.
                variables.events.emplace();
            }
            variables.events->push_back(Number(line, t[1]));
            variableFunctions[key].push_back(variables.events->back());
        }
        else if (op == "function")
        {
            if (t.size() != 2 && t.size() != 3)
            {
                Fail(line, "'function' takes a key and a frame size");
            }
            Start(line, FileKind::Function, Number(line, t[1]));
            function = AiFunctionFile{};
            function.frameSize = t.size() == 3 ? Number(line, t[2]) : 0;
            // The assembler gets the names as they are now; a later variables file does not change
            // this function.
            assembler.emplace(names);
        }
        else if (op == "ttt")
        {
            if (t.size() < 3 || (t[2] != "text" && t[2] != "binary"))
            {
                Fail(line, "'ttt' takes a key and text or binary");
            }
            Start(line, FileKind::Table, Number(line, t[1]));
            binaryTable = t[2] == "binary";
            // The version is optional and used only by the text form; Close does not pass it to
            // the binary writer.
            tableVersion = t.size() > 3 ? static_cast<int>(Number(line, t[3])) : 1;
            tableCount.reset();
            dyn.clear();
        }
        else if (op == "dyn" && kind == FileKind::Table)
        {
            if (t.size() < 5)
            {
                Fail(line, "'dyn' takes an id, a model, a file and a return type");
            }
            AiDynEntry e{Number(line, t[1]), Number(line, t[2]), Number(line, t[3]), Number(line, t[4]), {}, {}};
            // Whatever follows the return type is a parameter type: "dyn 1 2 3 33 34 32" returns
            // type 33 and takes two parameters, 34 and 32.
            for (size_t i = 5; i < t.size(); ++i)
            {
                e.paramTypes.push_back(Number(line, t[i]));
            }
            dyn.push_back(e);
        }
        else if (op == "count" && kind != FileKind::None)
        {
            Count(line);
        }
        else if (op == "truncate" && kind != FileKind::None)
        {
            RequireTokens(line, 2);
            // A second truncate line replaces the first, whereas patch lines add up.
            keep = Number(line, t[1]);
        }
        else if (op == "patch" && kind != FileKind::None)
        {
            RequireTokens(line, 3);
            patches.push_back(U32Patch(Number(line, t[1]), Number(line, t[2])));
        }
        else if (op == "universe")
        {
            RequireTokens(line, 2);
            // Does not close the open file. The key is read only in Fragment, so the line may
            // stand anywhere in the description.
            universe = Number(line, t[1]);
        }
        else if (kind == FileKind::Function && Node(line))
        {
        }
        else
        {
            Fail(line, "unknown statement '" + std::string(op) + "'");
        }
    }

    std::string Hex(uint32_t value) const
    {
        // Room for "0x", eight digits and the closing zero.
        char text[11];
        std::snprintf(text, sizeof text, "0x%08X", value);
        return text;
    }

    // Writes a key line for every finished file, then a bin section if the universe key names a
    // described instance. It reads the file list, so the last file must be closed before.
    void Fragment()
    {
        for (const auto& [k, bytes] : out.files)
        {
            out.fragment += "key " + Hex(k) + " " + AiFileName(k) + "\n";
        }
        const auto instance = instances.find(universe);
        if (universe == 0 || instance == instances.end())
        {
            return;
        }
        // The load order starts with the instance, its model and its own file. The lookups below
        // yield an empty list for a key without entries.
        std::vector<uint32_t> order{universe, instance->second.first, instance->second.second};
        for (uint32_t part : modelParts[instance->second.first])
        {
            order.push_back(part);
        }
        // A second pass over the parts, so that all parts stand before the first of their
        // functions.
        for (uint32_t part : modelParts[instance->second.first])
        {
            for (uint32_t f : variableFunctions[part])
            {
                order.push_back(f);
            }
        }
        out.fragment += "bin " + Hex(BinKeyOfItem(universe)) + "\n";
        std::vector<uint32_t> written;
        for (uint32_t k : order)
        {
            const bool known =
                std::any_of(out.files.begin(), out.files.end(), [&](const auto& f) { return f.first == k; });
            // Skips key 0, keys that this description does not write, and repeats. If two parts
            // share a function, it is listed once, at its first place.
            if (k != 0 && known && std::find(written.begin(), written.end(), k) == written.end())
            {
                written.push_back(k);
                out.fragment += "file " + Hex(k) + " " + AiFileName(k) + "\n";
            }
        }
    }
};

} // namespace

// Pads the key to eight hex digits: 0x1A becomes "0000001A.ai", which with its closing zero takes
// 12 of the 16 bytes.
std::string AiFileName(uint32_t key)
{
    char name[16];
    std::snprintf(name, sizeof name, "%08X.ai", key);
    return name;
}

AiDescriptionOutput BuildAiDescription(std::string_view text)
{
    Parser parser;
    for (const Line& line : SplitLines(text))
    {
        try
        {
            parser.Statement(line);
        }
        catch (const std::invalid_argument& e)
        {
            // The assembler's errors, such as an unknown operator or variable, know nothing of
            // lines; this adds the line being read.
            Fail(line, e.what());
        }
    }
    // The last file has no following line to close it, so it is closed here, and its errors are
    // marked "at the end" instead of with a line.
    try
    {
        parser.Close();
    }
    catch (const std::invalid_argument& e)
    {
        throw std::runtime_error(std::string("at the end: ") + e.what());
    }
    parser.Fragment();
    // A member of a local object is not moved implicitly on return, so without std::move all file
    // bytes would be copied.
    return std::move(parser.out);
}

} // namespace tvm_tools
