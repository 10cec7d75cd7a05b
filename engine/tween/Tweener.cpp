/*
 * Runs tweens, timed changes of a node's transform or of a value passed to game code, from a hook
 * in the world's frame. Creating one fills a pool slot and lists it as waiting; Update counts down
 * its delay, Begin reads the start value, then Advance steps it and Write applies the result. An
 * ended tween is only marked dead, and Compact frees its slot at the end of an Update. Handles
 * find their tween by serial, slot and generation. Game callbacks may create or kill tweens, so
 * code that runs after one looks its tween up in pool_ again.
 */
#include "engine/tween/Tweener.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Assert.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/CatmullRom.h"

namespace engine {

namespace {

Vec3 Xyz(Vec4 v) {
    return {v.x, v.y, v.z};
}
Vec4 FromQuat(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
Quat ToQuat(Vec4 v) {
    // Quat's constructor takes w first, while the Vec4 keeps it last.
    return Quat{v.w, v.x, v.y, v.z};
}

// Exact at both ends (t = 0 gives a, t = 1 gives b), so a finished tween lands on its end
// value to the bit; t may leave [0, 1] for overshooting eases.
Vec4 Mix(Vec4 a, Vec4 b, float t) {
    // The end is picked out because a + (b - a) can round away from b: in floats, a = 1e8 and b =
    // 1 would give 0.
    return t == 1.0f ? b : a + (b - a) * t;
}
float Mix(float a, float b, float t) {
    return t == 1.0f ? b : a + (b - a) * t;
}

// The node a tween drives (or is tied to), or nullptr when it has none. `gone` says the
// node it had is destroyed or on its way out.
GameObject* NodeOf(const Ref<GameObject>& target, bool& gone) {
    gone = false;
    // Generation 0 marks a Ref that was never set, so a tween without a node is not mistaken for
    // one whose node has died.
    if (target.Id().generation == 0) return nullptr;
    GameObject* node = target.Get();
    gone = !node || node->isDestroying();
    return gone ? nullptr : node;
}

// Reads a value back out of the four floats that every kind of tween is stored in; lanes the type
// does not use are ignored.
template <class T>
T Unpack(Vec4 v) {
    if constexpr (std::same_as<T, float>)
        return v.x;
    else if constexpr (std::same_as<T, Vec2>)
        return {v.x, v.y};
    else if constexpr (std::same_as<T, Vec3>)
        return {v.x, v.y, v.z};
    else
        return Color{v.x, v.y, v.z, v.w};
}

template <class F>
struct SetterArg;
// Recovers T from a setter's signature, so that Write can tell which type to unpack for the
// alternative its variant holds.
template <class T>
struct SetterArg<std::function<void(T)>> {
    using Type = T;
};

}  // namespace

TweenNode::TweenNode(Transform& transform) : object_(&transform.gameObject()) {}

// --- lifetime ----------------------------------------------------------------------------

Tweener::Tweener(World& world) : world_(&world), serial_(nextSerial_++) {
    // Listed so that handles, which hold only a serial, can find this tweener through Owner.
    live_.push_back(this);
    // The hook captures this, so it must not outlive the tweener; hookId_ is kept for the
    // destructor to remove it.
    hookId_ = world.AddHook(FramePhase::Tweens, [this] {
        const Time& time = world_->time();
        Update(time.deltaTime(), time.unscaledDeltaTime());
    });
}

Tweener::~Tweener() {
    // From here on Owner no longer finds this serial, so handles that are still around turn
    // inactive instead of reaching a dead tweener.
    std::erase(live_, this);
    // A tweener made by hand can die before its world and must unhook. The world's own one
    // dies with the world, after the hooks are gone; the world is no longer current then.
    if (World::CurrentOrNull() == world_) world_->RemoveHook(hookId_);
}

Tweener& Tweener::Current() {
    return World::Current().Service<Tweener>();
}

Tweener* Tweener::Owner(std::uint32_t serial) {
    // Default-made handles carry serial 0 and name no tweener, so the search is skipped.
    if (serial == 0) return nullptr;
    for (Tweener* t : live_)
        if (t->serial_ == serial) return t;
    return nullptr;
}

// --- making tweens -----------------------------------------------------------------------

TweenHandle Tweener::Add(Kind kind, GameObject* node, Vec4 to, float duration) {
    // Reuses a freed slot before growing the pool. Growing can move every Tween, so a Tween
    // reference held across a call to Add must be fetched again.
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(pool_.size());
        pool_.emplace_back();
    }
    Tween& tween = pool_[slot];
    // The reset below would wipe the generation too. It is carried over because old handles to
    // this slot are told apart from the new one by that number alone.
    const std::uint32_t generation = tween.generation;  // moved on when the last user ended
    tween = Tween{};
    tween.generation = generation;
    tween.kind = kind;
    tween.state = State::Waiting;
    tween.to = to;
    tween.duration = duration > 0.0f ? duration : 0.0f;  // NaN too
    if (node) tween.target = Ref<GameObject>(node);
    // Even a tween without a delay goes through waiting_, since Begin has to read its start value
    // before anything is written.
    waiting_.push_back(slot);
    ++activeCount_;
    return {serial_, slot, generation};
}

TweenHandle Tweener::AddValue(Kind kind, bool hasStart, Vec4 from, Vec4 to, float duration,
                              Getter getter, Setter setter) {
    const TweenHandle handle = Add(kind, nullptr, to, duration);
    // Taken after Add, which may have moved the pool. ExtrasOf below only touches the extras, so
    // the reference holds to the end.
    Tween& tween = pool_[handle.slot_];
    // With hasStart false, `from` is a placeholder that Begin overwrites with what the getter
    // returns.
    tween.hasStart = hasStart;
    tween.from = from;
    Extras& extras = ExtrasOf(tween);
    extras.getter = std::move(getter);
    extras.setter = std::move(setter);
    return handle;
}

TweenHandle Tweener::Move(TweenNode node, Vec3 to, float duration) {
    return Add(Kind::Move, &node.object(), Vec4(to, 0.0f), duration);
}

TweenHandle Tweener::MoveLocal(TweenNode node, Vec3 to, float duration) {
    return Add(Kind::MoveLocal, &node.object(), Vec4(to, 0.0f), duration);
}

TweenHandle Tweener::MoveAxis(TweenNode node, int axis, float to, float duration, bool local) {
    const TweenHandle handle = Add(local ? Kind::MoveLocalAxis : Kind::MoveAxis, &node.object(),
                                   Vec4(to, 0.0f, 0.0f, 0.0f), duration);
    // The axis later indexes a Vec3, so it must be 0, 1 or 2. The target itself sits in to.x
    // whichever axis is driven.
    pool_[handle.slot_].axis = static_cast<std::uint8_t>(axis);
    return handle;
}

TweenHandle Tweener::Rotate(TweenNode node, Vec3 eulerTo, float duration, RotateMode mode) {
    const TweenHandle handle = Add(Kind::Rotate, &node.object(), Vec4(eulerTo, 0.0f), duration);
    // The target stays in Euler degrees until Begin, which either keeps the angles or turns them
    // into an axis and an angle, depending on this flag.
    pool_[handle.slot_].fullRotation = mode == RotateMode::Full;
    return handle;
}

TweenHandle Tweener::RotateLocal(TweenNode node, Vec3 eulerTo, float duration, RotateMode mode) {
    const TweenHandle handle =
        Add(Kind::RotateLocal, &node.object(), Vec4(eulerTo, 0.0f), duration);
    pool_[handle.slot_].fullRotation = mode == RotateMode::Full;
    return handle;
}

TweenHandle Tweener::Scale(TweenNode node, Vec3 to, float duration) {
    return Add(Kind::Scale, &node.object(), Vec4(to, 0.0f), duration);
}

TweenHandle Tweener::ScaleAxis(TweenNode node, int axis, float to, float duration) {
    const TweenHandle handle =
        Add(Kind::ScaleAxis, &node.object(), Vec4(to, 0.0f, 0.0f, 0.0f), duration);
    pool_[handle.slot_].axis = static_cast<std::uint8_t>(axis);
    return handle;
}

TweenHandle Tweener::PathIn(TweenNode node, std::span<const Vec3> points, float duration,
                            bool local) {
    const TweenHandle handle =
        Add(local ? Kind::PathLocal : Kind::Path, &node.object(), Vec4(0.0f), duration);
    Extras& extras = ExtrasOf(pool_[handle.slot_]);
    // Three given points make a path of four, so three segments. With no points given, only the
    // start remains and the node stays there.
    extras.points.assign(1, vec3::Zero);  // the start, filled in when the tween starts
    extras.points.insert(extras.points.end(), points.begin(), points.end());
    return handle;
}

// Gives the tween its block of rarely needed data on first use, so plain node tweens carry none.
// The blocks are held by pointer, so a reference to one survives growth of extras_, which Advance
// relies on while callbacks run.
Tweener::Extras& Tweener::ExtrasOf(Tween& tween) {
    if (tween.extras == NO_EXTRAS) {
        if (!freeExtras_.empty()) {
            // A recycled block was emptied by Free, so no callback or path point of its last tween
            // carries over.
            tween.extras = freeExtras_.back();
            freeExtras_.pop_back();
        } else {
            tween.extras = static_cast<std::uint32_t>(extras_.size());
            extras_.push_back(std::make_unique<Extras>());
        }
    }
    return *extras_[tween.extras];
}

// --- finding and killing -----------------------------------------------------------------

Tweener::Tween* Tweener::Find(const TweenHandle& handle) {
    // The serial is checked first, because slot numbers of another tweener mean nothing in this
    // pool.
    if (handle.owner_ != serial_ || handle.slot_ >= pool_.size()) return nullptr;
    Tween& tween = pool_[handle.slot_];
    if (tween.generation != handle.generation_) return nullptr;
    // Only waiting and running tweens are handed out, so setters and Kill cannot touch a slot that
    // has ended but is not yet freed.
    return tween.state == State::Waiting || tween.state == State::Running ? &tween : nullptr;
}

const Tweener::Tween* Tweener::Find(const TweenHandle& handle) const {
    return const_cast<Tweener*>(this)->Find(handle);
}

void Tweener::End(Tween& tween) {
    // The slot stays listed until the next compaction, so a callback still running from it
    // is never freed under its feet, and a new tween can never take it mid-update.
    tween.state = State::Dead;
    // Moved on here rather than in Free, so handles go stale at once, and code returning from a
    // callback can see that its tween was ended by comparing generations. Call End only on a
    // waiting or running tween, or activeCount_ is lowered twice.
    ++tween.generation;
    --activeCount_;
}

bool Tweener::Kill(TweenHandle tween) {
    Tween* found = Find(tween);
    if (!found) return false;
    End(*found);
    return true;
}

int Tweener::Kill(const GameObject& node) {
    const HandleTable::Id id = node.HandleId();
    int killed = 0;
    // Goes through the pool instead of the two lists, so waiting and running tweens are found
    // alike. End does not resize the pool, so the loop stays valid. Dead tweens still hold their
    // target until they are freed, which is why the state is tested too.
    for (Tween& tween : pool_) {
        if ((tween.state == State::Waiting || tween.state == State::Running) &&
            tween.target.Id() == id) {
            End(tween);
            ++killed;
        }
    }
    return killed;
}

int Tweener::Kill(const Transform& node) {
    return Kill(node.gameObject());
}

int Tweener::KillId(int id) {
    // 0 means no group, so it must not match: otherwise this would end all the ungrouped tweens.
    if (id == 0) return 0;
    int killed = 0;
    for (Tween& tween : pool_) {
        if ((tween.state == State::Waiting || tween.state == State::Running) && tween.id == id) {
            End(tween);
            ++killed;
        }
    }
    return killed;
}

int Tweener::KillAll() {
    int killed = 0;
    for (Tween& tween : pool_) {
        if (tween.state == State::Waiting || tween.state == State::Running) {
            End(tween);
            ++killed;
        }
    }
    return killed;
}

// Also true while a tween of the node is still waiting out its delay.
bool Tweener::IsTweening(const GameObject& node) const {
    const HandleTable::Id id = node.HandleId();
    return std::any_of(pool_.begin(), pool_.end(), [id](const Tween& tween) {
        return (tween.state == State::Waiting || tween.state == State::Running) &&
               tween.target.Id() == id;
    });
}

bool Tweener::IsTweening(const Transform& node) const {
    return IsTweening(node.gameObject());
}

bool Tweener::IsTweeningId(int id) const {
    if (id == 0) return false;
    return std::any_of(pool_.begin(), pool_.end(), [id](const Tween& tween) {
        return (tween.state == State::Waiting || tween.state == State::Running) && tween.id == id;
    });
}

// --- the frame ---------------------------------------------------------------------------

std::size_t Tweener::endingCount() const {
    // Counts started tweens that will finish by themselves. Endless ones have loops at -1 and are
    // left out, as are those still in their delay. The state test skips tweens that ended since
    // the last Compact.
    std::size_t n = 0;
    for (const std::uint32_t slot : running_) {
        const Tween& t = pool_[slot];
        if (t.state == State::Running && t.loops >= 0) ++n;
    }
    return n;
}

void Tweener::Update(float deltaTime, float unscaledDeltaTime) {
    // A nested run would compact the lists while the outer loops are still indexing them, so it is
    // turned away.
    if (updating_) {
        ENGINE_ASSERT(false, "Tweener::Update called from inside a tween callback");
        return;
    }
    updating_ = true;
    // Tweens started on earlier frames first, then the ones whose delay ends now, so every
    // frame writes in start order. Anything made from here on is listed past these counts
    // and waits for the next frame.
    const std::size_t running = running_.size();
    const std::size_t waiting = waiting_.size();
    // Walked by index, because callbacks can end tweens and the second loop appends to running_.
    // The slot is looked up afresh each time round, as the pool may have moved.
    for (std::size_t i = 0; i < running; ++i) {
        const std::uint32_t slot = running_[i];
        const Tween& tween = pool_[slot];
        if (tween.state != State::Running) continue;
        Advance(slot, tween.ignoreTimeScale ? unscaledDeltaTime : deltaTime);
    }
    for (std::size_t i = 0; i < waiting; ++i) {
        const std::uint32_t slot = waiting_[i];
        Tween& tween = pool_[slot];
        if (tween.state != State::Waiting) continue;
        // A delay of 0.05 s with frames of 0.02 s goes 0.03, 0.01, -0.01: the tween starts on the
        // third frame, already 0.01 s in. With no delay it starts even on a frame of zero length,
        // such as a paused one.
        tween.delay -= tween.ignoreTimeScale ? unscaledDeltaTime : deltaTime;
        if (tween.delay > 0.0f) continue;
        const float leftover = -tween.delay;  // the part of this frame past the delay
        tween.delay = 0.0f;
        if (!Begin(slot)) continue;
        // Begin may have run a getter that grew the pool, so the reference from before the call is
        // not used again.
        Tween& started = pool_[slot];
        started.state = State::Running;
        // The slot now stands in both lists until Compact. This flag tells Compact that running_
        // is the one to free it.
        started.inRunning = true;
        running_.push_back(slot);
        Advance(slot, leftover);
    }
    // Must come after both loops, since it shortens the lists and releases slots that callbacks
    // may still have been running from.
    Compact();
    updating_ = false;
}

// Reads the start value and settles the end value, just before the first write. Doing it this late
// lets a delayed tween start from wherever its node has got to by then. Returns false when the
// tween has ended, and the caller must then leave it alone.
bool Tweener::Begin(std::uint32_t slot) {
    Tween& tween = pool_[slot];
    bool gone = false;
    GameObject* node = NodeOf(tween.target, gone);
    if (gone) {
        End(tween);
        return false;
    }
    // Null for a value tween that is tied to no node; the value kinds below never use it.
    Transform* t = node ? &node->transform() : nullptr;
    // Relative ends become absolute once, here: a start of 2 and an offset of 3 store 5 in `to`,
    // so Write needs no separate case.
    auto startVector = [&tween](Vec3 start) {
        tween.from = Vec4(start, 0.0f);
        if (tween.relative) tween.to += tween.from;
    };
    auto startScalar = [&tween](float start) {
        tween.from.x = start;
        if (tween.relative) tween.to.x += start;
    };
    auto startRotation = [&tween](Quat current) {
        const Vec3 startEuler = ToEuler(current);
        const Vec3 endEuler = tween.relative ? startEuler + Xyz(tween.to) : Xyz(tween.to);
        if (tween.fullRotation) {
            tween.from = Vec4(startEuler, 0.0f);
            tween.to = Vec4(endEuler, 0.0f);
            return;
        }
        // Keep the turn as axis and angle: one sine and cosine a frame, and it extrapolates
        // for overshooting eases where a clamped slerp would stop at the target.
        Quat turn = Inverse(current) * FromEuler(endEuler);
        // q and -q are the same rotation, but a negative w means an angle above 180 degrees. A
        // target 270 degrees away thus becomes 90 degrees the other way.
        if (turn.w < 0.0f) turn = -turn;  // the short way round
        const Vec3 v{turn.x, turn.y, turn.z};
        const float sine = glm::length(v);
        tween.from = FromQuat(current);
        // From here `to` holds the unit axis in xyz and the angle in radians in w. For a 90 degree
        // turn, sine and w are both about 0.707, so the angle is 2 * atan2 = pi / 2. When there is
        // next to no turn the division is avoided, and the axis does not matter at angle 0.
        tween.to =
            sine > 1e-7f ? Vec4(v / sine, 2.0f * std::atan2(sine, turn.w)) : Vec4(vec3::Up, 0.0f);
    };

    switch (tween.kind) {
        case Kind::Move:
            startVector(t->position());
            break;
        case Kind::MoveLocal:
            startVector(t->localPosition());
            break;
        case Kind::MoveAxis:
            startScalar(t->position()[tween.axis]);
            break;
        case Kind::MoveLocalAxis:
            startScalar(t->localPosition()[tween.axis]);
            break;
        case Kind::Rotate:
            startRotation(t->rotation());
            break;
        case Kind::RotateLocal:
            startRotation(t->localRotation());
            break;
        case Kind::Scale:
            startVector(t->localScale());
            break;
        case Kind::ScaleAxis:
            startScalar(t->localScale()[tween.axis]);
            break;
        case Kind::Path:
        case Kind::PathLocal: {
            const Vec3 start = tween.kind == Kind::Path ? t->position() : t->localPosition();
            Extras& extras = *extras_[tween.extras];
            // Replaces the placeholder from PathIn. The relative offset below therefore begins at
            // index 1, as the start itself is already absolute.
            extras.points[0] = start;
            if (tween.relative)
                for (std::size_t i = 1; i < extras.points.size(); ++i) extras.points[i] += start;
            // The path can only be measured now, because its first segment depends on where the
            // node starts.
            MeasurePath(extras.points, extras.lengths);
            tween.from = Vec4(start, 0.0f);
            break;
        }
        case Kind::FloatValue:
        case Kind::Vec2Value:
        case Kind::Vec3Value:
        case Kind::ColorValue: {
            if (!tween.hasStart) {
                // The getter is game code: it may make or kill tweens, so look this one up
                // again afterwards.
                const std::uint32_t generation = tween.generation;
                const Vec4 start = std::visit(
                    [](const auto& get) -> Vec4 {
                        if constexpr (std::is_same_v<std::decay_t<decltype(get)>, std::monostate>)
                            return Vec4(0.0f);
                        else
                            return get ? tweendetail::Pack(get()) : Vec4(0.0f);
                    },
                    extras_[tween.extras]->getter);
                Tween& after = pool_[slot];
                // The getter ended this very tween. End has already done its work, so there is
                // only the false to report.
                if (after.generation != generation) return false;
                after.from = start;
                if (after.relative) after.to += start;
            } else if (tween.relative) {
                // The start was given when the tween was made, so no game code runs and `tween` is
                // still a valid reference.
                tween.to += tween.from;
            }
            break;
        }
    }
    return true;
}

// Moves one running tween on by `step` seconds, writes its value, then runs its callbacks. Several
// loops may pass within a single step.
void Tweener::Advance(std::uint32_t slot, float step) {
    Tween& tween = pool_[slot];
    bool gone = false;
    GameObject* node = NodeOf(tween.target, gone);
    if (gone) {  // ends silently: no write, no callback
        End(tween);
        return;
    }

    bool finished = true;
    float progress = 1.0f;  // zero duration: straight to the end, whatever the loops
    if (tween.duration > 0.0f) {
        tween.elapsed += step;
        finished = false;
        if (tween.elapsed >= tween.duration) {
            const float plays = std::floor(tween.elapsed / tween.duration);
            // Compared as floats, before narrowing: whole is cast to 32 bits only for finite loops
            // when the sum stays below the loop count, so it fits.
            if (tween.loops >= 0 &&
                static_cast<float>(tween.cycle) + plays >= static_cast<float>(tween.loops)) {
                finished = true;
                // Cycles count from 0, so the last of 3 is 2. Pinning elapsed to the duration
                // makes progress exactly 1, dropping the time by which the step overshot.
                tween.cycle = tween.loops - 1;
                tween.elapsed = tween.duration;
            } else {
                const auto whole = static_cast<std::int64_t>(plays);
                // Endless loops only need the parity (which way a yoyo is going).
                tween.cycle = tween.loops < 0 ? static_cast<std::int32_t>((tween.cycle + whole) & 1)
                                              : tween.cycle + static_cast<std::int32_t>(whole);
                // With a duration of 1 s, an elapsed time of 2.3 s adds two cycles and carries 0.3
                // s into the next, so loops do not lose time to frame lengths.
                tween.elapsed = std::fmod(tween.elapsed, tween.duration);
            }
        }
        progress = tween.elapsed / tween.duration;
        // Mirrored before easing. A yoyo with 2 loops finishes on cycle 1, where progress 1
        // becomes 0, so it ends back on its start value.
        if (tween.loopType == LoopType::Yoyo && (tween.cycle & 1) != 0) progress = 1.0f - progress;
    }

    // Copied before Write, as a value setter may grow the pool and leave `tween` dangling.
    const std::uint32_t generation = tween.generation;
    const std::uint32_t extrasIndex = tween.extras;
    Write(tween, node, Evaluate(tween.ease, progress));
    if (extrasIndex == NO_EXTRAS) {  // no game code ran: `tween` is still good
        if (finished) End(tween);
        return;
    }

    // A value setter or callback may have made tweens (moving pool_) or killed this one.
    Extras& extras = *extras_[extrasIndex];
    // A changed generation means the setter ended this tween, so neither callback may run.
    if (pool_[slot].generation != generation) return;
    if (extras.onUpdate) {
        // Moved out for the call, so the callback may replace itself through its handle.
        std::function<void()> callback = std::move(extras.onUpdate);
        // A moved-from std::function may still hold something. It is emptied explicitly, so that a
        // non-empty one below can only be a replacement set during the call.
        extras.onUpdate = nullptr;
        callback();
        // Put back only if the callback did not install another. If it killed its own tween
        // instead, Free drops it later.
        if (!extras.onUpdate) extras.onUpdate = std::move(callback);
        if (pool_[slot].generation != generation) return;
    }
    if (!finished) return;
    // Ended before onComplete runs, so inside that callback the handle already reads inactive. The
    // function itself stays alive during the call, because its block is not recycled until
    // Compact.
    End(pool_[slot]);
    if (extras.onComplete) extras.onComplete();
}

// Applies the eased fraction to the node or the setter. The fraction may lie outside [0, 1] for
// overshooting eases.
void Tweener::Write(const Tween& tween, GameObject* node, float eased) {
    switch (tween.kind) {
        case Kind::Move:
            node->transform().SetPosition(Xyz(Mix(tween.from, tween.to, eased)));
            return;
        case Kind::MoveLocal:
            node->transform().SetLocalPosition(Xyz(Mix(tween.from, tween.to, eased)));
            return;
        case Kind::MoveAxis: {
            // Only this axis: the others are read fresh, as someone else may be moving them.
            Transform& t = node->transform();
            Vec3 p = t.position();
            p[tween.axis] = Mix(tween.from.x, tween.to.x, eased);
            t.SetPosition(p);
            return;
        }
        case Kind::MoveLocalAxis: {
            Transform& t = node->transform();
            Vec3 p = t.localPosition();
            p[tween.axis] = Mix(tween.from.x, tween.to.x, eased);
            t.SetLocalPosition(p);
            return;
        }
        case Kind::Rotate:
        case Kind::RotateLocal: {
            Quat q;
            if (tween.fullRotation) {
                q = FromEuler(Xyz(Mix(tween.from, tween.to, eased)));
            } else {
                // Half the angle, as quaternions need. For a 90 degree turn at eased 0.5, half is
                // 22.5 degrees and the node stands at 45; at 1.1 it goes on to 99.
                const float half = 0.5f * tween.to.w * eased;
                const Vec3 axis = Xyz(tween.to) * std::sin(half);
                q = ToQuat(tween.from) * Quat{std::cos(half), axis.x, axis.y, axis.z};
            }
            if (tween.kind == Kind::Rotate)
                node->transform().SetRotation(q);
            else
                node->transform().SetLocalRotation(q);
            return;
        }
        case Kind::Scale:
            node->transform().SetLocalScale(Xyz(Mix(tween.from, tween.to, eased)));
            return;
        case Kind::ScaleAxis: {
            Transform& t = node->transform();
            Vec3 s = t.localScale();
            s[tween.axis] = Mix(tween.from.x, tween.to.x, eased);
            t.SetLocalScale(s);
            return;
        }
        case Kind::Path:
        case Kind::PathLocal: {
            const Extras& extras = *extras_[tween.extras];
            Vec3 tangent{0.0f};
            const Vec3 p = SamplePath(extras.points, extras.lengths, eased,
                                      tween.orientToPath ? &tangent : nullptr);
            Transform& t = node->transform();
            // Where the curve has no usable direction (a tangent of length 1e-6 or less) the node
            // keeps its rotation, since a zero vector gives nothing to look along.
            const bool turn = tween.orientToPath && glm::dot(tangent, tangent) > 1e-12f;
            if (tween.kind == Kind::Path) {
                t.SetPosition(p);
                if (turn) t.SetRotation(LookRotation(tangent));
            } else {
                // A local path has its points and tangent in the parent's space, so both position
                // and rotation are set locally.
                t.SetLocalPosition(p);
                if (turn) t.SetLocalRotation(LookRotation(tangent));
            }
            return;
        }
        case Kind::FloatValue:
        case Kind::Vec2Value:
        case Kind::Vec3Value:
        case Kind::ColorValue: {
            // Last thing here: the setter is game code and may move pool_ under `tween`.
            const Vec4 value = Mix(tween.from, tween.to, eased);
            std::visit(
                [value](const auto& set) {
                    using F = std::decay_t<decltype(set)>;
                    // The monostate alternative stands for no setter and is skipped at compile
                    // time, as SetterArg has no Type for it.
                    if constexpr (!std::is_same_v<F, std::monostate>) {
                        if (set) set(Unpack<typename SetterArg<F>::Type>(value));
                    }
                },
                extras_[tween.extras]->setter);
            return;
        }
    }
}

void Tweener::Compact() {
    // Stable, so both lists keep their order; the slots of ended tweens go back to the pool.
    std::size_t kept = 0;
    // Survivors are written back over the same vector; kept never passes the read position, so no
    // unread slot is overwritten. Tweens that have started drop out of this list.
    for (const std::uint32_t slot : waiting_) {
        const Tween& tween = pool_[slot];
        // A tween that started and ended in one Update is dead in both lists. Freeing it twice
        // would put its slot in freeSlots_ twice, and two new tweens would then share it.
        if (tween.state == State::Waiting)
            waiting_[kept++] = slot;
        else if (tween.state == State::Dead && !tween.inRunning)
            Free(slot);  // ended before it started; started ones are running_'s to free
    }
    waiting_.resize(kept);
    kept = 0;
    for (const std::uint32_t slot : running_) {
        // Whatever is not running here has ended, and its slot can go back for reuse.
        if (pool_[slot].state == State::Running)
            running_[kept++] = slot;
        else
            Free(slot);
    }
    running_.resize(kept);
}

// Returns a dead tween's slot and extras for reuse. Call it once per slot, when no list or
// callback needs it any longer. The generation is left alone, as End has already moved it on.
void Tweener::Free(std::uint32_t slot) {
    Tween& tween = pool_[slot];
    if (tween.extras != NO_EXTRAS) {
        Extras& extras = *extras_[tween.extras];
        // Emptied now rather than on reuse, so whatever the functions captured is released with
        // the tween.
        extras.onUpdate = nullptr;
        extras.onComplete = nullptr;
        extras.getter = {};
        extras.setter = {};
        extras.points.clear();  // keeps the storage for the next path
        extras.lengths.clear();
        freeExtras_.push_back(tween.extras);
        tween.extras = NO_EXTRAS;
    }
    tween.target.Reset();
    tween.state = State::Free;
    freeSlots_.push_back(slot);
}

// --- handles -----------------------------------------------------------------------------

bool TweenHandle::IsActive() const {
    Tweener* owner = Tweener::Owner(owner_);
    return owner && owner->Find(*this);
}

bool TweenHandle::IsPlaying() const {
    Tweener* owner = Tweener::Owner(owner_);
    const Tweener::Tween* tween = owner ? owner->Find(*this) : nullptr;
    // Find also returns tweens still in their delay, so the state has to be checked as well.
    return tween && tween->state == Tweener::State::Running;
}

void TweenHandle::Kill() const {
    if (Tweener* owner = Tweener::Owner(owner_)) owner->Kill(*this);
}

template <class F>
TweenHandle TweenHandle::With(F&& apply) const {
    // Both lookups happen on every call, so a handle holds no pointer that could dangle. With no
    // live tween nothing is applied, yet the handle still comes back and a chain of setters
    // carries on.
    if (Tweener* owner = Tweener::Owner(owner_))
        if (Tweener::Tween* tween = owner->Find(*this)) apply(*owner, *tween);
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    return With([seconds](Tweener&, Tweener::Tween& tween) {
        // Replaces whatever delay is left. Negative values and NaN fail the comparison and become
        // 0.
        if (tween.state == Tweener::State::Waiting) tween.delay = seconds > 0.0f ? seconds : 0.0f;
    });
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
    return With([ease](Tweener&, Tweener::Tween& tween) { tween.ease = ease; });
}

TweenHandle TweenHandle::SetLoops(int loops, LoopType type) const {
    return With([loops, type](Tweener&, Tweener::Tween& tween) {
        // Normalised so that Advance can test for below 0 and use loops - 1 as the last cycle: 0
        // becomes 1, and -5 becomes -1.
        tween.loops = loops < 0 ? -1 : std::max(loops, 1);
        tween.loopType = type;
    });
}

TweenHandle TweenHandle::SetRelative(bool relative) const {
    return With([relative](Tweener&, Tweener::Tween& tween) {
        // Begin has already folded the offset into the end value by the time a tween runs, so a
        // later change could have no effect.
        if (tween.state == Tweener::State::Waiting) tween.relative = relative;
    });
}

TweenHandle TweenHandle::SetIgnoreTimeScale(bool ignore) const {
    return With([ignore](Tweener&, Tweener::Tween& tween) { tween.ignoreTimeScale = ignore; });
}

TweenHandle TweenHandle::SetOrientToPath(bool orient) const {
    return With([orient](Tweener&, Tweener::Tween& tween) { tween.orientToPath = orient; });
}

TweenHandle TweenHandle::SetTarget(GameObject& node) const {
    return With([&node](Tweener&, Tweener::Tween& tween) {
        // The comparison relies on the value kinds standing from FloatValue onwards in Kind. Node
        // tweens fall below it and keep the node they write to.
        if (tween.kind >= Tweener::Kind::FloatValue) tween.target = Ref<GameObject>(&node);
    });
}

TweenHandle TweenHandle::SetId(int id) const {
    return With([id](Tweener&, Tweener::Tween& tween) { tween.id = id; });
}

TweenHandle TweenHandle::OnUpdate(std::function<void()> callback) const {
    // Captured by reference, as With calls the lambda before it returns. The callback is moved
    // from only when the tween is live.
    return With([&callback](Tweener& owner, Tweener::Tween& tween) {
        owner.ExtrasOf(tween).onUpdate = std::move(callback);
    });
}

TweenHandle TweenHandle::OnComplete(std::function<void()> callback) const {
    return With([&callback](Tweener& owner, Tweener::Tween& tween) {
        owner.ExtrasOf(tween).onComplete = std::move(callback);
    });
}

}  // namespace engine
