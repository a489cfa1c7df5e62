// The Win32 window's ways into its handlers, without a window: a failure of a handler that a
// window procedure runs (in the grids' windows, through the queue of the window's error display
// that they are handed) is shown once the outermost handler has ended, by the error display's
// rules: one at a time, one that recurs while its box is open not again, and no exception out of
// the display. So it is where the grids' failures and the window's own share the one display.

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "form/ErrorQueue.h"
#include "win32/ErrorDisplay.h"

namespace {

using TTexts = std::vector<std::string>;

void Fail(THandlerFailures& handlers, const char* message)
{
    handlers.Run([message] { throw std::runtime_error(message); });
}

class WindowHandlers : public ::testing::Test {
protected:
    // The display that a test gives, as a window hands its grids its own.
    std::function<void(const std::string&)> Display;
    THandlerFailures Handlers{[this](const std::string& message) { Display(message); }};
    TTexts Shown;

    void Fail(const char* message) { ::Fail(Handlers, message); }
};

TEST_F(WindowHandlers, AFailureIsShownOnceTheOutermostHandlerHasEnded)
{
    Display = [this](const std::string& message) { Shown.push_back(message); };
    Handlers.Run([this] {
        Fail("Paint failed");
        EXPECT_EQ(Shown, TTexts{}) << "nothing while a handler runs";
        throw std::runtime_error("Key failed");
    });
    EXPECT_EQ(Shown, (TTexts{"Paint failed", "Key failed"}));
}

// A box runs a message loop of its own, and a grid that fails on every paint fails there again.
TEST_F(WindowHandlers, FailuresInsideTheBoxWaitForItAndOneEqualToItIsDropped)
{
    Display = [this](const std::string& message) {
        Shown.push_back(message);
        if (Shown.size() == 1) {
            Fail("Paint failed");
            Fail("Paint failed");
            Fail("Timer failed");
            EXPECT_EQ(Shown.size(), 1u) << "nothing over the box";
        }
    };
    Fail("Paint failed");
    EXPECT_EQ(Shown, (TTexts{"Paint failed", "Timer failed"}));
}

TEST_F(WindowHandlers, ADisplayThatFailsLetsNoExceptionOutAndTheNextFailureIsShown)
{
    Display = [this](const std::string& message) {
        Shown.push_back(message);
        if (Shown.size() == 1)
            throw std::runtime_error("The box could not be made");
    };
    EXPECT_NO_THROW(Fail("Paint failed"));
    Fail("Key failed");
    EXPECT_EQ(Shown, (TTexts{"Paint failed", "Key failed"}));
}

// The Win32 window hands its grids its own error display's queue: a failure that recurs while
// its box is open is not shown again once it has closed.
TEST_F(WindowHandlers, ThroughTheWindowsErrorDisplayAFailureThatRecursInItsBoxIsShownOnce)
{
    TErrorDisplay errors;
    THandlerFailures& grids = errors.Handlers();
    std::vector<std::wstring> boxes;
    errors.Box = [&](HWND, const std::wstring&, const std::wstring& text) {
        boxes.push_back(text);
        if (boxes.size() == 1) {
            ::Fail(grids, "Paint failed");
            ::Fail(grids, "Paint failed");
        }
    };
    ::Fail(grids, "Paint failed");
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"Paint failed."});
    // A failure of the window's own handlers and one of a grid's, while a box is open, each wait.
    boxes.clear();
    errors.Box = [&](HWND, const std::wstring&, const std::wstring& text) {
        boxes.push_back(text);
        if (boxes.size() == 1) {
            errors.Run([] { throw std::runtime_error("Print failed"); });
            ::Fail(grids, "Paint failed");
        }
    };
    errors.Run([] { throw std::runtime_error("Read failed"); });
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"Read failed.", L"Print failed.", L"Paint failed."}));
}

} // namespace
