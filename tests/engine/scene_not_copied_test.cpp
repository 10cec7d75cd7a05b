// The run-state marker: a copy starts at the reset value whatever the original holds, a move
// takes the value, assigning a value stores it, and a class copies the rest of its members by
// default around a marked one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/Event.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/scene/NotCopied.h"

using engine::NotCopied;

namespace {

// Run state grouped in a struct: its member initialisers are what a copy starts from.
struct Pose {
    engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::int32_t slot = -1;
};

// What a component looks like: scene data copied, run state started afresh.
struct Settings {
    std::string name;
    float speed = 1.0f;
    NotCopied<engine::Event<>> onDone;
    NotCopied<int, 2> vertexCount;
};

// Marks a member of type T with reset value `fresh`, sets it to `used`, and checks the marker
// and its copy against them.
template <class Marked, class T>
void ExpectCopyStartsFresh(const T& fresh, const T& used) {
    Marked original;
    EXPECT_EQ(static_cast<const T&>(original), fresh) << "a new one starts at the reset value";
    original = used;
    const Marked copy(original);
    EXPECT_EQ(static_cast<const T&>(copy), fresh);
    EXPECT_EQ(static_cast<const T&>(original), used) << "the original keeps its value";
}

TEST(NotCopied, ACopyStartsAtTheResetValueWhateverTheOriginalHolds) {
    int target = 0;
    {
        SCOPED_TRACE("held: a number, a reset number, a pointer");
        ExpectCopyStartsFresh<NotCopied<bool>>(false, true);
        ExpectCopyStartsFresh<NotCopied<std::int32_t, -1>>(-1, 4);
        ExpectCopyStartsFresh<NotCopied<int*>>(static_cast<int*>(nullptr), &target);
    }
    {
        SCOPED_TRACE("inherited: a list, a vector with a reset value, a struct of run state");
        ExpectCopyStartsFresh<NotCopied<std::vector<int>>>(std::vector<int>{},
                                                           std::vector<int>{1, 2});
        ExpectCopyStartsFresh<NotCopied<engine::Vec3, 2>>(engine::Vec3(2.0f),
                                                          engine::Vec3(1, 2, 3));
        NotCopied<Pose> pose;
        pose.slot = 7;
        pose.rotation = engine::Quat(0.0f, 1.0f, 0.0f, 0.0f);
        const NotCopied<Pose> copy(pose);
        EXPECT_EQ(copy.slot, -1);
        EXPECT_EQ(copy.rotation, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

TEST(NotCopied, AMarkedMemberWorksAsItsTypeAndMovingTakesTheValue) {
    NotCopied<std::int32_t, -1> slot;
    slot = 3;
    ++slot;
    const int value = slot;
    EXPECT_EQ(value, 4) << "it converts to its value";

    int target = 5;
    NotCopied<int*> pointer;
    pointer = &target;
    EXPECT_EQ(*pointer, 5);

    NotCopied<std::function<int()>> call;
    EXPECT_FALSE(call);
    call = [] { return 6; };
    EXPECT_EQ(call(), 6) << "a class type keeps its own interface";

    NotCopied<std::vector<int>> parts;
    parts.push_back(1);
    parts.push_back(2);
    std::erase(parts, 1);  // templates that take the type deduce it
    NotCopied<std::vector<int>> moved(std::move(parts));
    EXPECT_EQ(static_cast<const std::vector<int>&>(moved), std::vector<int>{2});
    NotCopied<std::vector<int>> assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.size(), 1u);
    NotCopied<std::int32_t, -1> movedSlot(std::move(slot));
    EXPECT_EQ(movedSlot.get(), 4);
}

// Copying one marked member into another would reset it, so it does not compile: the value
// is copied instead (`a = b.get()`). A type that cannot be copied can still be marked, and
// the class holding it stays copyable.
static_assert(!std::is_copy_assignable_v<NotCopied<int>>);
static_assert(!std::is_copy_assignable_v<NotCopied<std::vector<int>>>);
static_assert(!std::is_assignable_v<NotCopied<std::vector<int>>&, NotCopied<std::vector<int>>&>);
static_assert(std::is_assignable_v<NotCopied<int>&, int>);
static_assert(std::is_copy_constructible_v<NotCopied<std::unique_ptr<int>>>);

TEST(NotCopied, AClassCopiesItsOtherMembersByDefaultAndStartsTheMarkedOnesAfresh) {
    Settings original;
    original.name = "hook";
    original.speed = 3.0f;
    int heard = 0;
    original.onDone.Join([&] { ++heard; });
    original.vertexCount = 9;

    Settings copy(original);
    EXPECT_EQ(copy.name, "hook");
    EXPECT_EQ(copy.speed, 3.0f);
    EXPECT_FALSE(copy.onDone.HasListeners());
    EXPECT_EQ(copy.vertexCount.get(), 2);
    copy.onDone.Raise();
    original.onDone.Raise();
    EXPECT_EQ(heard, 1) << "only the original's listener, on the original";
}

}  // namespace
