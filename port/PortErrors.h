#pragma once

#include <stdexcept>

// The process may not use the port: its first access faulted.
class EPrivilege : public std::runtime_error {
public:
    EPrivilege() : std::runtime_error("Privileged instruction") {}
};
