/*
 * Turns the statements of a world description into a WorldArchive in two phases. Parse reads one
 * statement, checks its arguments at once and stores a writer, a closure that can later produce
 * the item's direct and streamed forms. Archive runs the stored writers in the order their keys
 * first appeared, hands each the raw overrides collected for its key, and adds the items and then
 * the bins. Because writing waits for Archive, a 'set' or 'modifier' statement may stand before or
 * after the item it belongs to.
 */
#include "tools/archive/worlddescription.h"

#include <charconv>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

namespace tvm_tools
{
namespace
{
// Takes no Line, unlike the Fail of textlines.h, so the message holds the reason alone and a
// caller that knows the line has to add it.
[[noreturn]] void Fail(const std::string& what)
{
    throw std::runtime_error(what);
}

// The whole token has to be a number. Signs are refused, since std::from_chars reads no minus for
// an unsigned type and no plus at all; -1 is written 0xFFFFFFFF.
uint32_t Number(std::string_view token)
{
    int base = 10;
    // A bare "0x" is too short to count as a prefix. It is then read as decimal, stops at the x
    // and is refused.
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X'))
    {
        // std::from_chars accepts no 0x in base 16, so the prefix goes first: "0x1F" is read as
        // "1F" and gives 31.
        token.remove_prefix(2);
        base = 16;
    }
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value, base);
    // std::from_chars stops without an error at the first character it can't use, so the
    // comparison of end is what refuses "12abc". A value past 32 bits, such as 4294967296, sets
    // error instead.
    if (token.empty() || error != std::errc{} || end != token.data() + token.size())
    {
        Fail("not a 32-bit number: " + std::string(token));
    }
    return value;
}

// Uses std::from_chars because it ignores the locale: the decimal separator is a point on every
// machine. As in Number, trailing characters and an empty token are refused.
float Float(std::string_view token)
{
    float value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (token.empty() || error != std::errc{} || end != token.data() + token.size())
    {
        Fail("not a number: " + std::string(token));
    }
    return value;
}

// Keeps empty parts and returns at least one part: "1,,2" gives "1", "" and "2", and an empty text
// gives one empty part. The parts are views into the given text, which has to outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (size_t start = 0;;)
    {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
        {
            return parts;
        }
        start = end + 1;
    }
}

// An empty list can't be written: the empty text splits into one empty part, which Number refuses.
// The same goes for a trailing comma.
std::vector<uint32_t> Numbers(std::string_view text)
{
    std::vector<uint32_t> values;
    for (std::string_view part : Split(text, ','))
    {
        values.push_back(Number(part));
    }
    return values;
}

Vec3 Vector(std::string_view text)
{
    const std::vector<std::string_view> parts = Split(text, ',');
    if (parts.size() != 3)
    {
        Fail("not a vector x,y,z: " + std::string(text));
    }
    return {Float(parts[0]), Float(parts[1]), Float(parts[2])};
}

// The NAME=VALUE arguments after the key.
std::map<std::string, std::string_view> Arguments(const std::vector<std::string_view>& tokens, size_t from)
{
    std::map<std::string, std::string_view> arguments;
    for (size_t i = from; i < tokens.size(); ++i)
    {
        // Splits at the first '=', so a value may hold further ones. "name=" is accepted with an
        // empty value, and it is left to the setter to accept or refuse that.
        const size_t equals = tokens[i].find('=');
        if (equals == std::string_view::npos)
        {
            Fail("expected NAME=VALUE: " + std::string(tokens[i]));
        }
        // A name given twice keeps its last value. The names are copied, but the values stay views
        // into the statement's text, so the map serves only while that text lives.
        arguments[std::string(tokens[i].substr(0, equals))] = tokens[i].substr(equals + 1);
    }
    return arguments;
}

// Applies each known argument with its setter; an unknown name is refused.
using Setters = std::map<std::string, std::function<void(std::string_view)>>;
void Apply(const std::map<std::string, std::string_view>& arguments, const Setters& setters)
{
    // The map runs in the alphabetical order of the names, not in the order written, so no setter
    // may rely on another having run before it.
    for (const auto& [name, value] : arguments)
    {
        const auto setter = setters.find(name);
        if (setter == setters.end())
        {
            Fail("unknown field: " + name);
        }
        setter->second(value);
    }
}

// The setter holds a reference to the field, so it has to be used before the field goes out of
// scope. Number yields 32 bits and the cast fits them to the field's type; for an 8-bit unsigned
// field 0x1FF becomes 0xFF.
template <class T> std::function<void(std::string_view)> Int(T& field)
{
    return [&field](std::string_view v) { field = static_cast<T>(Number(v)); };
}

// Replaces the whole matrix rather than only its position, so whatever matrix and flags stood
// there before are gone.
std::function<void(std::string_view)> At(Matrix68& matrix)
{
    return [&matrix](std::string_view v)
    {
        const Vec3 at = Vector(v);
        matrix = Translation(at.x, at.y, at.z);
    };
}

using Writer = std::function<std::pair<WrittenItem, WrittenItem>(const Overrides&)>;

// N comes from the array itself, so the limit follows the size of the field it is bound to.
template <size_t N> std::function<void(std::string_view)> Floats(float (&field)[N])
{
    return [&field](std::string_view v)
    {
        const std::vector<std::string_view> parts = Split(v, ',');
        if (parts.size() > N)
        {
            Fail("at most " + std::to_string(N) + " numbers: " + std::string(v));
        }
        // Fewer numbers than N are allowed, and the places not given keep what they held, normally
        // the block's defaults.
        for (size_t i = 0; i < parts.size(); ++i)
        {
            field[i] = Float(parts[i]);
        }
    };
}

std::function<void(std::string_view)> FloatOf(float& field)
{
    return [&field](std::string_view v) { field = Float(v); };
}

// A music zone's messages: EDITORID:ROW,...
std::function<void(std::string_view)> ZoneMessages(std::vector<MusicZoneMessageDesc>& messages)
{
    return [&messages](std::string_view v)
    {
        for (std::string_view message : Split(v, ','))
        {
            const std::vector<std::string_view> parts = Split(message, ':');
            if (parts.size() != 2)
            {
                Fail("a zone message is EDITORID:ROW");
            }
            // The row is signed but Number reads unsigned, so a row of -1 is written 0xFFFFFFFF
            // and the cast turns it back. Messages are appended in the order written.
            messages.push_back({Number(parts[0]), static_cast<int32_t>(Number(parts[1]))});
        }
    };
}

// A music zone's shape: box:MAXIMUM:MINIMUM or sphere:CENTRE:RADIUS (vectors x,y,z).
std::function<void(std::string_view)> ZoneShape(MusicZoneShapeDesc& shape)
{
    return [&shape](std::string_view v)
    {
        const std::vector<std::string_view> parts = Split(v, ':');
        // Copies a Vec3 into the plain float[3] of the shape description.
        const auto vector = [](std::string_view text, float(&out)[3])
        {
            const Vec3 at = Vector(text);
            out[0] = at.x;
            out[1] = at.y;
            out[2] = at.z;
        };
        // The coordinates are separated by commas and the parts by colons, so splitting at ':'
        // leaves each vector whole: "sphere:1,2,3:5" gives "sphere", "1,2,3" and "5".
        if (parts.size() == 3 && parts[0] == "box")
        {
            shape.shape = 1;
            // The maximum corner comes first and the minimum second. The two are stored as given,
            // with no check that one is larger.
            vector(parts[1], shape.first);
            vector(parts[2], shape.second);
        }
        else if (parts.size() == 3 && parts[0] == "sphere")
        {
            shape.shape = 2;
            vector(parts[1], shape.first);
            shape.radius = Float(parts[2]);
        }
        else
        {
            Fail("a zone shape is box:MAX:MIN or sphere:CENTRE:RADIUS");
        }
    };
}

// The arguments of one modifier record: the framing (flags=, mask=) and the kind's block fields. A kind
// given as a number writes raw words (words=).
ModifierDesc ParseModifier(std::string_view kind, const std::map<std::string, std::string_view>& arguments)
{
    ModifierDesc m;
    // Shared step of all kinds: sets the type, adds the framing arguments to the kind's own
    // setters and applies them. The setters write into the block of the calling branch, so that
    // branch must build m.block after read, when the values have landed.
    const auto read = [&](uint32_t type, Setters fields)
    {
        m.type = type;
        // emplace leaves an existing name alone, so a kind with its own "flags" would hide the
        // framing word. That is why the blocks' flags go by other names, "zoneflags" and
        // "recordflags".
        fields.emplace("flags", Int(m.flags));
        fields.emplace("mask", Int(m.targetMask));
        Apply(arguments, fields);
    };
    if (kind == "ik")
    {
        IkBlock b;
        read(25, {{"stored", Int(b.storedWord)}, {"reach", FloatOf(b.reach)}});
        m.block = TypedBlock(b, WriteIkBlock);
    }
    else if (kind == "force")
    {
        ForceSourceBlock b;
        // Floats needs an array, while the block keeps these pairs as separate members. Each pair
        // starts from the block's defaults, so "size=2" changes the half width and keeps the
        // default half height.
        float strength[2] = {b.minStrength, b.maxStrength};
        float size[2] = {b.halfWidth, b.halfHeight};
        float radii[2] = {b.innerRadius, b.outerRadius};
        read(27, {{"version", Int(b.version)},
                  {"source", Int(b.sourceVersion)},
                  {"strength", Floats(strength)},
                  {"noise", Floats(b.noise)},
                  {"frequency", FloatOf(b.strengthFrequency)},
                  {"size", Floats(size)},
                  {"angle", FloatOf(b.angleAmplitude)},
                  {"anglefrequency", FloatOf(b.angleFrequency)},
                  {"zone", Int(b.zone)},
                  {"radial", Int(b.radial)},
                  {"radii", Floats(radii)},
                  {"fixed", Int(b.fixedDirection)},
                  {"follow", Int(b.followMotion)},
                  {"factor", FloatOf(b.followFactor)}});
        // The pairs have to go back into the block before TypedBlock takes it, or the given values
        // would be lost.
        b.minStrength = strength[0];
        b.maxStrength = strength[1];
        b.halfWidth = size[0];
        b.halfHeight = size[1];
        b.innerRadius = radii[0];
        b.outerRadius = radii[1];
        m.block = TypedBlock(b, WriteForceSourceBlock);
    }
    else if (kind == "voice")
    {
        VoiceBlock b;
        read(35, {{"id", Int(b.id)}, {"ids", [&](std::string_view v) { b.editorIds = Numbers(v); }}});
        m.block = TypedBlock(b, WriteVoiceBlock);
    }
    else if (kind == "sector")
    {
        SectorBlock b;
        read(36, {{"version", Int(b.version)},
                  {"mode", Int(b.mode)},
                  {"keya", Int(b.keyA)},
                  {"keyb", Int(b.keyB)},
                  {"state", Int(b.state)},
                  {"list", Int(b.listKey)}});
        // The list key is put among the record's keys under these conditions alone. WriteExtended
        // names those keys for the bin, so the list's item follows the object into the bin of its
        // world.
        if (b.version >= 2 && b.mode == 0 && b.listKey != kNoKey)
        {
            m.keys.push_back(b.listKey);
        }
        m.block = TypedBlock(b, WriteSectorBlock);
    }
    else if (kind == "musiczone")
    {
        MusicZoneBlock b;
        read(15, {{"version", Int(b.version)},
                  {"zoneflags", Int(b.flags)},
                  {"enter", ZoneMessages(b.enter)},
                  {"leave", ZoneMessages(b.leave)},
                  {"zone", ZoneShape(b.zone)},
                  {"exit", ZoneShape(b.exit)}});
        m.block = TypedBlock(b, WriteMusicZoneBlock);
    }
    else if (kind == "inert")
    {
        InertBlock b;
        read(16, {{"tag", Int(b.tag)}, {"state", Int(b.state)}});
        m.block = TypedBlock(b, WriteInertBlock);
    }
    else if (kind == "render")
    {
        RenderRecordBlock b;
        read(6, {{"recordflags", Int(b.flags)},
                 {"texture", Int(b.textureKey)},
                 {"values", Floats(b.values)},
                 {"vector", Floats(b.vector)},
                 {"byte", Int(b.byte)}});
        m.block = TypedBlock(b, WriteRenderRecordBlock);
    }
    else if (kind == "levelanim")
    {
        LevelAnimBlock b;
        read(37, {{"version", Int(b.version)},
                  {"axes", Int(b.axisFlags)},
                  {"kind", Int(b.kind)},
                  {"level", Int(b.level)},
                  {"values", Floats(b.values)}});
        m.block = TypedBlock(b, WriteLevelAnimBlock);
    }
    else
    {
        std::vector<uint32_t> words;
        // A kind that is none of the names above has to be a number, so a misspelled kind is
        // reported by Number as not a 32-bit number. Without words= the block is made from an
        // empty list.
        read(Number(kind), {{"words", [&](std::string_view v) { words = Numbers(v); }}});
        m.block = WordsBlock(std::move(words));
    }
    return m;
}

GaoDesc ParseGao(const std::map<std::string, std::string_view>& arguments)
{
    GaoDesc d;
    // These references and the setters below point into d, so the arguments have to be applied
    // before d is returned.
    VisualDesc& v = d.visual;
    ExtendedDesc& e = d.extended;
    // Setting a field doesn't make it part of the item: WriteGao writes many of them only when
    // identity= has the matching bit. "large" fills just the last of the four volume corners,
    // which is written when identity has 0x80000. "channelvisuals" and "bones" take a count and
    // create that many default entries.
    const Setters setters = {
        {"version", Int(d.version)},
        {"identity", Int(d.identity)},
        {"name", [&](std::string_view s) { d.name = std::string(s); }},
        {"mask", Int(d.secondMask)},
        {"third", Int(d.thirdFlags)},
        {"byte16", Int(d.byte16)},
        {"fade", Int(d.fadeLevel)},
        {"bytea", Int(d.byteA)},
        {"byteb", Int(d.byteB)},
        {"state", Int(d.stateByte)},
        {"at", At(d.matrix)},
        {"large", [&](std::string_view s) { d.volume[3] = Vector(s); }},
        {"graphic", Int(v.graphicKey)},
        {"material", Int(v.materialKey)},
        {"vflags", Int(v.flags)},
        {"byte0", Int(v.byte0)},
        {"byte1", Int(v.byte1)},
        {"options", Int(v.options)},
        {"indices", [&](std::string_view s) { v.indices = Numbers(s); }},
        {"padding", Int(v.paddingWord)},
        {"resource", Int(v.resourceKey)},
        {"sets", [&](std::string_view s) { v.elementSetSizes = Numbers(s); }},
        {"targets",
         [&](std::string_view s)
         {
             const std::vector<uint32_t> keys = Numbers(s);
             // The description has two places. Further keys are read, and so have to be numbers,
             // but are dropped, and a single key leaves the second place at its default.
             for (size_t i = 0; i < keys.size() && i < 2; ++i)
             {
                 v.targets[i] = keys[i];
             }
         }},
        {"vbuffer", Int(v.bufferKey)},
        {"father", Int(d.fatherKey)},
        {"local", At(d.local)},
        {"animation", Int(d.animation.defaultAnimationKey)},
        {"channels", Int(d.animation.channelTableKey)},
        {"skeleton", Int(d.animation.skeletonKey)},
        {"channelvisuals", [&](std::string_view s) { d.animation.channelVisuals.assign(Number(s), VisualDesc{}); }},
        {"kit", Int(d.animation.kitKey)},
        {"bones", [&](std::string_view s) { d.bones.assign(Number(s), Matrix68{}); }},
        {"bonelinks",
         [&](std::string_view s)
         {
             for (std::string_view link : Split(s, ','))
             {
                 const std::vector<std::string_view> parts = Split(link, ':');
                 if (parts.size() != 2)
                 {
                     Fail("a bone link is OWNER:INDEX");
                 }
                 // The links are written instead of bone matrices when identity has 0x1000000, and
                 // their number then becomes the bone count.
                 d.boneLinks.push_back({Number(parts[0]), Number(parts[1])});
             }
         }},
        {"group", Int(e.groupKey)},
        {"word", Int(e.word)},
        {"bits", Int(e.bits)},
        {"aistate", Int(e.aiState)},
        {"xflags", Int(e.flags)},
        {"ai", Int(e.aiKey)},
        {"track", Int(e.eventTrackKey)},
        {"obsolete", Int(e.obsoleteKey)},
        {"partrecord", [&](std::string_view s) { e.partRecord = Numbers(s); }},
        {"linktable", Int(e.linkTableKey)},
        {"object", Int(e.graphicObjectKey)},
        {"objects",
         [&](std::string_view s)
         {
             const std::vector<uint32_t> keys = Numbers(s);
             for (size_t i = 0; i < keys.size() && i < 2; ++i)
             {
                 e.custom.objects[i] = keys[i];
             }
         }},
        {"items",
         [&](std::string_view s)
         {
             const std::vector<uint32_t> keys = Numbers(s);
             for (size_t i = 0; i < keys.size() && i < 2; ++i)
             {
                 e.custom.items[i] = keys[i];
             }
         }},
        {"customflags", Int(e.custom.initialFlags)},
        {"modifiers",
         [&](std::string_view s)
         {
             // Each record is split at ':' by position: "27:0:0:5" is type 27, flags 0, mask 0 and
             // one raw word 5. Words start at the fourth part, so a record with words has to give
             // a mask too.
             for (std::string_view modifier : Split(s, ','))
             {
                 const std::vector<std::string_view> parts = Split(modifier, ':');
                 if (parts.size() < 2)
                 {
                     Fail("a modifier is TYPE:FLAGS[:MASK[:WORD...]]");
                 }
                 std::vector<uint32_t> words;
                 for (std::size_t i = 3; i < parts.size(); ++i)
                 {
                     words.push_back(Number(parts[i]));
                 }
                 // The mask is kept here whatever the flags are; WriteExtended writes it only when
                 // the flags have 0x20000000. The last member, the keys to name for the bin, stays
                 // empty because raw words don't tell which of them are keys.
                 e.modifiers.push_back({Number(parts[0]),
                                        Number(parts[1]),
                                        parts.size() >= 3 ? Number(parts[2]) : 0,
                                        WordsBlock(std::move(words)),
                                        {}});
             }
         }},
        {"followed", Int(e.followedKey)},
        {"zone", Int(d.zoneSetKey)},
        {"map", Int(d.collisionMapKey)},
    };
    Apply(arguments, setters);
    return d;
}

WowDesc ParseWorld(const std::map<std::string, std::string_view>& arguments)
{
    WowDesc d;
    const Setters setters = {
        {"version", Int(d.version)},       {"name", [&](std::string_view s) { d.name = std::string(s); }},
        {"capacity", Int(d.capacity)},     {"keys", Int(d.keyListKey)},
        {"objects", Int(d.objectListKey)}, {"networks", Int(d.objectNetworkKey)},
        {"network", Int(d.networkKey)},    {"oldnetwork", Int(d.oldNetworkKey)},
        {"text", Int(d.textListKey)},      {"user", Int(d.userValue)},
        {"fade", Int(d.fadeThreshold)},    {"scale", [&](std::string_view s) { d.viewScale = Float(s); }},
        {"at", At(d.placement)},
    };
    Apply(arguments, setters);
    return d;
}

// Returns an empty list when nothing follows, so "keylist KEY" alone is valid and makes an item of
// no bytes.
std::vector<uint32_t> KeysFrom(const std::vector<std::string_view>& tokens, size_t from)
{
    std::vector<uint32_t> keys;
    for (size_t i = from; i < tokens.size(); ++i)
    {
        keys.push_back(Number(tokens[i]));
    }
    return keys;
}

// For items whose two forms are equal: writes once and uses the result for both, so overrides
// apply to both alike.
Writer Same(std::function<WrittenItem(const Overrides&)> write)
{
    return [write](const Overrides& o)
    {
        WrittenItem item = write(o);
        return std::make_pair(item, item);
    };
}
} // namespace

struct WorldStatements::State
{
    // Archive adds the items in this order, which also becomes their order in the built archive.
    // The writers map can't give it, since it is sorted by key.
    std::vector<uint32_t> order; // keys in the order of their first statement
    // The key's writer, which may hold a pointer to this State. WorldStatements keeps the State on
    // the heap behind a unique_ptr, so that pointer stays good for as long as the statements live.
    std::map<uint32_t, Writer> writers;
    // Raw values by item key, then by field name. They are not checked when stored, because the
    // item may be defined later.
    std::map<uint32_t, Overrides> overrides;
    std::map<uint32_t, std::vector<LinkDesc>> links;
    std::vector<WorldTableEntry> worldTable;
    // Pairs of bin key and root item key, in the order of their statements.
    std::vector<std::pair<uint32_t, uint32_t>> bins;
    // Records of the 'modifier' statements by object, appended to the object's own list when it is written.
    std::map<uint32_t, std::vector<ModifierDesc>> modifiers;
    // Keys defined by 'gao', which lets Archive refuse a 'modifier' aimed at another kind of item.
    std::set<uint32_t> objects;

    void Define(uint32_t key, Writer writer)
    {
        // Each key has one item. A second definition passes only for a key that has links, since
        // every 'link' statement defines its table again; the key then keeps its first place in
        // the order.
        if (!writers.contains(key))
        {
            order.push_back(key);
        }
        else if (!links.contains(key))
        {
            Fail("key " + std::to_string(key) + " already has an item");
        }
        writers[key] = std::move(writer);
    }
};

WorldStatements::WorldStatements() : m_state(std::make_unique<State>()) {}

// Defined here because deleting the State needs its complete type, which the header only declares.
WorldStatements::~WorldStatements() = default;

bool WorldStatements::Empty() const
{
    // Links, world table entries and objects need no test of their own, since each of them comes
    // with a key in order. A lone 'set' or 'modifier' does count, so that Archive gets the chance
    // to report its missing item.
    return m_state->order.empty() && m_state->bins.empty() && m_state->overrides.empty() && m_state->modifiers.empty();
}

bool WorldStatements::Parse(const std::vector<std::string_view>& t)
{
    State& s = *m_state;
    // Needs at least one token; the verb is read without a check.
    const std::string_view verb = t[0];
    // The count includes the verb, hence count - 1 in the message: "pair 1 2" fails need(4) with
    // "takes at least 3 argument(s)". Tokens beyond those a verb reads are ignored by verbs with a
    // fixed list.
    auto need = [&](size_t count)
    {
        if (t.size() < count)
        {
            Fail("'" + std::string(verb) + "' takes at least " + std::to_string(count - 1) + " argument(s)");
        }
    };
    if (verb == "world")
    {
        need(2);
        const WowDesc d = ParseWorld(Arguments(t, 2));
        // The description is captured by value, since the writer runs after this call has
        // returned.
        s.Define(Number(t[1]), [d](const Overrides& o)
                 { return std::make_pair(WriteWow(d, Form::Direct, o), WriteWow(d, Form::Streamed, o)); });
    }
    else if (verb == "gao")
    {
        need(2);
        const GaoDesc parsed = ParseGao(Arguments(t, 2));
        const uint32_t key = Number(t[1]);
        const State* state = &s;
        s.Define(key,
                 [parsed, state, key](const Overrides& o)
                 {
                     // Works on a copy, so that a second call of Archive starts from the parsed
                     // description again and doesn't append the same records twice.
                     GaoDesc d = parsed;
                     // Looked up when the item is written, not now, so that 'modifier' statements
                     // after this one are included. They follow the records given by modifiers=.
                     if (const auto more = state->modifiers.find(key); more != state->modifiers.end())
                     {
                         d.extended.modifiers.insert(d.extended.modifiers.end(), more->second.begin(),
                                                     more->second.end());
                     }
                     return std::make_pair(WriteGao(d, Form::Direct, o), WriteGao(d, Form::Streamed, o));
                 });
        s.objects.insert(key);
    }
    else if (verb == "modifier")
    {
        need(3);
        s.modifiers[Number(t[1])].push_back(ParseModifier(t[2], Arguments(t, 3)));
    }
    else if (verb == "keylist" || verb == "objects" || verb == "pairlist")
    {
        need(2);
        const std::vector<uint32_t> keys = KeysFrom(t, 2);
        // The keys of an 'objects' or 'pairlist' item are named for the bin, which pulls their
        // items in after it. Those of a 'keylist' are written as plain data.
        const bool requests = verb != "keylist";
        s.Define(Number(t[1]),
                 [keys, requests](const Overrides& o)
                 {
                     return std::make_pair(WriteKeyList(keys, Form::Direct, requests, o),
                                           WriteKeyList(keys, Form::Streamed, requests, o));
                 });
    }
    else if (verb == "pair" || verb == "tableref")
    {
        need(4);
        const uint32_t key = Number(t[2]);
        const uint32_t value = Number(t[3]);
        const bool pair = verb == "pair";
        s.Define(Number(t[1]), Same([=](const Overrides& o)
                                    { return pair ? WritePair(key, value, o) : WriteTableRef(key, value, o); }));
    }
    else if (verb == "link")
    {
        need(3);
        LinkDesc link{Number(t[2]), {}};
        for (size_t i = 3; i < t.size(); ++i)
        {
            const std::vector<std::string_view> parts = Split(t[i], ':');
            if (parts.size() != 4)
            {
                Fail("a link target is ID:OBJECT:FLAGS:VALUE");
            }
            link.targets.push_back({static_cast<uint16_t>(Number(parts[0])), Number(parts[1]),
                                    static_cast<uint8_t>(Number(parts[2])), static_cast<uint16_t>(Number(parts[3]))});
        }
        const uint32_t key = Number(t[1]);
        // Has to come before the key enters links: Define accepts any key found there, so the
        // clash with another item would no longer be noticed.
        if (!s.links.contains(key) && s.writers.contains(key))
        {
            Fail("key " + std::to_string(key) + " already has an item");
        }
        s.links[key].push_back(link);
        State* state = &s;
        // The writer reads the links when it runs, so one table holds the links of all statements
        // for the key, in their order.
        s.Define(key, Same([state, key](const Overrides& o) { return WriteLinkTable(state->links[key], o); }));
    }
    else if (verb == "type")
    {
        need(3);
        const uint32_t type = Number(t[2]);
        s.Define(Number(t[1]), Same([type](const Overrides&) { return WriteDisplayType(type); }));
    }
    else if (verb == "worldtable")
    {
        need(2);
        s.worldTable.push_back({Number(t[1]), KeysFrom(t, 2)});
        // The table has a fixed key and one item. The first statement defines it, and later ones
        // just add an entry, since Define would refuse the key.
        if (!s.writers.contains(kWorldTableKey))
        {
            State* state = &s;
            s.Define(kWorldTableKey,
                     Same([state](const Overrides& o) { return WriteWorldTable(state->worldTable, o); }));
        }
    }
    else if (verb == "listkeys")
    {
        need(2);
        std::vector<ListKeyEntry> entries;
        for (size_t i = 2; i < t.size(); ++i)
        {
            const size_t colon = t[i].find(':');
            // Without a colon, substr up to npos takes the whole token as the key, and the name is
            // empty.
            entries.push_back({Number(t[i].substr(0, colon)),
                               colon == std::string_view::npos ? "" : std::string(t[i].substr(colon + 1))});
        }
        const uint32_t defaultIndex = Number(t[1]);
        // The same table goes under both keys, so a second 'listkeys' statement is refused by
        // Define.
        for (uint32_t key : {kListKeyTableStreaming, kListKeyTableDirect})
        {
            s.Define(key, Same([=](const Overrides& o) { return WriteListKeyTable(defaultIndex, entries, o); }));
        }
    }
    else if (verb == "textlist")
    {
        need(2);
        std::vector<TextListEntry> entries;
        for (size_t i = 2; i < t.size(); ++i)
        {
            const size_t colon = t[i].find(':');
            // The default tag is one of the two that make WriteTextList name the key, so a plain
            // key is pulled into the text bin.
            entries.push_back({Number(t[i].substr(0, colon)),
                               colon == std::string_view::npos ? ".txg" : std::string(t[i].substr(colon + 1))});
        }
        s.Define(Number(t[1]), Same([entries](const Overrides&) { return WriteTextList(entries); }));
    }
    else if (verb == "textblock")
    {
        need(3);
        const int language = static_cast<int>(Number(t[2]));
        std::vector<TextDescriptorEntry> entries;
        for (size_t i = 3; i < t.size(); ++i)
        {
            const std::vector<std::string_view> parts = Split(t[i], ':');
            if (parts.size() != 3)
            {
                Fail("a descriptor entry is TABLE:STRINGS:SIZE");
            }
            entries.push_back({Number(parts[0]), Number(parts[1]), Number(parts[2])});
        }
        s.Define(Number(t[1]),
                 [entries, language](const Overrides& o)
                 {
                     return std::make_pair(WriteTextDescriptor(entries, language, Form::Direct, o),
                                           WriteTextDescriptor(entries, language, Form::Streamed, o));
                 });
    }
    else if (verb == "texttable")
    {
        need(2);
        std::vector<TextEntry> entries;
        for (size_t i = 2; i < t.size(); ++i)
        {
            const size_t colon = t[i].find(':');
            if (colon == std::string_view::npos)
            {
                Fail("a text is ID:TEXT");
            }
            // Cut at the first colon, so the text may hold colons and may be empty. It can't hold
            // blanks, because the tokens are separated by them.
            entries.push_back({Number(t[i].substr(0, colon)), std::string(t[i].substr(colon + 1))});
        }
        s.Define(
            Number(t[1]), [entries](const Overrides&)
            { return std::make_pair(WriteTextTable(entries, Form::Direct), WriteTextTable(entries, Form::Streamed)); });
    }
    else if (verb == "strings")
    {
        need(3);
        const std::string text(t[2]);
        s.Define(Number(t[1]), Same([text](const Overrides&) { return WriteStringData(text); }));
    }
    else if (verb == "shape")
    {
        need(7);
        SegmentShapeDesc d;
        d.kind = Number(t[2]);
        d.vectors = {Vector(t[3]), Vector(t[4]), Vector(t[5])};
        d.value = Number(t[6]);
        if (t.size() > 7)
        {
            // Giving the key at all is what counts, even as 0: WriteSegmentShape tests its
            // presence, not its value.
            d.extraKey = Number(t[7]);
        }
        s.Define(Number(t[1]), Same([d](const Overrides&) { return WriteSegmentShape(d); }));
    }
    else if (verb == "set")
    {
        need(4);
        // A later 'set' of the same field replaces the earlier one.
        s.overrides[Number(t[1])][std::string(t[2])] = Number(t[3]);
    }
    else if (verb == "worldbin")
    {
        need(2);
        s.bins.emplace_back(BinKeyOfItem(Number(t[1])), Number(t[1]));
    }
    else if (verb == "textbin")
    {
        need(3);
        s.bins.emplace_back(TextBinKey(Number(t[1]), static_cast<int>(Number(t[2]))), Number(t[1]));
    }
    else
    {
        // An unknown verb changes nothing and isn't an error here, which lets the caller try other
        // kinds of statement.
        return false;
    }
    return true;
}

WorldArchive WorldStatements::Archive() const
{
    WorldArchive archive;
    // Done here rather than in Parse because the item may come after its 'set'. Without it the
    // override would be dropped unnoticed, since only the keys in order are visited below.
    for (const auto& [key, fields] : m_state->overrides)
    {
        if (!m_state->writers.contains(key))
        {
            Fail("'set' names key " + std::to_string(key) + ", which has no item");
        }
    }
    for (const auto& [key, records] : m_state->modifiers)
    {
        if (!m_state->objects.contains(key))
        {
            Fail("'modifier' names key " + std::to_string(key) + ", which has no object");
        }
    }
    for (uint32_t key : m_state->order)
    {
        const auto overrides = m_state->overrides.find(key);
        const Overrides fields = overrides == m_state->overrides.end() ? Overrides{} : overrides->second;
        const auto [direct, streamed] = m_state->writers.at(key)(fields);
        for (const auto& [name, value] : fields)
        {
            // A field may exist in one form alone, such as "table_size" of a text descriptor in
            // the streamed one, so a name is refused only when both forms lack it.
            if (!direct.fields.contains(name) && !streamed.fields.contains(name))
            {
                Fail("the item of key " + std::to_string(key) + " has no field " + name);
            }
        }
        archive.Add(key, direct, streamed);
    }
    for (const auto& [binKey, rootKey] : m_state->bins)
    {
        // Bins from statements go through AddBin, not AddWorldBin, so Build adds neither textures
        // nor the end marker to them.
        archive.AddBin(binKey, rootKey);
    }
    return archive;
}

} // namespace tvm_tools
