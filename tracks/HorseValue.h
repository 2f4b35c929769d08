// A horse's value that lives in its herd's arrays while the horse runs in a herd, else in itself.
#pragma once
#include "platform/Math.h"

class HoresHerd;

// Reads and assigns as the plain value for every caller. While the horse is in a herd, the value
// is the herd's slot of it: a frame reads and writes the herd's arrays and never the horse, and
// whatever a caller assigns between frames is what the next frame uses.
template <class T>
class HorseValue {
public:
    HorseValue(T value = T{}) : own_(value) {}
    // A copy (a copied template) holds its own value and belongs to no herd.
    HorseValue(const HorseValue& o) : own_(static_cast<T>(o)) {}
    HorseValue& operator=(const HorseValue& o) { return *this = static_cast<T>(o); }
    HorseValue& operator=(T value) {
        *place_ = value;
        return *this;
    }
    operator T() const { return *place_; }
    // Where the value lives now: it moves when the horse joins or leaves a herd.
    const T* Place() const { return place_; }

private:
    friend class HoresHerd;
    // Carries the value to `place` (a herd's slot), or back into the field itself (nullptr).
    void MoveTo(T* place) {
        const T value = *place_;
        place_ = place ? place : &own_;
        *place_ = value;
    }
    T own_;
    T* place_ = &own_;
};

// A point whose three coordinates live in three of the herd's arrays.
template <>
class HorseValue<Vector3> {
public:
    HorseValue(Vector3 value = {}) : own_(value) {}
    HorseValue(const HorseValue& o) : own_(static_cast<Vector3>(o)) {}
    HorseValue& operator=(const HorseValue& o) { return *this = static_cast<Vector3>(o); }
    HorseValue& operator=(Vector3 value) {
        *x_ = value.x, *y_ = value.y, *z_ = value.z;
        return *this;
    }
    operator Vector3() const { return {*x_, *y_, *z_}; }

private:
    friend class HoresHerd;
    // As HorseValue<T>::MoveTo; all three places or none.
    void MoveTo(float* x, float* y, float* z) {
        const Vector3 value = *this;
        if (x) {
            x_ = x, y_ = y, z_ = z;
        } else {
            x_ = &own_.x, y_ = &own_.y, z_ = &own_.z;
        }
        *this = value;
    }
    Vector3 own_;
    float* x_ = &own_.x;
    float* y_ = &own_.y;
    float* z_ = &own_.z;
};
