// Horse geometry.
#include "platform/sdl/HorseRig.h"

#include <algorithm>
#include <cmath>

// Places a box centred midway between the two points with its local z along a to b, so w and h are
// the thicknesses across it. The z scale is the distance between the points.
Mat4 HorseRig::Segment(Vector3 a, Vector3 b, float w, float h) {
    const Vector3 d = b - a;
    const float len = d.Magnitude();
    // A look rotation needs an up vector that isn't parallel to its direction, so segments within
    // about 18 degrees of vertical take forward instead. For legs, which bend only in the y-z
    // plane, w still runs sideways with either choice.
    const Vector3 up = std::fabs(d.Normalized().y) > 0.95f ? Vector3::Forward() : Vector3::Up();
    // The floor on the length keeps the z scale above zero when both points coincide.
    return Mat4::TRS((a + b) * 0.5f, Quaternion::LookRotation(d, up), {w, h, std::max(len, 1e-4f)});
}

Color HorseRig::SilksFor(Color coat) {
    // Hue opposite to the coat's; greys and blacks get gold, whites red.
    const float mx = std::max({coat.r, coat.g, coat.b}), mn = std::min({coat.r, coat.g, coat.b});
    // A spread this small gives no dependable hue, and returning here also keeps the divisions by
    // d below away from zero. The brightest channel decides: a grey of 0.4 gets gold, one of 0.6
    // gets red.
    if (mx - mn < 0.12f) return mx < 0.45f ? Color{1.0f, 0.78f, 0.1f, 1} : Color{0.85f, 0.1f, 0.15f, 1};
    float h;
    const float d = mx - mn;
    // Exact comparison works because mx is a copy of one of the channels. Adding 6 before the fmod
    // keeps the hue from going negative when blue exceeds green.
    if (mx == coat.r)
        h = std::fmod((coat.g - coat.b) / d + 6.0f, 6.0f);
    else if (mx == coat.g)
        h = (coat.b - coat.r) / d + 2.0f;
    else
        h = (coat.r - coat.g) / d + 4.0f;
    // A brown coat of 0.5, 0.3, 0.1 has hue 0.5, which becomes 3.5 here; x is then 0.5 and case 3
    // gives silks of about 0.12, 0.54, 0.95.
    h = std::fmod(h + 3.0f, 6.0f);  // opposite hue, in sixths
    const float x = 1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f);
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
        case 0: r = 1, g = x; break;
        case 1: r = x, g = 1; break;
        case 2: g = 1, b = x; break;
        case 3: g = x, b = 1; break;
        case 4: r = x, b = 1; break;
        default: r = 1, b = x; break;
    }
    // Lifts the darkest channel to 0.12 and holds the brightest at 0.95, whatever the coat's own
    // brightness.
    const float low = 0.12f;
    return {low + (0.95f - low) * r, low + (0.95f - low) * g, low + (0.95f - low) * b, 1};
}

// Only adds pieces to the mesh and never clears it. Body, head, tail and jockey go through U and
// so share the bob, pitch and roll; legs go through L, with just their hips carried along by P.
void HorseRig::Build(Mesh& out, const HorsePose& pose, Color coat, Color silks, bool detailed, const Mat4& placed) {
    // Shading a nearly black coat darker would hide the mane and tail against it, so such coats
    // get a fixed lighter grey.
    const Color dark = Luminance(coat) < 0.15f ? Color{0.32f, 0.3f, 0.3f, 1} : Shade(coat, 0.42f);
    const Color muzzle = Luminance(coat) < 0.15f ? Color{0.2f, 0.19f, 0.19f, 1} : Shade(coat, 0.72f);
    const Color hoof{0.13f, 0.12f, 0.11f, 1};
    const Color white{0.96f, 0.96f, 0.94f, 1};
    const Color skin{0.93f, 0.75f, 0.6f, 1};
    const Color boot{0.1f, 0.1f, 0.1f, 1};

    // The upper body turns about the middle of the back.
    const Vector3 pivot{0, 0.98f, 0};
    // Applied right to left: the pivot goes to the origin, then pitch, then roll, then back up
    // with the bob added.
    const Mat4 upper = Mat4::Translation(pivot + Vector3{0, pose.bodyBob, 0}) *
                       Mat4::Rotation(Quaternion::AngleAxis(pose.bodyRoll * kRad2Deg, Vector3::Forward()) *
                                      Quaternion::AngleAxis(pose.bodyPitch * kRad2Deg, Vector3::Right())) *
                       Mat4::Translation(-pivot);
    const Mat4 placedUpper = placed * upper;
    auto U = [&](const Mat4& m) { return placedUpper * m; };  // a piece of the upper body
    auto L = [&](const Mat4& m) { return placed * m; };       // a piece of a leg
    auto P = [&](Vector3 p) { return upper.TransformPoint(p); };

    // Body: barrel, with chest and quarters when near.
    out.AddSphere(U(Mat4::TRS({0, 0.98f, 0}, {}, {0.46f, 0.52f, 1.2f})), detailed ? 8 : 6, detailed ? 5 : 4, coat);
    if (detailed) {
        out.AddSphere(U(Mat4::TRS({0, 0.99f, 0.36f}, {}, {0.44f, 0.5f, 0.5f})), 6, 4, coat);
        out.AddSphere(U(Mat4::TRS({0, 1.01f, -0.36f}, {}, {0.46f, 0.5f, 0.52f})), 6, 4, coat);
    }

    // Neck and head: the neck rises forward from the chest; the head hangs from its top.
    const Vector3 neckBase{0, 1.1f, 0.42f};
    // The neck takes half the yaw and the head all of it, which spreads a turn along both.
    const Quaternion neckTurn = Quaternion::AngleAxis(pose.headYaw * 0.5f * kRad2Deg, Vector3::Up()) *
                                Quaternion::AngleAxis(pose.neckPitch * kRad2Deg, Vector3::Right());
    const Vector3 neckTop = neckBase + neckTurn * Vector3{0, 0.4f, 0.3f};
    out.AddBox(U(Segment(neckBase, neckTop, 0.17f, 0.26f)), coat);
    const Vector3 maneA = neckBase + neckTurn * Vector3{0, 0.12f, -0.02f}, maneB = neckTop + neckTurn * Vector3{0, 0.1f, -0.06f};
    if (detailed) out.AddBox(U(Segment(maneA, maneB, 0.07f, 0.08f)), dark);
    // In degrees: at rest the nose points 58 below level, and 30 per radian lets the head follow
    // about half of the neck's pitch. It isn't combined with neckTurn, so the yaw isn't counted
    // twice.
    const Quaternion headRot = Quaternion::AngleAxis(pose.headYaw * kRad2Deg, Vector3::Up()) *
                               Quaternion::AngleAxis(58.0f + pose.neckPitch * 30.0f, Vector3::Right());
    const Vector3 headTip = neckTop + headRot * Vector3{0, 0, 0.46f};
    out.AddBox(U(Segment(neckTop, headTip, 0.16f, 0.2f)), coat);
    if (!detailed) {
        // Far away: a tail and the rider's body are all that still show.
        out.AddBox(U(Segment({0, 1.1f, -0.6f}, {0, 0.6f, -0.8f}, 0.1f, 0.1f)), dark);
        out.AddBox(U(Segment({0, 1.3f, -0.04f}, {0, 1.7f, 0.14f}, 0.26f, 0.2f)), silks);
        // Same hips as the detailed legs below; keep the two tables equal or legs will shift when
        // the detail level changes.
        const Vector3 hips[4] = {{-0.13f, 0.9f, 0.4f}, {0.13f, 0.9f, 0.4f}, {-0.13f, 0.92f, -0.4f}, {0.13f, 0.92f, -0.4f}};
        for (int i = 0; i < 4; ++i) {
            const Vector3 hip = P(hips[i]);
            // One straight piece stands in for both leg parts. Subtracting half the knee bend
            // gives the mean of the upper and lower angles, and 0.9 is the full leg's length.
            const float a = pose.legSwing[i] - pose.knee[i] * 0.5f;
            out.AddBox(L(Segment(hip, hip + Vector3{0, -std::cos(a), std::sin(a)} * 0.9f, 0.11f, 0.12f)), coat);
        }
        return;
    }
    const Vector3 muzzleA = neckTop + headRot * Vector3{0, -0.01f, 0.34f};
    out.AddBox(U(Segment(muzzleA, headTip + headRot * Vector3{0, 0, 0.03f}, 0.15f, 0.19f)), muzzle);
    for (float side : {-1.0f, 1.0f}) {
        const Vector3 earBase = neckTop + headRot * Vector3{side * 0.05f, 0.1f, 0.02f};
        // Only the ear's base follows the head; its tip offset stays upright in the body's space.
        out.AddBox(U(Segment(earBase, earBase + Vector3{side * 0.02f, 0.12f, -0.02f}, 0.04f, 0.05f)), dark);
    }

    // Tail: two pieces that swing sideways.
    const Vector3 tailRoot{0, 1.1f, -0.6f};
    // Turning about the vertical moves just the backward part of each offset, so the tail's
    // heights stay the same as it swings.
    const Quaternion tailRot = Quaternion::AngleAxis(pose.tailSwing * kRad2Deg, Vector3::Up());
    const Vector3 tailMid = tailRoot + tailRot * Vector3{0, -0.2f, -0.2f};
    const Vector3 tailEnd = tailMid + tailRot * Vector3{0, -0.32f, -0.06f};
    out.AddBox(U(Segment(tailRoot, tailMid, 0.09f, 0.1f)), dark);
    out.AddBox(U(Segment(tailMid, tailEnd, 0.12f, 0.08f)), dark);

    // Saddle cloth and jockey.
    out.AddBox(U(Mat4::TRS({0, 1.245f, -0.04f}, {}, {0.5f, 0.05f, 0.42f})), silks);
    out.AddBox(U(Mat4::TRS({0, 1.275f, -0.04f}, {}, {0.3f, 0.03f, 0.26f})), white);
    const Vector3 seat{0, 1.34f, -0.04f}, shoulders{0, 1.62f, 0.12f};
    out.AddBox(U(Segment(seat, shoulders, 0.26f, 0.18f)), silks);
    out.AddBox(U(Mat4::TRS(shoulders + Vector3{0, 0.12f, 0.06f}, {}, {0.14f, 0.15f, 0.15f})), skin);
    out.AddSphere(U(Mat4::TRS(shoulders + Vector3{0, 0.2f, 0.04f}, {}, {0.2f, 0.16f, 0.22f})), 6, 3, Shade(silks, 1.35f));
    for (float side : {-1.0f, 1.0f}) {
        const Vector3 hip = seat + Vector3{side * 0.12f, 0, 0};
        const Vector3 knee = hip + Vector3{side * 0.1f, -0.06f, 0.2f};
        const Vector3 foot = knee + Vector3{0, -0.22f, -0.1f};
        out.AddBox(U(Segment(hip, knee, 0.1f, 0.1f)), white);
        out.AddBox(U(Segment(knee, foot, 0.08f, 0.09f)), boot);
        const Vector3 shoulder = shoulders + Vector3{side * 0.13f, -0.03f, 0};
        // The hands are fixed relative to the body and don't follow the neck or head.
        const Vector3 hand = Vector3{side * 0.1f, 1.36f, 0.4f};
        out.AddBox(U(Segment(shoulder, hand, 0.07f, 0.07f)), silks);
    }

    // Legs: front hips under the chest, hind hips under the quarters.
    const Vector3 hips[4] = {{-0.13f, 0.9f, 0.4f}, {0.13f, 0.9f, 0.4f}, {-0.13f, 0.92f, -0.4f}, {0.13f, 0.92f, -0.4f}};
    for (int i = 0; i < 4; ++i) {
        // The hip is already in the posed body's place, so the leg stays attached while its angles
        // remain measured from the vertical, not from the tilted body.
        const Vector3 hip = P(hips[i]);
        const float sw = pose.legSwing[i];
        // With a swing of 0.5 and a knee of 0.8 the lower leg is at -0.3: the knee is ahead of the
        // hip and the hoof trails back from it.
        const float lowerAngle = sw - pose.knee[i];
        const Vector3 knee = hip + Vector3{0, -std::cos(sw), std::sin(sw)} * 0.43f;
        const Vector3 fetlock = knee + Vector3{0, -std::cos(lowerAngle), std::sin(lowerAngle)} * 0.4f;
        // The hoof continues the lower leg's line. The parts add up to 0.43 + 0.4 + 0.07 = 0.9,
        // the front hips' height, so a straight front leg under an unposed body ends at y = 0.
        const Vector3 hoofEnd = fetlock + Vector3{0, -std::cos(lowerAngle), std::sin(lowerAngle)} * 0.07f;
        out.AddBox(L(Segment(hip, knee, 0.12f, 0.15f)), coat);
        out.AddBox(L(Segment(knee, fetlock, 0.08f, 0.08f)), i >= 2 ? coat : Shade(coat, 0.9f));
        out.AddBox(L(Segment(fetlock, hoofEnd, 0.1f, 0.11f)), hoof);
    }
}
