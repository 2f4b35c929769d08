// Base of the objects PlayerPrefsSerializer stores, with the cereal set-up their registration needs.
#pragma once
#include <cereal/archives/portable_binary.hpp>
#include <cereal/types/memory.hpp>
#include <cereal/types/polymorphic.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <type_traits>

// A stored object is of a type derived from this one that is default-constructible, has a cereal
// `serialize` member and is registered with FURLONG_REGISTER_SERIALIZABLE. Its pointer members form a
// tree: an object reached twice is refused when saved. Code that serialises these objects includes
// cereal through this header, so every load sees the hardened overloads below.
class SerializableObject {
public:
    // Pure so that only registered derived types are ever stored or built from stored bytes.
    virtual ~SerializableObject() = 0;
};
inline SerializableObject::~SerializableObject() = default;

// Registers T under its spelled name; at global scope in one source file.
#define FURLONG_REGISTER_SERIALIZABLE(T) \
    CEREAL_REGISTER_TYPE(T)              \
    CEREAL_REGISTER_POLYMORPHIC_RELATION(SerializableObject, T)

namespace SerializableObjectLimits {
// Bytes in the buffer being deserialised; set by BinaryObjectSerializer for the length of a load.
inline thread_local std::size_t budget = std::numeric_limits<std::size_t>::max();

// Objects nested through pointers. Corrupt data can nest them until the stack runs out, so loads stop
// at a fixed depth, and saves too, so that whatever is saved loads again.
constexpr int kMaxDepth = 64;
inline thread_local int depth = 0;
class DepthScope {
public:
    DepthScope();
    ~DepthScope() { --depth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
};
}  // namespace SerializableObjectLimits

namespace cereal {
// Stored bytes may be corrupt. A count read for a string or container cannot exceed the bytes of the
// whole buffer, so a larger one is refused before it turns into a huge allocation.
inline void CEREAL_SERIALIZE_FUNCTION_NAME(PortableBinaryInputArchive& ar, SizeTag<size_type&>& tag) {
    ar(tag.size);
    if (tag.size > SerializableObjectLimits::budget) throw Exception("stored count exceeds the stored data");
}

// A stored byte other than 0 or 1 is not a bool; copying it into one would be undefined.
inline void CEREAL_LOAD_FUNCTION_NAME(PortableBinaryInputArchive& ar, bool& value) {
    uint8_t byte = 0;
    ar.template loadBinary<1>(&byte, 1);
    if (byte > 1) throw Exception("stored bool is neither 0 nor 1");
    value = byte == 1;
}

// cereal resolves a pointer that refers back to an earlier object with an unchecked cast to the
// pointer's type, which corrupt data can point at an object of another type. Stored objects are
// therefore trees: a back reference is refused on load, and an object reached twice on save.
template <class T>
void CEREAL_SAVE_FUNCTION_NAME(PortableBinaryOutputArchive& ar,
                               const memory_detail::PtrWrapper<const std::shared_ptr<T>&>& wrapper) {
    const std::uint32_t id = ar.registerSharedPointer(wrapper.ptr);
    if (id != 0 && (id & detail::msb_32bit) == 0) throw Exception("an object is reached twice in a stored object");
    ar(id);
    if (id == 0) return;
    const SerializableObjectLimits::DepthScope scope;
    ar(*wrapper.ptr);
}

template <class T>
void CEREAL_LOAD_FUNCTION_NAME(PortableBinaryInputArchive& ar, memory_detail::PtrWrapper<std::shared_ptr<T>&>& wrapper) {
    static_assert(!traits::has_load_and_construct<T, PortableBinaryInputArchive>::value,
                  "stored objects are default-constructible");
    std::uint32_t id = 0;
    ar(id);
    if (id == 0) {
        wrapper.ptr.reset();
        return;
    }
    if ((id & detail::msb_32bit) == 0) throw Exception("stored object refers back to an earlier one");
    const SerializableObjectLimits::DepthScope scope;
    using NonConstT = std::remove_const_t<T>;
    std::shared_ptr<NonConstT> ptr(detail::Construct<NonConstT, PortableBinaryInputArchive>::load_andor_construct());
    ar(*ptr);
    wrapper.ptr = std::move(ptr);
}
}  // namespace cereal

inline SerializableObjectLimits::DepthScope::DepthScope() {
    if (depth >= kMaxDepth) throw cereal::Exception("stored objects nest too deeply");
    ++depth;
}
