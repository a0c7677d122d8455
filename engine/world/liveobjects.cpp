/*
 * Keeps a mutex-guarded set of the addresses of existing objects, so a pointer can be checked by
 * its value alone, without reading what it points to.
 */
#include "engine/world/liveobjects.h"

#include <mutex>
#include <unordered_set>

namespace
{
// The streaming loader makes objects on its own thread.
std::mutex g_lock;

std::unordered_set<const OBJ_GameObject*>& Live()
{
    static std::unordered_set<const OBJ_GameObject*> live;
    return live;
}
} // namespace

std::atomic<std::uint32_t> OBJ_GoneCount{0};

void OBJ_NoteLive(const OBJ_GameObject* object)
{
    const std::lock_guard lock(g_lock);
    Live().insert(object);
}

void OBJ_NoteGone(const OBJ_GameObject* object)
{
    const std::lock_guard lock(g_lock);
    Live().erase(object);
    // Counted after the erase, so a caller that sees the new count asks again.
    OBJ_GoneCount.fetch_add(1, std::memory_order_release);
}

bool OBJ_IsLive(const OBJ_GameObject* object)
{
    const std::lock_guard lock(g_lock);
    return object && Live().count(object) != 0;
}
