// The demo data set that the data tool writes, written once for each build of a test program and copied
// for each test: every test runs in a process of its own, and writing the set takes about a second under
// the sanitizers. The written set lies beside the program, named after the program's own modification
// time, so a rebuilt program writes it anew.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

// Copies a demo data set into the folder (made when absent), as tvm_tools::WriteDemoDataSet writes it. The
// room's set starts in the demo room's worlds (the runs of what the room holds begin there, with no menu in
// front); the game's set starts as the game does, with the start-up and the main menu.
void TEST_CopyDemoDataSet(const std::filesystem::path& folder);
void TEST_CopyGameDataSet(const std::filesystem::path& folder);
// The bytes of the room's set's engine archive, "Talvan.bf".
std::vector<std::uint8_t> TEST_DemoEngineArchive();
