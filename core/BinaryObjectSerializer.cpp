// Polymorphic shared pointers through cereal's portable binary archives.
#include "core/BinaryObjectSerializer.h"

#include <sstream>
#include <streambuf>

namespace {
// Reads the caller's bytes in place.
class ViewBuffer : public std::streambuf {
public:
    // Objects travel as shared pointers through cereal archives: Serialize writes one into a
    // memory stream, and Deserialize reads one back through this buffer. Both turn cereal's
    // exceptions into SerializationError. The buffer copies nothing, so the viewed bytes must
    // outlive it.
    explicit ViewBuffer(std::string_view bytes) {
        // setg takes non-const pointers, but the buffer is only read from, so the caller's bytes
        // stay unchanged.
        char* begin = const_cast<char*>(bytes.data());
        setg(begin, begin, begin + bytes.size());
    }
    bool AtEnd() { return in_avail() == 0; }
};

class BudgetScope {
public:
    // Remembers the budget in force and puts it back on destruction, so scopes can nest and a
    // throwing load still restores it.
    explicit BudgetScope(std::size_t bytes) : previous_(SerializableObjectLimits::budget) {
        SerializableObjectLimits::budget = bytes;
    }
    ~BudgetScope() { SerializableObjectLimits::budget = previous_; }
    BudgetScope(const BudgetScope&) = delete;
    BudgetScope& operator=(const BudgetScope&) = delete;

private:
    std::size_t previous_;
};
}  // namespace

std::string BinaryObjectSerializer::Serialize(const std::shared_ptr<SerializableObject>& object) const {
    std::ostringstream out(std::ios::binary);
    try {
        cereal::PortableBinaryOutputArchive archive(out);
        archive(object);
    } catch (const cereal::Exception& e) {
        throw SerializationError(std::string("cannot serialise object: ") + e.what());
    }
    return std::move(out).str();
}

std::shared_ptr<SerializableObject> BinaryObjectSerializer::Deserialize(std::string_view bytes) const {
    ViewBuffer buffer(bytes);
    std::istream in(&buffer);
    std::shared_ptr<SerializableObject> object;
    try {
        BudgetScope budget(bytes.size());
        cereal::PortableBinaryInputArchive archive(in);
        archive(object);
    } catch (const cereal::Exception& e) {
        throw SerializationError(std::string("cannot deserialise stored object: ") + e.what());
    }
    // The archive stops after one object, so bytes left over have to be looked for here.
    if (!buffer.AtEnd()) throw SerializationError("stored object is followed by extra bytes");
    return object;
}
