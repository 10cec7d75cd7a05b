// WAV files: the header reader the sound asset loader uses.
#include "engine/audio/WavInfo.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUp("wav");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::WavInfo info;
    std::string error;
    if (engine::ReadWavInfo(fuzz::Text(data, size), info, error)) (void)info.lengthSeconds();
    return 0;
}
