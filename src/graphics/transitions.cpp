/*
 * Builds each transition's frames from two black-backed canvases of the shown picture's size, a
 * "from" and a "to" picture. The constructor picks that pair and turns the caller's two numbers
 * into a frame count. For random lines and dots it also makes a shuffled order and a count per
 * frame. next() then paints one frame into m_current. Fades, slides and stripes redraw the whole
 * frame from t = done / frames, while random lines and dots add the next slice of the shuffled
 * order over the previous frame. The last frame copies the "to" picture outright, so rounding
 * never leaves pixels behind.
 */
#include "transitions.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

namespace zem::graphics {
namespace {

constexpr int kDefaultFrames = 20;
// Caps every frame count, so a tiny step such as 0.01 still ends after at most 600 frames.
constexpr int kMaxFrames = 600;
// Random dots are shuffled cells; more cells than this get larger dots.
constexpr qint64 kMaxCells = 1 << 20;

// Makes an opaque black picture of [size] with [content] copied to its top left. Source mode
// copies the content's pixels instead of blending them over black. Content larger than [size] is
// clipped, and any area it does not cover stays black.
QImage canvas(const QSize &size, const QImage &content)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::black);
    if (!content.isNull()) {
        QPainter p(&image);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, content);
    }
    return image;
}

// Counts the steps needed to cover [length] at [step] per frame, rounded up: 255 at a step of 10
// gives ceil(25.5) = 26. A step of zero or less gives 20 frames, and every result lies between 1
// and 600.
int framesFor(double length, double step)
{
    if (step <= 0)
        return kDefaultFrames;
    return std::clamp(int(std::ceil(length / step)), 1, kMaxFrames);
}

int sign(double v)
{
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

} // namespace

TransitionPlayer::TransitionPlayer(Transition kind, const QImage &shown, const QImage &other, double a,
                                   double b)
    : m_kind(kind), m_a(a), m_b(b)
{
    const QSize size = shown.size();
    // Whether a transition counts as "in" only matters when [other] is null.
    const bool in = kind == Transition::FadeIn || kind == Transition::SlideIn || kind == Transition::StripeIn;
    if (!other.isNull()) {
        m_from = canvas(size, shown);
        m_to = canvas(size, other);
    } else if (in) {
        m_from = canvas(size, QImage());
        m_to = canvas(size, shown);
    } else {
        m_from = canvas(size, shown);
        m_to = canvas(size, QImage());
    }
    // Before the first call to next, the current frame is the starting picture.
    m_current = m_from;
    // Both sides are at least 1, so an empty picture still gives a line or cell count above zero.
    const int w = std::max(1, size.width()), h = std::max(1, size.height());
    switch (kind) {
    case Transition::FadeIn:
    case Transition::FadeOut:
        m_frames = framesFor(255, std::abs(a));
        break;
    case Transition::SlideIn:
    case Transition::SlideOut:
        // With no movement given, the slide goes rightward over 20 frames. m_a is stored too,
        // because paintMoving reads the direction from its sign.
        if (a == 0 && b == 0)
            m_a = a = w / double(kDefaultFrames);
        // The slower axis sets the count: 640×480 with a = 10 and b = 5 gives max(64, 96) = 96
        // frames.
        m_frames = std::max(a != 0 ? framesFor(w, std::abs(a)) : 1, b != 0 ? framesFor(h, std::abs(b)) : 1);
        break;
    case Transition::RandomLines: {
        const int lines = b != 0 ? w : h;
        m_order.resize(size_t(lines));
        // Per frame, a (at least 1) is used up to the line count; otherwise lines / 20. The
        // recount below spreads the lines evenly after the 600 cap: 2000 lines with a = 1 give 600
        // frames of ceil(2000 / 600) = 4 lines.
        m_perFrame = a >= 1 ? int(std::min<double>(a, lines)) : std::max(1, lines / kDefaultFrames);
        m_frames = std::clamp((lines + m_perFrame - 1) / m_perFrame, 1, kMaxFrames);
        m_perFrame = (lines + m_frames - 1) / m_frames;
        break;
    }
    case Transition::RandomDots: {
        // The dot side starts from b, clamped to 1..max(w, h), and grows until the grid has at
        // most 2^20 cells.
        m_cell = std::clamp(int(b), 1, std::max(w, h));
        while (qint64((w + m_cell - 1) / m_cell) * ((h + m_cell - 1) / m_cell) > kMaxCells)
            ++m_cell;
        m_cellsAcross = (w + m_cell - 1) / m_cell;
        const qint64 cells = qint64(m_cellsAcross) * ((h + m_cell - 1) / m_cell);
        m_order.resize(size_t(cells));
        // The default here divides the cells by 30, where random lines use 20.
        m_perFrame = a >= 1 ? int(std::min<double>(a, double(cells))) : int(std::max<qint64>(1, cells / 30));
        m_frames = int(std::clamp<qint64>((cells + m_perFrame - 1) / m_perFrame, 1, kMaxFrames));
        m_perFrame = int((cells + m_frames - 1) / m_frames);
        break;
    }
    case Transition::StripeIn:
    case Transition::StripeOut:
        // A stripe height below 1 becomes 8.
        if (m_a < 1)
            m_a = 8;
        m_frames = framesFor(w, m_b == 0 ? w / double(kDefaultFrames) : std::abs(m_b));
        break;
    }
    // Only random lines and dots fill m_order. Numbering 0..n-1 and shuffling lists each line or
    // cell exactly once. The seed comes from random_device, so the order changes from run to run.
    if (!m_order.empty()) {
        std::iota(m_order.begin(), m_order.end(), 0);
        std::mt19937 generator(std::random_device{}());
        std::shuffle(m_order.begin(), m_order.end(), generator);
    }
}

bool TransitionPlayer::next()
{
    // After the last frame, nothing is painted any more.
    if (m_done >= m_frames)
        return false;
    ++m_done;
    // The last frame is the target picture itself, whatever the rounding of the steps before it.
    if (m_done == m_frames) {
        m_current = m_to;
        return true;
    }
    const double t = double(m_done) / m_frames;
    switch (m_kind) {
    case Transition::FadeIn:
    case Transition::FadeOut: {
        // k is the mix out of 256: at t = 0.5, k = 128, and a channel going from 0 to 255 becomes
        // 0 + (255 × 128 >> 8) = 127. Alpha is dropped, because qRgb writes opaque pixels.
        const int k = int(std::lround(t * 256));
        for (int y = 0; y < m_current.height(); ++y) {
            auto *out = reinterpret_cast<QRgb *>(m_current.scanLine(y));
            const auto *a = reinterpret_cast<const QRgb *>(m_from.constScanLine(y));
            const auto *b = reinterpret_cast<const QRgb *>(m_to.constScanLine(y));
            for (int x = 0; x < m_current.width(); ++x) {
                auto mix = [&](int ca, int cb) { return ca + (((cb - ca) * k) >> 8); };
                out[x] = qRgb(mix(qRed(a[x]), qRed(b[x])), mix(qGreen(a[x]), qGreen(b[x])),
                              mix(qBlue(a[x]), qBlue(b[x])));
            }
        }
        break;
    }
    case Transition::SlideIn:
    case Transition::SlideOut:
        paintMoving(t);
        break;
    case Transition::StripeIn:
    case Transition::StripeOut:
        paintStripes(t);
        break;
    case Transition::RandomLines: {
        const bool columns = m_b != 0;
        // Frame m_done covers order entries (done − 1) × perFrame up to perFrame more, clipped to
        // the order's size. Since m_current keeps earlier frames, the lines add up.
        const size_t from = size_t(m_done - 1) * size_t(m_perFrame);
        const size_t to = std::min(m_order.size(), from + size_t(m_perFrame));
        QPainter p(&m_current);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (size_t i = from; i < to; ++i) {
            const QRect line = columns ? QRect(m_order[i], 0, 1, m_current.height())
                                       : QRect(0, m_order[i], m_current.width(), 1);
            p.drawImage(line.topLeft(), m_to, line);
        }
        break;
    }
    case Transition::RandomDots: {
        const size_t from = size_t(m_done - 1) * size_t(m_perFrame);
        const size_t to = std::min(m_order.size(), from + size_t(m_perFrame));
        QPainter p(&m_current);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (size_t i = from; i < to; ++i) {
            // A cell number becomes a column (index % across) and a row (index / across). With 64
            // cells across and a side of 8, cell 130 starts at (16, 16). Cells at the right or
            // bottom edge are clipped.
            const QRect dot((m_order[i] % m_cellsAcross) * m_cell, (m_order[i] / m_cellsAcross) * m_cell,
                            m_cell, m_cell);
            p.drawImage(dot.topLeft(), m_to, dot);
        }
        break;
    }
    }
    return true;
}

// A slide in brings the new picture from outside, against the direction of
// its movement, to the top left; a slide out takes the old one away along
// it, uncovering the new one.
void TransitionPlayer::paintMoving(double t)
{
    // Each frame is redrawn in full. For a slide in with a > 0, w = 640 and t = 0.25, the new
    // picture sits at x = −480 and reaches 0 at t = 1.
    const int w = m_current.width(), h = m_current.height();
    QPainter p(&m_current);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    if (m_kind == Transition::SlideIn) {
        p.drawImage(0, 0, m_from);
        const QPoint at(int(std::lround(-sign(m_a) * w * (1 - t))),
                        int(std::lround(-sign(m_b) * h * (1 - t))));
        p.drawImage(at, m_to);
    } else {
        p.drawImage(0, 0, m_to);
        const QPoint at(int(std::lround(sign(m_a) * w * t)), int(std::lround(sign(m_b) * h * t)));
        p.drawImage(at, m_from);
    }
}

// Stripes of the height a: even ones move from the left, odd ones from the
// right (in), or leave that way (out).
void TransitionPlayer::paintStripes(double t)
{
    const int w = m_current.width(), h = m_current.height();
    // Even and odd stripes use opposite signs. For a stripe in with w = 400 and t = 0.75, even
    // stripes sit at −100 and odd ones at +100.
    const int stripe = std::max(1, int(m_a));
    QPainter p(&m_current);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    const bool in = m_kind == Transition::StripeIn;
    p.drawImage(0, 0, in ? m_from : m_to);
    const QImage &moving = in ? m_to : m_from;
    const double shift = in ? (1 - t) : t;
    for (int top = 0, n = 0; top < h; top += stripe, ++n) {
        const int dx = int(std::lround(w * shift)) * (n % 2 == 0 ? (in ? -1 : 1) : (in ? 1 : -1));
        // The last band is cut to the rows that remain.
        const QRect band(0, top, w, std::min(stripe, h - top));
        p.drawImage(QPoint(dx, top), moving, band);
    }
}

} // namespace zem::graphics
