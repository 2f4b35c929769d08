// Sprite lookup and our icon drawings (signed distance shapes rasterised with smooth edges).
#include "platform/sdl/SpriteLibrary.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

#include "platform/Log.h"
#include "platform/sdl/PngFile.h"

namespace {
using Sdf = std::function<float(Vector2)>;

float Len(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }

// The shape functions here return a signed distance in icon units: negative inside, zero on the
// edge, positive outside. The icon is the unit square with y pointing up. Painter depends on that
// sign and scale for its smooth edges.
float Circle(Vector2 p, Vector2 c, float r) { return Len(p - c) - r; }
// `half` is the full half-size with the rounding included: q is measured from the box shrunk by r,
// and the final - r grows it back. Box with half 0.44 and r 0.1 thus has straight sides exactly
// 0.44 from the centre. The second term gives the depth when p lies inside.
float Box(Vector2 p, Vector2 c, Vector2 half, float r) {
    const Vector2 q{std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r};
    return Len({std::max(q.x, 0.0f), std::max(q.y, 0.0f)}) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
// Distance to the nearest point of the line a-b, less r, so the stroke has round ends. The clamp
// keeps that point between the ends. a and b must differ, or the division is 0 by 0.
float Segment(Vector2 p, Vector2 a, Vector2 b, float r) {
    const Vector2 pa = p - a, ba = b - a;
    const float h = std::clamp(Dot(pa, ba) / Dot(ba, ba), 0.0f, 1.0f);
    return Len(pa - ba * h) - r;
}
// Keeps the smallest squared distance to an edge and takes one root at the end. The winding does
// not matter, but v needs at least one point and no two neighbours may coincide.
float Polygon(Vector2 p, const std::vector<Vector2>& v) {
    float d = Dot(p - v[0], p - v[0]);
    float s = 1;
    // j trails i and starts at the last point, so the closing edge is covered without repeating
    // the first point in the list.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vector2 e = v[j] - v[i], w = p - v[i];
        const Vector2 b = w - e * std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
        d = std::min(d, Dot(b, b));
        // Flips the sign for each edge crossed by a horizontal line from p, so an odd number of
        // crossings means inside. One test uses >= and the other <, so a corner exactly at p's
        // height is not counted for both its edges.
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
// Corners alternate between the outer and inner radius, starting with a tip straight up. With 5
// points that makes 10 corners, 36 degrees apart.
std::vector<Vector2> Star(Vector2 c, float outer, float inner, int points) {
    std::vector<Vector2> v;
    for (int i = 0; i < points * 2; ++i) {
        const float a = kPi * 0.5f + kPi * static_cast<float>(i) / static_cast<float>(points);
        const float r = (i % 2 == 0) ? outer : inner;
        v.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
    }
    return v;
}

// A square canvas of RGBA floats that starts fully clear. Colours are stored without being
// multiplied by alpha, and each Fill goes over the earlier ones, so the order of calls is the
// order of the layers.
class Painter {
public:
    explicit Painter(int n) : n_(n), px_(static_cast<size_t>(n) * n * 4, 0.0f) {}
    // Paints the inside of `sdf` (negative) in `c`, over what is there.
    void Fill(const Sdf& sdf, Color c) {
        for (int row = 0; row < n_; ++row)
            for (int col = 0; col < n_; ++col) {
                // Samples at the pixel's centre and flips y: shapes have y up while rows run top
                // to bottom. With n 96, row 0 samples y = 0.995.
                const Vector2 p{(static_cast<float>(col) + 0.5f) / static_cast<float>(n_),
                                1.0f - (static_cast<float>(row) + 0.5f) / static_cast<float>(n_)};
                // Times n_ the distance is in pixels, so the edge fades over one pixel: half a
                // pixel inside gives full cover, on the edge 0.5, half a pixel outside none. A
                // shape whose distance is scaled wrongly gets a blurred or jagged edge.
                const float cover = std::clamp(0.5f - sdf(p) * static_cast<float>(n_), 0.0f, 1.0f) * c.a;
                float* d = &px_[(static_cast<size_t>(row) * n_ + col) * 4];
                if (d[3] == 0 && cover > 0) d[0] = c.r, d[1] = c.g, d[2] = c.b;
                // The usual "over" blend for colours not multiplied by alpha: cover 0.5 on a pixel
                // of alpha 0.5 gives 0.5 + 0.5 * 0.5 = 0.75, and the weighted colours are divided
                // by that.
                const float a = cover + d[3] * (1 - cover);
                // A pixel still fully clear is skipped, as the division below would be by zero.
                // The loop reads r, g and b as neighbouring floats, so Color must keep them in
                // that order.
                if (a > 0)
                    for (int k = 0; k < 3; ++k) d[k] = ((&c.r)[k] * cover + d[k] * d[3] * (1 - cover)) / a;
                d[3] = a;
            }
    }
    // The shape with a darker rim around it.
    void Outlined(const Sdf& sdf, Color c, float rim = 0.035f) {
        // Subtracting rim grows the shape by that much on all sides. It is filled first and the
        // shape itself covers its middle, so only the rim stays dark. A shape has to stay at least
        // rim away from the unit square's border or its rim is cut off; 0.03 is about 3 pixels at
        // size 96.
        Fill([&](Vector2 p) { return sdf(p) - rim; }, {c.r * 0.45f, c.g * 0.4f, c.b * 0.4f, 1});
        Fill(sdf, c);
    }
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out(px_.size());
        // Adding 0.5 rounds to the nearest byte instead of cutting off: 0.5 becomes 128.
        for (size_t i = 0; i < px_.size(); ++i) out[i] = static_cast<uint8_t>(std::clamp(px_[i], 0.0f, 1.0f) * 255.0f + 0.5f);
        return out;
    }

private:
    int n_;
    std::vector<float> px_;
};

constexpr Color kGold{1.0f, 0.8f, 0.16f, 1}, kGoldDark{0.82f, 0.56f, 0.05f, 1}, kWhite{1, 1, 1, 1};

void DrawCoin(Painter& p) {
    p.Fill([](Vector2 q) { return Circle(q, {0.5f, 0.5f}, 0.46f); }, kGoldDark);
    // Sits 0.02 higher than the dark disc beneath, so the dark edge is 0.08 wide at the bottom and
    // 0.04 at the top, which makes the coin look thick.
    p.Fill([](Vector2 q) { return Circle(q, {0.5f, 0.52f}, 0.4f); }, kGold);
    // The absolute distance less a width turns a filled shape into a band along its edge: here a
    // ring of radius 0.31, 0.044 wide.
    p.Fill([](Vector2 q) { return std::fabs(Circle(q, {0.5f, 0.52f}, 0.31f)) - 0.022f; }, kGoldDark);
    const auto star = Star({0.5f, 0.51f}, 0.2f, 0.085f, 5);
    p.Fill([&](Vector2 q) { return Polygon(q, star); }, {0.9f, 0.62f, 0.08f, 1});
    p.Fill([](Vector2 q) { return Circle(q, {0.34f, 0.7f}, 0.07f); }, {1, 1, 1, 0.6f});
}

// The six tracks as their buttons show them: field, dirt and sky colours and the loop's shape in
// track units (x right, z away), as the track content lays them out.
struct TrackIcon {
    Color field, dirt, sky;
    std::vector<Vector2> loop;
};
const std::vector<TrackIcon>& TrackIcons() {
    // Built once, on first use. The position in the list is the digit in "track0" to "track5", so
    // reordering entries changes which button shows which track. Loops are closed from the last
    // point to the first without repeating it.
    static const std::vector<TrackIcon> icons{
        {{0.3f, 0.62f, 0.25f, 1}, {0.72f, 0.55f, 0.36f, 1}, {0.45f, 0.7f, 0.95f, 1}, {{6.0f, -5.0f}, {10.0f, -2.0f}, {10.0f, 2.0f}, {6.0f, 5.0f}, {-6.0f, 5.0f}, {-10.0f, 2.0f}, {-10.0f, -2.0f}, {-6.0f, -5.0f}}},
        {{0.22f, 0.5f, 0.3f, 1}, {0.55f, 0.38f, 0.24f, 1}, {0.52f, 0.8f, 0.84f, 1}, {{6.0f, -5.0f}, {10.5f, -3.6f}, {11.5f, -1.0f}, {10.5f, 1.6f}, {6.0f, 3.0f}, {-6.0f, 3.0f}, {-10.5f, 1.6f}, {-11.5f, -1.0f}, {-10.5f, -3.6f}, {-6.0f, -5.0f}}},
        {{0.46f, 0.56f, 0.42f, 1}, {0.63f, 0.61f, 0.58f, 1}, {0.66f, 0.74f, 0.84f, 1}, {{6.0f, -5.0f}, {9.0f, -4.0f}, {9.5f, -2.0f}, {4.0f, 4.5f}, {1.5f, 7.0f}, {-1.5f, 7.0f}, {-4.0f, 4.5f}, {-9.5f, -2.0f}, {-9.0f, -4.0f}, {-6.0f, -5.0f}}},
        {{0.88f, 0.74f, 0.44f, 1}, {0.76f, 0.4f, 0.22f, 1}, {0.96f, 0.7f, 0.45f, 1}, {{6.0f, -5.0f}, {10.0f, -2.0f}, {10.0f, 2.0f}, {6.0f, 5.0f}, {3.0f, 5.0f}, {1.0f, 2.5f}, {-1.0f, 2.5f}, {-3.0f, 5.0f}, {-6.0f, 5.0f}, {-10.0f, 2.0f}, {-10.0f, -2.0f}, {-6.0f, -5.0f}}},
        {{0.24f, 0.68f, 0.3f, 1}, {0.84f, 0.72f, 0.52f, 1}, {0.3f, 0.55f, 0.96f, 1}, {{4.0f, -5.0f}, {7.5f, -3.2f}, {9.0f, 0.0f}, {7.5f, 3.8f}, {3.5f, 6.3f}, {-3.5f, 6.3f}, {-7.5f, 3.8f}, {-9.0f, 0.0f}, {-7.5f, -3.2f}, {-4.0f, -5.0f}}},
        {{0.2f, 0.42f, 0.25f, 1}, {0.62f, 0.47f, 0.42f, 1}, {0.55f, 0.42f, 0.78f, 1}, {{6.0f, -5.0f}, {10.0f, -3.0f}, {11.0f, 0.0f}, {8.5f, 1.5f}, {11.0f, 3.5f}, {7.0f, 6.0f}, {-5.0f, 6.0f}, {-9.0f, 3.0f}, {-9.5f, -2.0f}, {-6.0f, -5.0f}}},
    };
    return icons;
}

// The nearest of all the strokes, so they merge into one band with round corners. An empty list
// leaves the huge starting distance and draws nothing.
float ClosedPath(Vector2 p, const std::vector<Vector2>& v, float r) {
    float d = 1e9f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) d = std::min(d, Segment(p, v[j], v[i], r));
    return d;
}

void DrawTrackIcon(size_t variant, Painter& p) {
    // Wraps around, so a digit past the last track still draws one: 6 shows the same picture as 0.
    const TrackIcon& t = TrackIcons()[variant % TrackIcons().size()];
    p.Outlined([](Vector2 q) { return Box(q, {0.5f, 0.5f}, {0.44f, 0.44f}, 0.1f); }, t.field, 0.03f);
    // A band of the track's sky along the top.
    p.Fill([](Vector2 q) { return std::max(Box(q, {0.5f, 0.5f}, {0.44f, 0.44f}, 0.1f), 0.8f - q.y); }, t.sky);
    std::vector<Vector2> loop;
    // Scales track units to fit the tile: the widest loop reaches x = 11.5, which lands at 0.5 +
    // 0.357 = 0.857, still inside the tile's edge at 0.94 with the band's 0.045 added.
    for (Vector2 w : t.loop) loop.push_back({0.5f + w.x * 0.031f, 0.44f + w.y * 0.031f});
    p.Fill([&](Vector2 q) { return ClosedPath(q, loop, 0.045f); }, t.dirt);
    // The finish line. The loops all close along z = -5 through x = 0, which the scaling above
    // puts at y = 0.285; the line spans 0.235 to 0.335, just past both edges of the dirt. A loop
    // without that straight would leave it off the track.
    p.Fill([](Vector2 q) { return Box(q, {0.5f, 0.285f}, {0.012f, 0.05f}, 0.0f); }, kWhite);
}

// Paints one icon in layers, back to front. In the distances, min joins shapes, max keeps their
// overlap, and max with a negated shape cuts that shape out. A name without a branch leaves the
// painter clear, so DrawIcon checks names first.
void DrawIconNamed(const std::string& icon, Painter& p) {
    if (icon == "coin") {
        DrawCoin(p);
    } else if (icon == "star") {
        const auto star = Star({0.5f, 0.47f}, 0.47f, 0.2f, 5);
        p.Outlined([&](Vector2 q) { return Polygon(q, star); }, kGold, 0.03f);
        p.Fill([](Vector2 q) { return Circle(q, {0.42f, 0.6f}, 0.06f); }, {1, 1, 1, 0.55f});
    } else if (icon == "gift") {
        const Color red{0.92f, 0.22f, 0.28f, 1}, ribbon{1.0f, 0.85f, 0.2f, 1};
        p.Outlined([](Vector2 q) { return Box(q, {0.5f, 0.34f}, {0.35f, 0.26f}, 0.04f); }, red);
        p.Outlined([](Vector2 q) { return Box(q, {0.5f, 0.65f}, {0.42f, 0.08f}, 0.03f); }, {0.8f, 0.15f, 0.2f, 1});
        p.Fill([](Vector2 q) { return Box(q, {0.5f, 0.44f}, {0.07f, 0.33f}, 0.0f); }, ribbon);
        // Two rings side by side make the bow.
        for (float x : {0.37f, 0.63f}) p.Fill([x](Vector2 q) { return std::fabs(Circle(q, {x, 0.8f}, 0.09f)) - 0.035f; }, ribbon);
    } else if (icon == "hand") {
        const Color skin{1.0f, 0.86f, 0.7f, 1};
        // Palm, fingers and thumb are joined into one distance before outlining, so the dark rim
        // runs round the whole hand and not between the fingers.
        const Sdf hand = [](Vector2 q) {
            float d = Box(q, {0.53f, 0.32f}, {0.2f, 0.2f}, 0.08f);
            d = std::min(d, Segment(q, {0.45f, 0.5f}, {0.45f, 0.9f}, 0.075f));
            d = std::min(d, Segment(q, {0.35f, 0.35f}, {0.22f, 0.52f}, 0.065f));
            for (float x : {0.57f, 0.68f}) d = std::min(d, Segment(q, {x, 0.44f}, {x, 0.56f}, 0.06f));
            return d;
        };
        p.Outlined(hand, skin, 0.03f);
        p.Fill([](Vector2 q) { return Box(q, {0.53f, 0.1f}, {0.2f, 0.06f}, 0.02f); }, {0.3f, 0.55f, 0.95f, 1});
    } else if (icon == "camera") {
        const Color body{0.28f, 0.3f, 0.34f, 1};
        p.Outlined([](Vector2 q) { return std::min(Box(q, {0.5f, 0.45f}, {0.4f, 0.26f}, 0.07f), Box(q, {0.36f, 0.74f}, {0.12f, 0.06f}, 0.02f)); },
                   body, 0.025f);
        p.Fill([](Vector2 q) { return Circle(q, {0.5f, 0.45f}, 0.19f); }, {0.82f, 0.86f, 0.92f, 1});
        p.Fill([](Vector2 q) { return Circle(q, {0.5f, 0.45f}, 0.11f); }, {0.15f, 0.25f, 0.42f, 1});
        p.Fill([](Vector2 q) { return Circle(q, {0.46f, 0.5f}, 0.035f); }, kWhite);
        p.Fill([](Vector2 q) { return Box(q, {0.76f, 0.62f}, {0.05f, 0.03f}, 0.01f); }, {1.0f, 0.85f, 0.3f, 1});
    } else if (icon == "gear") {
        const Sdf gear = [](Vector2 q) {
            const Vector2 c{0.5f, 0.5f};
            float d = Circle(q, c, 0.3f);
            for (int k = 0; k < 8; ++k) {
                const float a = kPi * static_cast<float>(k) / 4.0f;
                const Vector2 r = q - c;
                // Turns the point back by the tooth's angle instead of turning the tooth, so a
                // single upright box serves all eight, 45 degrees apart. The box starts 0.27 from
                // the centre, inside the disc of 0.3, so no gap shows at its foot.
                const Vector2 t{r.x * std::cos(a) + r.y * std::sin(a), -r.x * std::sin(a) + r.y * std::cos(a)};
                d = std::min(d, Box(t, {0, 0.36f}, {0.075f, 0.09f}, 0.02f));
            }
            // Cuts the hole. The outline's rim grows into it as well, leaving 0.09 of its 0.12
            // radius open.
            return std::max(d, -Circle(q, c, 0.12f));
        };
        p.Outlined(gear, {0.72f, 0.76f, 0.82f, 1}, 0.03f);
    } else if (icon == "close") {
        p.Outlined([](Vector2 q) { return Circle(q, {0.5f, 0.5f}, 0.43f); }, {0.92f, 0.28f, 0.22f, 1}, 0.03f);
        p.Fill([](Vector2 q) {
            return std::min(Segment(q, {0.33f, 0.33f}, {0.67f, 0.67f}, 0.065f), Segment(q, {0.33f, 0.67f}, {0.67f, 0.33f}, 0.065f));
        }, kWhite);
    } else if (icon == "lock") {
        p.Fill([](Vector2 q) {
            // Only the ring's upper half, above y = 0.58. The two strokes below go on down from
            // its ends at x = 0.5 - 0.18 and 0.5 + 0.18 with the same half width, and the body
            // painted next hides their feet.
            const float arc = std::max(std::fabs(Circle(q, {0.5f, 0.58f}, 0.18f)) - 0.05f, 0.58f - q.y);
            return std::min({arc, Segment(q, {0.32f, 0.58f}, {0.32f, 0.45f}, 0.05f), Segment(q, {0.68f, 0.58f}, {0.68f, 0.45f}, 0.05f)});
        }, {0.6f, 0.62f, 0.66f, 1});
        p.Outlined([](Vector2 q) { return Box(q, {0.5f, 0.32f}, {0.28f, 0.2f}, 0.05f); }, kGold, 0.03f);
        p.Fill([](Vector2 q) { return std::min(Circle(q, {0.5f, 0.36f}, 0.05f), Box(q, {0.5f, 0.26f}, {0.02f, 0.07f}, 0.01f)); },
               {0.35f, 0.22f, 0.05f, 1});
    } else if (icon == "play") {
        p.Outlined([](Vector2 q) { return Circle(q, {0.5f, 0.5f}, 0.43f); }, {0.95f, 0.32f, 0.28f, 1}, 0.03f);
        const std::vector<Vector2> tri{{0.4f, 0.3f}, {0.72f, 0.5f}, {0.4f, 0.7f}};
        // Growing the triangle by 0.01 rounds its corners slightly.
        p.Fill([&](Vector2 q) { return Polygon(q, tri) - 0.01f; }, kWhite);
    } else if (icon == "horse") {
        const std::vector<Vector2> head{{0.55f, 0.95f}, {0.6f, 0.8f}, {0.72f, 0.72f}, {0.9f, 0.44f}, {0.86f, 0.32f},
                                        {0.7f, 0.36f}, {0.56f, 0.3f}, {0.56f, 0.06f}, {0.2f, 0.06f}, {0.28f, 0.5f},
                                        {0.42f, 0.78f}, {0.47f, 0.93f}};
        p.Outlined([&](Vector2 q) { return Polygon(q, head); }, {0.62f, 0.38f, 0.2f, 1}, 0.03f);
        const std::vector<Vector2> mane{{0.47f, 0.86f}, {0.42f, 0.76f}, {0.28f, 0.5f}, {0.2f, 0.08f}, {0.3f, 0.08f}, {0.38f, 0.5f}, {0.5f, 0.76f}};
        p.Fill([&](Vector2 q) { return Polygon(q, mane); }, {0.3f, 0.18f, 0.1f, 1});
        p.Fill([](Vector2 q) { return Circle(q, {0.66f, 0.63f}, 0.035f); }, {0.1f, 0.07f, 0.05f, 1});
    } else if (icon.size() == 6 && icon.rfind("track", 0) == 0 && std::isdigit(static_cast<unsigned char>(icon[5]))) {
        // The digit character becomes the index: "track3" draws entry 3, the fourth in the list.
        DrawTrackIcon(static_cast<size_t>(icon[5] - '0'), p);
    } else if (icon == "track") {
        // A field with an oval track and a finish post: the picture of a track button.
        p.Outlined([](Vector2 q) { return Box(q, {0.5f, 0.5f}, {0.44f, 0.44f}, 0.1f); }, {0.42f, 0.72f, 0.32f, 1}, 0.03f);
        // Squeezes the ellipse to a unit circle, then scales back by the smaller radius. This is a
        // true distance only at the top and bottom; at the left and right ends the band comes out
        // wider, about 0.077 each side of the line instead of 0.05.
        auto oval = [](Vector2 q) {
            const Vector2 d{(q.x - 0.5f) / 0.34f, (q.y - 0.5f) / 0.22f};
            return (std::sqrt(d.x * d.x + d.y * d.y) - 1.0f) * 0.22f;
        };
        p.Fill([&](Vector2 q) { return std::fabs(oval(q)) - 0.05f; }, {0.86f, 0.68f, 0.45f, 1});
        p.Fill([](Vector2 q) { return Box(q, {0.5f, 0.28f}, {0.012f, 0.06f}, 0.0f); }, kWhite);
    } else if (icon == "person") {
        p.Outlined([](Vector2 q) { return Circle(q, {0.5f, 0.68f}, 0.17f); }, {0.96f, 0.8f, 0.64f, 1}, 0.03f);
        p.Outlined([](Vector2 q) { return Box(q, {0.5f, 0.24f}, {0.28f, 0.18f}, 0.12f); }, {0.25f, 0.35f, 0.6f, 1}, 0.03f);
        p.Fill([](Vector2 q) { return Box(q, {0.5f, 0.3f}, {0.035f, 0.12f}, 0.01f); }, {0.85f, 0.2f, 0.2f, 1});
    } else if (icon == "bolt") {
        const std::vector<Vector2> bolt{{0.6f, 0.96f}, {0.24f, 0.45f}, {0.47f, 0.45f}, {0.38f, 0.04f}, {0.78f, 0.58f}, {0.54f, 0.58f}, {0.68f, 0.96f}};
        p.Outlined([&](Vector2 q) { return Polygon(q, bolt); }, {1.0f, 0.85f, 0.15f, 1}, 0.03f);
    } else if (icon == "arrow") {
        const std::vector<Vector2> arrow{{0.5f, 0.94f}, {0.86f, 0.55f}, {0.64f, 0.55f}, {0.64f, 0.08f},
                                         {0.36f, 0.08f}, {0.36f, 0.55f}, {0.14f, 0.55f}};
        p.Outlined([&](Vector2 q) { return Polygon(q, arrow); }, {0.35f, 0.85f, 0.3f, 1}, 0.03f);
    } else if (icon == "trophy") {
        const std::vector<Vector2> cup{{0.22f, 0.9f}, {0.78f, 0.9f}, {0.72f, 0.58f}, {0.58f, 0.46f}, {0.42f, 0.46f}, {0.28f, 0.58f}};
        const Sdf trophy = [&](Vector2 q) {
            float d = Polygon(q, cup);
            d = std::min(d, Box(q, {0.5f, 0.33f}, {0.06f, 0.13f}, 0.0f));
            d = std::min(d, Box(q, {0.5f, 0.13f}, {0.22f, 0.07f}, 0.02f));
            // The handles are half rings: the max drops the half on the cup's side, which is the
            // right half for x = 0.22 and the left half for x = 0.78.
            for (float x : {0.22f, 0.78f}) d = std::min(d, std::max(std::fabs(Circle(q, {x, 0.72f}, 0.11f)) - 0.03f, (x < 0.5f ? q.x - x : x - q.x)));
            return d;
        };
        p.Outlined(trophy, kGold, 0.03f);
    } else if (icon == "music") {
        const std::vector<Vector2> beam{{0.4f, 0.84f}, {0.8f, 0.92f}, {0.8f, 0.8f}, {0.4f, 0.72f}};
        p.Outlined([&](Vector2 q) {
            return std::min({Circle(q, {0.31f, 0.24f}, 0.11f), Circle(q, {0.71f, 0.32f}, 0.11f),
                             Segment(q, {0.4f, 0.24f}, {0.4f, 0.8f}, 0.035f), Segment(q, {0.8f, 0.32f}, {0.8f, 0.88f}, 0.035f),
                             Polygon(q, beam)});
        }, kWhite, 0.03f);
    } else if (icon == "sound") {
        const std::vector<Vector2> spk{{0.14f, 0.38f}, {0.32f, 0.38f}, {0.54f, 0.18f}, {0.54f, 0.82f}, {0.32f, 0.62f}, {0.14f, 0.62f}};
        p.Outlined([&](Vector2 q) {
            float d = Polygon(q, spk);
            // Two sound waves: rings around the speaker's mouth, kept only to the right of x =
            // 0.62.
            for (float r : {0.2f, 0.33f}) d = std::min(d, std::max(std::fabs(Circle(q, {0.54f, 0.5f}, r)) - 0.035f, 0.62f - q.x));
            return d;
        }, kWhite, 0.03f);
    } else if (icon == "vibrate") {
        p.Outlined([](Vector2 q) {
            // The phone's body with its screen cut out. The screen sits 0.02 higher than the body,
            // leaving 0.12 below it and 0.08 above.
            float d = std::max(Box(q, {0.5f, 0.5f}, {0.17f, 0.32f}, 0.05f), -Box(q, {0.5f, 0.52f}, {0.11f, 0.22f}, 0.01f));
            // s mirrors the zigzag to both sides: it starts at x = 0.23 or 0.77 and bends outward
            // by 0.06.
            for (float s : {-1.0f, 1.0f}) {
                const float x = 0.5f + s * 0.27f;
                d = std::min({d, Segment(q, {x, 0.35f}, {x + s * 0.06f, 0.45f}, 0.03f), Segment(q, {x + s * 0.06f, 0.45f}, {x, 0.55f}, 0.03f),
                              Segment(q, {x, 0.55f}, {x + s * 0.06f, 0.65f}, 0.03f)});
            }
            return d;
        }, kWhite, 0.03f);
    } else if (icon == "check") {
        p.Outlined([](Vector2 q) { return std::min(Segment(q, {0.2f, 0.5f}, {0.42f, 0.28f}, 0.08f), Segment(q, {0.42f, 0.28f}, {0.82f, 0.74f}, 0.08f)); },
                   {0.3f, 0.85f, 0.35f, 1}, 0.03f);
    } else if (icon == "plus") {
        p.Outlined([](Vector2 q) { return std::min(Segment(q, {0.5f, 0.2f}, {0.5f, 0.8f}, 0.09f), Segment(q, {0.2f, 0.5f}, {0.8f, 0.5f}, 0.09f)); },
                   {0.3f, 0.85f, 0.35f, 1}, 0.03f);
    }
}

// A table row: a name that contains `part` anywhere gets `value`.
struct Keyword {
    const char* part;
    const char* value;
};

// Surface colours a sprite name may carry.
bool ColorWord(const std::string& name, Color& out) {
    static const struct {
        const char* word;
        Color color;
    } words[] = {{"green", {0.3f, 0.78f, 0.3f, 1}},   {"red", {0.9f, 0.26f, 0.24f, 1}},    {"blue", {0.22f, 0.52f, 0.95f, 1}},
                 {"yellow", {1.0f, 0.82f, 0.2f, 1}},  {"gold", {1.0f, 0.76f, 0.18f, 1}},   {"orange", {1.0f, 0.58f, 0.15f, 1}},
                 {"purple", {0.6f, 0.35f, 0.85f, 1}}, {"violet", {0.6f, 0.35f, 0.85f, 1}}, {"pink", {0.95f, 0.45f, 0.7f, 1}},
                 {"cyan", {0.2f, 0.8f, 0.85f, 1}},    {"teal", {0.15f, 0.62f, 0.62f, 1}},  {"brown", {0.55f, 0.36f, 0.2f, 1}},
                 {"grey", {0.6f, 0.62f, 0.66f, 1}},   {"gray", {0.6f, 0.62f, 0.66f, 1}},   {"white", {0.98f, 0.98f, 0.98f, 1}},
                 {"black", {0.12f, 0.12f, 0.14f, 1}}, {"dark", {0.14f, 0.17f, 0.26f, 1}}};
    // The first word in the table's order wins, not the first in the name: "panel_dark_green" is
    // green because "green" stands before "dark".
    for (auto& w : words)
        if (name.find(w.word) != std::string::npos) {
            out = w.color;
            return true;
        }
    // `out` is left untouched here, so callers set their own default when this returns false.
    return false;
}

// Matches parts of words and minds case; Make passes the name in lower case.
bool HasAny(const std::string& s, std::initializer_list<const char*> parts) {
    return std::any_of(parts.begin(), parts.end(), [&](const char* p) { return s.find(p) != std::string::npos; });
}
}  // namespace

// A "track_" followed by a digit is looked for before the table, so "coin_track_2" gives "track2".
// Just one digit is read: "track_12" gives "track1".
std::string SpriteLibrary::IconFor(const std::string& n) {
    // Order matters, as the first part found wins: "video_coin" gives "coin". Each value has to be
    // a name DrawIcon knows, or the sprite ends up as a plain rectangle.
    static const Keyword icons[] = {{"coin", "coin"},     {"money", "coin"},    {"cash", "coin"},     {"star", "star"},
                                    {"rating", "star"},   {"gift", "gift"},     {"present", "gift"},  {"hand", "hand"},
                                    {"pointer", "hand"},  {"finger", "hand"},   {"camera", "camera"}, {"setting", "gear"},
                                    {"gear", "gear"},     {"option", "gear"},   {"close", "close"},   {"cross", "close"},
                                    {"cancel", "close"},  {"exit", "close"},    {"lock", "lock"},     {"video", "play"},
                                    {"play", "play"},     {"watch", "play"},    {"horse", "horse"},   {"hores", "horse"},
                                    {"mega", "horse"},    {"boost", "bolt"},    {"speed", "bolt"},    {"fast", "bolt"},
                                    {"bolt", "bolt"},     {"trophy", "trophy"}, {"achiev", "trophy"}, {"cup", "trophy"},
                                    {"music", "music"},   {"sound", "sound"},   {"audio", "sound"},   {"vibrat", "vibrate"},
                                    {"check", "check"},   {"tick", "check"},    {"plus", "plus"},     {"levelup", "arrow"},
                                    {"level_up", "arrow"}, {"arrow", "arrow"},  {"xp", "arrow"},      {"exp", "arrow"},
                                    {"track", "track"},   {"map", "track"},     {"manager", "person"}, {"person", "person"}};
    // "track_3" (a track button's picture) draws that track.
    if (const size_t at = n.find("track_"); at != std::string::npos && at + 6 < n.size() && std::isdigit(static_cast<unsigned char>(n[at + 6])))
        return std::string("track") + n[at + 6];
    for (auto& k : icons)
        if (n.find(k.part) != std::string::npos) return k.value;
    return "";
}

std::vector<uint8_t> SpriteLibrary::DrawIcon(const std::string& icon) {
    // Must match the branches of DrawIconNamed. A name missing here is never drawn, and one listed
    // here without a branch there would give a fully clear picture.
    static const char* known[] = {"coin",   "star", "gift", "hand",  "camera", "gear",  "close",   "lock",  "play",
                                  "horse",  "bolt", "arrow", "trophy", "music", "sound", "vibrate", "check", "plus",
                                  "track",  "person"};
    // Exactly "track" and one digit. The cast is needed because isdigit is undefined for negative
    // char values.
    const bool trackVariant = icon.size() == 6 && icon.rfind("track", 0) == 0 && std::isdigit(static_cast<unsigned char>(icon[5]));
    if (!trackVariant && std::none_of(std::begin(known), std::end(known), [&](const char* k) { return icon == k; })) return {};
    Painter p(kIconSize);
    DrawIconNamed(icon, p);
    return p.Bytes();
}

namespace {
// The part of `r` (RGBA rows `rgba`, top to bottom) that holds every texel with some alpha, grown by one
// texel each way: linear filtering reads the texels either side of a sample point, so outside this part
// every sample is fully clear.
AtlasRect ShownPart(const AtlasRect& r, const uint8_t* rgba, int atlasSize) {
    // Starts inside out, so the first texel found sets all four sides. x1 and y1 are one past the
    // last texel.
    int x0 = r.w, y0 = r.h, x1 = 0, y1 = 0;
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x)
            if (rgba[(static_cast<size_t>(y) * r.w + x) * 4 + 3] != 0)
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
    AtlasRect out = r;
    // Nothing in the picture shows: the size becomes 0 while the position stays at the picture's
    // corner.
    if (x1 <= x0 || y1 <= y0) {
        out.w = out.h = 0;
    } else {
        // The spare texel stops at the picture's own border, so the part never reaches into a
        // neighbour in the atlas. Texels 2 to 93 of a 96 wide picture give 1 to 94, a width of 94.
        x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1), x1 = std::min(r.w, x1 + 1), y1 = std::min(r.h, y1 + 1);
        out.x = r.x + x0, out.y = r.y + y0, out.w = x1 - x0, out.h = y1 - y0;
    }
    // Texture coordinates are texel positions over the atlas size, the same for both axes since
    // the atlas is square: x = 512 of 1024 gives 0.5.
    const float s = static_cast<float>(atlasSize);
    out.u0 = static_cast<float>(out.x) / s, out.v0 = static_cast<float>(out.y) / s;
    out.u1 = static_cast<float>(out.x + out.w) / s, out.v1 = static_cast<float>(out.y + out.h) / s;
    return out;
}
// The box of fully opaque texels within `shown` (less its spare texel each way) that is left when its
// sides are moved in past rows and columns not fully opaque, as a picture's soft edge: empty unless
// every texel in it is fully opaque.
AtlasRect OpaquePart(const AtlasRect& r, const AtlasRect& shown, const uint8_t* rgba) {
    // Only x, y, w and h are worked out here; the texture coordinates copied along remain those of
    // `shown`.
    AtlasRect out = shown;
    out.w = out.h = 0;
    if (shown.w <= 0 || shown.h <= 0) return out;
    // x and y count from the picture's corner, and rows are r.w texels long whatever the size of
    // `shown`.
    auto opaque = [&](int x, int y) { return rgba[(static_cast<size_t>(y) * r.w + x) * 4 + 3] == 255; };
    int x0 = shown.x - r.x, y0 = shown.y - r.y, x1 = x0 + shown.w, y1 = y0 + shown.h;
    // Both tests read the current bounds by reference, so each step of the loop below looks only
    // at what is left of the box.
    auto rowOpaque = [&](int y) {
        for (int x = x0; x < x1; ++x)
            if (!opaque(x, y)) return false;
        return true;
    };
    auto columnOpaque = [&](int x) {
        for (int y = y0; y < y1; ++y)
            if (!opaque(x, y)) return false;
        return true;
    };
    // Each round moves a side in by one where its outermost row or column is not fully opaque,
    // until a round changes nothing. A 10 x 10 picture with a soft edge one texel wide ends as 8 x
    // 8 after one round, and a second round confirms it. The bounds are tested again between steps
    // because an earlier step may have emptied the box.
    for (bool moved = true; moved && x1 > x0 && y1 > y0;) {
        moved = false;
        if (!rowOpaque(y0)) ++y0, moved = true;
        if (y1 > y0 && !rowOpaque(y1 - 1)) --y1, moved = true;
        if (y1 > y0 && !columnOpaque(x0)) ++x0, moved = true;
        if (y1 > y0 && x1 > x0 && !columnOpaque(x1 - 1)) --x1, moved = true;
    }
    if (x1 <= x0 || y1 <= y0) return out;
    // Opaque sides do not prove an opaque middle: one see-through texel inside makes the result
    // empty instead of searching for a smaller box.
    for (int y = y0; y < y1; ++y)
        if (!rowOpaque(y)) return out;
    out.x = r.x + x0, out.y = r.y + y0, out.w = x1 - x0, out.h = y1 - y0;
    return out;
}
}  // namespace

// Keeps a reference to the atlas, which must outlive the library. No file is read until Get asks
// for a name.
SpriteLibrary::SpriteLibrary(TextureAtlas& atlas, std::filesystem::path spriteFolder)
    : atlas_(atlas), folder_(std::move(spriteFolder)) {}

// Each name is made once and kept, fallbacks included, so a PNG added later is not picked up and a
// bad one is logged once. The reference stays valid as more names are added, since unordered_map
// does not move its elements.
const Sprite& SpriteLibrary::Get(const std::string& name) {
    auto it = sprites_.find(name);
    if (it != sprites_.end()) return it->second;
    return sprites_.emplace(name, Make(name)).first->second;
}

// Tries the PNG, then panel words, button words, icons and last a plain rectangle. The order
// decides names that fit several: "coin_panel" is a Panel and "play_button" a Button, not icons.
Sprite SpriteLibrary::Make(const std::string& name) {
    Sprite s;
    // An empty name skips the file lookup, matches no word below and ends as a white Plain sprite.
    if (!name.empty()) {
        std::error_code ec;
        const std::filesystem::path png = folder_ / (name + ".png");
        // With the error code, a path that cannot be checked counts as absent instead of throwing.
        if (std::filesystem::is_regular_file(png, ec)) {
            PngImage img;
            // Space is reserved only after the file was read, so an unreadable PNG takes none of
            // the atlas. If either step fails, the error is logged and the name decides the look
            // as if there were no file.
            if (PngFile::Read(png, img) && atlas_.Allocate(img.width, img.height, s.rect)) {
                atlas_.Write(s.rect, img.rgba.data());
                s.shown = ShownPart(s.rect, img.rgba.data(), atlas_.Size());
                s.opaque = OpaquePart(s.rect, s.shown, img.rgba.data());
                s.kind = SpriteKind::Picture;
                s.aspect = static_cast<float>(img.width) / static_cast<float>(img.height);
                return s;
            }
            Log::Error("sprite " + png.string() + " could not be used; drawing our own");
        }
    }
    // Lowered only now: the file lookup above uses the name exactly as given.
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (HasAny(lower, {"panel", "pnl", "popup", "background", "bg", "bar", "frame", "window", "card", "board"})) {
        s.kind = SpriteKind::Panel;
        if (!ColorWord(lower, s.base)) s.base = {0.99f, 0.96f, 0.88f, 1};
        return s;
    }
    if (HasAny(lower, {"button", "btn"})) {
        s.kind = SpriteKind::Button;
        if (!ColorWord(lower, s.base)) s.base = {0.22f, 0.55f, 0.95f, 1};
        return s;
    }
    // Handles and knobs skip the icon search, so "sound_handle" stays a plain shape instead of
    // showing the sound icon.
    const std::string icon = HasAny(lower, {"handle", "knob"}) ? std::string() : IconFor(lower);
    if (!icon.empty()) {
        const std::vector<uint8_t> px = DrawIcon(icon);
        // With a full atlas the icon falls through to the plain rectangle below. Two names for the
        // same icon each take their own space.
        if (!px.empty() && atlas_.Allocate(kIconSize, kIconSize, s.rect)) {
            atlas_.Write(s.rect, px.data());
            // `opaque` is not worked out for drawn icons and keeps its width of 0, which means no
            // part is known to hide what lies beneath. The aspect stays 1, as icons are square.
            s.shown = ShownPart(s.rect, px.data(), atlas_.Size());
            s.kind = SpriteKind::Icon;
            return s;
        }
    }
    s.kind = SpriteKind::Plain;
    // White by default, so the image's own tint alone gives the colour.
    if (!ColorWord(lower, s.base)) s.base = {1, 1, 1, 1};
    return s;
}
