/*
 * Pins down the contract of Communicator: which receiver and method pairs count as the same
 * listener, in what order a raise calls them, and what happens when listeners change the channel
 * in the middle of a raise. The fixture's receivers write to one shared log, so the order of its
 * entries is the order of the calls. A raise walks the subscription list by position from the
 * newest entry down to the oldest, and most expected logs follow from that walk.
 */
#include "framework/events/communicator.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/vec.h"

namespace RuvoUtility {
namespace {

// A receiver that logs its name on every call and can be told to act while it is called.
struct Receiver {
  std::string name;
  std::vector<std::string>* log;
  Communicator<int>* channel = nullptr;
  bool removeSelf = false;
  Receiver* subscribeDuringCall = nullptr;
  bool raiseNestedOnce = false;
  bool fail = false;

  void OnValue(int value) {
    // Logged before any of the actions below, so the call shows up even when it goes on to remove
    // itself or throw.
    log->push_back(name + std::to_string(value));
    if (removeSelf) {
      channel->RemoveListener(this, &Receiver::OnValue);
    }
    if (subscribeDuringCall != nullptr) {
      channel->AddListener(subscribeDuringCall, &Receiver::OnValue);
      // Cleared so that later raises do not subscribe the same receiver again.
      subscribeDuringCall = nullptr;
    }
    if (raiseNestedOnce) {
      // Must be cleared before Invoke: the nested raise calls this method again, and with the flag
      // still set it would nest without end.
      raiseNestedOnce = false;
      channel->Invoke(value + 1);
    }
    if (fail) {
      throw std::runtime_error("listener failed");
    }
  }
  void OnOther(int value) { log->push_back(name + "other" + std::to_string(value)); }
};

struct ChannelFixture : ::testing::Test {
  Communicator<int> channel;
  std::vector<std::string> log;
  // Each receiver points at the fixture's own log and channel, so one log records the calls of all
  // three.
  Receiver a{"A", &log, &channel};
  Receiver b{"B", &log, &channel};
  Receiver c{"C", &log, &channel};

  void SubscribeABC() {
    for (Receiver* r : {&a, &b, &c}) {
      channel.AddListener(r, &Receiver::OnValue);
    }
  }
  // Empties the log first, so the result covers this raise alone, including raises nested in it.
  std::vector<std::string> Raise(int value) {
    log.clear();
    channel.Invoke(value);
    return log;
  }
};

using Log = std::vector<std::string>;

TEST_F(ChannelFixture, NewestSubscriberIsCalledFirst) {
  SubscribeABC();
  EXPECT_EQ(channel.count, 3);
  EXPECT_EQ(Raise(1), (Log{"C1", "B1", "A1"}));
}

TEST_F(ChannelFixture, SubscribingTheSameReceiverAndMethodTwiceKeepsOneListener) {
  channel.AddListener(&a, &Receiver::OnValue);
  channel.AddListener(&a, &Receiver::OnValue);
  EXPECT_EQ(channel.count, 1);
  EXPECT_EQ(Raise(7), (Log{"A7"}));
}

TEST_F(ChannelFixture, ListenerRemovingItselfDuringARaiseDoesNotDisturbTheRest) {
  SubscribeABC();
  b.removeSelf = true;
  // The list is A, B, C at positions 0, 1, 2. When B at 1 removes itself, only C moves down, and C
  // was already called; A stays at 0 and comes next.
  EXPECT_EQ(Raise(1), (Log{"C1", "B1", "A1"}));
  EXPECT_EQ(channel.count, 2);
  b.removeSelf = false;
  EXPECT_EQ(Raise(2), (Log{"C2", "A2"}));  // the list is now A, C
}

TEST_F(ChannelFixture, ListenerRemovingALaterSubscriberDuringARaise) {
  struct Remover {
    Communicator<int>* channel;
    Receiver* later;
    std::vector<std::string>* log;
    void OnValue(int) {
      log->push_back("R");
      channel->RemoveListener(later, &Receiver::OnValue);
    }
  } remover{&channel, &c, &log};
  channel.AddListener(&a, &Receiver::OnValue);
  channel.AddListener(&remover, &Remover::OnValue);
  channel.AddListener(&b, &Receiver::OnValue);
  channel.AddListener(&c, &Receiver::OnValue);
  // C was called before the remover ran, so its removal shows only in the next raise. The list was
  // A, R, B, C; dropping position 3 moves none of the entries still to be visited.
  EXPECT_EQ(Raise(1), (Log{"C1", "B1", "R", "A1"}));
  EXPECT_EQ(Raise(2), (Log{"B2", "R", "A2"}));
}

TEST_F(ChannelFixture, ListenerSubscribedDuringARaiseIsFirstCalledByTheNextRaise) {
  channel.AddListener(&a, &Receiver::OnValue);
  a.subscribeDuringCall = &b;
  // B is appended at position 1 while the walk is at position 0 and heading down, so this raise
  // does not reach it.
  EXPECT_EQ(Raise(1), (Log{"A1"}));
  EXPECT_EQ(Raise(2), (Log{"B2", "A2"}));
}

TEST_F(ChannelFixture, NestedRaiseRunsToCompletionBeforeTheOuterRaiseContinues) {
  SubscribeABC();
  b.raiseNestedOnce = true;
  // B logs B1 and then raises 2 from inside its call. That raise visits the whole list, C2, B2,
  // A2, before B returns and the outer raise goes on to A1.
  EXPECT_EQ(Raise(1), (Log{"C1", "B1", "C2", "B2", "A2", "A1"}));
}

TEST_F(ChannelFixture, FailingListenerStopsTheRaiseAndReachesTheRaiser) {
  SubscribeABC();
  b.fail = true;
  // Raise is not used here because the exception would skip its return; the log is cleared by hand
  // and read after the throw.
  log.clear();
  EXPECT_THROW(channel.Invoke(1), std::runtime_error);
  // A, the oldest, comes after B in the walk and is not called. The failure does not unsubscribe
  // anyone, so the count stays 3.
  EXPECT_EQ(log, (Log{"C1", "B1"}));
  EXPECT_EQ(channel.count, 3);
}

TEST_F(ChannelFixture, ClearDropsEveryListener) {
  SubscribeABC();
  channel.Clear();
  EXPECT_EQ(channel.count, 0);
  EXPECT_EQ(Raise(1), Log{});
  channel.AddListener(&a, &Receiver::OnValue);  // the channel stays usable
  EXPECT_EQ(Raise(2), (Log{"A2"}));
}

TEST_F(ChannelFixture, ListenersAreEqualByReceiverIdentityAndMethod) {
  Receiver twin{"A", &log, &channel};  // same values as `a`, another object
  channel.AddListener(&a, &Receiver::OnValue);
  channel.AddListener(&a, &Receiver::OnOther);  // same receiver, other method: a second listener
  EXPECT_EQ(channel.count, 2);

  channel.RemoveListener(&twin, &Receiver::OnValue);  // same method on another receiver
  EXPECT_EQ(channel.count, 2);
  channel.RemoveListener(&a, &Receiver::OnValue);  // a freshly made equal listener
  EXPECT_EQ(channel.count, 1);
  // Only OnOther is left for A, which shows that the removal matched the method as well as the
  // receiver.
  EXPECT_EQ(Raise(3), (Log{"Aother3"}));

  channel.RemoveListener(&a, &Receiver::OnValue);  // no longer subscribed: nothing changes
  EXPECT_EQ(channel.count, 1);
}

TEST_F(ChannelFixture, RemoveTakesOutOnlyTheMatchingListenerAndKeepsTheOrder) {
  SubscribeABC();
  channel.RemoveListener(&b, &Receiver::OnValue);
  EXPECT_EQ(channel.count, 2);
  EXPECT_EQ(Raise(1), (Log{"C1", "A1"}));
}

TEST_F(ChannelFixture, RaisingWithoutListenersDoesNothing) {
  EXPECT_EQ(Raise(1), Log{});
  EXPECT_EQ(channel.count, 0);
}

TEST(Communicator, EarlierSubscriberRemovedDuringARaiseIsNeverReadPastTheEnd) {
  // Outside the contract, but the raise must stay within the list.
  struct Sweeper {
    Communicator<>* channel;
    std::vector<int>* log;
    std::vector<Sweeper>* all;
    int id;
    void OnRaise() {
      log->push_back(id);
      if (id == 2) {
        // Sweeper 2 is the newest and runs first, at position 2. These two removals shrink the
        // list to one entry, itself, now at position 0. On its second visit the same removals find
        // nothing to take out.
        channel->RemoveListener(&(*all)[0], &Sweeper::OnRaise);
        channel->RemoveListener(&(*all)[1], &Sweeper::OnRaise);
      }
    }
  };
  Communicator<> channel;
  std::vector<int> log;
  std::vector<Sweeper> all;
  for (int id = 0; id < 3; ++id) {
    all.push_back(Sweeper{&channel, &log, &all, id});
  }
  // Subscribing waits until the vector is full: push_back may reallocate and move the elements,
  // and listeners are identified by the receiver's address.
  for (Sweeper& s : all) {
    channel.AddListener(&s, &Sweeper::OnRaise);
  }
  channel.Invoke();
  // Position 1 is gone and skipped; the survivor has moved down to position 0 and is visited there.
  EXPECT_EQ(log, (std::vector<int>{2, 2}));
  EXPECT_EQ(channel.count, 1);
}

TEST(Communicator, CarriesEveryPayloadValueToTheListener) {
  struct Sink {
    std::vector<std::string> got;
    void Four(int a, float b, engine::Vec3 c, const std::string& d) {
      got.push_back(std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c.z) + "," +
                    d);
    }
  } sink;
  Communicator<int, float, engine::Vec3, const std::string&> channel;
  channel.AddListener(&sink, &Sink::Four);
  // The literal becomes a temporary std::string that lives until Invoke returns, long enough for
  // the listener to copy it into its own log.
  channel.Invoke(4, 0.5f, engine::Vec3{1, 2, 3}, "text");
  // std::to_string prints floats with six decimals, so 0.5f becomes 0.500000 and the vector's z of
  // 3 becomes 3.000000.
  EXPECT_EQ(sink.got, (std::vector<std::string>{"4,0.500000,3.000000,text"}));
}

TEST(Communicator, MethodOfABaseClassIsOneListenerWhetherReachedThroughBaseOrDerived) {
  struct Pad {
    virtual ~Pad() = default;
    int pad = 0;
  };
  struct Base {
    virtual ~Base() = default;
    int calls = 0;
    void Hit() { ++calls; }
  };
  // Base sits at a non-zero offset, so the derived and base pointers differ.
  struct Derived : Pad, Base {};
  Derived d;
  Communicator<> channel;
  // Hit belongs to Base, so the receiver has to be compared as a Base pointer. Comparing the raw
  // Derived address would make the next line a second listener, and one raise would count two
  // calls.
  channel.AddListener(&d, &Base::Hit);
  channel.AddListener(static_cast<Base*>(&d), &Base::Hit);
  EXPECT_EQ(channel.count, 1);
  channel.Invoke();
  EXPECT_EQ(d.calls, 1);
  channel.RemoveListener(static_cast<Base*>(&d), &Base::Hit);
  EXPECT_EQ(channel.count, 0);
}

TEST(Communicator, VirtualMethodsOfDifferentClassesOnTheSameAddressAreDistinct) {
  // Two objects at one address: a member at offset 0 of its owner.
  struct Inner {
    virtual ~Inner() = default;
    virtual void Hit() { ++calls; }
    int calls = 0;
  };
  struct Outer {
    Inner inner;
    int calls = 0;
    void Hit() { ++calls; }
  };
  Outer outer;
  // The test means something only if both objects really share an address, so it stops here if the
  // layout differs.
  ASSERT_EQ(static_cast<void*>(&outer), static_cast<void*>(&outer.inner));
  Communicator<> channel;
  channel.AddListener(&outer, &Outer::Hit);
  channel.AddListener(&outer.inner, &Inner::Hit);
  // An identity based on the address alone would treat the second subscription as a duplicate and
  // leave the count at 1.
  EXPECT_EQ(channel.count, 2);
  channel.Invoke();
  EXPECT_EQ(outer.calls, 1);
  EXPECT_EQ(outer.inner.calls, 1);
}

}  // namespace
}  // namespace RuvoUtility
