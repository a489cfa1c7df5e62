#include "form/ErrorQueue.h"

#include <algorithm>
#include <exception>

#include "errors/ErrorText.h"

void TErrorQueue::Add(std::string text)
{
    if (OnScreen == text || std::find(Waiting.begin(), Waiting.end(), text) != Waiting.end())
        return;
    Waiting.push_back(std::move(text));
}

std::optional<std::string> TErrorQueue::Next()
{
    if (OnScreen || Waiting.empty())
        return std::nullopt;
    OnScreen = std::move(Waiting.front());
    Waiting.pop_front();
    return OnScreen;
}

void TErrorQueue::ShowWaiting(const std::function<void(const std::string& text)>& show)
{
    while (const auto text = Next()) {
        struct TClose {
            TErrorQueue& Queue;
            ~TClose() { Queue.Closed(); }
        } close{*this};
        show(*text);
    }
}

void THandlerFailures::Run(const std::function<void()>& handler)
{
    ++Depth;
    try {
        handler();
    } catch (...) {
        Failures.Add(FailureMessage(std::current_exception()));
    }
    --Depth;
    if (Depth == 0)
        ShowWaiting();
}

void THandlerFailures::Report(std::string message)
{
    Failures.Add(std::move(message));
    if (Depth == 0)
        ShowWaiting();
}

void THandlerFailures::ShowWaiting()
{
    Failures.ShowWaiting([this](const std::string& message) {
        try {
            Show(message);
        } catch (...) {
            // A display that fails has nothing left to show its own failure with.
        }
    });
}
