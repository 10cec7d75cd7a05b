// Harness scripts: the input is a `--script` file, read as `snaprope sim` reads it.
#include "app/SimScript.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUp("script");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::WriteScratch("script.jsonl", fuzz::Text(data, size));
    std::vector<snaprope::ScriptAction> script;
    std::string error;
    snaprope::ReadScript(path, script, error);
    return 0;
}
