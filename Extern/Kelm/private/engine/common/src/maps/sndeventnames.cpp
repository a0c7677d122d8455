/*
 * Translates event names into editor ids through a balanced search tree keyed by the CRC-32 of the
 * name. Loading a map reads its list of keys and ids from the project's .ET0 table and inserts
 * them; unloading reads the same list again and removes them, so the table must still be reachable
 * then. The first load creates the global converter, and an unload that leaves the tree empty
 * destroys it. When the project does not keep event names in binary, load and unload succeed
 * without doing anything.
 */
#include "Extern/Kelm/private/engine/common/src/maps/sndeventnames.h"

#include "Extern/Kelm/private/engine/common/src/directories/sndfilename.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/files/sndfile.h"
#include "Extern/Kelm/private/engine/common/src/project/sndproject.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojectsettings.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndstring.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// A node of an AA tree: a left child lies one level lower, a right child on the same level or one
// lower, and leaves have level 1. The sentinel has tag 0 and level 0, real nodes tag 1.
struct CEventNameConverter::Node
{
    std::uint32_t tag;
    std::uint32_t editorId;
    std::uint32_t key;
    Node* left;
    Node* right;
    std::uint32_t count;
    std::uint32_t level;
};

namespace
{
constexpr std::size_t kMapNameLimit = 35;

// Builds the table of the reflected CRC-32 at compile time: entry i is byte i after eight shift
// steps. For i = 128, seven shifts leave 1 and the eighth yields 0xEDB88320.
constexpr std::array<std::uint32_t, 256> MakeCrcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i)
    {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
        {
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[i] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

// Null until the first load, and again after the last unload.
CEventNameConverter* g_converter = nullptr;

// Copies the bytes because fields that follow a name of variable length need not be aligned.
std::uint32_t Word(const std::uint8_t* at)
{
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The table's path, resolved across the data directories.
std::string TablePath()
{
    const std::string name = std::string(SND_GetProjectLoadName()) + ".ET0";
    char path[256];
    SND_fn_vResolveFileName(name.c_str(), path, sizeof path);
    return path;
}

void ReportMissingTable(const std::string& path)
{
    char text[400];
    std::snprintf(text, sizeof text, "Event table file name is invalid ! Cannot find the following file : %s",
                  path.c_str());
    SND_fn_vDisplayErrorEx(12, text, 3);
}

SndFileHandle* Open(const std::string& path)
{
    // 255 characters plus the terminator fill the copy below exactly.
    if (path.empty() || path.size() > 255)
    {
        return SND_kInvalidFileHandle;
    }
    // The open may lower-case the name in place, so it gets a writable copy.
    char copy[256];
    std::memcpy(copy, path.c_str(), path.size() + 1);
    return SND_fn_hOpenFileReadSnd(copy);
}
} // namespace

// Standard CRC-32 over the bytes as given, so names that differ in case get different keys.
// "123456789" gives 0xCBF43926 and an empty name gives 0.
std::uint32_t SND_EventNameKey(const char* name)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char* c = name; *c; ++c)
    {
        crc = kCrcTable[(crc ^ static_cast<unsigned char>(*c)) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

CEventNameConverter::CEventNameConverter()
{
    // The sentinel stands in for every missing child and is its own child, so expressions such as
    // right->right->level need no null checks.
    nil_ = static_cast<Node*>(SND_fn_pvMallocSnd(sizeof(Node)));
    *nil_ = Node{0, 0, 0, nil_, nil_, 1, 0};
    root_ = nil_;
    last_ = nil_;
    deleted_ = nil_;
}

CEventNameConverter::~CEventNameConverter()
{
    // The tree goes first, because FreeTree compares against nil_ to know where to stop.
    Clear();
    SND_fn_vFreeSnd(nil_);
}

void CEventNameConverter::FreeTree(Node* node)
{
    if (node == nil_)
    {
        return;
    }
    // Children are freed before their parent, whose links are still needed to reach them.
    FreeTree(node->left);
    FreeTree(node->right);
    SND_fn_vFreeSnd(node);
}

void CEventNameConverter::Clear()
{
    FreeTree(root_);
    root_ = nil_;
    last_ = nil_;
}

bool CEventNameConverter::IsEmpty() const
{
    return root_ == nil_;
}

// Rotates right when the left child is on the node's own level, which the tree forbids. The
// subtree's root may change, so the caller must store the result.
CEventNameConverter::Node* CEventNameConverter::Skew(Node* node)
{
    if (node != nil_ && node->left->level == node->level)
    {
        Node* left = node->left;
        node->left = left->right;
        left->right = node;
        return left;
    }
    return node;
}

// Rotates left when two right links in a row stay on one level, and lifts the middle node.
// Inserting 1, 2, 3 chains them at level 1; Split on 1 then returns 2 at level 2 with children 1
// and 3.
CEventNameConverter::Node* CEventNameConverter::Split(Node* node)
{
    if (node != nil_ && node->right->right->level == node->level)
    {
        Node* right = node->right;
        node->right = right->left;
        right->left = node;
        ++right->level;
        return right;
    }
    return node;
}

CEventNameConverter::Node* CEventNameConverter::Insert(Node* node, std::uint32_t key, std::uint32_t editorId)
{
    if (node == nil_)
    {
        Node* fresh = static_cast<Node*>(SND_fn_pvMallocSnd(sizeof(Node)));
        *fresh = Node{1, editorId, key, nil_, nil_, 1, 1};
        return fresh;
    }
    if (key < node->key)
    {
        node->left = Insert(node->left, key, editorId);
    }
    else if (key > node->key)
    {
        node->right = Insert(node->right, key, editorId);
    }
    else
    {
        // A key already present keeps its first editor id.
        return node;
    }
    // Runs on each node on the way back up. Skew comes first because its rotation can create the
    // right-hand chain that Split resolves.
    return Split(Skew(node));
}

// Walks down to a leaf-level node even after passing the key, then repairs levels on the way up.
// last_ ends as the bottom node of the walk, and deleted_ as the last node where it turned right,
// the only one that can hold the key. Both must be nil_ before the outermost call.
CEventNameConverter::Node* CEventNameConverter::Remove(Node* node, std::uint32_t key)
{
    if (node == nil_)
    {
        return node;
    }
    last_ = node;
    if (key < node->key)
    {
        node->left = Remove(node->left, key);
    }
    else
    {
        deleted_ = node;
        node->right = Remove(node->right, key);
    }
    if (node == last_)
    {
        // The bottom of the walk: it takes the place of the node that holds the key.
        if (deleted_ != nil_ && deleted_->key == key)
        {
            // Removing 2 from a root 2 with children 1 and 3 ends at 3: the root takes over key 3
            // and its id, and the node that held 3 is freed.
            deleted_->key = node->key;
            deleted_->editorId = node->editorId;
            deleted_ = nil_;
            // A bottom node has no left child, so its right child can replace it without losing
            // anything.
            Node* right = node->right;
            SND_fn_vFreeSnd(node);
            return right;
        }
        return node;
    }
    // A child two levels below means the removal left a gap, so this node comes down one level.
    if (node->left->level < node->level - 1 || node->right->level < node->level - 1)
    {
        --node->level;
        // A right child that shared the old level must come down too. The sentinel's level 0
        // cannot satisfy this test, so it stays unchanged.
        if (node->right->level > node->level)
        {
            node->right->level = node->level;
        }
        // Lowering the level can leave several nodes side by side on one level; three skews
        // straighten them into a right-hand chain and two splits break it up. If node->right is
        // the sentinel, the writes through it merely store nil_ in it again.
        node = Skew(node);
        node->right = Skew(node->right);
        node->right->right = Skew(node->right->right);
        node = Split(node);
        node->right = Split(node->right);
    }
    return node;
}

// The file opens with the directory size and the number of maps, 4 bytes each. A record per map
// follows: a 2-byte name length, the unterminated name, the offset of its event list and the
// number of events. On success the caller owns the list.
bool CEventNameConverter::ReadMapList(SndFileHandle* file, const char* mapName, Entry** list, std::uint32_t* count)
{
    // Seeking 0 back from the end returns the file size.
    const std::uint32_t fileSize = SND_fn_ulSeekFileSnd(file, 0, 2);
    std::uint8_t head[8];
    if (SND_fn_ulSeekFileSnd(file, 0, 0) != 0 || SND_fn_ulReadFileSnd(file, 8, head) != 8)
    {
        return false;
    }
    // The directory is read whole: its size must lie within the file before it is allocated.
    const std::uint32_t directorySize = Word(head);
    if (directorySize < 8 || directorySize > fileSize)
    {
        return false;
    }
    std::vector<std::uint8_t> directory(directorySize);
    if (SND_fn_ulSeekFileSnd(file, 0, 0) != 0 ||
        SND_fn_ulReadFileSnd(file, directorySize, directory.data()) != directorySize)
    {
        return false;
    }
    const std::uint32_t maps = Word(directory.data() + 4);
    std::size_t at = 8;
    for (std::uint32_t m = 0; m < maps; ++m)
    {
        if (directorySize - at < 2)
        {
            return false;
        }
        const std::size_t length = directory[at] | directory[at + 1] << 8;
        at += 2;
        // Behind the length must lie the name plus 8 bytes for offset and count, so a 5-character
        // name takes 2 + 5 + 8 = 15 bytes in all.
        if (length > kMapNameLimit || directorySize - at < length + 8)
        {
            return false;
        }
        const std::string name(reinterpret_cast<const char*>(directory.data() + at), length);
        const std::uint32_t offset = Word(directory.data() + at + length);
        const std::uint32_t events = Word(directory.data() + at + length + 4);
        at += length + 8;
        if (SND_fn_lStriCmp(name.c_str(), mapName) != 0)
        {
            continue;
        }
        // The seek clamps to the file size, so a different answer means the offset lies past the
        // end. Once it matches, fileSize - offset cannot wrap, and the 64-bit product keeps a huge
        // event count from wrapping either.
        if (SND_fn_ulSeekFileSnd(file, static_cast<std::int32_t>(offset), 0) != offset ||
            std::uint64_t{events} * sizeof(Entry) > fileSize - offset)
        {
            return false;
        }
        *count = events;
        *list = nullptr;
        // A map without events is a success with a null list.
        if (events == 0)
        {
            return true;
        }
        const std::uint32_t bytes = events * static_cast<std::uint32_t>(sizeof(Entry));
        *list = static_cast<Entry*>(SND_fn_pvMallocSnd(bytes));
        if (SND_fn_ulReadFileSnd(file, bytes, *list) != bytes)
        {
            // Freed and cleared here, so the caller's own clean-up does not free it again.
            SND_fn_vFreeSnd(*list);
            *list = nullptr;
            return false;
        }
        return true;
    }
    // A map the directory does not list counts as a failure.
    return false;
}

bool CEventNameConverter::AddMapEvents(const char* mapName, const char* path)
{
    SndFileHandle* file = Open(path);
    if (file == SND_kInvalidFileHandle)
    {
        ReportMissingTable(path);
        return false;
    }
    Entry* list = nullptr;
    std::uint32_t count = 0;
    const bool read = ReadMapList(file, mapName, &list, &count);
    // count may already be set when reading the list fails, so read is tested as well.
    for (std::uint32_t i = 0; read && i < count; ++i)
    {
        root_ = Insert(root_, list[i].key, list[i].editorId);
    }
    if (list != nullptr)
    {
        SND_fn_vFreeSnd(list);
    }
    SND_fn_vCloseFileSnd(file);
    return read;
}

bool CEventNameConverter::RemoveMapEvents(const char* mapName, const char* path)
{
    SndFileHandle* file = Open(path);
    if (file == SND_kInvalidFileHandle)
    {
        ReportMissingTable(path);
        char text[400];
        std::snprintf(text, sizeof text, "ERROR: %s is missing. We need it to work correctly", path);
        SND_fn_vDisplayErrorEx(12, text, 3);
        return false;
    }
    Entry* list = nullptr;
    std::uint32_t count = 0;
    const bool read = ReadMapList(file, mapName, &list, &count);
    for (std::uint32_t i = 0; read && i < count; ++i)
    {
        // Remove expects both to start at the sentinel; values left from the previous key could
        // point to a freed node.
        last_ = nil_;
        deleted_ = nil_;
        root_ = Remove(root_, list[i].key);
    }
    // May still point to a node the last removal freed.
    last_ = nil_;
    if (list != nullptr)
    {
        SND_fn_vFreeSnd(list);
    }
    SND_fn_vCloseFileSnd(file);
    return read;
}

std::uint32_t CEventNameConverter::GetEditorId(const char* name)
{
    const std::uint32_t key = SND_EventNameKey(name);
    // Plants the wanted key in the sentinel, so the loop needs only one test and stops there at
    // the latest. This write makes a lookup change shared state.
    nil_->key = key;
    Node* node = root_;
    while (node->key != key)
    {
        node = key < node->key ? node->left : node->right;
    }
    last_ = node;
    // Stopping at the sentinel means the key is not in the tree.
    if (node == nil_)
    {
        SND_fn_vDisplayErrorEx(8, "ERROR: Cannot find the following event in the *.et? table!", 3);
        return 0xFFFFFFFFu;
    }
    return node->editorId;
}

extern "C" std::int32_t SND_fn_bLoadMapEventNames(const char* mapName)
{
    if (!SND_fn_bGetEventNamesInBinary())
    {
        return 1;
    }
    const std::string path = TablePath();
    if (g_converter == nullptr)
    {
        g_converter = new CEventNameConverter();
    }
    return g_converter->AddMapEvents(mapName, path.c_str()) ? 1 : 0;
}

extern "C" std::int32_t SND_fn_bUnLoadMapEventNames(const char* mapName)
{
    if (!SND_fn_bGetEventNamesInBinary())
    {
        return 1;
    }
    const std::string path = TablePath();
    if (g_converter == nullptr)
    {
        // Without a converter no map's names are loaded, so there is nothing to remove.
        return 1;
    }
    const bool removed = g_converter->RemoveMapEvents(mapName, path.c_str());
    // Pointers obtained earlier from SND_GetEventNameConverter become invalid when this destroys
    // the converter.
    if (g_converter->IsEmpty())
    {
        SND_DestroyEventNameConverter();
    }
    return removed ? 1 : 0;
}

CEventNameConverter* SND_GetEventNameConverter()
{
    return g_converter;
}

void SND_DestroyEventNameConverter()
{
    delete g_converter;
    // Cleared so that the next load creates a fresh converter.
    g_converter = nullptr;
}
