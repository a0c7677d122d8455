#include "platform/namecache.h"

#include "platform/pathmodel.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <dirent.h>
#include <mutex>
#include <pthread.h>
#include <set>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace
{
// Enough for the handful of folders the game reads from; the whole set is dropped when it fills.
constexpr std::size_t kMaxListings = 64;

// A watch on a folder on the way to a listed folder, and the name of the next step of the way.
struct Guard
{
    int watch;
    std::string next;
};

struct Listing
{
    dev_t device;
    ino_t inode;
    timespec modified;
    // Every spelling of each folded name; the first in order answers.
    std::unordered_map<std::string, std::set<std::string>> byFoldedName;
    // The folder's change watch, or -1. The listing follows the folder's changes while following is set.
    int watch = -1;
    bool following = false;
    // Watches on every folder from the root down to this one (no step a link). While they are set and no
    // notice has named a step of the way, the path still leads to the listed folder, so a question needs no
    // look at the folder itself.
    std::vector<Guard> guards;
    bool guarded = false;
};

struct Cache
{
    std::mutex mutex;
    std::unordered_map<std::string, Listing> listings;
    // Change notices of the listed folders; -1 when the system gives none, -2 before the first try. A
    // child process shares its parent's queue, so it takes none of it and starts without watches.
    int notices = -2;
    unsigned forks = 0;
};

// Counts the forks of the process: a child sees a count other than the one its queue was made under.
std::atomic<unsigned> g_forks{0};

void CountFork()
{
    g_forks.fetch_add(1, std::memory_order_relaxed);
}

// Changes to a local folder are queued before the call that made them returns, in any process; a network
// folder can change without a notice, so only folders of local file systems are watched.
bool IsLocalFileSystem(const std::string& folder)
{
    struct statfs about;
    if (statfs(folder.c_str(), &about) != 0)
    {
        return false;
    }
    switch (static_cast<unsigned long>(about.f_type))
    {
    case 0xEF53:     // ext2, ext3, ext4
    case 0x58465342: // xfs
    case 0x9123683E: // btrfs
    case 0x01021994: // tmpfs
    case 0xF2F52010: // f2fs
        return true;
    default:
        return false;
    }
}

// A name made or removed in a watched folder changes the kept listing; the folder itself going, or a lost
// notice, ends the following (of every listing when notices were lost).
void ApplyNotice(Listing& listing, const inotify_event& notice)
{
    if (notice.len == 0 || !(notice.mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO)))
    {
        listing.following = false;
        return;
    }
    const std::string name = notice.name;
    const std::string folded = PLAT_FoldName(name);
    if (notice.mask & (IN_CREATE | IN_MOVED_TO))
    {
        listing.byFoldedName[folded].insert(name);
        return;
    }
    auto slot = listing.byFoldedName.find(folded);
    if (slot != listing.byFoldedName.end() && slot->second.erase(name) && slot->second.empty())
    {
        listing.byFoldedName.erase(slot);
    }
}

// A notice on a folder of the way that names its next step, or tells that the folder itself went, means the
// path may lead elsewhere now.
void ApplyToGuards(Listing& listing, const inotify_event& notice)
{
    for (const Guard& guard : listing.guards)
    {
        if (guard.watch == notice.wd && (notice.len == 0 || guard.next == notice.name))
        {
            listing.guarded = false;
            return;
        }
    }
}

void TakeNotices(Cache& cache)
{
    if (cache.notices >= 0 && cache.forks != g_forks.load(std::memory_order_relaxed))
    {
        close(cache.notices);
        cache.notices = -2;
        // The numbers of the parent's watches mean nothing in a new queue.
        for (auto& [path, listing] : cache.listings)
        {
            listing.watch = -1;
            listing.following = false;
            listing.guards.clear();
            listing.guarded = false;
        }
    }
    if (cache.notices < 0)
    {
        return;
    }
    alignas(inotify_event) char buffer[4096];
    // A read that left room for the longest notice emptied the queue: no second read to learn that.
    constexpr ssize_t kFullRead = sizeof buffer - (sizeof(inotify_event) + NAME_MAX + 1);
    for (ssize_t got = sizeof buffer; got > kFullRead;)
    {
        got = read(cache.notices, buffer, sizeof buffer);
        if (got <= 0)
        {
            return;
        }
        for (ssize_t at = 0; at < got;)
        {
            const auto* notice = reinterpret_cast<const inotify_event*>(buffer + at);
            for (auto& [path, listing] : cache.listings)
            {
                if (notice->mask & IN_Q_OVERFLOW)
                {
                    listing.following = false;
                    listing.guarded = false;
                    continue;
                }
                if (listing.following && listing.watch == notice->wd)
                {
                    ApplyNotice(listing, *notice);
                }
                if (listing.guarded)
                {
                    ApplyToGuards(listing, *notice);
                }
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + notice->len);
        }
    }
}

// Every watch asks for the same events, since a folder watched for its listing may also be on the way to
// another listed folder, and a second watch of a folder replaces the first one's events.
constexpr std::uint32_t kWatchedEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

int WatchFolder(Cache& cache, const std::string& folder)
{
    if (cache.notices == -2)
    {
        static const bool counted = pthread_atfork(nullptr, nullptr, CountFork) == 0;
        cache.notices = counted ? inotify_init1(IN_NONBLOCK | IN_CLOEXEC) : -1;
        cache.forks = g_forks.load(std::memory_order_relaxed);
    }
    if (cache.notices < 0 || !IsLocalFileSystem(folder))
    {
        return -1;
    }
    return inotify_add_watch(cache.notices, folder.c_str(), kWatchedEvents);
}

std::vector<int> WatchesOf(const Listing& listing)
{
    std::vector<int> watches{listing.watch};
    for (const Guard& guard : listing.guards)
    {
        watches.push_back(guard.watch);
    }
    return watches;
}

// Removes those of the watches that no kept listing holds. A folder has one watch however many listings
// watch it or pass it on their way, so it goes only with its last holder.
void GiveBack(Cache& cache, const std::vector<int>& watches)
{
    for (const int watch : watches)
    {
        bool held = watch < 0;
        for (auto listing = cache.listings.begin(); !held && listing != cache.listings.end(); ++listing)
        {
            const std::vector<int> holds = WatchesOf(listing->second);
            held = std::find(holds.begin(), holds.end(), watch) != holds.end();
        }
        if (!held)
        {
            inotify_rm_watch(cache.notices, watch);
        }
    }
}

// Watches every folder of the way from the root to the listed folder, a kept listing. A step that is a
// link is refused by the watch (a link's target can move without a notice on the way), as is a folder of a
// file system that does not notify. The folder is looked at once more after the watches are set: a change
// of the way before them shows there, every later one comes as a notice. The guards are kept only when
// every folder of the way could be watched; the watches no longer needed are given back.
void GuardTheWay(Cache& cache, const std::string& folder, Listing& listing)
{
    std::vector<int> spare = WatchesOf(listing);
    listing.guards.clear();
    listing.guarded = false;
    std::vector<Guard> guards;
    for (std::size_t slash = 0; slash != std::string::npos && slash + 1 < folder.size();)
    {
        const std::size_t next = folder.find('/', slash + 1);
        const std::string way = slash == 0 ? "/" : folder.substr(0, slash);
        const int watch = IsLocalFileSystem(way)
                              ? inotify_add_watch(cache.notices, way.c_str(), kWatchedEvents | IN_DONT_FOLLOW)
                              : -1;
        if (watch < 0)
        {
            for (const Guard& guard : guards)
            {
                spare.push_back(guard.watch);
            }
            GiveBack(cache, spare);
            return;
        }
        guards.push_back(
            {watch, folder.substr(slash + 1, (next == std::string::npos ? folder.size() : next) - slash - 1)});
        slash = next;
    }
    listing.guards = std::move(guards);
    const int itself = inotify_add_watch(cache.notices, folder.c_str(), kWatchedEvents | IN_DONT_FOLLOW);
    struct stat info;
    listing.guarded = itself == listing.watch && lstat(folder.c_str(), &info) == 0 && info.st_dev == listing.device &&
                      info.st_ino == listing.inode;
    spare.push_back(itself);
    GiveBack(cache, spare);
}

// Never destroyed: destructors of other statics may still open files at exit.
Cache& TheCache()
{
    static Cache* cache = new Cache;
    return *cache;
}

// A watched listing follows every change, so only the folder's identity matters; an unwatched one is as old
// as the folder's time says.
bool SameFolder(const Listing& listing, const struct stat& info)
{
    return listing.device == info.st_dev && listing.inode == info.st_ino &&
           (listing.following ||
            (listing.modified.tv_sec == info.st_mtim.tv_sec && listing.modified.tv_nsec == info.st_mtim.tv_nsec));
}

bool ReadListing(const std::string& folder, const struct stat& info, Listing& listing)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
    {
        return false;
    }
    listing = Listing{};
    listing.device = info.st_dev;
    listing.inode = info.st_ino;
    listing.modified = info.st_mtim;
    while (const dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
        {
            continue;
        }
        listing.byFoldedName[PLAT_FoldName(name)].insert(name);
    }
    closedir(dir);
    return true;
}

std::optional<std::string> Answer(const Listing& listing, const std::string& folded)
{
    auto hit = listing.byFoldedName.find(folded);
    return hit != listing.byFoldedName.end() ? std::optional<std::string>(*hit->second.begin()) : std::nullopt;
}

bool EntryExists(const std::string& folder, const std::string& name)
{
    struct stat info;
    return lstat((folder == "/" ? folder + name : folder + "/" + name).c_str(), &info) == 0;
}
} // namespace

std::optional<std::string> PLAT_FindFoldedName(const std::string& folder, const std::string& name, bool* folderFound)
{
    const std::string folded = PLAT_FoldName(name);
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    TakeNotices(cache);
    if (auto guarded = cache.listings.find(folder);
        guarded != cache.listings.end() && guarded->second.following && guarded->second.guarded)
    {
        if (folderFound)
        {
            *folderFound = true;
        }
        return Answer(guarded->second, folded);
    }
    struct stat info;
    const bool isFolder = stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    if (folderFound)
    {
        *folderFound = isFolder;
    }
    if (!isFolder)
    {
        return std::nullopt;
    }
    auto kept = cache.listings.find(folder);
    if (kept != cache.listings.end() && SameFolder(kept->second, info))
    {
        Listing& listing = kept->second;
        auto hit = listing.byFoldedName.find(folded);
        if (listing.following)
        {
            // A notice about the way, with the folder still there: its way is watched again.
            if (!listing.guards.empty())
            {
                GuardTheWay(cache, folder, listing);
            }
            return Answer(listing, folded);
        }
        if (hit != listing.byFoldedName.end() && EntryExists(folder, *hit->second.begin()))
        {
            return *hit->second.begin();
        }
    }
    if (cache.listings.size() >= kMaxListings && kept == cache.listings.end())
    {
        // Watches are shared by the folders of a way, so the whole set goes with its queue.
        if (cache.notices >= 0)
        {
            close(cache.notices);
            cache.notices = -2;
        }
        cache.listings.clear();
    }
    // Without a watch a miss is never trusted: folder times are too coarse to show every change, so read the
    // folder again. The watch is set before the reading, so no change after it goes unnoticed.
    const int watch = WatchFolder(cache, folder);
    TakeNotices(cache);
    Listing listing;
    if (!ReadListing(folder, info, listing))
    {
        GiveBack(cache, {watch});
        return std::nullopt;
    }
    listing.watch = watch;
    listing.following = watch >= 0;
    // The listing replaced gives back what the new one does not hold.
    Listing& slot = cache.listings[folder];
    const std::vector<int> replaced = WatchesOf(slot);
    slot = std::move(listing);
    if (slot.following)
    {
        GuardTheWay(cache, folder, slot);
    }
    GiveBack(cache, replaced);
    return Answer(slot, folded);
}
