// Load requests: callers queue {key, where to store the address, which callback loads it}, and
// LOA_Resolve serves them in order, including those that callbacks queue while it runs, loading each
// file position at most once and sharing the result between every key and request that names it.
//
// Loader callback contract: it runs inside LOA_Resolve with the loader lock held and its request at the
// head of the ring; it receives the item's file position (LOA_GetResolvingKey gives the key); it reads
// the item with BIG_ReadFile, whose buffer is valid until the next read; it may queue further requests,
// whose out-pointers must stay valid until they are served; it returns the built record (NULL for
// nothing), which must be engine memory; whoever frees that record calls LOA_ForgetAddress.
#pragma once

#include <cstdint>

using LOA_LoaderCallback = void* (*)(std::uint32_t position);

// Request flags.
inline constexpr std::uint8_t LOA_kReportMissingKey = 1; // a key without position goes to the diagnostic hook
inline constexpr std::uint8_t LOA_kDoNotRecord = 4;      // the loaded address is not recorded
inline constexpr std::uint8_t LOA_kOnlyIfLoaded = 8;     // take an address already loaded, never load

// Keys 0 and 0xFFFFFFFF queue nothing and write NULL through the out-pointer (when given). The ring grows
// when it is full, so no request is ever dropped. Outside the streaming loader's thread (and outside a
// resolve), the loader is run to idle first.
void LOA_AddLoadRequest(std::uint32_t key, void** address, LOA_LoaderCallback callback, std::uint8_t flags);
void LOA_Resolve();
// The key of the request being served (at the head of the ring); 0xFFFFFFFF when the ring is empty.
std::uint32_t LOA_GetResolvingKey();

// A mark of the requests queued so far, and the withdrawal of every request queued since a mark that is
// still waiting: a block that fails after queueing requests into its half-built record takes them back.
std::uint64_t LOA_MarkRequests();
void LOA_WithdrawRequestsSince(std::uint64_t mark);

// Empties the ring (LOA_ResetMaps and LOA_FreeMaps).
void LOA_EmptyRequestRing();
// Re-creates the position and address maps (loadermaps.h) and empties the ring, under the loader lock.
// Engine initialisation.
void LOA_ResetMaps();
// Frees the maps and empties the ring, under the loader lock. Engine close.
void LOA_FreeMaps();
