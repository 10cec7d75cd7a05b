#pragma once
// A sound asset: its name and length, and the file it comes from when there is one. Decoding
// is the window's audio backend's business; the engine only needs to know how long it lasts.
#include <memory>
#include <string>

namespace engine {

class AudioClip {
public:
    AudioClip(std::string name, float lengthSeconds, std::string path = {})
        : name_(std::move(name)), length_(lengthSeconds > 0.0f ? lengthSeconds : 0.0f), path_(std::move(path)) {}

    static std::shared_ptr<AudioClip> Make(std::string name, float lengthSeconds, std::string path = {}) {
        return std::make_shared<AudioClip>(std::move(name), lengthSeconds, std::move(path));
    }

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    const std::string& path() const { return path_; }

private:
    std::string name_;
    float length_;
    std::string path_;
};

}  // namespace engine
