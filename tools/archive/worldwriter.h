// Writers of the items that worlds and game objects load: object blocks (".gao"), world files (".wow"),
// key lists, pair records, pair lists, object-table references, link tables, display type items, and the
// archive that holds them with the bin of each world. Written from the item formats alone, apart from the
// loaders, so that writer and reader cannot share a mistake.
//
// One description, two byte forms: the direct form (padding and reserved fields, 8-byte key entries) is
// the item under its key; the streamed form (those fields left out, 4-byte key entries) goes into bins.
// Every item reports where each of its named fields landed, and any field can be given a raw value.
#pragma once

#include "tools/archive/bigwriter.h"
#include "tools/archive/modifierblocks.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tvm_tools
{

enum class Form : uint8_t
{
    Direct,
    Streamed,
};

// An item's bytes in one form, the offsets of its named fields and the keys it names, in field order.
struct WrittenItem
{
    std::vector<uint8_t> bytes;
    std::map<std::string, uint32_t> fields;
    std::vector<uint32_t> keys;

    // Throws std::out_of_range for a field the item does not have.
    uint32_t Field(const std::string& name) const;
};

// Raw values written over named fields after the item is laid out (a wrong magic, a large count); a field
// that a form does not hold is passed over in that form.
using Overrides = std::map<std::string, uint32_t>;

// 68 bytes: rows 0-2 with their scale floats, the translation, w, then the flag word.
struct Matrix68
{
    std::array<float, 16> m{1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 0, 0, 0, 1};
    uint32_t flags = 0;
};
Matrix68 Translation(float x, float y, float z);
// The translation turned by the angle (radians) about Z; the rotation flag is set unless the angle is 0.
Matrix68 TurnedAboutZ(float x, float y, float z, float turn);
// The same about X: Y turns toward Z.
Matrix68 TurnedAboutX(float x, float y, float z, float turn);
// The same about Y: X turns toward Z.
Matrix68 TurnedAboutY(float x, float y, float z, float turn);

struct Vec3
{
    float x = 0, y = 0, z = 0;
};

struct VisualDesc
{
    uint32_t graphicKey = kNoKey;
    uint32_t materialKey = kNoKey;
    uint32_t flags = 0;
    uint8_t byte0 = 0; // from version 3
    uint8_t byte1 = 0; // from version 5
    uint32_t options = 0;
    std::vector<uint32_t> indices;
    uint32_t paddingWord = 0; // 1 brings two more padding words
    uint32_t skippedWord = 0;
    uint32_t resourceKey = kNoKey;
    std::vector<uint32_t> elementSetSizes; // elements per set, with a resource key only
    std::array<uint32_t, 2> targets{kNoKey, kNoKey};
    uint32_t bufferKey = 0; // from version 7: the key of the prebuilt vertex-buffer block (plain form)
    // The streamed form's vertex-buffer block, written in place; empty writes the first word 0 (no buffer).
    std::vector<uint8_t> buffer;
};

struct CustomDataDesc
{
    std::array<int32_t, 3> integers{};
    std::array<float, 2> floats{};
    std::array<Vec3, 2> vectors{};
    std::array<uint32_t, 2> objects{};
    std::array<uint32_t, 2> items{};
    std::array<uint32_t, 4> texts{};
    uint32_t flags = 0;
    uint32_t initialFlags = 0;
    int32_t integer3 = 0;
};

// One record of an object's modifier list: the framing, then the type's block written by its typed writer
// (modifierblocks.h) in the item's form; the streamed form is the compact one.
struct ModifierDesc
{
    uint32_t type = 0;
    uint32_t flags = 0;
    uint32_t targetMask = 0; // written with flag 0x20000000
    ModifierBlockWriter block;
    std::vector<uint32_t> keys; // the items the block asks for
};

struct ExtendedDesc
{
    uint32_t groupKey = 0;
    uint32_t word = 0;
    uint32_t discarded = 0;
    uint16_t bits = 0;
    uint8_t aiState = 127;
    uint8_t byte = 0;
    uint16_t flags = 0;
    uint32_t aiKey = kNoKey;                      // 0x20
    uint32_t eventTrackKey = kNoKey;              // 0x2000000
    uint32_t obsoleteKey = 0;                     // 0x8000000
    std::vector<uint32_t> partRecord{1, 0, 0, 0}; // 0x20000000: 4 words, 6 from record version 16
    uint32_t linkTableKey = kNoKey;               // 0x40000
    uint32_t graphicObjectKey = kNoKey;           // 0x10
    CustomDataDesc custom;                        // 0x40
    std::vector<ModifierDesc> modifiers;          // a nonempty list sets the marker
    uint32_t followedKey = kNoKey;                // third flags 0x10
};

struct AnimationDesc
{
    uint32_t defaultAnimationKey = kNoKey;
    uint32_t channelTableKey = kNoKey;
    uint32_t skeletonKey = kNoKey;
    std::vector<std::optional<VisualDesc>> channelVisuals; // from version 2
    uint32_t kitKey = kNoKey;
};

struct BoneLinkDesc
{
    uint32_t ownerKey = kNoKey;
    uint32_t boneIndex = 0;
};

// A ".gao" block. Which parts are written follows the identity flags as given.
// Second flag of an object faded against the first view: the display pass shows it whatever its fade level.
inline constexpr uint32_t kSecondShownToFirstView = 0x10000000;

struct GaoDesc
{
    uint32_t version = 11;
    uint32_t unused = 0;
    uint32_t identity = 0;
    std::string name = "object";
    uint32_t secondMask = 0;
    uint8_t thirdFlags = 0;
    uint8_t byte16 = 16;
    uint8_t fadeLevel = 0;
    uint8_t byteA = 0;
    uint8_t byteB = 0;
    uint8_t stateByte = 0;
    Matrix68 matrix;
    std::array<Vec3, 4> volume{}; // the last two with 0x80000
    VisualDesc visual;            // 0x1000 and 0x4000
    uint32_t fatherKey = kNoKey;  // 0x1000 and 0x400000
    Matrix68 local;
    AnimationDesc animation;             // 0x1000 and 0x2
    std::vector<Matrix68> bones;         // 0x1000 and 0x200000, without 0x1000000
    std::vector<BoneLinkDesc> boneLinks; // with 0x1000000
    ExtendedDesc extended;               // 0x2000
    uint32_t zoneSetKey = kNoKey;        // 0x200 or 0x400
    uint32_t collisionMapKey = kNoKey;   // 0x100
};

WrittenItem WriteGao(const GaoDesc& desc, Form form, const Overrides& overrides = {});

struct WowDesc
{
    uint32_t version = 3;
    uint32_t capacity = 16;
    std::string name = "world";
    uint32_t keyListKey = 0;
    Matrix68 placement;
    float viewScale = 1.0f;
    uint32_t userValue = 0;
    uint32_t fadeThreshold = 0;
    uint32_t oldNetworkKey = 0;
    uint32_t networkKey = 0;
    uint32_t objectListKey = 0;
    uint32_t objectNetworkKey = 0;
    uint32_t textListKey = kNoKey;
};
inline constexpr uint32_t kWorldNameSize = 60;

WrittenItem WriteWow(const WowDesc& desc, Form form, const Overrides& overrides = {});

// Key lists, object tables and pair lists: one entry per key (8 bytes, 4 streamed). With requests set the
// loader asks for each key (object tables, object key lists, pair lists); a world's key list is data.
WrittenItem WriteKeyList(const std::vector<uint32_t>& keys, Form form, bool requests = true,
                         const Overrides& overrides = {});
WrittenItem WritePair(uint32_t objectKey, uint32_t value, const Overrides& overrides = {});
WrittenItem WriteTableRef(uint32_t tableKey, uint32_t value, const Overrides& overrides = {});

struct LinkTargetDesc
{
    uint16_t id = 0;
    uint32_t objectKey = kNoKey;
    uint8_t flags = 0;
    uint16_t value = 0;
};
struct LinkDesc
{
    uint32_t pairKey = 0;
    std::vector<LinkTargetDesc> targets;
};
WrittenItem WriteLinkTable(const std::vector<LinkDesc>& links, const Overrides& overrides = {});

// The graphic-object block that a visual names: the 8-byte header of a type (version 0) and a body of
// zero words, which every type reads as an empty object of its kind.
WrittenItem WriteDisplayType(uint32_t type);

// The world table (key 0xFC000001): per world list its key and its world keys, the main world last.
struct WorldTableEntry
{
    uint32_t listKey = 0;
    std::vector<uint32_t> worldKeys;
};
WrittenItem WriteWorldTable(const std::vector<WorldTableEntry>& entries, const Overrides& overrides = {});
inline constexpr uint32_t kListKeyTableStreaming = 0x090002CC;
inline constexpr uint32_t kListKeyTableDirect = 0x090002CD;
inline constexpr uint32_t kListNameSize = 100;
struct ListKeyEntry
{
    uint32_t key = 0;
    std::string name;
};
// The world-list key table: default index, count, then per list its key and a 100-byte name.
WrittenItem WriteListKeyTable(uint32_t defaultIndex, const std::vector<ListKeyEntry>& entries,
                              const Overrides& overrides = {});

// Text lists: 8-byte entries {key, tag}; the loader asks for the keys tagged ".txg" or ".bra".
struct TextListEntry
{
    uint32_t key = 0;
    std::string tag = ".txg";
};
WrittenItem WriteTextList(const std::vector<TextListEntry>& entries);
// A world list: 8-byte entries {key, tag}, ".wow" for a world and ".wol" for a nested list. It names its
// nested lists for the bins (a list's bin holds the lists read after it); the loader asks for the worlds
// one by one.
struct WorldListEntry
{
    uint32_t key = 0;
    std::string tag = ".wow";
};
WrittenItem WriteWorldList(const std::vector<WorldListEntry>& entries);
// A text block descriptor: 16-byte entries {table key, word, string-data key, word}. The loader asks for
// the table and string data of the valid entry at the language's position (else the first valid one); the
// streamed form ends with that table's direct byte size.
struct TextDescriptorEntry
{
    uint32_t tableKey = kNoKey;
    uint32_t stringKey = kNoKey;
    uint32_t tableSize = 0; // of the table's direct form
};
WrittenItem WriteTextDescriptor(const std::vector<TextDescriptorEntry>& entries, int language, Form form,
                                const Overrides& overrides = {});
inline constexpr uint32_t kTextEntrySize = 68;
struct TextEntry
{
    uint32_t id = 0;
    std::string text;
};
// 68-byte entries {id, 64-byte string}; 4-byte entries in the streamed form.
WrittenItem WriteTextTable(const std::vector<TextEntry>& entries, Form form);
WrittenItem WriteStringData(const std::string& bytes);
// A segment shape block: the kind (bit 31 set when an extra key follows), three vectors, a value and the
// extra key: 44 or 48 bytes.
struct SegmentShapeDesc
{
    uint32_t kind = 0;
    std::array<Vec3, 3> vectors{};
    uint32_t value = 0;
    std::optional<uint32_t> extraKey;
};
WrittenItem WriteSegmentShape(const SegmentShapeDesc& desc);
// The bin of a text list for a language: 0xFD000000 | ((language + 1) << 20) | the list key's bin bits.
uint32_t TextBinKey(uint32_t listKey, int language);

// Items by key in both forms, laid out as an engine archive: every item under its key, and for each world
// asked for, a bin of the streamed forms of what loading it reads, in the order the loader asks (breadth
// first from the world key through the keys each item names, each key once, keys that are not in the
// archive left out), ended by the file that closes a world's textures (first word kStreamTexturesEnd), up
// to which the texture pass after the world's load reads.
inline constexpr uint32_t kStreamTexturesEnd = 0x0FF7C0DE;

class WorldArchive
{
public:
    void Add(uint32_t key, const WrittenItem& direct, const WrittenItem& streamed);
    // An item whose two forms are the same.
    void Add(uint32_t key, const WrittenItem& item);
    void AddWorldBin(uint32_t worldKey);
    // A texture the world's objects use, added as an item of its own (and its FONTDESC block, when not 0).
    // After a world's load the texture pass reads, from the world's bin, every used texture's header in
    // ascending key order and then every image in that order, a font's FONTDESC block right after its image:
    // so the bin holds the textures twice in that order, ahead of the end marker.
    void AddWorldTexture(uint32_t worldKey, uint32_t textureKey, uint32_t fontDescKey = 0);
    // The palette of an indexed world texture: the pass reads the palettes, in the order of their textures'
    // keys, between the headers and the images.
    void AddWorldPalette(uint32_t worldKey, uint32_t textureKey, uint32_t paletteKey);
    // A bin under the key holding what loading the root reads.
    void AddBin(uint32_t binKey, uint32_t rootKey);
    // Items read after the root's load has resolved (an object's set-up), in reading order, at the end of
    // the root's bin; keys the bin already holds are left out.
    void AppendToBin(uint32_t rootKey, const std::vector<uint32_t>& keys);
    // Another world that holds objects of the first: its bin also gets the items read after the first's
    // load and its textures and palettes, as given so far (the loader passes over those it never asks for).
    void ShareWorldTail(uint32_t fromWorld, uint32_t toWorld);
    bool Has(uint32_t key) const;
    // The item's bytes in the form; throws std::out_of_range for a key the archive does not hold.
    const std::vector<uint8_t>& BytesOf(uint32_t key, Form form) const;
    // Puts the bytes in place of both forms of the item (what it asks the loader for stays); throws
    // std::out_of_range for a key the archive does not hold.
    void Replace(uint32_t key, const std::vector<uint8_t>& bytes);
    // The keys of a world's bin, in order.
    std::vector<uint32_t> BinOrder(uint32_t worldKey) const;
    // Throws std::invalid_argument when two items or bins share a key (worlds whose keys differ only
    // outside the bin bits share a bin key).
    BigArchive Build() const;

private:
    struct Entry
    {
        uint32_t key;
        WrittenItem direct;
        WrittenItem streamed;
    };
    const Entry* Find(uint32_t key) const;
    std::vector<Entry> m_items;
    std::vector<std::pair<uint32_t, uint32_t>> m_bins; // {bin key, root key}
    std::set<uint32_t> m_worldBins;
    std::map<uint32_t, std::vector<uint32_t>> m_tails;           // by root key
    std::map<uint32_t, std::map<uint32_t, uint32_t>> m_textures; // by world bin: texture key -> FONTDESC key
    std::map<uint32_t, std::map<uint32_t, uint32_t>> m_palettes; // by world bin: texture key -> palette key
};

} // namespace tvm_tools
