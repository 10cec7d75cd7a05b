#pragma once
// A texture as the game sees it: a name and a size. The front end loads the pixels.
#include <memory>
#include <string>

namespace engine {

class Texture {
public:
    Texture(std::string name, int width, int height)
        : name_(std::move(name)), width_(width > 0 ? width : 0), height_(height > 0 ? height : 0) {}

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    std::string name_;
    int width_;
    int height_;
};

}  // namespace engine
