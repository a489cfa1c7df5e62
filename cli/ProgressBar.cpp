#include "cli/ProgressBar.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "cli/TerminalWrite.h"

namespace {
constexpr auto RedrawEvery = std::chrono::milliseconds(100);
}

std::string TProgressBar::Line(std::int32_t done, std::int32_t total, double seconds)
{
    char text[96];
    if (seconds <= 0 || done <= 0) {
        std::snprintf(text, sizeof text, "%7d/%d bytes", static_cast<int>(done), static_cast<int>(total));
        return text;
    }
    const double rate = done / seconds;
    const double left = (total - done) / rate;
    const long whole = std::lround(left);
    std::snprintf(text, sizeof text, "%7d/%d bytes  %.1f KiB/s  %ld:%02ld left", static_cast<int>(done),
                  static_cast<int>(total), rate / 1024, whole / 60, whole % 60);
    return text;
}

void TProgressBar::Update(std::int32_t done, std::int32_t total, TClock::time_point now)
{
    if (!Started) {
        Started = true;
        Start = now;
    }
    if (Drawn && now - LastDrawn < RedrawEvery && done < total)
        return;
    const std::string line = Line(done, total, std::chrono::duration<double>(now - Start).count());
    std::string text = '\r' + line;
    if (line.size() < DrawnWidth)
        text.append(DrawnWidth - line.size(), ' ');
    // A missed update leaves the time of the last one drawn, so that the next one tries again.
    if (!WriteIfReady(Terminal, text))
        return;
    DrawnWidth = std::max(DrawnWidth, line.size());
    Drawn = true;
    LastDrawn = now;
}

void TProgressBar::Finish()
{
    if (!Drawn)
        return;
    WriteAll(Terminal, '\r' + std::string(DrawnWidth, ' ') + '\r');
    Drawn = false;
}
