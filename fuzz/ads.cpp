// `--ads` files: read and handed to the simulated ad network as `snaprope sim` does, then an
// ad of every kind loaded and the full-screen ones shown, under those settings.
#include "app/SimScript.h"
#include "engine/sdk/AdNetwork.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUp("ads");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::WriteScratch("ads.json", fuzz::Text(data, size));
    snaprope::Json settings;
    std::string error;
    if (!snaprope::ReadJsonFile(path, "--ads file", settings, error)) return 0;
    engine::AdNetwork& ads = engine::AdNetwork::Global();
    ads.Reset();
    if (!ads.Configure(nlohmann::json::parse(settings.dump()), error)) return 0;
    ads.Initialize("key");
    ads.Advance(1.0);
    using engine::AdKind;
    for (AdKind kind :
         {AdKind::Banner, AdKind::Mrec, AdKind::Interstitial, AdKind::Rewarded, AdKind::AppOpen})
        ads.Load(kind, "unit");
    ads.Advance(60.0);
    ads.ShowBanner();
    ads.Show(AdKind::Rewarded, "unit", "fuzz");
    ads.Advance(60.0);
    ads.CloseShowing(true);
    ads.Show(AdKind::Interstitial, "unit", "fuzz");
    ads.Advance(60.0);
    ads.CloseShowing(false);
    ads.Advance(60.0);
    ads.Reset();
    return 0;
}
