#pragma once
// How each kind of component field is read from scene data, written for inspection, and
// re-pointed when a template is instanced. One codec per C++ type; ComponentType::AddField
// picks the codec from the member's type, so a field is declared once by name.
//
// Scene data forms: bool, number, string; vectors as [x, y] / [x, y, z]; colours as
// [r, g, b] or [r, g, b, a]; references as the id of an object or component (or null);
// lists as arrays; bindings as {"target": id, "component": type, "operation": name}; assets
// as a path under assets/; records declared with JSON_RECORD as objects of their members;
// optional values as the value or null.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/OperationBinding.h"
#include "engine/serial/JsonRecord.h"

namespace engine {

using Json = nlohmann::ordered_json;

// What a field reader can look up while a scene is being read (all objects exist by then).
class FieldResolver {
public:
    virtual ~FieldResolver() = default;
    virtual GameObject* FindObject(std::string_view id) const = 0;
    virtual Component* FindComponent(std::string_view id) const = 0;
    // An asset of the given type by path; nullptr with `error` set when it cannot be had.
    virtual std::shared_ptr<const void> FindAsset(std::string_view path, std::type_index type,
                                                  std::string& error) const = 0;
};

// Assets declare the kind name used in messages: static constexpr const char* ASSET_KIND.
template <class T>
concept AssetType = requires {
    T::ASSET_KIND;
};

template <class T>
struct FieldCodec;  // specialised below; a field of any other type does not compile

namespace field_detail {
inline std::string Expected(const char* what, const Json& got) {
    return std::string("expected ") + what + ", got " + got.type_name();
}
inline bool ReadFloats(const Json& j, float* out, std::size_t min, std::size_t max) {
    if (!j.is_array() || j.size() < min || j.size() > max) return false;
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}
}  // namespace field_detail

template <>
struct FieldCodec<bool> {
    static constexpr const char* KIND = "bool";
    static std::string Read(const Json& j, bool& out, const FieldResolver&) {
        if (!j.is_boolean()) return field_detail::Expected("true or false", j);
        out = j.get<bool>();
        return {};
    }
    static Json Write(const bool& v) { return v; }
};

template <>
struct FieldCodec<int> {
    static constexpr const char* KIND = "int";
    static std::string Read(const Json& j, int& out, const FieldResolver&) {
        if (!j.is_number()) return field_detail::Expected("a whole number", j);
        const double d = j.get<double>();
        if (d != std::floor(d) || d < std::numeric_limits<int>::min() ||
            d > std::numeric_limits<int>::max())
            return "expected a whole number in 32-bit range, got " + j.dump();
        out = static_cast<int>(d);
        return {};
    }
    static Json Write(const int& v) { return v; }
};

// Layer masks: a list of layer numbers ([0, 3] = layers 0 and 3), or the mask as a whole
// number (-1 = every layer).
template <>
struct FieldCodec<std::uint32_t> {
    static constexpr const char* KIND = "layers";
    static std::string Read(const Json& j, std::uint32_t& out, const FieldResolver&) {
        if (j.is_array()) {
            std::uint32_t mask = 0;
            for (const Json& layer : j) {
                if (!layer.is_number_integer() || layer.get<int>() < 0 || layer.get<int>() > 31)
                    return "expected layer numbers 0 to 31, got " + layer.dump();
                mask |= std::uint32_t{1} << layer.get<int>();
            }
            out = mask;
            return {};
        }
        if (!j.is_number_integer()) return field_detail::Expected("a list of layers or a mask", j);
        const auto v = j.get<std::int64_t>();
        if (v < -1 || v > 0xFFFFFFFFll) return "expected a 32-bit mask, got " + j.dump();
        out = v == -1 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(v);
        return {};
    }
    static Json Write(const std::uint32_t& v) {
        Json layers = Json::array();
        for (int i = 0; i < 32; ++i)
            if (v & (std::uint32_t{1} << i)) layers.push_back(i);
        return layers;
    }
};

// Small bit sets and counts (a body's frozen axes): a whole number from 0 to 255.
template <>
struct FieldCodec<std::uint8_t> {
    static constexpr const char* KIND = "byte";
    static std::string Read(const Json& j, std::uint8_t& out, const FieldResolver&) {
        if (!j.is_number_integer() || j.get<std::int64_t>() < 0 || j.get<std::int64_t>() > 255)
            return "expected a whole number from 0 to 255, got " + j.dump();
        out = static_cast<std::uint8_t>(j.get<std::int64_t>());
        return {};
    }
    static Json Write(const std::uint8_t& v) { return v; }
};

template <>
struct FieldCodec<float> {
    static constexpr const char* KIND = "float";
    static std::string Read(const Json& j, float& out, const FieldResolver&) {
        if (!j.is_number()) return field_detail::Expected("a number", j);
        out = j.get<float>();
        return {};
    }
    static Json Write(const float& v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }
};

template <>
struct FieldCodec<std::string> {
    static constexpr const char* KIND = "string";
    static std::string Read(const Json& j, std::string& out, const FieldResolver&) {
        if (!j.is_string()) return field_detail::Expected("a string", j);
        out = j.get<std::string>();
        return {};
    }
    static Json Write(const std::string& v) { return v; }
};

template <>
struct FieldCodec<Vec2> {
    static constexpr const char* KIND = "vec2";
    static std::string Read(const Json& j, Vec2& out, const FieldResolver&) {
        float f[2];
        if (!field_detail::ReadFloats(j, f, 2, 2)) return "expected [x, y], got " + j.dump();
        out = {f[0], f[1]};
        return {};
    }
    static Json Write(const Vec2& v) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldCodec<Vec3> {
    static constexpr const char* KIND = "vec3";
    static std::string Read(const Json& j, Vec3& out, const FieldResolver&) {
        float f[3];
        if (!field_detail::ReadFloats(j, f, 3, 3)) return "expected [x, y, z], got " + j.dump();
        out = {f[0], f[1], f[2]};
        return {};
    }
    static Json Write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldCodec<Color> {
    static constexpr const char* KIND = "color";
    static std::string Read(const Json& j, Color& out, const FieldResolver&) {
        float f[4] = {1, 1, 1, 1};
        if (!field_detail::ReadFloats(j, f, 3, 4))
            return "expected [r, g, b] or [r, g, b, a], got " + j.dump();
        out = {f[0], f[1], f[2], f[3]};
        return {};
    }
    static Json Write(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
};

// Enumerations are stored as their number (the game's enums have fixed values).
template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
    static constexpr const char* KIND = "enum";
    static std::string Read(const Json& j, E& out, const FieldResolver& r) {
        int v = 0;
        if (std::string error = FieldCodec<int>::Read(j, v, r); !error.empty()) return error;
        if (ENUM_VALUE_COUNT < E >> 0 && (v < 0 || v >= ENUM_VALUE_COUNT<E>))
            return "expected a number from 0 to " + std::to_string(ENUM_VALUE_COUNT<E> - 1) +
                   ", got " + j.dump();
        out = static_cast<E>(v);
        return {};
    }
    static Json Write(const E& v) { return static_cast<int>(v); }
};

template <>
struct FieldCodec<Ref<GameObject>> {
    static constexpr const char* KIND = "object";
    static std::string Read(const Json& j, Ref<GameObject>& out, const FieldResolver& r) {
        if (j.is_null()) {
            out.Reset();
            return {};
        }
        if (!j.is_string()) return field_detail::Expected("an object id or null", j);
        const std::string id = j.get<std::string>();
        if (GameObject* o = r.FindObject(id)) {
            out = o;
            return {};
        }
        if (Component* c = r.FindComponent(id)) {
            out = &c->gameObject();
            return {};
        }
        return "no object with id '" + id + "'";
    }
    static Json Write(const Ref<GameObject>& v) { return v ? Json(v->name()) : Json(nullptr); }
    static void Remap(Ref<GameObject>& v, const RefRemap& remap) { remap(v); }
};

// A reference to a component: the id of that component, or of an object, meaning the first
// component of the field's type on it.
template <class T>
requires std::is_base_of_v<Component, T>
struct FieldCodec<Ref<T>> {
    static constexpr const char* KIND = "component";
    static std::string Read(const Json& j, Ref<T>& out, const FieldResolver& r) {
        if (j.is_null()) {
            out.Reset();
            return {};
        }
        if (!j.is_string()) return field_detail::Expected("a component or object id, or null", j);
        const std::string id = j.get<std::string>();
        if (Component* c = r.FindComponent(id)) {
            if (T* t = dynamic_cast<T*>(c)) {
                out = t;
                return {};
            }
            return "component '" + id + "' is a " + c->TypeName() +
                   ", not the type this field needs";
        }
        if (GameObject* o = r.FindObject(id)) {
            if (T* t = o->GetComponent<T>()) {
                out = t;
                return {};
            }
            return "object '" + id + "' has no component of the type this field needs";
        }
        return "no object or component with id '" + id + "'";
    }
    static Json Write(const Ref<T>& v) { return v ? Json(v->gameObject().name()) : Json(nullptr); }
    static void Remap(Ref<T>& v, const RefRemap& remap) { remap(v); }
};

template <>
struct FieldCodec<OperationBinding> {
    static constexpr const char* KIND = "binding";
    static std::string Read(const Json& j, OperationBinding& out, const FieldResolver& r) {
        if (!j.is_object())
            return field_detail::Expected("{\"target\", \"component\", \"operation\"}", j);
        OperationBinding b;
        for (const char* key : {"target", "component", "operation"})
            if (!j.contains(key)) return std::string("binding has no \"") + key + "\"";
        if (std::string e = FieldCodec<Ref<GameObject>>::Read(j["target"], b.target, r); !e.empty())
            return "target: " + e;
        if (!j["component"].is_string() || !j["operation"].is_string())
            return "binding's component and operation must be strings";
        b.component = j["component"].get<std::string>();
        b.operation = j["operation"].get<std::string>();
        out = std::move(b);
        return {};
    }
    static Json Write(const OperationBinding& b) {
        return Json{{"target", FieldCodec<Ref<GameObject>>::Write(b.target)},
                    {"component", b.component},
                    {"operation", b.operation}};
    }
    static void Remap(OperationBinding& b, const RefRemap& remap) { remap(b.target); }
};

template <AssetType A>
struct FieldCodec<std::shared_ptr<const A>> {
    static constexpr const char* KIND = A::ASSET_KIND;
    static std::string Read(const Json& j, std::shared_ptr<const A>& out, const FieldResolver& r) {
        if (j.is_null()) {
            out.reset();
            return {};
        }
        if (!j.is_string()) return field_detail::Expected("an asset path or null", j);
        std::string error;
        auto asset = r.FindAsset(j.get<std::string>(), std::type_index(typeid(A)), error);
        if (!asset) return error;
        out = std::static_pointer_cast<const A>(asset);
        return {};
    }
    static Json Write(const std::shared_ptr<const A>& v) {
        return v ? Json(v->assetPath()) : Json(nullptr);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static constexpr const char* KIND = "list";
    static std::string Read(const Json& j, std::vector<T>& out, const FieldResolver& r) {
        if (!j.is_array()) return field_detail::Expected("a list", j);
        std::vector<T> items(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (std::string e = FieldCodec<T>::Read(j[i], items[i], r); !e.empty())
                return "[" + std::to_string(i) + "]: " + e;
        }
        out = std::move(items);
        return {};
    }
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (const T& item : v) a.push_back(FieldCodec<T>::Write(item));
        return a;
    }
    static void Remap(std::vector<T>& v, const RefRemap& remap) {
        if constexpr (requires(T & t) { FieldCodec<T>::Remap(t, remap); })
            for (T& item : v) FieldCodec<T>::Remap(item, remap);
    }
};

// A record declared with JSON_RECORD (engine/serial/JsonRecord.h) as a field, so the same
// one declaration serves saves and scene data. Scene data writes it as an object of its
// members, each read with the codec of its own type, so a member may hold anything a field
// can (references, lists, other records):
//   "listCondition": [{"nameCondition": "Grab the coconut",
//                      "listTargetItem": [{"id": 0, "nameItem": "Coconut", "numNeed": 1,
//                                          "listItem": ["coconut"]}]}]
// Members missing from the data keep their values. Unlike a save, an unknown key is an error,
// so a misspelt member is caught when the scene loads. Errors name the member: "member
// 'numNeed': expected a whole number, got string". On an error the record is left as it was.
template <JsonRecordType R>
struct FieldCodec<R> {
    static constexpr const char* KIND = "record";
    static std::string Read(const Json& j, R& out, const FieldResolver& resolver) {
        if (!j.is_object()) return field_detail::Expected("an object of named members", j);
        R record = out;  // read into a copy: a failed read leaves the field as it was
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            std::string error;
            JsonRecordVisit(record, [&](std::string_view name, auto& member) {
                if (known || name != it.key()) return;
                known = true;
                using Codec = FieldCodec<std::remove_cvref_t<decltype(member)>>;
                error = Codec::Read(it.value(), member, resolver);
            });
            if (!known) return "unknown member '" + it.key() + "'";
            if (!error.empty()) return "member '" + it.key() + "': " + error;
        }
        out = std::move(record);
        return {};
    }
    static Json Write(const R& v) {
        Json o = Json::object();
        JsonRecordVisit(v, [&o](std::string_view name, const auto& member) {
            using Codec = FieldCodec<std::remove_cvref_t<decltype(member)>>;
            o[std::string(name)] = Codec::Write(member);
        });
        return o;
    }
    static void Remap(R& v, const RefRemap& remap) {
        JsonRecordVisit(v, [&remap](std::string_view, auto& member) {
            using Codec = FieldCodec<std::remove_cvref_t<decltype(member)>>;
            if constexpr (requires { Codec::Remap(member, remap); }) Codec::Remap(member, remap);
        });
    }
};

// An optional value (state that may be absent): null is none.
template <class T>
struct FieldCodec<std::optional<T>> {
    static constexpr const char* KIND = FieldCodec<T>::KIND;
    static std::string Read(const Json& j, std::optional<T>& out, const FieldResolver& resolver) {
        if (j.is_null()) {
            out.reset();
            return {};
        }
        T value = out.value_or(T{});
        if (std::string e = FieldCodec<T>::Read(j, value, resolver); !e.empty()) return e;
        out = std::move(value);
        return {};
    }
    static Json Write(const std::optional<T>& v) {
        return v ? FieldCodec<T>::Write(*v) : Json(nullptr);
    }
    static void Remap(std::optional<T>& v, const RefRemap& remap) {
        if constexpr (requires(T & t) { FieldCodec<T>::Remap(t, remap); })
            if (v) FieldCodec<T>::Remap(*v, remap);
    }
};

}  // namespace engine
