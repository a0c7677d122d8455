// Writes the script world's seed corpus into a folder: script_world_seeds FOLDER.
#include "fuzz/libfuzzer/seedfolder.h"
#include "fuzz/scripts/scriptworld_target.h"

int main(int argc, char** argv)
{
    return FUZZ_SeedProgram(argc, argv, FUZZ_CorpusOf(FUZZ_ScriptWorldSeeds()), ".bin");
}
