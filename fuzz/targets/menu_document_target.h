// The menu layout document as a fuzzing target: any bytes are parsed by the XML reader and walked whole with
// the cursor, then read as a package through the framework's own providers (fonts and the file system kept
// in memory, no display), and every area is updated, measured and drawn. Whatever the bytes, this must end,
// without a crash or a sanitizer report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Always returns 0.
int FUZZ_MenuDocument(const std::uint8_t* data, std::size_t size);
// Packages of every element kind, both font forms, substitutions, every action and event, links, and the
// XML reader's edge documents: the seed corpus.
std::vector<std::string> FUZZ_MenuDocumentSeeds();
