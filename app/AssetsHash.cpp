/*
 * Walks a folder, sorts the relative paths it finds and folds each path and its file's bytes into
 * one running 64-bit value, returned as hex text. Mix carries that value from call to call, so the
 * order of the calls decides the result.
 */
#include "app/AssetsHash.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

namespace snaprope {

namespace {

constexpr std::uint64_t FNV_OFFSET = 1469598103934665603ull;
constexpr std::uint64_t FNV_PRIME = 1099511628211ull;

// Several calls give the same result as one call on the joined bytes, so the size of the read
// buffer has no effect on the hash.
void Mix(std::uint64_t& h, std::string_view bytes) {
    for (const char c : bytes) {
        // Without the cast, a byte of 0x80 or more could be sign-extended where char is signed and
        // would flip the upper bits as well.
        h ^= static_cast<unsigned char>(c);
        h *= FNV_PRIME;
    }
}

}  // namespace

std::string AssetsContentHash(const std::string& assetsDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root(assetsDir);
    std::vector<std::string> files;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            files.push_back(fs::relative(it->path(), root, ec).generic_string());
    // A folder with no regular files gives the same empty result as one that cannot be walked.
    if (ec || files.empty()) return "";
    // Directory iteration has no fixed order, so the sort is what makes equal folders hash alike.
    std::sort(files.begin(), files.end());
    std::uint64_t h = FNV_OFFSET;
    std::vector<char> buffer(1 << 16);
    for (const std::string& name : files) {
        // The name's end is marked, so moving bytes between a name and a file shows.
        Mix(h, name);
        Mix(h, std::string_view("\0", 1));
        std::ifstream in(root / name, std::ios::binary);
        if (!in) return "";
        // The last, short read fails but still leaves its bytes in gcount; the next one gives 0
        // and ends the loop.
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) ||
               in.gcount() > 0)
            Mix(h, std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

}  // namespace snaprope
