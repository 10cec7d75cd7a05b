// Replays: the input is a `--replay` file, read and checked as `snaprope sim --replay` does
// before it plays one.
#include "app/Replay.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUp("replay");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::WriteScratch("session.replay", fuzz::Text(data, size));
    snaprope::Replay replay;
    std::string error;
    if (snaprope::ReadReplay(path, replay, error))
        snaprope::ReplayMismatch(replay.header, "0123456789abcdef");
    return 0;
}
