#pragma once
// Plain records as component fields. The level data nests records in components (a level's
// conditions, each with its targets), and scene files write them as JSON objects:
//   "listCondition": [{"nameCondition": "Grab the coconut",
//                      "listTargetItem": [{"id": 0, "nameItem": "Coconut", "numNeed": 1,
//                                          "listItem": ["coconut"]}]}]
// A record lists its members once:
//
//     struct Target {
//         std::string name;
//         std::vector<engine::Ref<Item>> items;
//         static void DeclareRecord(game::RecordFields<Target>& f) {
//             f.Add("name", &Target::name);
//             f.Add("items", &Target::items);
//         }
//     };
//
// Each member is read with the codec of its own type, so anything a component field can hold
// a record member can hold too (references, lists, other records). Members missing from the
// data keep their defaults; an unknown key is an error, so a misspelt member is caught when
// the scene loads. Errors name the member: "member 'numNeed': expected a whole number, got
// string". On an error the record is left as it was.
//
// Also here: std::optional<T> as a field (null is "none"), for state that may be absent.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/FieldCodec.h"

namespace game {

template <class R>
class RecordFields {
public:
    struct Member {
        std::string name;
        std::function<std::string(R&, const engine::Json&, const engine::FieldResolver&)> read;
        std::function<engine::Json(const R&)> write;
        std::function<void(R&, const engine::RefRemap&)> remap;  // empty when it holds no refs
    };

    template <class M>
    void Add(std::string name, M R::*member) {
        static_assert(
            requires { sizeof(engine::FieldCodec<M>); },
            "no field codec for this record member's type (include the header that declares it)");
        using Codec = engine::FieldCodec<M>;
        Member m;
        m.name = std::move(name);
        m.read = [member](R& r, const engine::Json& j, const engine::FieldResolver& res) {
            return Codec::Read(j, r.*member, res);
        };
        m.write = [member](const R& r) { return Codec::Write(r.*member); };
        if constexpr (requires(M & v, const engine::RefRemap& remap) { Codec::Remap(v, remap); }) {
            m.remap = [member](R& r, const engine::RefRemap& remap) {
                Codec::Remap(r.*member, remap);
            };
        }
        members_.push_back(std::move(m));
    }

    const std::vector<Member>& members() const { return members_; }
    const Member* Find(std::string_view name) const {
        for (const Member& m : members_)
            if (m.name == name) return &m;
        return nullptr;
    }

    // The member list of R, made once.
    static const RecordFields& Of() {
        static const RecordFields fields = [] {
            RecordFields f;
            R::DeclareRecord(f);
            return f;
        }();
        return fields;
    }

private:
    std::vector<Member> members_;
};

template <class R>
concept FieldRecord = std::is_class_v<R> && requires(RecordFields<R>& f) {
    R::DeclareRecord(f);
};

}  // namespace game

namespace engine {

template <game::FieldRecord R>
struct FieldCodec<R> {
    static constexpr const char* KIND = "record";
    static std::string Read(const Json& j, R& out, const FieldResolver& resolver) {
        if (!j.is_object()) return field_detail::Expected("an object of named members", j);
        const game::RecordFields<R>& fields = game::RecordFields<R>::Of();
        R record = out;  // read into a copy: a failed read leaves the field as it was
        for (auto it = j.begin(); it != j.end(); ++it) {
            const auto* member = fields.Find(it.key());
            if (!member) return "unknown member '" + it.key() + "'";
            if (std::string e = member->read(record, it.value(), resolver); !e.empty())
                return "member '" + it.key() + "': " + e;
        }
        out = std::move(record);
        return {};
    }
    static Json Write(const R& v) {
        Json o = Json::object();
        for (const auto& member : game::RecordFields<R>::Of().members())
            o[member.name] = member.write(v);
        return o;
    }
    static void Remap(R& v, const RefRemap& remap) {
        for (const auto& member : game::RecordFields<R>::Of().members())
            if (member.remap) member.remap(v, remap);
    }
};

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
