// PNG images: the window's image reader, as it reads a texture or an icon sheet from its file
// (no GL context is needed to read).
#include "engine/render/gl/SpriteTextures.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUp("png");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::WriteAsset("textures/fuzz.png", fuzz::Text(data, size));
    engine::RgbaImage image;
    std::string error;
    engine::ReadPremultipliedRgba(path, image, error);
    return 0;
}
