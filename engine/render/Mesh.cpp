/*
 * Builds indexed meshes, from OBJ text or vertex by vertex, and keeps their bounds up to date.
 * ParseObj first reads the lines into position, uv and normal lists and a flat list of triangle
 * corners. It then sums smooth normals, which has to wait for the last line because any later face
 * may still add to a position. Last, it turns each distinct corner into one vertex through
 * AddVertex. A fault on the way returns nullptr with a message, not a partly built mesh.
 */
#include "engine/render/Mesh.h"

#include <charconv>
#include <cmath>
#include <map>
#include <tuple>

#include <glm/geometric.hpp>

namespace engine {

// The first vertex sets both bounds outright; growing them from their initial zero would pull the
// origin into the box of a mesh that lies away from it. The returned index is what the triangle
// methods take.
std::uint32_t Mesh::AddVertex(Vec3 position, Vec3 normal, Vec2 uv) {
    if (vertices_.empty()) {
        min_ = max_ = position;
    } else {
        min_ = glm::min(min_, position);
        max_ = glm::max(max_, position);
    }
    vertices_.push_back({position, normal, uv});
    return static_cast<std::uint32_t>(vertices_.size() - 1);
}

namespace {

// Splits on runs of spaces and tabs, so no word is empty. The words are views into the caller's
// text and hold only as long as it does.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// std::from_chars does not accept a leading plus, so it is cut off first. The whole word must be
// used up: "1.5x" fails instead of reading as 1.5.
bool ParseFloat(std::string_view word, float& out) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size();
}

// A face corner: indices into the position, uv and normal lists; -1 where absent.
struct Corner {
    int position = -1, uv = -1, normal = -1;
    // Orders corners by position, then uv, then normal, for use as a map key. An absent index (-1)
    // takes part like any other value.
    auto key() const { return std::tie(position, uv, normal); }
    bool operator<(const Corner& o) const { return key() < o.key(); }
};

}  // namespace

std::shared_ptr<Mesh> Mesh::ParseObj(std::string_view text, const std::string& where,
                                     std::string& error) {
    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uvs;
    std::vector<Corner> corners;  // three a triangle, already in our winding
    int lineNumber = 0;
    // Captures lineNumber by reference, so the message names the line being read at the time of
    // the call.
    const auto fail = [&](const std::string& what) {
        error = where + ":" + std::to_string(lineNumber) + ": " + what;
        return nullptr;
    };

    // "7", "7/2", "7//3", "7/2/3"; 1-based, or negative counting back from the latest.
    const auto readIndex = [](std::string_view word, std::size_t count, int& out,
                              std::string& why) {
        int value = 0;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        // Zero is refused because OBJ counts from 1; an empty word fails in from_chars.
        if (ec != std::errc() || end != word.data() + word.size() || value == 0) {
            why = "bad index '" + std::string(word) + "'";
            return false;
        }
        // With 8 entries defined, "7" becomes 6 and "-1" becomes 7, the latest. The sum is taken
        // in long long so that a large negative index cannot overflow.
        const long long resolved = value > 0 ? value - 1 : static_cast<long long>(count) + value;
        // The count is that of the entries read so far, so a face can refer only to lines above
        // it.
        if (resolved < 0 || resolved >= static_cast<long long>(count)) {
            why = "index " + std::to_string(value) + " is out of range (" + std::to_string(count) +
                  " defined so far)";
            return false;
        }
        out = static_cast<int>(resolved);
        return true;
    };

    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // When the last line has no newline, end is the text's size and this steps past it, which
        // ends the loop.
        start = end + 1;
        ++lineNumber;
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        // Files with Windows line ends leave a carriage return, which Words() would otherwise keep
        // as part of the last word.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::vector<std::string_view> words = Words(line);
        if (words.empty()) continue;
        const std::string_view kind = words[0];

        if (kind == "v" || kind == "vn" || kind == "vt") {
            const std::size_t need = kind == "vt" ? 1 : 3, most = kind == "vn" ? 3 : 4;
            if (words.size() - 1 < need || words.size() - 1 > most)
                return fail("'" + std::string(kind) + "' takes " + std::to_string(need) + " to " +
                            std::to_string(most) + " numbers");
            // Numbers left out keep these values, so a "vt" with one number gets 0 as its second.
            // A fourth number on "v" is checked and then dropped.
            float f[4] = {0, 0, 0, 1};
            for (std::size_t k = 1; k < words.size(); ++k) {
                if (!ParseFloat(words[k], f[k - 1]))
                    return fail("bad number '" + std::string(words[k]) + "'");
                // from_chars reads "nan" and "inf" too; they would poison the bounds and normals.
                if (!std::isfinite(f[k - 1]))
                    return fail("'" + std::string(kind) + "' takes finite numbers, got '" +
                                std::string(words[k]) + "'");
            }
            // Right-handed to ours: Z turns round.
            if (kind == "v") positions.push_back({f[0], f[1], -f[2]});
            if (kind == "vn") normals.push_back({f[0], f[1], -f[2]});
            if (kind == "vt") uvs.push_back({f[0], f[1]});
        } else if (kind == "f") {
            if (words.size() < 4) return fail("a face needs at least 3 corners");
            // A quad with corners 0 1 2 3 comes out as the triangles 0 2 1 and 0 3 2. Negating Z
            // mirrors the shape, so without the swapped order its faces would point inwards.
            std::vector<Corner> face;
            for (std::size_t k = 1; k < words.size(); ++k) {
                const std::string_view word = words[k];
                const std::size_t s1 = word.find('/');
                // With no first slash there is no second either, and s2 is npos too. "7//3" leaves
                // an empty uv word, which is allowed and keeps uv at -1.
                const std::size_t s2 = s1 == std::string_view::npos ? s1 : word.find('/', s1 + 1);
                Corner c;
                std::string why;
                if (!readIndex(word.substr(0, s1), positions.size(), c.position, why))
                    return fail("position " + why);
                if (s1 != std::string_view::npos) {
                    const std::string_view uv =
                        word.substr(s1 + 1, s2 == std::string_view::npos ? s2 : s2 - s1 - 1);
                    if (!uv.empty() && !readIndex(uv, uvs.size(), c.uv, why))
                        return fail("texture coordinate " + why);
                    if (s2 != std::string_view::npos &&
                        !readIndex(word.substr(s2 + 1), normals.size(), c.normal, why))
                        return fail("normal " + why);
                }
                face.push_back(c);
            }
            // A fan round the first corner, each triangle wound the other way round.
            for (std::size_t k = 1; k + 1 < face.size(); ++k)
                corners.insert(corners.end(), {face[0], face[k + 1], face[k]});
        } else if (kind != "o" && kind != "g" && kind != "s" && kind != "usemtl" &&
                   kind != "mtllib") {
            return fail("unknown statement '" + std::string(kind) + "'");
        }
    }
    // This fault belongs to the whole text, so the message carries no line number.
    if (corners.empty()) {
        error = where + ": has no faces";
        return nullptr;
    }

    // Smooth normals for corners that name none: each face adds its area-weighted normal to
    // its positions.
    std::vector<Vec3> smooth(positions.size(), Vec3(0.0f));
    for (std::size_t t = 0; t < corners.size(); t += 3) {
        const Vec3 a = positions[static_cast<std::size_t>(corners[t].position)];
        const Vec3 b = positions[static_cast<std::size_t>(corners[t + 1].position)];
        const Vec3 c = positions[static_cast<std::size_t>(corners[t + 2].position)];
        // Left unnormalised on purpose: the length of the cross product is twice the triangle's
        // area, so summing gives large faces more weight.
        const Vec3 n = glm::cross(b - a, c - a);
        for (std::size_t k = 0; k < 3; ++k)
            if (corners[t + k].normal < 0)
                smooth[static_cast<std::size_t>(corners[t + k].position)] += n;
    }

    auto mesh = std::make_shared<Mesh>();
    std::map<Corner, std::uint32_t> made;  // corners shared between faces share a vertex
    for (const Corner& c : corners) {
        // The 0 is a placeholder until the vertex exists. Corners at one position with different
        // uvs or normals are different keys and get separate vertices, which keeps seams and hard
        // edges.
        auto [it, fresh] = made.try_emplace(c, 0);
        if (fresh) {
            const auto p = static_cast<std::size_t>(c.position);
            const Vec3 n = c.normal >= 0 ? normals[static_cast<std::size_t>(c.normal)] : smooth[p];
            const Vec2 uv = c.uv >= 0 ? uvs[static_cast<std::size_t>(c.uv)] : Vec2(0.0f);
            // Summed normals and those from the file can both have any length, so they are
            // normalised here.
            it->second = mesh->AddVertex(positions[p], SafeNormalize(n), uv);
        }
        mesh->indices_.push_back(it->second);
    }
    return mesh;
}

}  // namespace engine
