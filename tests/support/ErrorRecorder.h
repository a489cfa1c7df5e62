#pragma once

#include <string>
#include <vector>

// What the error display was asked to show, in order.
struct TErrorRecorder {
    std::vector<std::string> Captions;
    std::vector<std::string> Texts;

    void Clear()
    {
        Captions.clear();
        Texts.clear();
    }
};

// The recorder of the test program's application object.
TErrorRecorder& Errors();
