// Writes the event-track AI call target's seed corpus into a folder: ai_call_seeds FOLDER.
#include "fuzz/libfuzzer/seedfolder.h"
#include "fuzz/world/aicall_target.h"

int main(int argc, char** argv)
{
    return FUZZ_SeedProgram(argc, argv, FUZZ_CorpusOf(FUZZ_AiCallSeeds()), ".bin");
}
