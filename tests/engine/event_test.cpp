// Multicast events, including changes to the list while it is being raised.
#include <gtest/gtest.h>

#include "engine/base/Event.h"

using engine::Event;

namespace {

TEST(Event, RaisesEveryListenerInJoinOrderWithTheArgument) {
    Event<int> e;
    std::vector<int> seen;
    e.Join([&](int v) { seen.push_back(v); });
    e.Join([&](int v) { seen.push_back(v * 10); });
    e.Raise(3);
    EXPECT_EQ(seen, (std::vector<int>{3, 30}));
}

TEST(Event, ARaiseWithoutListenersDoesNothing) {
    Event<> e;
    EXPECT_FALSE(e.HasListeners());
    e.Raise();
    auto t = e.Join([] {});
    EXPECT_TRUE(e.HasListeners());
    e.Leave(t);
    EXPECT_FALSE(e.HasListeners());
}

TEST(Event, ListenersMayJoinAndLeaveDuringARaise) {
    Event<> e;
    std::vector<std::string> calls;
    Event<>::Token second;
    e.Join([&] {
        calls.push_back("first");
        e.Leave(second);  // a later listener leaving is not called any more
        e.Join([&] { calls.push_back("joined"); });  // first called by the next raise
    });
    second = e.Join([&] { calls.push_back("second"); });
    Event<>::Token self;
    self = e.Join([&] {
        calls.push_back("self");
        e.Leave(self);  // leaving from inside itself is fine
    });
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "self"}));
    calls.clear();
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "joined"}));
}

TEST(Event, LeaveAllRemovesEveryListenerOfOneOwner) {
    Event<> e;
    int a = 0, b = 0;
    const int ownerA = 0, ownerB = 0;
    e.Join([&] { ++a; }, &ownerA);
    e.Join([&] { ++a; }, &ownerA);
    e.Join([&] { ++b; }, &ownerB);
    e.LeaveAll(&ownerA);
    e.Raise();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

}  // namespace
