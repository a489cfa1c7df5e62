#pragma once

#include <exception>
#include <string>
#include <string_view>

// The text that the error display shows for a failure: its message and a full stop, which is
// added even when the message already ends with one.
inline std::string ErrorText(std::string_view message)
{
    return std::string(message) + ".";
}

// The message of a failure that a handler threw: an exception's own, and "Unknown failure" for
// anything else thrown.
inline std::string FailureMessage(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
    }
    return "Unknown failure";
}
