/*
 * Checks a router that keeps, for each event number, an ordered list of handlers sharing one
 * argument list. Adding the first handler creates the entry and fixes its types, triggering runs
 * the list in order, and removing the last handler drops the entry. Mismatched types raise an
 * EventException, while an exception thrown by a handler stays inside the router. Each test has
 * its own router, so no handlers carry over.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "rewardsdk/services/EventController.h"
#include "rewardsdk/services/ZTEventConst.h"
#include "rewardsdk/wire/records/UserInfo.h"

namespace {

using LoginHandler = EventCallback<bool, std::optional<UserInfo>>;
using ChannelHandler = EventCallback<>;

// Returns the text of the exception, or a marker that matches no expected text when nothing was
// thrown. An exception of another type passes through and fails the test.
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EventException& e) {
    return e.what();
  }
  return "<no EventException>";
}

// The second check shows that triggering does not create an entry as a side effect.
TEST(EventRouterTest, TriggeringAnEventNobodyHearsDoesNothing) {
  EventController router;
  EXPECT_NO_THROW(router.TriggerEvent<>(ZTEventConst::FetchChannelComplete));
  EXPECT_FALSE(router.ContainsEvent(ZTEventConst::FetchChannelComplete));
}

TEST(EventRouterTest, HandlersRunInOrderEveryTriggerAndAFailingOneDoesNotStopTheRest) {
  EventController router;
  std::vector<std::string> ran;
  ChannelHandler failing([&] {
    ran.push_back("failing");
    // Not an EventException, so this stands for an arbitrary fault in a handler. The handler stays
    // registered and runs again at the second trigger: three runs per trigger, six in all.
    throw std::runtime_error("broken handler");
  });
  ChannelHandler second([&] { ran.push_back("second"); });
  router.AddEventListener(ZTEventConst::FetchChannelComplete, failing);
  router.AddEventListener(ZTEventConst::FetchChannelComplete, second);
  router.AddEventListener(ZTEventConst::FetchChannelComplete, second);
  EXPECT_NO_THROW(router.TriggerEvent<>(ZTEventConst::FetchChannelComplete));
  EXPECT_NO_THROW(router.TriggerEvent<>(ZTEventConst::FetchChannelComplete));
  EXPECT_EQ(ran, (std::vector<std::string>{"failing", "second", "second", "failing", "second", "second"}))
      << "added twice, runs twice";
}

TEST(EventRouterTest, LoginArgumentsReachTheHandler) {
  EventController router;
  std::vector<std::string> seen;
  LoginHandler onLogin([&](bool ok, std::optional<UserInfo> user) {
    seen.push_back(std::string(ok ? "ok " : "failed ") + (user ? user->uid : "none"));
  });
  router.AddEventListener(ZTEventConst::LoginComplete, onLogin);
  UserInfo user;
  user.uid = "42";
  // The types are spelled out because they must match the handler's list. Deduced from the
  // arguments, they would be UserInfo here and std::nullopt_t in the next call, neither of them
  // the optional the handler takes.
  router.TriggerEvent<bool, std::optional<UserInfo>>(ZTEventConst::LoginComplete, true, user);
  router.TriggerEvent<bool, std::optional<UserInfo>>(ZTEventConst::LoginComplete, false, std::nullopt);
  EXPECT_EQ(seen, (std::vector<std::string>{"ok 42", "failed none"}));
}

// The event is first tied to an empty argument list, then adding, removing and triggering are each
// tried with the login list. All three must be refused and leave the entry in place.
TEST(EventRouterTest, MismatchedArgumentListsRaiseEventExceptionsWithTheirTexts) {
  EventController router;
  ChannelHandler onChannel([] {});
  LoginHandler onLogin([](bool, std::optional<UserInfo>) {});
  router.AddEventListener(ZTEventConst::FetchChannelComplete, onChannel);

  const std::string adding = MessageOf([&] { router.AddEventListener(ZTEventConst::FetchChannelComplete, onLogin); });
  // Searching backwards from position 0 can only match at the start, so this tests a prefix and
  // leaves the rest of the message open.
  EXPECT_EQ(adding.rfind("Try to add not correct event 2. Current type is EventCallback<>, adding type is EventCallback<bool, "
                         "std::optional<UserInfo> >.", 0),
            0u)
      << adding;
  const std::string removing =
      MessageOf([&] { router.RemoveEventListener(ZTEventConst::FetchChannelComplete, onLogin); });
  EXPECT_EQ(removing.rfind("Remove listener 2\" failed, Current type is EventCallback<>, adding type is", 0), 0u) << removing;
  // Here the whole message is compared, not just its beginning.
  EXPECT_EQ(MessageOf([&] {
              router.TriggerEvent<bool, std::optional<UserInfo>>(ZTEventConst::FetchChannelComplete, true, std::nullopt);
            }),
            "TriggerEvent 2 error: types of parameters are not match.");
  EXPECT_TRUE(router.ContainsEvent(ZTEventConst::FetchChannelComplete)) << "a refused handler changes nothing";
}

// Two additions give two occurrences. Removing a handler that was never added takes none, and
// removing the real one leaves one, so the trigger counts 1. The next removal empties the list and
// the entry goes with it.
TEST(EventRouterTest, RemovingTakesOneOccurrenceAndTheLastOneTakesTheEntry) {
  EventController router;
  int runs = 0;
  ChannelHandler handler([&] { ++runs; });
  ChannelHandler other([] {});
  EXPECT_NO_THROW(router.RemoveEventListener(ZTEventConst::FetchChannelComplete, handler)) << "no entry: no effect";
  router.AddEventListener(ZTEventConst::FetchChannelComplete, handler);
  router.AddEventListener(ZTEventConst::FetchChannelComplete, handler);
  // Has the right argument list but is not in the list, so it is ignored without an exception.
  router.RemoveEventListener(ZTEventConst::FetchChannelComplete, other);
  router.RemoveEventListener(ZTEventConst::FetchChannelComplete, handler);
  router.TriggerEvent<>(ZTEventConst::FetchChannelComplete);
  EXPECT_EQ(runs, 1);
  router.RemoveEventListener(ZTEventConst::FetchChannelComplete, handler);
  EXPECT_FALSE(router.ContainsEvent(ZTEventConst::FetchChannelComplete));
}

TEST(EventRouterTest, CleanupKeepsOnlyThePermanentEvents) {
  EventController router;
  ChannelHandler handler([] {});
  // Given a different argument list from the others, so that the cleanup is seen to work across
  // handler types.
  router.AddEventListener(1, EventCallback<bool, std::optional<UserInfo>>([](bool, std::optional<UserInfo>) {}));
  router.AddEventListener(2, handler);
  router.AddEventListener(7, handler);
  router.MarkAsPermanent(7);
  router.Cleanup();
  EXPECT_FALSE(router.ContainsEvent(1));
  EXPECT_FALSE(router.ContainsEvent(2));
  EXPECT_TRUE(router.ContainsEvent(7));
  // Counts entries in the router's table, which shows that the cleaned events are gone and not
  // merely left with empty lists.
  EXPECT_EQ(router.TheRouter().size(), 1u);
}

}  // namespace
