#include "platform/namecache.h"

#include "platform/pathmodel.h"

#include <dirent.h>
#include <mutex>
#include <sys/stat.h>
#include <unordered_map>

namespace
{
// Enough for the handful of folders the game reads from; the whole set is dropped when it fills.
constexpr std::size_t kMaxListings = 64;

struct Listing
{
    dev_t device;
    ino_t inode;
    timespec modified;
    std::unordered_map<std::string, std::string> byFoldedName;
};

struct Cache
{
    std::mutex mutex;
    std::unordered_map<std::string, Listing> listings;
};

// Never destroyed: destructors of other statics may still open files at exit.
Cache& TheCache()
{
    static Cache* cache = new Cache;
    return *cache;
}

bool SameFolder(const Listing& listing, const struct stat& info)
{
    return listing.device == info.st_dev && listing.inode == info.st_ino &&
           listing.modified.tv_sec == info.st_mtim.tv_sec && listing.modified.tv_nsec == info.st_mtim.tv_nsec;
}

bool ReadListing(const std::string& folder, const struct stat& info, Listing& listing)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
    {
        return false;
    }
    listing = Listing{info.st_dev, info.st_ino, info.st_mtim, {}};
    while (const dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
        {
            continue;
        }
        auto [slot, added] = listing.byFoldedName.try_emplace(PLAT_FoldName(name), name);
        if (!added && name < slot->second)
        {
            slot->second = name;
        }
    }
    closedir(dir);
    return true;
}

bool EntryExists(const std::string& folder, const std::string& name)
{
    struct stat info;
    return lstat((folder == "/" ? folder + name : folder + "/" + name).c_str(), &info) == 0;
}
} // namespace

std::optional<std::string> PLAT_FindFoldedName(const std::string& folder, const std::string& name)
{
    const std::string folded = PLAT_FoldName(name);
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    {
        return std::nullopt;
    }
    auto kept = cache.listings.find(folder);
    if (kept != cache.listings.end() && SameFolder(kept->second, info))
    {
        auto hit = kept->second.byFoldedName.find(folded);
        if (hit != kept->second.byFoldedName.end() && EntryExists(folder, hit->second))
        {
            return hit->second;
        }
    }
    // A miss is never trusted: folder times are too coarse to show every change, so read the folder again.
    Listing listing;
    if (!ReadListing(folder, info, listing))
    {
        return std::nullopt;
    }
    std::optional<std::string> found;
    if (auto hit = listing.byFoldedName.find(folded); hit != listing.byFoldedName.end())
    {
        found = hit->second;
    }
    if (cache.listings.size() >= kMaxListings && kept == cache.listings.end())
    {
        cache.listings.clear();
    }
    cache.listings[folder] = std::move(listing);
    return found;
}
