#include "form/ErrorQueue.h"

#include <algorithm>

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
