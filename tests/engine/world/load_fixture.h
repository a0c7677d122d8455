// The loader as the engine sets it up for world and object loading: maps reset, the asynchronous reader,
// empty bin sizes, the streaming flag on, the visited-object table and the modifier types; archives
// written from item descriptions, loaded directly or in speed mode from their bins.
#pragma once

#include "engine/loading/loaderflags.h"
#include "engine/loading/loadrequest.h"
#include "tests/engine/world/object_fixture.h"
#include "tests/support/restore_on_exit.h"
#include "tests/support/temp_dir.h"
#include "tools/archive/worldwriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

struct OBJ_GameObject;
struct WOR_World;

class LoadTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Lays out the archive, writes it and opens it.
    bool Open(const tvm_tools::WorldArchive& archive);
    bool OpenBytes(const std::vector<std::uint8_t>& bytes);
    // Requests the key with the callback and resolves; in speed mode inside a pass over the key's bin.
    void* Load(std::uint32_t key, LOA_LoaderCallback callback, bool speed);

    TempDir m_dir;
    tvm_tools::BigLayout m_layout;

private:
    RestoreOnExit<std::uint32_t> m_speedMode{LOA_SpeedModeEnabled};
};

// An archive of one item under the key in both forms, with a bin for the key.
tvm_tools::WorldArchive SingleItem(std::uint32_t key, const tvm_tools::WrittenItem& direct,
                                   const tvm_tools::WrittenItem& streamed);

// A text form of what an object holds, for comparing loads: flags, bytes, matrices, volume, parts and the
// objects it refers to (by their translation).
std::string Describe(const OBJ_GameObject* object);
std::string DescribeWorld(WOR_World* world);
