/*
 * Checks that the handle returned by Communicator's Subscribe owns its listener: destroying,
 * resetting or assigning over the handle removes the listener from the channel. Each Owner writes
 * its name and the value to a shared log, and Raise returns the log of a single Invoke, so an
 * expected list shows both who was called and in what order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/subscription.h"
#include "framework/events/communicator.h"

namespace RuvoUtility {
namespace {

using Log = std::vector<std::string>;

// A receiver that owns its subscription and can end it from inside its own call.
struct Owner {
  Owner(std::string _name, Log* _log) : name(std::move(_name)), log(_log) {}

  std::string name;
  Log* log;
  // The channel is given the owner's address, so an Owner must not be moved or copied while it is
  // subscribed.
  engine::Subscription subscription;
  bool endInCall = false;

  void OnValue(int value) {
    if (endInCall) {
      // Comes before the log entry, so a listener that ends itself still shows up in the raise
      // under way.
      subscription.Reset();
    }
    log->push_back(name + std::to_string(value));
  }
};

struct SubscriptionFixture : ::testing::Test {
  Communicator<int> channel;
  Log log;

  Log Raise(int value) {
    log.clear();
    channel.Invoke(value);
    return log;
  }
};

TEST_F(SubscriptionFixture, DestroyingTheOwnerRemovesItsListener) {
  Owner keep{"A", &log};
  keep.subscription = channel.Subscribe(&keep, &Owner::OnValue);
  {
    Owner gone{"B", &log};
    gone.subscription = channel.Subscribe(&gone, &Owner::OnValue);
    EXPECT_EQ(channel.count, 2);
  }
  EXPECT_EQ(channel.count, 1);
  EXPECT_EQ(Raise(1), (Log{"A1"}));
}

TEST_F(SubscriptionFixture, ResetDuringARaiseKeepsTheRaiseOrder) {
  Owner a{"A", &log}, b{"B", &log}, c{"C", &log};
  for (Owner* o : {&a, &b, &c}) {
    o->subscription = channel.Subscribe(o, &Owner::OnValue);
  }
  b.endInCall = true;
  // Listeners run from the newest to the oldest, and B's removal in the middle neither skips A nor
  // calls anyone twice.
  EXPECT_EQ(Raise(1), (Log{"C1", "B1", "A1"}));
  EXPECT_FALSE(b.subscription.active());
  EXPECT_EQ(Raise(2), (Log{"C2", "A2"}));  // the list is now A, C
}

TEST_F(SubscriptionFixture, HandleOutlivingItsChannelDoesNothing) {
  Owner owner{"A", &log};
  {
    auto table = std::make_unique<Communicator<int>>();
    owner.subscription = table->Subscribe(&owner, &Owner::OnValue);
    EXPECT_TRUE(owner.subscription.active());
  }
  // The channel is gone: resetting must not reach it (AddressSanitizer reports a use after free).
  EXPECT_FALSE(owner.subscription.active());
  owner.subscription.Reset();
}

TEST_F(SubscriptionFixture, SecondSubscriptionOfTheSamePairIsEmptyAndLeavesTheFirst) {
  Owner a{"A", &log};
  a.subscription = channel.Subscribe(&a, &Owner::OnValue);
  {
    engine::Subscription twice = channel.Subscribe(&a, &Owner::OnValue);
    EXPECT_FALSE(twice.active());
  }
  // Checked after the empty handle is destroyed, which must not remove the first handle's
  // listener.
  EXPECT_EQ(channel.count, 1);
  EXPECT_EQ(Raise(1), (Log{"A1"}));
}

TEST_F(SubscriptionFixture, MovedHandleOwnsTheListenerAndAssigningOverOneEndsIt) {
  Owner a{"A", &log}, b{"B", &log};
  engine::Subscription first = channel.Subscribe(&a, &Owner::OnValue);
  engine::Subscription moved = std::move(first);
  first.Reset();  // NOLINT(bugprone-use-after-move): a moved-from handle is empty
  EXPECT_EQ(channel.count, 1);
  // B is subscribed before the assignment lets go of A, so the channel briefly holds both.
  moved = channel.Subscribe(&b, &Owner::OnValue);  // ends A's subscription
  EXPECT_EQ(Raise(1), (Log{"B1"}));
  moved.Reset();
  EXPECT_EQ(channel.count, 0);
}

}  // namespace
}  // namespace RuvoUtility
