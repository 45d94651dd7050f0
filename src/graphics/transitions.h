#pragma once
// Transitions from one picture to another as a sequence of frames; the
// caller shows each frame and pumps events between them. The last frame is
// always the final picture exactly.
#include <QImage>

#include <vector>

namespace zem::graphics {

enum class Transition { FadeIn, FadeOut, SlideIn, SlideOut, RandomLines, RandomDots, StripeIn, StripeOut };

// Frame delay the callers use between two frames, in milliseconds.
constexpr int kTransitionFrameMs = 10;

class TransitionPlayer {
public:
    // [shown] is the picture shown now; [other] the picture to go to, or a
    // null image: an "in" transition then brings [shown] in over black, an
    // "out" transition takes it out to black. [other] is placed at the top
    // left of a picture of [shown]'s size.
    //   fades: a is the speed, the step of the mix per frame out of 255;
    //   slides: (a, b) the movement per frame in pixels, its signs the way;
    //   random lines: a lines per frame, b non-zero for columns;
    //   random dots: a dots per frame, b the side of a dot;
    //   stripes: a the stripe height, b the movement per frame.
    // Zero or missing numbers take defaults that finish in about 20 frames.
    TransitionPlayer(Transition kind, const QImage &shown, const QImage &other, double a, double b);

    int frameCount() const { return m_frames; }
    // Advances one frame; false when the last frame was reached before.
    bool next();
    const QImage &current() const { return m_current; }
    const QImage &finalImage() const { return m_to; }

private:
    void paintMoving(double t);
    void paintStripes(double t);

    Transition m_kind;
    QImage m_from, m_to, m_current;
    double m_a = 0, m_b = 0;
    int m_frames = 1, m_done = 0;
    std::vector<int> m_order; // random lines and dots
    int m_cell = 1, m_cellsAcross = 1, m_perFrame = 1;
};

} // namespace zem::graphics
