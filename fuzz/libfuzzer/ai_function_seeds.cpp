// Writes the AI function target's seed corpus into a folder: ai_function_seeds FOLDER.
#include "fuzz/libfuzzer/seedfolder.h"
#include "fuzz/targets/ai_function_target.h"

int main(int argc, char** argv)
{
    return FUZZ_SeedProgram(argc, argv, FUZZ_CorpusOf(FUZZ_AiFunctionSeeds()), ".bin");
}
