#include "sim/renderer.hpp"

#include "sim/patterns.hpp"

#include <QCoreApplication>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <type_traits>

namespace sim {

namespace {

constexpr double kPi = std::numbers::pi;
// The cards are drawn on this grid and scaled to the size asked for.
constexpr double kDesignWidth = 640;
constexpr double kDesignHeight = 480;

struct CardLook {
    QColor badge;
    QColor digit;
};

// Every colour differs between the cards, so that any pixel tells which input it shows.
constexpr std::array<CardLook, 3> kCardLooks {{
    {QColor(0, 0, 0), QColor(255, 255, 255)},
    {QColor(20, 40, 120), QColor(255, 160, 0)},
    {QColor(120, 0, 0), QColor(255, 240, 80)},
}};

void draw_bars(QPainter &p)
{
    const std::array<QColor, 7> bars {QColor(191, 191, 191), QColor(191, 191, 0), QColor(0, 191, 191),
                                      QColor(0, 191, 0),     QColor(191, 0, 191), QColor(191, 0, 0),
                                      QColor(0, 0, 191)};
    const double w = kDesignWidth / bars.size();
    for (size_t i = 0; i < bars.size(); ++i)
        p.fillRect(QRectF(i * w, 0, w + 1, kDesignHeight * 0.75), bars[i]);
    for (int i = 0; i < 16; ++i) {
        const int g = 16 * i;
        p.fillRect(QRectF(i * kDesignWidth / 16, kDesignHeight * 0.75, kDesignWidth / 16 + 1, kDesignHeight * 0.25),
                   QColor(g, g, g));
    }
}

void draw_checker(QPainter &p)
{
    const double cell = 40;
    for (int row = 0; row * cell < kDesignHeight; ++row) {
        for (int col = 0; col * cell < kDesignWidth; ++col) {
            const bool dark = (row + col) % 2 == 0;
            p.fillRect(QRectF(col * cell, row * cell, cell, cell), dark ? QColor(30, 70, 160) : QColor(150, 190, 230));
        }
    }
    p.setPen(QPen(QColor(240, 120, 40), 6));
    p.drawLine(QPointF(0, 0), QPointF(kDesignWidth, kDesignHeight));
    p.drawLine(QPointF(kDesignWidth, 0), QPointF(0, kDesignHeight));
}

void draw_rings(QPainter &p)
{
    p.fillRect(QRectF(0, 0, kDesignWidth, kDesignHeight), QColor(10, 70, 30));
    const QPointF c(kDesignWidth / 2, kDesignHeight / 2);
    for (int r = 420; r > 0; r -= 30) {
        p.setPen(Qt::NoPen);
        p.setBrush((r / 30) % 2 ? QColor(60, 170, 80) : QColor(20, 110, 50));
        p.drawEllipse(c, r, r);
    }
    p.setPen(QPen(QColor(230, 230, 200), 3));
    p.drawLine(QPointF(0, c.y()), QPointF(kDesignWidth, c.y()));
    p.drawLine(QPointF(c.x(), 0), QPointF(c.x(), kDesignHeight));
}

QImage draw_card(int input, QSize size)
{
    QImage card(size, QImage::Format_RGB32);
    card.fill(Qt::black);
    if (input < 1 || input > 3)
        return card;
    QPainter p(&card);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size.width() / kDesignWidth, size.height() / kDesignHeight);
    switch (input) {
    case 1:
        draw_bars(p);
        break;
    case 2:
        draw_checker(p);
        break;
    default:
        draw_rings(p);
        break;
    }
    const CardLook &look = kCardLooks[size_t(input - 1)];
    const QPointF c(kDesignWidth / 2, kDesignHeight / 2);
    p.setPen(QPen(look.digit, 6));
    p.setBrush(look.badge);
    p.drawEllipse(c, 105, 105);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(150);
    p.setFont(font);
    p.drawText(QRectF(c.x() - 100, c.y() - 100, 200, 200), Qt::AlignCenter, QString::number(input));
    // The number once more as dots under the badge, readable even without a font.
    p.setPen(Qt::NoPen);
    p.setBrush(look.digit);
    for (int i = 0; i < input; ++i)
        p.drawEllipse(QPointF(c.x() + (i - (input - 1) / 2.0) * 30, c.y() + 135), 10, 10);
    font.setPixelSize(26);
    p.setFont(font);
    p.setPen(look.digit);
    p.setBrush(look.badge);
    const QRectF label(c.x() - 80, kDesignHeight - 60, 160, 40);
    p.drawRect(label);
    p.drawText(label, Qt::AlignCenter, QStringLiteral("INPUT %1").arg(input));
    return card;
}

// Boundary distance of a shape in each direction, for the shapes that are
// not a plain formula.
constexpr int kAngles = 1024;
using RadiusTable = std::array<float, kAngles>;

RadiusTable star_table()
{
    // Five points, the first straight up; inner corners at 0.45 of the points.
    RadiusTable table {};
    constexpr double inner = 0.45;
    std::array<QPointF, 10> corners;
    for (int k = 0; k < 10; ++k) {
        const double a = -kPi / 2 + k * kPi / 5;
        const double r = k % 2 ? inner : 1.0;
        corners[size_t(k)] = QPointF(r * std::cos(a), r * std::sin(a));
    }
    for (int i = 0; i < kAngles; ++i) {
        const double theta = -kPi + 2 * kPi * i / kAngles;
        const QPointF d(std::cos(theta), std::sin(theta));
        double best = 1.0;
        for (int k = 0; k < 10; ++k) {
            const QPointF p1 = corners[size_t(k)];
            const QPointF e = corners[size_t((k + 1) % 10)] - p1;
            const double denom = d.x() * e.y() - d.y() * e.x();
            if (std::abs(denom) < 1e-12)
                continue;
            const double t = (p1.x() * e.y() - p1.y() * e.x()) / denom;
            const double s = (p1.x() * d.y() - p1.y() * d.x()) / denom;
            if (t > 0 && s >= 0 && s <= 1)
                best = t;
        }
        table[size_t(i)] = float(best);
    }
    return table;
}

RadiusTable heart_table()
{
    // (x² + y² − 1)³ − x²y³ ≤ 0 with y upwards, lifted a little so that the
    // middle of the heart sits on the centre.
    const auto inside = [](double x, double y) {
        const double q = x * x + y * y - 1;
        return q * q * q - x * x * y * y * y <= 0;
    };
    constexpr double lift = 0.15;
    RadiusTable table {};
    for (int i = 0; i < kAngles; ++i) {
        const double theta = -kPi + 2 * kPi * i / kAngles;
        const double dx = std::cos(theta);
        const double dy_up = -std::sin(theta);
        double lo = 0;
        double hi = 0.02;
        while (hi < 3 && inside(hi * dx, hi * dy_up + lift))
            hi += 0.02;
        lo = hi - 0.02;
        for (int step = 0; step < 30; ++step) {
            const double mid = (lo + hi) / 2;
            (inside(mid * dx, mid * dy_up + lift) ? lo : hi) = mid;
        }
        table[size_t(i)] = float(std::max(lo, 0.05));
    }
    return table;
}

float radius_at(const RadiusTable &table, float u, float v)
{
    const double theta = std::atan2(v, u);
    int i = int(std::lround((theta + kPi) / (2 * kPi) * kAngles));
    i = ((i % kAngles) + kAngles) % kAngles;
    return table[size_t(i)];
}

float stripe(float w)
{
    return std::abs(w - std::round(w));
}

// The shape as a "distance": the pattern covers the points whose value is
// below a threshold that grows as the level falls. (u, v) are measured from
// the centre, (x, y) from the middle of the frame; both in half frame
// heights, y downwards; `aspect` is width / height.
float shape_value(Shape shape, float u, float v, float x, float y, float aspect)
{
    constexpr float stripe_period = 0.25f;
    const float a = aspect;
    switch (shape) {
    case Shape::WipeFromLeft:
        return x + a;
    case Shape::WipeFromTop:
        return y + 1;
    case Shape::DiagonalFromTopLeft:
        return (x + a) / a + (y + 1);
    case Shape::DiagonalFromTopRight:
        return (a - x) / a + (y + 1);
    case Shape::CornerTopLeft:
        return std::max((x + a) / (2 * a), (y + 1) / 2);
    case Shape::CornerTopRight:
        return std::max((a - x) / (2 * a), (y + 1) / 2);
    case Shape::CornerBottomRight:
        return std::max((a - x) / (2 * a), (1 - y) / 2);
    case Shape::CornerBottomLeft:
        return std::max((x + a) / (2 * a), (1 - y) / 2);
    case Shape::SplitVertical:
        return std::abs(u);
    case Shape::SplitHorizontal:
        return std::abs(v);
    case Shape::Cross:
        return std::min(std::abs(u), std::abs(v));
    case Shape::DiagonalCross:
        return std::min(std::abs(u + v), std::abs(u - v));
    case Shape::FourCorners:
        return std::max((a - std::abs(x)) / a, 1 - std::abs(y));
    case Shape::FromEdges:
        return std::min((a - std::abs(x)) / a, 1 - std::abs(y));
    case Shape::Rectangle:
        return std::max(std::abs(u) / a, std::abs(v));
    case Shape::HorizontalStripes:
        return stripe(v / stripe_period);
    case Shape::DiagonalStripes:
        return stripe((u + v) / (stripe_period * float(std::numbers::sqrt2)));
    case Shape::VerticalStripes:
        return stripe(u / stripe_period);
    case Shape::Star: {
        static const RadiusTable table = star_table();
        return std::hypot(u, v) / radius_at(table, u, v);
    }
    case Shape::Heart: {
        static const RadiusTable table = heart_table();
        return std::hypot(u, v) / radius_at(table, u, v);
    }
    case Shape::Diamond:
        return std::abs(u) / a + std::abs(v);
    case Shape::Circle:
        return std::hypot(u, v);
    case Shape::Clock:
    case Shape::DoubleClock:
    case Shape::Windmill: {
        // Clockwise from twelve o'clock.
        double angle = std::atan2(double(u), double(-v));
        if (angle < 0)
            angle += 2 * kPi;
        const double sector = shape == Shape::Clock ? 2 * kPi : shape == Shape::DoubleClock ? kPi : kPi / 2;
        return float(std::fmod(angle, sector) / sector);
    }
    case Shape::Octagon:
        return std::max({std::abs(u), std::abs(v), (std::abs(u) + std::abs(v)) / float(std::numbers::sqrt2)});
    case Shape::TurnedSquare: {
        const float c = std::cos(float(kPi / 6));
        const float s = std::sin(float(kPi / 6));
        return std::max(std::abs(u * c - v * s), std::abs(u * s + v * c));
    }
    case Shape::Triangle: {
        const float s = std::sin(float(kPi / 3));
        return std::max({v, s * u - 0.5f * v, -s * u - 0.5f * v});
    }
    case Shape::Grid: {
        constexpr float cell = 2.0f / 6;
        return std::max(stripe(u / cell), stripe(v / cell));
    }
    }
    return 0;
}

// The largest value over a frame with the pattern in the middle (its rim and
// a grid inside): the pattern at level 0 just fills such a frame, and its
// size at any level is the same wherever its centre is.
float frame_maximum(Shape shape, QSize size)
{
    const int w = size.width();
    const int h = size.height();
    const float half = h / 2.0f;
    const float aspect = float(w) / float(h);
    float best = 0;
    const auto visit = [&](int px, int py) {
        const float x = (px + 0.5f - w / 2.0f) / half;
        const float y = (py + 0.5f - h / 2.0f) / half;
        best = std::max(best, shape_value(shape, x, y, x, y, aspect));
    };
    for (int px = 0; px < w; ++px) {
        visit(px, 0);
        visit(px, h - 1);
    }
    for (int py = 0; py < h; ++py) {
        visit(0, py);
        visit(w - 1, py);
    }
    constexpr int grid = 4;
    for (int py = 0; py < h; py += grid)
        for (int px = 0; px < w; px += grid)
            visit(px, py);
    return best > 0 ? best : 1;
}

// Shapes measured from the frame rather than from the centre: the centre does
// not move them.
bool follows_the_centre(Shape shape)
{
    switch (shape) {
    case Shape::WipeFromLeft:
    case Shape::WipeFromTop:
    case Shape::DiagonalFromTopLeft:
    case Shape::DiagonalFromTopRight:
    case Shape::CornerTopLeft:
    case Shape::CornerTopRight:
    case Shape::CornerBottomRight:
    case Shape::CornerBottomLeft:
    case Shape::FourCorners:
    case Shape::FromEdges:
        return false;
    default:
        return true;
    }
}

// The lowest and highest step in a tile.
struct StepRange {
    int low = 255;
    int high = 0;
};

// A shape computed for a frame size: for every point of a field twice the
// frame's size, the level step from which the pattern covers it. A frame is
// then a window into the field, moved by the centre, compared with the
// level: no trigonometry per pixel and frame. The field is filled in tiles
// as frames first look at them, so a shape that stays centred costs about a
// frame's worth of points instead of the whole field.
//
// The pattern covers a point when its value d is below max · t / 255 (t =
// 255 − level), that is when t > 255 · d / max; with u = ⌊255 · d / max⌋
// (255 at most) that is exactly t > u, and for the reversed form, which
// covers d ≥ max · (255 − t) / 255, exactly u ≥ 255 − t.
class ShapeField {
public:
    static constexpr int kTile = 64; // a tile's steps fill one 4 KiB page

    ShapeField(Shape shape, QSize size)
        : m_shape(shape)
        , m_size(size)
        , m_maximum(frame_maximum(shape, size))
        // A centre of ±63 moves the shape by half the frame.
        , m_margin(follows_the_centre(shape) ? std::max(size.width(), size.height()) / 2 + 1 : 0)
        , m_width(size.width() + 2 * m_margin)
        , m_height(size.height() + 2 * m_margin)
        , m_tilesAcross((m_width + kTile - 1) / kTile)
        , m_tiles(size_t(m_tilesAcross) * size_t((m_height + kTile - 1) / kTile))
        , m_ranges(m_tiles.size())
    {
    }

    bool is(Shape shape, QSize size) const { return m_shape == shape && m_size == size; }
    int margin() const { return m_margin; }
    size_t bytes() const { return m_bytes; }

    // Fills the tiles under a frame whose top left corner lies at field point `corner`.
    void cover(QPoint corner)
    {
        const int left = corner.x() / kTile;
        const int right = (corner.x() + m_size.width() - 1) / kTile;
        const int top = corner.y() / kTile;
        const int bottom = (corner.y() + m_size.height() - 1) / kTile;
        for (int ty = top; ty <= bottom; ++ty)
            for (int tx = left; tx <= right; ++tx)
                if (!m_tiles[size_t(ty) * size_t(m_tilesAcross) + size_t(tx)])
                    fill(tx, ty);
    }

    // The steps from field point (fx, fy) to the right edge of its tile, which must be filled.
    const quint8 *steps(int fx, int fy) const
    {
        const quint8 *tile = m_tiles[size_t(fy / kTile) * size_t(m_tilesAcross) + size_t(fx / kTile)].get();
        return tile + (fy % kTile) * kTile + fx % kTile;
    }

    // The steps of the tile that holds field point (fx, fy).
    StepRange range(int fx, int fy) const
    {
        return m_ranges[size_t(fy / kTile) * size_t(m_tilesAcross) + size_t(fx / kTile)];
    }

private:
    void fill(int tx, int ty)
    {
        const int w = m_size.width();
        const int h = m_size.height();
        const float half = h / 2.0f;
        const float aspect = float(w) / float(h);
        auto tile = std::make_unique<quint8[]>(kTile * kTile);
        StepRange range;
        const int right = std::min(m_width, (tx + 1) * kTile);
        const int bottom = std::min(m_height, (ty + 1) * kTile);
        for (int fy = ty * kTile; fy < bottom; ++fy) {
            const float y = (fy - m_margin + 0.5f - h / 2.0f) / half;
            quint8 *row = tile.get() + (fy % kTile) * kTile;
            for (int fx = tx * kTile; fx < right; ++fx) {
                const float x = (fx - m_margin + 0.5f - w / 2.0f) / half;
                const float d = shape_value(m_shape, x, y, x, y, aspect);
                const quint8 step = quint8(std::clamp(255.0f * d / m_maximum, 0.0f, 255.0f));
                row[fx % kTile] = step;
                range = {std::min<int>(range.low, step), std::max<int>(range.high, step)};
            }
        }
        m_tiles[size_t(ty) * size_t(m_tilesAcross) + size_t(tx)] = std::move(tile);
        m_ranges[size_t(ty) * size_t(m_tilesAcross) + size_t(tx)] = range;
        m_bytes += kTile * kTile;
    }

    Shape m_shape;
    QSize m_size;
    float m_maximum;
    int m_margin; // field points beyond the frame on each side
    int m_width;
    int m_height;
    int m_tilesAcross;
    std::vector<std::unique_ptr<quint8[]>> m_tiles; // row by row; empty until a frame needs it
    std::vector<StepRange> m_ranges;               // of each filled tile
    size_t m_bytes = 0;
};

// The fields of the shapes drawn lately, most recently used last. Every
// shape a show uses stays at the preview's size: one that stays centred
// takes about 0.4 MB at 640×480, one whose centre travels up to 1.5 MB.
constexpr size_t kFieldBudget = 16 << 20;
thread_local std::vector<std::unique_ptr<ShapeField>> t_fields;

ShapeField &field_for(Shape shape, QSize size)
{
    const auto it = std::find_if(t_fields.begin(), t_fields.end(), [&](const auto &f) { return f->is(shape, size); });
    if (it != t_fields.end())
        std::rotate(it, it + 1, t_fields.end());
    else
        t_fields.push_back(std::make_unique<ShapeField>(shape, size));
    return *t_fields.back();
}

// Drops the fields used longest ago, never the last one.
void keep_fields_within_budget()
{
    size_t total = 0;
    for (const auto &f : t_fields)
        total += f->bytes();
    while (total > kFieldBudget && t_fields.size() > 1) {
        total -= t_fields.front()->bytes();
        t_fields.erase(t_fields.begin());
    }
}

// Which steps show LINE B at a level: those in [first, first + count). The
// normal form covers the steps below the level's travel from 255, the
// reversed form the steps from 255 minus the travel up.
struct Coverage {
    int first = 0;
    int count = 0;

    bool covered(int step) const { return unsigned(step - first) < unsigned(count); }

    // Whether the steps of a range are all covered, none or some.
    enum class Reach { none, some, all };
    Reach reach(StepRange steps) const
    {
        if (steps.high < first || steps.low >= first + count)
            return Reach::none;
        return steps.low >= first && steps.high < first + count ? Reach::all : Reach::some;
    }
};

Coverage coverage(int level, bool reversed)
{
    const int travel = 255 - std::clamp(level, 0, 255);
    return reversed ? Coverage {255 - travel, travel + 1} : Coverage {0, travel};
}

// The field as seen through the frame for one state.
struct MaskView {
    const ShapeField *field = nullptr;
    QSize size;
    QPoint corner; // the frame's top left point in the field
    Coverage line_b;

    bool covered(int step) const { return line_b.covered(step); }

    // Calls run(px, count, steps, reach, range) for the runs of frame row py
    // that lie in one tile: steps[i] is the step under pixel px + i, range
    // the tile's steps and reach whether they are all covered, none or some.
    template <typename Run>
    void forEachRun(int py, Run run) const
    {
        const int fy = corner.y() + py;
        for (int px = 0; px < size.width();) {
            const int fx = corner.x() + px;
            const int count = std::min(size.width() - px, ShapeField::kTile - fx % ShapeField::kTile);
            const StepRange range = field->range(fx, fy);
            run(px, count, field->steps(fx, fy), line_b.reach(range), range);
            px += count;
        }
    }

    // Whether the pixels [px, px + n) of frame row py are all covered, none
    // or some, by what their tiles hold (a run lies in two tiles at most).
    Coverage::Reach reachOver(int px, int n, int py) const
    {
        const int fy = corner.y() + py;
        const Coverage::Reach first = line_b.reach(field->range(corner.x() + px, fy));
        const Coverage::Reach last = line_b.reach(field->range(corner.x() + px + n - 1, fy));
        return first == last ? first : Coverage::Reach::some;
    }

    // The first pixel of frame row py whose step is covered, or with
    // `from_right` the last one; -1 if none is. Runs are tried from that end
    // and passed over where their tile has no covered step.
    int edgeCovered(int py, bool from_right) const
    {
        const int fy = corner.y() + py;
        const int w = size.width();
        for (int px = from_right ? w - 1 : 0; px >= 0 && px < w;) {
            const int fx = corner.x() + px;
            const int start = std::max(0, px - fx % ShapeField::kTile);
            const int end = std::min(w, px - fx % ShapeField::kTile + ShapeField::kTile);
            switch (line_b.reach(field->range(fx, fy))) {
            case Coverage::Reach::none:
                break;
            case Coverage::Reach::all:
                return from_right ? end - 1 : start;
            case Coverage::Reach::some: {
                const quint8 *steps = field->steps(corner.x() + start, fy);
                const int n = end - start;
                const auto covered = [this](quint8 step) { return line_b.covered(step); };
                const auto back = std::make_reverse_iterator(steps + n);
                const auto front = std::make_reverse_iterator(steps);
                const int at = from_right ? n - 1 - int(std::find_if(back, front, covered) - back)
                                          : int(std::find_if(steps, steps + n, covered) - steps);
                if (at >= 0 && at < n)
                    return start + at;
                break;
            }
            }
            px = from_right ? start - 1 : end;
        }
        return -1;
    }
};

MaskView mask_view(const UnitState &state, QSize size, bool reversed)
{
    const float half = size.height() / 2.0f;
    const float aspect = float(size.width()) / float(size.height());
    ShapeField &field = field_for(pattern_by_number(state.pattern)->shape, size);
    const int margin = field.margin();
    int ox = 0;
    int oy = 0;
    // Centre ±63 reaches the frame's edges; positive y is up. Moved by whole pixels.
    if (margin > 0) {
        ox = std::clamp(int(std::lround(state.centre_x / 63.0f * aspect * half)), -margin, margin);
        oy = std::clamp(int(std::lround(-state.centre_y / 63.0f * half)), -margin, margin);
    }
    MaskView view {&field, size, QPoint(margin - ox, margin - oy), coverage(state.level, reversed)};
    field.cover(view.corner);
    keep_fields_within_budget();
    return view;
}

// The loops over the pixels of a run below have no branch per pixel; at a
// whole tile's width (N) the compiler turns them into vector code.

// LINE B where the steps are covered, else LINE A.
template <int N = 0>
void select_lines(const quint8 *__restrict steps, const QRgb *__restrict a, const QRgb *__restrict b,
                  QRgb *__restrict out, int n, Coverage line_b)
{
    Q_ASSERT(line_b.first >= 0 && line_b.first + line_b.count <= 256 && line_b.count <= 255);
    const auto first = quint8(line_b.first);
    const auto count = quint8(line_b.count);
    for (int i = 0; i < (N > 0 ? N : n); ++i) {
        const QRgb take_b = 0u - QRgb(quint8(steps[i] - first) < count);
        out[i] = (b[i] & take_b) | (a[i] & ~take_b);
    }
}

// A run at a tile's width goes to the vector form of a loop.
template <typename Loop>
auto by_width(int n, Loop loop)
{
    if (n == ShapeField::kTile)
        return loop(std::integral_constant<int, ShapeField::kTile>());
    return loop(std::integral_constant<int, 0>());
}

// A run of a wipe: copied from one line where its tile is all that line.
void draw_run(const quint8 *steps, const QRgb *a, const QRgb *b, QRgb *out, int n, Coverage line_b,
              Coverage::Reach reach)
{
    if (reach == Coverage::Reach::some)
        by_width(n, [&](auto width) { select_lines<width()>(steps, a, b, out, n, line_b); });
    else
        std::memcpy(out, reach == Coverage::Reach::all ? b : a, size_t(n) * sizeof(QRgb));
}

// Picture in picture: the box of the pixels the pattern covers, where LINE
// B goes in whole; empty where it covers none.
QRect inset_box(const UnitState &state, QSize size)
{
    const MaskView view = mask_view(state, size, false);
    int left = size.width(), top = -1, right = -1, bottom = -1;
    for (int py = 0; py < size.height(); ++py) {
        const int first = view.edgeCovered(py, false);
        if (first < 0)
            continue;
        left = std::min(left, first);
        right = std::max(right, view.edgeCovered(py, true));
        if (top < 0)
            top = py;
        bottom = py;
    }
    return right >= left ? QRect(QPoint(left, top), QPoint(right, bottom)) : QRect();
}

void draw_inset(QImage &out, const QImage &b, QRect box)
{
    if (box.isEmpty())
        return;
    // The box is in pixels, whatever screen the picture is for.
    const qreal ratio = out.devicePixelRatio();
    out.setDevicePixelRatio(1);
    {
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(box, b);
    }
    out.setDevicePixelRatio(ratio);
}

QImage dissolve(const QImage &a, const QImage &b, int level)
{
    QImage out(a.size(), QImage::Format_RGB32);
    const int l = std::clamp(level, 0, 255);
    const auto mix = [l](int x, int y) { return (x * l + y * (255 - l) + 127) / 255; };
    for (int py = 0; py < out.height(); ++py) {
        const auto *ra = reinterpret_cast<const QRgb *>(a.constScanLine(py));
        const auto *rb = reinterpret_cast<const QRgb *>(b.constScanLine(py));
        auto *ro = reinterpret_cast<QRgb *>(out.scanLine(py));
        for (int px = 0; px < out.width(); ++px)
            ro[px] = qRgb(mix(qRed(ra[px]), qRed(rb[px])), mix(qGreen(ra[px]), qGreen(rb[px])),
                          mix(qBlue(ra[px]), qBlue(rb[px])));
    }
    return out;
}

} // namespace

QImage test_card(int input, QSize size)
{
    // Cards are drawn once per size and thread.
    thread_local std::map<std::pair<int, std::pair<int, int>>, QImage> cache;
    const auto key = std::make_pair(input, std::make_pair(size.width(), size.height()));
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() > 32)
            cache.clear();
        it = cache.emplace(key, draw_card(input, size)).first;
    }
    return it->second;
}

QImage render_output(const UnitState &state, QSize size)
{
    const QImage a = test_card(state.input_a, size);
    const QImage b = test_card(state.input_b, size);
    // At either end the mix and every pattern show one line alone.
    if (state.level >= 255)
        return a;
    if (state.level <= 0)
        return b;
    if (!pattern_by_number(state.pattern))
        return dissolve(a, b, state.level); // no pattern after the end of wipe: the level mixes

    if (state.pictureInPicture()) {
        // LINE B shrunk into the pattern's box.
        QImage out = a.copy();
        draw_inset(out, b, inset_box(state, size));
        return out;
    }

    const MaskView view = mask_view(state, size, state.modifier);
    QImage out(size, QImage::Format_RGB32);
    for (int py = 0; py < size.height(); ++py) {
        const auto *ra = reinterpret_cast<const QRgb *>(a.constScanLine(py));
        const auto *rb = reinterpret_cast<const QRgb *>(b.constScanLine(py));
        auto *ro = reinterpret_cast<QRgb *>(out.scanLine(py));
        view.forEachRun(py, [&](int px, int n, const quint8 *steps, Coverage::Reach reach, StepRange) {
            draw_run(steps, ra + px, rb + px, ro + px, n, view.line_b, reach);
        });
    }
    return out;
}

bool same_picture(const UnitState &a, const UnitState &b)
{
    // As render_output reads them: one line alone at either end of the
    // level, the mix without a pattern, else the whole wipe.
    const auto alone = [](const UnitState &s) -> std::optional<int> {
        if (s.level >= 255)
            return s.input_a;
        if (s.level <= 0)
            return s.input_b;
        return std::nullopt;
    };
    if (alone(a) || alone(b))
        return alone(a) == alone(b);
    if (a.input_a != b.input_a || a.input_b != b.input_b || a.level != b.level)
        return false;
    const bool wipe = pattern_by_number(a.pattern) != nullptr;
    if (wipe != (pattern_by_number(b.pattern) != nullptr))
        return false;
    if (!wipe)
        return true;
    return a.pattern == b.pattern && a.modifier == b.modifier && a.centre_x == b.centre_x && a.centre_y == b.centre_y
           && a.pictureInPicture() == b.pictureInPicture();
}

QRect OutputPicture::show(const UnitState &state, QSize size, qreal ratio)
{
    const bool kept = !m_image.isNull() && m_image.size() == size && m_image.devicePixelRatio() == ratio;
    if (kept && same_picture(state, m_state))
        return {};
    // Picture in picture, as render_output draws it: LINE B in a box.
    const auto inset = [](const UnitState &s) {
        return s.pictureInPicture() && s.level > 0 && s.level < 255 && pattern_by_number(s.pattern);
    };
    // The same wipe at another level or centre, inside the run.
    const auto mid_wipe = [](const UnitState &s) {
        return s.level > 0 && s.level < 255 && pattern_by_number(s.pattern) && !s.pictureInPicture();
    };
    UnitState moved = m_state;
    moved.level = state.level;
    moved.centre_x = state.centre_x;
    moved.centre_y = state.centre_y;
    // A box that moves over the same two lines changes only where it was and
    // where it goes; a wipe that moves on, only the tiles where the pattern's
    // edge was or is; anything else most of the picture.
    QRect changed;
    if (inset(state) && kept && inset(m_state) && state.input_a == m_state.input_a && state.input_b == m_state.input_b)
        changed = moveInset(state);
    else if (inset(state))
        changed = drawInset(state, size, ratio);
    else if (kept && mid_wipe(state) && mid_wipe(m_state) && same_picture(moved, state))
        changed = moveWipe(state);
    else
        changed = drawAll(state, size, ratio);
    m_state = state;
    return changed;
}

QRect OutputPicture::drawAll(const UnitState &state, QSize size, qreal ratio)
{
    m_image = render_output(state, size);
    m_image.setDevicePixelRatio(ratio);
    return m_image.rect();
}

QRect OutputPicture::moveWipe(const UnitState &state)
{
    const QSize size = m_image.size();
    const MaskView view = mask_view(state, size, state.modifier);
    const MaskView before = mask_view(m_state, size, m_state.modifier);
    const QImage a = test_card(state.input_a, size);
    const QImage b = test_card(state.input_b, size);
    QRect changed;
    for (int py = 0; py < size.height(); ++py) {
        const auto *ra = reinterpret_cast<const QRgb *>(a.constScanLine(py));
        const auto *rb = reinterpret_cast<const QRgb *>(b.constScanLine(py));
        auto *ro = reinterpret_cast<QRgb *>(m_image.scanLine(py));
        view.forEachRun(py, [&](int px, int n, const quint8 *steps, Coverage::Reach reach, StepRange) {
            // Pixels all one line, and that line before, are as they were.
            if (reach != Coverage::Reach::some && reach == before.reachOver(px, n, py))
                return;
            draw_run(steps, ra + px, rb + px, ro + px, n, view.line_b, reach);
            changed |= QRect(px, py, n, 1);
        });
    }
    return changed;
}

QRect OutputPicture::drawInset(const UnitState &state, QSize size, qreal ratio)
{
    // As render_output draws it, keeping the box.
    m_image = test_card(state.input_a, size).copy();
    m_inset = inset_box(state, size);
    draw_inset(m_image, test_card(state.input_b, size), m_inset);
    m_image.setDevicePixelRatio(ratio);
    return m_image.rect();
}

QRect OutputPicture::moveInset(const UnitState &state)
{
    const QSize size = m_image.size();
    const QRect box = inset_box(state, size);
    if (box == m_inset)
        return {};
    // LINE A again where the inset was, then the inset where it is now.
    const QImage a = test_card(state.input_a, size);
    const int left = int(sizeof(QRgb)) * m_inset.left();
    for (int y = m_inset.top(); y <= m_inset.bottom(); ++y)
        std::memcpy(m_image.scanLine(y) + left, a.constScanLine(y) + left, sizeof(QRgb) * size_t(m_inset.width()));
    draw_inset(m_image, test_card(state.input_b, size), box);
    const QRect changed = m_inset | box;
    m_inset = box;
    return changed;
}

QString approximation_note()
{
    return QCoreApplication::translate(
        "sim::Preview", "The shapes are approximations of the unit's patterns; only the rectangle, star, heart, "
                        "diamond, circle, turned square, grid and vertical stripes follow the panel's pictures. "
                        "The unit's command buffer is modelled with two sockets, as VISCA gives it; how deep the "
                        "real one is behind them is not documented: commands that arrive while both are busy wait "
                        "their turn here (kinewipe-unit --strict-buffer refuses them with 90 60 03 FF instead).");
}

std::vector<Frame> frames_across(const std::vector<LogEntry> &log, int count)
{
    std::vector<Frame> frames;
    if (log.empty() || count < 1)
        return frames;
    const Time first = log.front().time;
    Time last = log.back().time;
    for (const LogEntry &e : log) {
        last = std::max(last, e.time);
        if (e.state.transition)
            last = std::max(last, e.state.transition->end());
    }
    size_t at = 0;
    for (int i = 0; i < count; ++i) {
        const Time t = count == 1 ? last : first + (last - first) * i / (count - 1);
        while (at + 1 < log.size() && log[at + 1].time <= t)
            ++at;
        frames.push_back({t, log[at].state.at(t)});
    }
    return frames;
}

QImage render_strip(const std::vector<Frame> &frames, QSize frame_size, int columns)
{
    constexpr int gap = 6;
    constexpr int caption = 18;
    const int n = int(frames.size());
    const int cols = std::max(1, std::min(columns, n));
    const int rows = std::max(1, (n + cols - 1) / cols);
    QImage strip(gap + cols * (frame_size.width() + gap), gap + rows * (frame_size.height() + caption + gap),
                 QImage::Format_RGB32);
    strip.fill(QColor(40, 40, 40));
    QPainter p(&strip);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(QColor(230, 230, 230));
    for (int i = 0; i < n; ++i) {
        const Frame &f = frames[size_t(i)];
        const int x = gap + (i % cols) * (frame_size.width() + gap);
        const int y = gap + (i / cols) * (frame_size.height() + caption + gap);
        p.drawImage(QPoint(x, y), render_output(f.state, frame_size));
        const QString text = QStringLiteral("%1 s  level %2  pattern %3")
                                 .arg(double(f.time.count()) / 1e9, 0, 'f', 2)
                                 .arg(f.state.level)
                                 .arg(f.state.pattern);
        p.drawText(QRect(x, y + frame_size.height(), frame_size.width(), caption), Qt::AlignCenter, text);
    }
    return strip;
}

} // namespace sim
