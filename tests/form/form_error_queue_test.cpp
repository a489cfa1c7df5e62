// The queue of failures for the error display, without Qt: one on screen at a time, the rest
// waiting in order, and a failure equal to one on screen or waiting dropped; and the message that
// the display takes from what a handler threw; and the display's way with handlers that run
// inside one another.

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "form/ErrorQueue.h"
#include "errors/ErrorText.h"

namespace {

// What a handler threw, as the error display takes it.
template <typename TThrown>
std::string MessageOfThrown(TThrown thrown)
{
    try {
        throw thrown;
    } catch (...) {
        return FailureMessage(std::current_exception());
    }
}

TEST(FailureMessage, IsTheExceptionsOwnAndUnknownForAnythingElse)
{
    EXPECT_EQ(MessageOfThrown(std::runtime_error("Error waiting for port response")),
              "Error waiting for port response");
    EXPECT_EQ(MessageOfThrown(std::out_of_range("Address $1 is outside the block")), "Address $1 is outside the block");
    EXPECT_EQ(MessageOfThrown(42), "Unknown failure");
    EXPECT_EQ(MessageOfThrown("a bare text"), "Unknown failure");
}

TEST(ErrorQueue, ShowsOneAtATimeAndTheRestInTheOrderTheyCame)
{
    TErrorQueue queue;
    EXPECT_EQ(queue.Next(), std::nullopt);
    queue.Add("First.");
    queue.Add("Second.");
    EXPECT_EQ(queue.Next(), "First.");
    EXPECT_TRUE(queue.Showing());
    // While it is on screen, nothing else is.
    queue.Add("Third.");
    EXPECT_EQ(queue.Next(), std::nullopt);
    queue.Closed();
    EXPECT_FALSE(queue.Showing());
    EXPECT_EQ(queue.Next(), "Second.");
    queue.Closed();
    EXPECT_EQ(queue.Next(), "Third.");
    queue.Closed();
    EXPECT_EQ(queue.Next(), std::nullopt);
}

// A paint that fails on every event while its box is open: the box's own event loop paints again
// and again, and the queue stays as short as the distinct failures.
TEST(ErrorQueue, AFailureEqualToTheOneOnScreenOrToOneWaitingIsDropped)
{
    TErrorQueue queue;
    queue.Add("Paint failed.");
    ASSERT_EQ(queue.Next(), "Paint failed.");
    for (int paint = 0; paint < 1000; ++paint) {
        queue.Add("Paint failed.");
        queue.Add("Timer failed.");
    }
    EXPECT_EQ(queue.WaitingCount(), 1u);
    queue.Closed();
    EXPECT_EQ(queue.Next(), "Timer failed.");
    queue.Closed();
    EXPECT_EQ(queue.Next(), std::nullopt);
    // Once its box has closed, the same failure is shown again when it happens again.
    queue.Add("Paint failed.");
    EXPECT_EQ(queue.Next(), "Paint failed.");
}

// The display's loop: each text on screen until its box returns. The box's own event loop comes
// back with more failures, which wait for it or are dropped, and with the loop itself, which
// shows nothing over the box.
TEST(ErrorQueue, ShowWaitingShowsEachInTurnAndNothingOverTheOneOnScreen)
{
    TErrorQueue queue;
    std::vector<std::string> shown;
    const std::function<void(const std::string&)> box = [&](const std::string& text) {
        shown.push_back(text);
        EXPECT_TRUE(queue.Showing());
        if (text == "Paint failed.") {
            queue.Add("Paint failed.");
            queue.Add("Timer failed.");
            queue.ShowWaiting(box);
        }
    };
    queue.Add("Paint failed.");
    queue.Add("Read failed.");
    queue.ShowWaiting(box);
    EXPECT_EQ(shown, (std::vector<std::string>{"Paint failed.", "Read failed.", "Timer failed."}));
    EXPECT_FALSE(queue.Showing());
    EXPECT_EQ(queue.WaitingCount(), 0u);
}

TEST(ErrorQueue, ABoxThatFailsClosesItsTextAndEndsTheLoopWithItsFailure)
{
    TErrorQueue queue;
    queue.Add("First.");
    queue.Add("Second.");
    std::vector<std::string> shown;
    const auto failingBox = [&](const std::string& text) {
        shown.push_back(text);
        throw std::runtime_error("The box could not be made");
    };
    EXPECT_THROW(queue.ShowWaiting(failingBox), std::runtime_error);
    EXPECT_EQ(shown, std::vector<std::string>{"First."});
    EXPECT_FALSE(queue.Showing());
    queue.ShowWaiting([&](const std::string& text) { shown.push_back(text); });
    EXPECT_EQ(shown, (std::vector<std::string>{"First.", "Second."}));
}

// ---- Handlers inside handlers -------------------------------------------------------------------

using TTexts = std::vector<std::string>;

void Throw(const char* message)
{
    throw std::runtime_error(message);
}

TEST(HandlerFailures, ShowsTheFailuresOfHandlersInsideOthersOnceTheOutermostHasEnded)
{
    TTexts shown;
    THandlerFailures failures([&shown](const std::string& message) { shown.push_back(message); });
    failures.Run([&] {
        failures.Run([] { Throw("Select failed"); });
        failures.Report("Paint failed");
        EXPECT_EQ(shown, TTexts{}) << "nothing while a handler runs";
        Throw("Key failed");
    });
    EXPECT_EQ(shown, (TTexts{"Select failed", "Paint failed", "Key failed"}));
    // Outside every handler a failure reported is shown at once, and a handler that does not fail
    // shows nothing.
    failures.Report("Timer failed");
    failures.Run([] {});
    EXPECT_EQ(shown, (TTexts{"Select failed", "Paint failed", "Key failed", "Timer failed"}));
}

// The box runs an event loop of its own, whose handlers fail too: a paint that fails on every
// event is shown once, the rest wait for the box to close.
TEST(HandlerFailures, FailuresInsideTheBoxWaitForItAndOneEqualToItIsDropped)
{
    TTexts shown;
    std::function<void(const std::string&)> box;
    THandlerFailures failures([&box](const std::string& message) { box(message); });
    box = [&](const std::string& message) {
        shown.push_back(message);
        if (shown.size() == 1) {
            for (int paint = 0; paint < 3; ++paint)
                failures.Run([] { Throw("Paint failed"); });
            failures.Report("Timer failed");
            EXPECT_EQ(shown.size(), 1u) << "nothing over the box";
        }
    };
    failures.Run([] { Throw("Paint failed"); });
    EXPECT_EQ(shown, (TTexts{"Paint failed", "Timer failed"}));
}

TEST(HandlerFailures, ABoxThatFailsIsPassedOverAndTheNextFailureIsShown)
{
    TTexts shown;
    THandlerFailures failures([&shown](const std::string& message) {
        shown.push_back(message);
        if (shown.size() == 1)
            Throw("The box could not be made");
    });
    EXPECT_NO_THROW(failures.Run([] { Throw("Paint failed"); }));
    failures.Run([] { Throw("Key failed"); });
    EXPECT_EQ(shown, (TTexts{"Paint failed", "Key failed"}));
}

} // namespace
