// The loader as the engine sets it up: maps reset, the asynchronous reader over "/exedir/", empty bin
// sizes, the streaming flag on, and hooks that record what the loader asks of the engine. The tests may
// share one process: what the fixture does not reset (the handle table) each test gives back.
#pragma once

#include "tests/support/temp_dir.h"
#include "tools/archive/bigwriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

struct YieldCall
{
    std::string name;
    std::uint32_t number;
    std::uint32_t zero;
};

// What the hooks saw.
struct HookRecord
{
    std::vector<YieldCall> yields;
    int worldTables = 0;
    int listKeyTables = 0;
    int editorIdMode = 0;
    std::vector<std::string> diagnostics;
    std::vector<std::string> logLines;
    bool quitting = false;
};

HookRecord& Hooks();
// Installs the recording hooks.
void InstallRecordingHooks();

class LoaderTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Lays out the archive, writes it and opens it; the layout stays in m_layout.
    bool Open(const tvm_tools::BigArchive& archive);
    // Writes the bytes as the archive and opens it.
    bool OpenBytes(const std::vector<std::uint8_t>& bytes, const std::string& name = "Talvan.bf");

    TempDir m_dir;
    tvm_tools::BigLayout m_layout;
    std::string m_path;
};

std::vector<std::uint8_t> Bytes(const std::string& text);
// Text-like bytes that LZO shrinks, and bytes that it cannot.
std::vector<std::uint8_t> Compressible(std::size_t size, std::uint32_t seed);
std::vector<std::uint8_t> Noise(std::size_t size, std::uint32_t seed);
