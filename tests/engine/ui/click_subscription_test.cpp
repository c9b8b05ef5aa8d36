/*
 * Checks the Subscription handle that a button's click event returns: it can be reset from inside
 * its own callback, and it may outlive the event.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/subscription.h"
#include "engine/ui/button.h"

namespace engine {
namespace {

TEST(ClickSubscription, ResetDuringAClickSkipsOnlyThatListenerFromThenOn) {
  ButtonClickedEvent onClick;
  std::string log;
  Subscription once;
  once = onClick.Subscribe([&] {
    // `once` is captured by reference because it is assigned only after Subscribe returns. The
    // append after Reset needs the running callback's captures to stay alive.
    once.Reset();
    log += "once ";
  });
  Subscription always = onClick.Subscribe([&] { log += "always "; });
  onClick.Invoke();
  onClick.Invoke();
  EXPECT_EQ(log, "once always always ");
  EXPECT_EQ(onClick.listenerCount(), 1);
  always.Reset();
  EXPECT_EQ(onClick.listenerCount(), 0);
}

TEST(ClickSubscription, HandleOutlivingTheButtonDoesNothing) {
  auto onClick = std::make_unique<ButtonClickedEvent>();
  int clicks = 0;
  Subscription handle = onClick->Subscribe([&] { ++clicks; });
  onClick->Invoke();
  onClick.reset();
  EXPECT_FALSE(handle.active());
  handle.Reset();  // AddressSanitizer reports it if this reaches the destroyed event
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine
