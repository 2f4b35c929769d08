// 4x4 matrices (column-major, as OpenGL takes them) for object, view and projection transforms.
#pragma once
#include <cmath>

#include "platform/Math.h"

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }

    static Mat4 Identity() { return {}; }

    Mat4 operator*(const Mat4& b) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += At(row, k) * b.At(k, c);
                r.At(row, c) = s;
            }
        return r;
    }

    Vector3 TransformPoint(Vector3 p) const {
        return {At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
                At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
                At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
    }
    Vector3 TransformDirection(Vector3 d) const {
        return {At(0, 0) * d.x + At(0, 1) * d.y + At(0, 2) * d.z, At(1, 0) * d.x + At(1, 1) * d.y + At(1, 2) * d.z,
                At(2, 0) * d.x + At(2, 1) * d.y + At(2, 2) * d.z};
    }

    // Translation, then rotation, then scale applied to a point: T * R * S.
    static Mat4 TRS(Vector3 t, Quaternion q, Vector3 s) {
        const float x = q.x, y = q.y, z = q.z, w = q.w;
        const float r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                               {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                               {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
        const float sc[3] = {s.x, s.y, s.z};
        Mat4 out;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) out.At(row, col) = r[row][col] * sc[col];
        out.At(0, 3) = t.x;
        out.At(1, 3) = t.y;
        out.At(2, 3) = t.z;
        return out;
    }
    static Mat4 Translation(Vector3 t) { return TRS(t, Quaternion::Identity(), Vector3::One()); }
    static Mat4 Scale(Vector3 s) { return TRS({}, Quaternion::Identity(), s); }
    static Mat4 Rotation(Quaternion q) { return TRS({}, q, Vector3::One()); }

    // The world-to-camera transform of a camera at `position` turned by `rotation` (no scale).
    static Mat4 View(Vector3 position, Quaternion rotation) {
        const Mat4 r = Rotation(rotation.Inverse());
        return r * Translation(-position);
    }

    // Perspective of a camera looking along +z (left-handed, like the scene): x and y as the engine's
    // Camera::WorldToScreenPoint maps them, depth from near (-1) to far (+1).
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearClip, float farClip) {
        const float f = 1.0f / std::tan(fovYDegrees * 0.5f * kDeg2Rad);
        Mat4 p;
        p.m[0] = f / aspect;
        p.m[5] = f;
        p.At(2, 2) = (farClip + nearClip) / (farClip - nearClip);
        p.At(2, 3) = -2.0f * farClip * nearClip / (farClip - nearClip);
        p.At(3, 2) = 1.0f;
        p.At(3, 3) = 0.0f;
        return p;
    }

    // Matrix for normals: the cofactors of the upper 3x3 (the inverse transpose up to a factor),
    // with the sign of the determinant so mirrored scales keep outward normals.
    Mat4 NormalMatrix() const {
        const float a = At(0, 0), b = At(0, 1), c = At(0, 2);
        const float d = At(1, 0), e = At(1, 1), f = At(1, 2);
        const float g = At(2, 0), h = At(2, 1), i = At(2, 2);
        Mat4 n;
        n.At(0, 0) = e * i - f * h;
        n.At(0, 1) = -(d * i - f * g);
        n.At(0, 2) = d * h - e * g;
        n.At(1, 0) = -(b * i - c * h);
        n.At(1, 1) = a * i - c * g;
        n.At(1, 2) = -(a * h - b * g);
        n.At(2, 0) = b * f - c * e;
        n.At(2, 1) = -(a * f - c * d);
        n.At(2, 2) = a * e - b * d;
        const float det = a * n.At(0, 0) + b * n.At(0, 1) + c * n.At(0, 2);
        if (det < 0)
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col) n.At(row, col) = -n.At(row, col);
        return n;
    }
};
