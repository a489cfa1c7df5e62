#pragma once

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// A FIFO for a test of code that must not wait on one. Should the code wait for a writer after
// all, a writer comes after a few seconds and goes again, as often as it takes, so that the wait
// ends with an empty read; should it wait for a reader, a reader comes then too and stays to the
// end, so that a few bytes go into the FIFO. The test then fails on what it got instead of
// hanging.
class TFifo {
public:
    explicit TFifo(std::filesystem::path path) : Path(std::move(path))
    {
        if (mkfifo(Path.c_str(), 0666) != 0)
            throw std::runtime_error("cannot make a FIFO for the test");
        Writer = std::thread([this] { Release(); });
    }
    ~TFifo()
    {
        {
            const std::lock_guard lock(Guard);
            Done = true;
        }
        Wake.notify_all();
        Writer.join();
    }
    TFifo(const TFifo&) = delete;
    TFifo& operator=(const TFifo&) = delete;

    const std::filesystem::path Path;

private:
    void Release()
    {
        std::unique_lock lock(Guard);
        if (Wake.wait_for(lock, std::chrono::seconds(5), [this] { return Done; }))
            return;
        // Opens without waiting, and lets a writer that waits for a reader go on.
        const int reader = open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // Opens without waiting, which succeeds only while a reader has the FIFO open or waits
        // for a writer.
        while (!Wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return Done; })) {
            const int end = open(Path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (end >= 0)
                close(end);
        }
        if (reader >= 0)
            close(reader);
    }

    std::mutex Guard;
    std::condition_variable Wake;
    bool Done = false;
    std::thread Writer;
};
