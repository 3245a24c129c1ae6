#pragma once
// Failures carry a message a user can read; command handlers show it as it stands.
#include <stdexcept>
#include <string>

namespace ws {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Indexed access outside a container's range.
class ERangeError : public Error {
public:
    ERangeError() : Error("List out of bounds") {}
    using Error::Error;
};

// Malformed binary data.
class eInvalidFormat : public Error {
public:
    eInvalidFormat() : Error("Invalid file format") {}
    using Error::Error;
};

// A section or container version newer than this program knows.
class eUnknownVersion : public Error {
public:
    eUnknownVersion() : Error("Unknown file version") {}
    using Error::Error;
};

// The user cancelled a running operation.
class eCancelled : public Error {
public:
    eCancelled() : Error("Operation cancelled") {}
    using Error::Error;
};

} // namespace ws
