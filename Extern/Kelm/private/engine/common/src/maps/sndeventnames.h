// Sound events named by text: the project's event name table file lists, for each map, the CRC-32 of each
// event name with the event's editor id. Each loaded map adds its list to a balanced search tree keyed by
// the name's CRC, and removes it again when the map goes.
#pragma once

#include <cstdint>

struct SndFileHandle;

extern "C"
{
// True without event names in the project; false when the table or the map's list cannot be read.
std::int32_t SND_fn_bLoadMapEventNames(const char* mapName);
std::int32_t SND_fn_bUnLoadMapEventNames(const char* mapName);
}

// The key of an event name: CRC-32 of its bytes as written (zlib's).
std::uint32_t SND_EventNameKey(const char* name);

class CEventNameConverter
{
public:
    CEventNameConverter();
    ~CEventNameConverter();
    CEventNameConverter(const CEventNameConverter&) = delete;
    CEventNameConverter& operator=(const CEventNameConverter&) = delete;

    bool AddMapEvents(const char* mapName, const char* path);
    bool RemoveMapEvents(const char* mapName, const char* path);
    // The editor id, or -1 after a report.
    std::uint32_t GetEditorId(const char* name);
    void Clear();
    bool IsEmpty() const;

private:
    struct Node;
    struct Entry
    {
        std::uint32_t key;
        std::uint32_t editorId;
    };

    // The map's list (allocated, count entries), read within the file's bytes.
    static bool ReadMapList(SndFileHandle* file, const char* mapName, Entry** list, std::uint32_t* count);
    Node* Insert(Node* node, std::uint32_t key, std::uint32_t editorId);
    Node* Remove(Node* node, std::uint32_t key);
    Node* Skew(Node* node);
    Node* Split(Node* node);
    void FreeTree(Node* node);

    Node* nil_;
    Node* root_;
    Node* last_;     // where the last search ended
    Node* deleted_;  // the deletion's node holding the key, or nil
};

// The converter of the loaded maps, or null.
CEventNameConverter* SND_GetEventNameConverter();
// Cleared and destroyed (the map scheme's unload).
void SND_DestroyEventNameConverter();
