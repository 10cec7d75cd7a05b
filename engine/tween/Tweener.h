#pragma once
// Tweener: the world's tween service (World::Service<Tweener>()). Game code animates
// positions, rotations, scales and plain values with it; it advances every tween once a
// frame, in the frame's Tweens phase, on the scaled frame time.
//
// Rules (docs/tweens.md has them all):
// - a tween reads its start value when it starts, after its delay, not when it is made;
// - tweens never stop one another: two on one property both write, in the order they
//   started, so the later-started one has the last word each frame;
// - a killed tween stops where it is, never completes and runs no callback;
// - a tween whose node is destroyed ends silently;
// - tweens made during the tween phase (say, in a completion callback) start advancing on
//   the next frame.
//
// Tweens live in one vector of plain structs whose slots are reused; callbacks, value
// setters and paths sit in a side table that only tweens using them touch, so running
// tweens cost no allocation and no indirect call per frame.
#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/scene/Handle.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class GameObject;
class Transform;
class World;

// The kinds of value a value tween can drive.
template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, Vec2> || std::same_as<T, Vec3> ||
    std::same_as<T, Color>;

// A node for the node shortcuts: a game object or its transform (either converts to it).
class TweenNode {
public:
    TweenNode(GameObject& object) : object_(&object) {}
    TweenNode(Transform& transform);
    GameObject& object() const { return *object_; }

private:
    GameObject* object_;
};

class Tweener {
public:
    explicit Tweener(World& world);
    ~Tweener();
    Tweener(const Tweener&) = delete;
    Tweener& operator=(const Tweener&) = delete;

    // The current world's tweener.
    static Tweener& Current();

    // --- node shortcuts (positions and rotations in world space unless "Local") --------
    TweenHandle Move(TweenNode node, Vec3 to, float duration);
    TweenHandle MoveLocal(TweenNode node, Vec3 to, float duration);
    // One axis only; the other two are left to whoever else moves the node.
    TweenHandle MoveX(TweenNode node, float to, float duration) {
        return MoveAxis(node, 0, to, duration, false);
    }
    TweenHandle MoveY(TweenNode node, float to, float duration) {
        return MoveAxis(node, 1, to, duration, false);
    }
    TweenHandle MoveZ(TweenNode node, float to, float duration) {
        return MoveAxis(node, 2, to, duration, false);
    }
    TweenHandle MoveLocalX(TweenNode node, float to, float duration) {
        return MoveAxis(node, 0, to, duration, true);
    }
    TweenHandle MoveLocalY(TweenNode node, float to, float duration) {
        return MoveAxis(node, 1, to, duration, true);
    }
    TweenHandle MoveLocalZ(TweenNode node, float to, float duration) {
        return MoveAxis(node, 2, to, duration, true);
    }

    // To Euler angles (degrees).
    TweenHandle Rotate(TweenNode node, Vec3 eulerTo, float duration,
                       RotateMode mode = RotateMode::Shortest);
    TweenHandle RotateLocal(TweenNode node, Vec3 eulerTo, float duration,
                            RotateMode mode = RotateMode::Shortest);

    // Local scale (the only scale a transform can be given).
    TweenHandle Scale(TweenNode node, Vec3 to, float duration);
    TweenHandle Scale(TweenNode node, float uniform, float duration) {
        return Scale(node, Vec3(uniform), duration);
    }
    TweenHandle ScaleX(TweenNode node, float to, float duration) {
        return ScaleAxis(node, 0, to, duration);
    }
    TweenHandle ScaleY(TweenNode node, float to, float duration) {
        return ScaleAxis(node, 1, to, duration);
    }
    TweenHandle ScaleZ(TweenNode node, float to, float duration) {
        return ScaleAxis(node, 2, to, duration);
    }

    // From where the node is when the tween starts, through every point in turn, along a
    // smooth curve at an even pace (the ease shapes the pace along it).
    TweenHandle Path(TweenNode node, std::span<const Vec3> points, float duration) {
        return PathIn(node, points, duration, false);
    }
    TweenHandle Path(TweenNode node, std::initializer_list<Vec3> points, float duration) {
        return PathIn(node, {points.begin(), points.size()}, duration, false);
    }
    TweenHandle PathLocal(TweenNode node, std::span<const Vec3> points, float duration) {
        return PathIn(node, points, duration, true);
    }
    TweenHandle PathLocal(TweenNode node, std::initializer_list<Vec3> points, float duration) {
        return PathIn(node, {points.begin(), points.size()}, duration, true);
    }

    // --- value tweens -----------------------------------------------------------------
    // From what `getter` returns when the tween starts to `end`; `setter` gets every value.
    template <TweenValue T>
    TweenHandle To(std::type_identity_t<std::function<T()>> getter,
                   std::type_identity_t<std::function<void(T)>> setter, T end, float duration);
    // From a fixed `start` to `end`.
    template <TweenValue T>
    TweenHandle Value(T start, T end, float duration,
                      std::type_identity_t<std::function<void(T)>> setter);

    // --- control ----------------------------------------------------------------------
    // Kill every tween that drives the node (node shortcuts, and value tweens given it as
    // their target); returns how many.
    int Kill(const GameObject& node);
    int Kill(const Transform& node);
    bool Kill(TweenHandle tween);
    int KillId(int id);
    int KillAll();
    bool IsTweening(const GameObject& node) const;
    bool IsTweening(const Transform& node) const;
    bool IsTweeningId(int id) const;
    // Tweens waiting or running.
    std::size_t activeCount() const { return activeCount_; }
    // Tweens past their delay that will end by themselves (not looping forever): a screen still
    // moving into place.
    std::size_t endingCount() const;

    // The frame's tween phase (the hook passes the frame's scaled and unscaled time). Public
    // for tools and benchmarks that drive tweens without running a whole frame.
    void Update(float deltaTime, float unscaledDeltaTime);

private:
    friend class TweenHandle;
    static constexpr std::uint32_t NO_EXTRAS = 0xffffffffu;

    enum class Kind : std::uint8_t {
        Move,
        MoveLocal,
        MoveAxis,
        MoveLocalAxis,
        Rotate,
        RotateLocal,
        Scale,
        ScaleAxis,
        Path,
        PathLocal,
        FloatValue,
        Vec2Value,
        Vec3Value,
        ColorValue,
    };
    enum class State : std::uint8_t { Free, Waiting, Running, Dead };

    template <class T>
    static constexpr Kind ValueKind() {
        if constexpr (std::same_as<T, float>)
            return Kind::FloatValue;
        else if constexpr (std::same_as<T, Vec2>)
            return Kind::Vec2Value;
        else if constexpr (std::same_as<T, Vec3>)
            return Kind::Vec3Value;
        else
            return Kind::ColorValue;
    }

    struct Tween {
        Vec4 from{0.0f};  // start; rotations: quaternion (x, y, z, w), or Euler when full
        Vec4 to{0.0f};    // end; shortest rotations: turn axis (x, y, z) and angle (w, radians)
        Ref<GameObject> target;
        float duration = 0.0f;
        float delay = 0.0f;      // still to wait
        float elapsed = 0.0f;    // into the current loop
        std::int32_t loops = 1;  // plays in all; -1 forever
        std::int32_t cycle = 0;  // plays finished (kept to its parity when looping forever)
        std::uint32_t generation = 1;
        std::uint32_t extras = NO_EXTRAS;
        std::int32_t id = 0;
        Kind kind = Kind::Move;
        State state = State::Free;
        Ease ease = DEFAULT_EASE;
        LoopType loopType = LoopType::Restart;
        std::uint8_t axis = 0;
        bool relative = false;
        bool fullRotation = false;
        bool ignoreTimeScale = false;
        bool orientToPath = false;
        bool hasStart = false;   // value tweens given a fixed start
        bool inRunning = false;  // listed in running_ (so running_ frees it)
    };

    using Getter = std::variant<std::monostate, std::function<float()>, std::function<Vec2()>,
                                std::function<Vec3()>, std::function<Color()>>;
    using Setter =
        std::variant<std::monostate, std::function<void(float)>, std::function<void(Vec2)>,
                     std::function<void(Vec3)>, std::function<void(Color)>>;

    // Whatever only some tweens need. Boxed so a callback that makes new tweens (growing
    // the table) never moves the one that is running.
    struct Extras {
        std::function<void()> onUpdate;
        std::function<void()> onComplete;
        Getter getter;
        Setter setter;
        std::vector<Vec3> points;    // paths: start, then the waypoints
        std::vector<float> lengths;  // paths: cumulative arc length per sample
    };

    TweenHandle Add(Kind kind, GameObject* node, Vec4 to, float duration);
    TweenHandle AddValue(Kind kind, bool hasStart, Vec4 from, Vec4 to, float duration,
                         Getter getter, Setter setter);
    TweenHandle MoveAxis(TweenNode node, int axis, float to, float duration, bool local);
    TweenHandle ScaleAxis(TweenNode node, int axis, float to, float duration);
    TweenHandle PathIn(TweenNode node, std::span<const Vec3> points, float duration, bool local);

    Tween* Find(const TweenHandle& handle);
    const Tween* Find(const TweenHandle& handle) const;
    Extras& ExtrasOf(Tween& tween);
    static Tweener* Owner(std::uint32_t serial);

    bool Begin(std::uint32_t slot);  // reads the start value; false when the tween ended
    void Advance(std::uint32_t slot, float step);
    void Write(const Tween& tween, GameObject* node, float eased);
    void End(Tween& tween);  // no longer active; the slot is freed by the next compaction
    void Compact();
    void Free(std::uint32_t slot);

    World* world_;
    std::uint32_t serial_;
    std::uint32_t hookId_ = 0;
    std::vector<Tween> pool_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> waiting_;  // made, not started yet: in creation order
    std::vector<std::uint32_t> running_;  // started: in start order, which is write order
    std::vector<std::unique_ptr<Extras>> extras_;
    std::vector<std::uint32_t> freeExtras_;
    std::size_t activeCount_ = 0;
    bool updating_ = false;

    static inline std::vector<Tweener*> live_;  // so handles can tell a gone tweener
    static inline std::uint32_t nextSerial_ = 1;
};

// --- templates -------------------------------------------------------------------------

namespace tweendetail {
template <class T>
Vec4 Pack(T v) {
    if constexpr (std::same_as<T, float>)
        return {v, 0.0f, 0.0f, 0.0f};
    else if constexpr (std::same_as<T, Vec2>)
        return {v.x, v.y, 0.0f, 0.0f};
    else if constexpr (std::same_as<T, Vec3>)
        return {v.x, v.y, v.z, 0.0f};
    else
        return {v.r, v.g, v.b, v.a};
}
}  // namespace tweendetail

template <TweenValue T>
TweenHandle Tweener::To(std::type_identity_t<std::function<T()>> getter,
                        std::type_identity_t<std::function<void(T)>> setter, T end,
                        float duration) {
    return AddValue(ValueKind<T>(), false, Vec4(0.0f), tweendetail::Pack(end), duration,
                    Getter(std::move(getter)), Setter(std::move(setter)));
}

template <TweenValue T>
TweenHandle Tweener::Value(T start, T end, float duration,
                           std::type_identity_t<std::function<void(T)>> setter) {
    return AddValue(ValueKind<T>(), true, tweendetail::Pack(start), tweendetail::Pack(end),
                    duration, Getter{}, Setter(std::move(setter)));
}

}  // namespace engine
