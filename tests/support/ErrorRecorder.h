#pragma once

#include <string>
#include <vector>

#include "ui/Application.h"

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

// The error display of the test program: it records into Errors(). A test that puts another
// display in its place gives this one back when it ends.
TErrorDisplay RecordingErrorDisplay();
