// The menu layout document as a fuzzing target: any bytes are parsed by the XML reader and walked whole with
// the cursor, then read as a package through the framework's own providers (fonts and the file system kept
// in memory, no display), and every area is updated, measured and drawn. Whatever the bytes, this must end,
// without a crash or a sanitizer report.
#pragma once

#include "fuzz/targets/fuzz_outcome.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class MenuPackage;

// Sets the framework up with in-memory fonts and the text as the only file, loads it as a package, runs
// `visit` on the package when it loads, and tears the framework down; whether it loaded.
bool FUZZ_WithMenuPackage(const std::string& text, const std::function<void(MenuPackage&)>& visit);
// Ran when the text loaded as a package (and its areas were run), Read when it parsed as XML only,
// Refused when the XML reader refused it.
FUZZ_Outcome FUZZ_MenuDocument(const std::uint8_t* data, std::size_t size);
// Packages of every element kind, both font forms, substitutions, every action and event, links, and the
// XML reader's edge documents: the seed corpus.
std::vector<FUZZ_Seed> FUZZ_MenuDocumentSeeds();
