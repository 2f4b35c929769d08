// Turns a SerializableObject of a registered type into bytes and back (cereal portable binary).
#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/SerializableObject.h"

// Raised when an object's type is not registered, or bytes are not one whole stored object.
class SerializationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BinaryObjectSerializer {
public:
    // A null object gives the bytes of a null object.
    std::string Serialize(const std::shared_ptr<SerializableObject>& object) const;
    // Exactly one object must fill the bytes; null when a null object was stored.
    std::shared_ptr<SerializableObject> Deserialize(std::string_view bytes) const;
};
