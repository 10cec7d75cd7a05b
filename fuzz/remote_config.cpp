// `--remote-config` files: read and handed to the remote settings service as `snaprope sim`
// does, then fetched, activated and every value read as the game reads values.
#include "app/SimScript.h"
#include "engine/sdk/RemoteConfig.h"
#include "fuzz/FuzzSupport.h"

// Feeds one input through the whole remote settings cycle on the process-wide RemoteConfig. The
// text goes to a scratch file, is read back as JSON and passed to Configure; a refusal at either
// step ends the run early. Fetching starts activation from its own callback, so the clock must be
// advanced before the values are read. Every key is then asked for in all four ways, whatever type
// its value has.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUp("remote_config");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::WriteScratch("remote_config.json", fuzz::Text(data, size));
    snaprope::Json settings;
    std::string error;
    if (!snaprope::ReadJsonFile(path, "--remote-config file", settings, error)) return 0;
    engine::RemoteConfig& config = engine::RemoteConfig::Global();
    // The instance outlives each input, and a refused Configure skips the Reset at the end, so
    // state is cleared here too.
    config.Reset();
    if (!config.Configure(nlohmann::json::parse(settings.dump()), error)) return 0;
    using engine::RemoteConfig;
    config.CheckAndFixDependenciesAsync([](RemoteConfig::DependencyStatus) {});
    config.FetchAsync(0.0,
                      [&config](RemoteConfig::TaskResult) { config.ActivateAsync([](bool) {}); });
    for (int i = 0; i < 3; ++i) config.Advance(3600.0);
    if (settings.contains("values") && settings["values"].is_object()) {
        for (const auto& item : settings["values"].items()) {
            config.HasValue(item.key());
            config.GetBool(item.key());
            config.GetDouble(item.key());
            config.GetString(item.key());
        }
    }
    config.Reset();
    return 0;
}
