// The Win32 window's ways into its handlers, without a window: a failure of a handler that a
// window procedure runs (TWindowHandlers, in the grids' windows) is shown once the outermost
// handler has ended, by the error display's rules: one at a time, one that recurs while its box
// is open not again, and no exception out of the display. So it is too where the failures go on
// to the window's error display (TErrorDisplay), as the Win32 window joins the two.

#include <gtest/gtest.h>

#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "win32/ErrorDisplay.h"
#include "win32/WindowHandlers.h"

namespace {

using TTexts = std::vector<std::string>;

void Fail(const char* message)
{
    TWindowHandlers::Run([message] { throw std::runtime_error(message); });
}

class WindowHandlers : public ::testing::Test {
protected:
    ~WindowHandlers() override { TWindowHandlers::SetFailureDisplay(nullptr); }

    TTexts Shown;
};

TEST_F(WindowHandlers, AFailureIsShownOnceTheOutermostHandlerHasEnded)
{
    TWindowHandlers::SetFailureDisplay([this](const std::string& message) { Shown.push_back(message); });
    TWindowHandlers::Run([this] {
        Fail("Paint failed");
        EXPECT_EQ(Shown, TTexts{}) << "nothing while a handler runs";
        throw std::runtime_error("Key failed");
    });
    EXPECT_EQ(Shown, (TTexts{"Paint failed", "Key failed"}));
}

// A box runs a message loop of its own, and a grid that fails on every paint fails there again.
TEST_F(WindowHandlers, FailuresInsideTheBoxWaitForItAndOneEqualToItIsDropped)
{
    TWindowHandlers::SetFailureDisplay([this](const std::string& message) {
        Shown.push_back(message);
        if (Shown.size() == 1) {
            Fail("Paint failed");
            Fail("Paint failed");
            Fail("Timer failed");
            EXPECT_EQ(Shown.size(), 1u) << "nothing over the box";
        }
    });
    Fail("Paint failed");
    EXPECT_EQ(Shown, (TTexts{"Paint failed", "Timer failed"}));
}

TEST_F(WindowHandlers, ADisplayThatFailsLetsNoExceptionOutAndTheNextFailureIsShown)
{
    TWindowHandlers::SetFailureDisplay([this](const std::string& message) {
        Shown.push_back(message);
        if (Shown.size() == 1)
            throw std::runtime_error("The box could not be made");
    });
    EXPECT_NO_THROW(Fail("Paint failed"));
    Fail("Key failed");
    EXPECT_EQ(Shown, (TTexts{"Paint failed", "Key failed"}));
}

// The Win32 window hands the grids' failures on to its own error display: a failure that recurs
// while its box is open is not shown again once it has closed.
TEST_F(WindowHandlers, ThroughTheWindowsErrorDisplayAFailureThatRecursInItsBoxIsShownOnce)
{
    TErrorDisplay errors;
    std::vector<std::wstring> boxes;
    errors.Box = [&boxes](HWND, const std::wstring&, const std::wstring& text) {
        boxes.push_back(text);
        if (boxes.size() == 1) {
            Fail("Paint failed");
            Fail("Paint failed");
        }
    };
    TWindowHandlers::SetFailureDisplay([&errors](const std::string& message) { errors.Report(message); });
    Fail("Paint failed");
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"Paint failed."});
    // A failure of the window's own handlers and one of a grid's, while a box is open, each wait.
    boxes.clear();
    errors.Box = [&](HWND, const std::wstring&, const std::wstring& text) {
        boxes.push_back(text);
        if (boxes.size() == 1) {
            errors.Run([] { throw std::runtime_error("Print failed"); });
            Fail("Paint failed");
        }
    };
    errors.Run([] { throw std::runtime_error("Read failed"); });
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"Read failed.", L"Print failed.", L"Paint failed."}));
}

} // namespace
