/*
 * contour_spline.cpp: the outline path of the character scaling: outlines resampled along
 * closed cubic splines, joined into chains of neighbours, moved to the origin, drawn and
 * filled.
 *
 *   scaleContoursBySpline, connectContourPoints, normaliseContourOrigin, drawContourPoints,
 *   fillContours
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "enomen.h"
#include "imageprep/imageprep_stage.h"

namespace {

// Work arrays of doubles from MALLOC, released together.
class Doubles {
public:
    explicit Doubles(size_t n) {
        data_ = static_cast<double *>(MALLOC(sizeof(double) * (n > 0 ? n : 1)));
        if (data_ != nullptr) std::memset(data_, 0, sizeof(double) * (n > 0 ? n : 1));
    }
    ~Doubles() {
        if (data_ != nullptr) FREE(data_, 0);
    }
    Doubles(const Doubles &) = delete;
    Doubles &operator=(const Doubles &) = delete;
    bool ok() const { return data_ != nullptr; }
    double &operator[](size_t i) { return data_[i]; }
    double operator[](size_t i) const { return data_[i]; }
    double *data() { return data_; }

private:
    double *data_ = nullptr;
};

// Thomas elimination of a tridiagonal system (sub a, diagonal b, super c) into x; work holds n.
void solveTridiagonal(const double *a, const double *b, const double *c, const double *r,
                      double *x, double *work, int32_t n) {
    double beta = b[0];
    x[0] = r[0] / beta;
    for (int32_t i = 1; i < n; ++i) {
        work[i] = c[i - 1] / beta;
        beta = b[i] - a[i] * work[i];
        x[i] = (r[i] - a[i] * x[i - 1]) / beta;
    }
    for (int32_t i = n - 2; i >= 0; --i) x[i] -= work[i + 1] * x[i + 1];
}

/*
 * The second derivatives over 6 (s) of the closed interpolating cubic spline through
 * (t_i, p_i), i = 0 .. n (p_n = p_0), s_n = s_0. The cyclic system is solved as a
 * tridiagonal one corrected by the Sherman-Morrison formula. Fewer than three points give a
 * straight path (s = 0). False when the work arrays cannot be had.
 */
bool periodicSpline(const double *t, const double *p, int32_t n, double *s) {
    for (int32_t i = 0; i <= n; ++i) s[i] = 0;
    if (n < 3) return true;
    Doubles a(n), b(n), c(n), r(n), x(n), z(n), u(n), work(n);
    if (!a.ok() || !b.ok() || !c.ok() || !r.ok() || !x.ok() || !z.ok() || !u.ok() || !work.ok()) {
        return false;
    }
    const auto h = [&](int32_t i) { return std::max(t[i + 1] - t[i], 1e-12); };
    const auto slope = [&](int32_t i) { return (p[i + 1] - p[i]) / h(i); };
    for (int32_t i = 0; i < n; ++i) {
        const int32_t prev = (i + n - 1) % n;
        a[i] = h(prev);
        b[i] = 2 * (h(prev) + h(i));
        c[i] = h(i);
        r[i] = 6 * (slope(i) - slope(prev));
    }
    const double corner = h(n - 1);  // both corners of the cyclic matrix
    const double gamma = -b[0];
    b[0] -= gamma;
    b[n - 1] -= corner * corner / gamma;
    solveTridiagonal(a.data(), b.data(), c.data(), r.data(), x.data(), work.data(), n);
    u[0] = gamma;
    u[n - 1] = corner;
    solveTridiagonal(a.data(), b.data(), c.data(), u.data(), z.data(), work.data(), n);
    const double fact =
        (x[0] + corner * x[n - 1] / gamma) / (1 + z[0] + corner * z[n - 1] / gamma);
    for (int32_t i = 0; i < n; ++i) s[i] = (x[i] - fact * z[i]) / 6;
    s[n] = s[0];
    return true;
}

// The spline's value at parameter t (wrapped into [t_0, t_n] by whole periods).
double splineAt(const double *t, const double *p, const double *s, int32_t n, double at) {
    const double period = t[n] - t[0];
    if (period > 0) {
        while (at < t[0]) at += period;
        while (at > t[n]) at -= period;
    }
    int32_t lo = 0, hi = n;  // t[lo] <= at <= t[hi]
    while (hi - lo > 1) {
        const int32_t mid = (lo + hi) / 2;
        if (t[mid] <= at) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    const double h = std::max(t[lo + 1] - t[lo], 1e-12);
    const double u = at - t[lo];
    return p[lo] + ((p[lo + 1] - p[lo]) / h - (2 * s[lo] + s[lo + 1]) * h) * u + 3 * s[lo] * u * u +
           (s[lo + 1] - s[lo]) / h * u * u * u;
}

int32_t ringCount(const CONTOUR_PT *head) {
    int32_t n = 0;
    if (head == nullptr) return 0;
    for (const CONTOUR_PT *p = head->next; p != head; p = p->next) ++n;
    return n;
}

// One contour resampled into a new contour of *out. 1 or -111.
int resampleContour(const CONTOUR *c, CONTOUR **out, double fx, double fy) {
    const int32_t n = ringCount(c->points);
    if (n == 0) return ENG_OK;
    Doubles X(n + 1), Y(n + 1), T(n + 1), SX(n + 1), SY(n + 1);
    if (!X.ok() || !Y.ok() || !T.ok() || !SX.ok() || !SY.ok()) return ENG_ERR_MEMORY;
    int32_t i = 0;
    for (const CONTOUR_PT *p = c->points->next; p != c->points; p = p->next, ++i) {
        X[i] = p->x * fx;
        Y[i] = p->y * fy;
    }
    X[n] = X[0];
    Y[n] = Y[0];
    T[0] = 0;
    for (i = 0; i < n; ++i) T[i + 1] = T[i] + std::hypot(X[i + 1] - X[i], Y[i + 1] - Y[i]);
    const double length = T[n];
    if (length > 0) {
        for (i = 1; i <= n; ++i) T[i] /= length;
        if (!periodicSpline(T.data(), X.data(), n, SX.data()) ||
            !periodicSpline(T.data(), Y.data(), n, SY.data())) {
            return ENG_ERR_MEMORY;
        }
    }

    CONTOUR *node = appendContour(out);
    if (node == nullptr) return ENG_ERR_MEMORY;
    const auto steps = static_cast<int32_t>((fx + fy) * n * 0.5);
    const double step = steps > 0 ? 1.0 / steps : 1.0;
    int32_t count = 0;
    for (double t = 0; t < 1; t += step) {
        const double x = length > 0 ? splineAt(T.data(), X.data(), SX.data(), n, t) : X[0];
        const double y = length > 0 ? splineAt(T.data(), Y.data(), SY.data(), n, t) : Y[0];
        CONTOUR_PT *pt = appendContourPoint(&node->points);
        if (pt == nullptr) return ENG_ERR_MEMORY;
        pt->x = static_cast<int32_t>(0.5 + x);
        pt->y = static_cast<int32_t>(0.5 + y);
        if (count == 0) {
            node->startX = pt->x;
            node->startY = pt->y;
        }
        ++count;
    }
    // Repeated points go, the first compared with the last.
    CONTOUR_PT *head = node->points;
    if (head != nullptr) {
        for (CONTOUR_PT *p = head->next->next; p != head;) {
            CONTOUR_PT *next = p->next;
            if (p->x == p->prev->x && p->y == p->prev->y) {
                deleteContourPoint(p);
                --count;
            }
            p = next;
        }
        CONTOUR_PT *last = head->prev, *first = head->next;
        if (last != first && last->x == first->x && last->y == first->y) {
            deleteContourPoint(last);
            --count;
        }
    }
    node->count = count;
    return ENG_OK;
}

}  // namespace

/*
 * scaleContoursBySpline
 * Notes:
 *   1. Each contour's points, scaled, are parameterised by chord length over [0, 1] and
 *      resampled at steps of 1 / trunc((fx + fy) x n / 2), one point when that is 0, rounded to
 *      pixels; repeated points are dropped.
 */
int scaleContoursBySpline(CONTOUR *list, CONTOUR **out, double fx, double fy) {
    if (list == nullptr || out == nullptr) return ENG_OK;
    for (const CONTOUR *c = list->next; c != list; c = c->next) {
        if (resampleContour(c, out, fx, fy) != ENG_OK) return ENG_ERR_MEMORY;
    }
    return ENG_OK;
}

/*
 * connectContourPoints
 * Notes:
 *   1. Between two points that are not neighbours, points are inserted one pixel apart along
 *      the longer axis (the horizontal one on a tie), the other coordinate on the straight
 *      line rounded.
 */
int connectContourPoints(CONTOUR *list) {
    if (list == nullptr) return ENG_OK;
    for (CONTOUR *c = list->next; c != list; c = c->next) {
        CONTOUR_PT *head = c->points;
        if (head == nullptr || head->next == head) continue;
        CONTOUR_PT *p = head->next;
        while (p != head) {
            CONTOUR_PT *next = p->next == head ? head->next : p->next;
            const bool closing = p->next == head;
            const int32_t dx = next->x - p->x, dy = next->y - p->y;
            const int32_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
            CONTOUR_PT *at = p;
            if (adx > 1 || ady > 1) {
                const bool alongY = adx < ady;
                const int32_t span = alongY ? ady : adx;
                const int32_t dir = (alongY ? dy : dx) < 0 ? -1 : 1;
                const double slope = alongY ? static_cast<double>(dx) / dy : static_cast<double>(dy) / dx;
                for (int32_t k = 1; k < span; ++k) {
                    const int32_t offset = k * dir;
                    int32_t x, y;
                    if (alongY) {
                        y = p->y + offset;
                        x = static_cast<int32_t>(slope * offset + p->x + 0.5);
                    } else {
                        x = p->x + offset;
                        y = static_cast<int32_t>(slope * offset + p->y + 0.5);
                    }
                    if (insertContourPoint(at, x, y) != ENG_OK) return ENG_ERR_MEMORY;
                    at = at->next;
                }
            }
            p = closing ? head : at->next;
        }
        int32_t count = 0;
        for (CONTOUR_PT *q = head->next; q != head; q = q->next) {
            CONTOUR_PT *next = q->next == head ? head->next : q->next;
            q->code = static_cast<uint8_t>(chainCodeBetween(q->x, q->y, next->x, next->y));
            ++count;
        }
        c->count = count;
    }
    return ENG_OK;
}

int normaliseContourOrigin(CONTOUR *list, int32_t *width, int32_t *height) {
    bool any = false;
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    if (list != nullptr) {
        for (CONTOUR *c = list->next; c != list; c = c->next) {
            const CONTOUR_PT *head = c->points;
            if (head == nullptr || head->next == head) continue;
            int32_t box[4] = {head->next->x, head->next->y, head->next->x, head->next->y};
            for (const CONTOUR_PT *p = head->next; p != head; p = p->next) {
                box[0] = std::min(box[0], p->x);
                box[1] = std::min(box[1], p->y);
                box[2] = std::max(box[2], p->x);
                box[3] = std::max(box[3], p->y);
            }
            std::memcpy(c->box, box, sizeof box);
            if (!any) {
                minX = box[0];
                minY = box[1];
                maxX = box[2];
                maxY = box[3];
                any = true;
            } else {
                minX = std::min(minX, box[0]);
                minY = std::min(minY, box[1]);
                maxX = std::max(maxX, box[2]);
                maxY = std::max(maxY, box[3]);
            }
        }
    }
    if (!any) {
        if (width != nullptr) *width = 3;
        if (height != nullptr) *height = 3;
        return ENG_OK;
    }
    for (CONTOUR *c = list->next; c != list; c = c->next) {
        c->startX -= minX;
        c->startY -= minY;
        const CONTOUR_PT *head = c->points;
        if (head == nullptr || head->next == head) continue;
        c->box[0] -= minX;
        c->box[1] -= minY;
        c->box[2] -= minX;
        c->box[3] -= minY;
        for (CONTOUR_PT *p = head->next; p != head; p = p->next) {
            p->x -= minX;
            p->y -= minY;
        }
    }
    if (width != nullptr) *width = maxX - minX + 1;
    if (height != nullptr) *height = maxY - minY + 1;
    return ENG_OK;
}

void drawContourPoints(CONTOUR *list, CPict *bytes) {
    if (bytes == nullptr || bytes->data == nullptr) return;
    std::memset(bytes->data, 0, static_cast<size_t>(bytes->cje) * bytes->height);
    if (list == nullptr) return;
    for (const CONTOUR *c = list->next; c != list; c = c->next) {
        const CONTOUR_PT *head = c->points;
        if (head == nullptr) continue;
        for (const CONTOUR_PT *p = head->next; p != head; p = p->next) {
            if (p->x >= 0 && p->y >= 0 && p->x < bytes->cje && p->y < bytes->height) {
                bytes->data[static_cast<size_t>(p->y) * bytes->cje + p->x] = 1;
            }
        }
    }
}

/*
 * fillContours
 * Notes:
 *   1. Work values: 0 undecided, 1 outline, 2 outside, 3 inside. A byte takes its left
 *      neighbour's 2 or 3, else its upper neighbour's; otherwise the horizontal ray to its
 *      right decides: inside when an odd number of contours cross it an odd number of times.
 */
int fillContours(CONTOUR *list, CPict *bytes) {
    if (bytes == nullptr || bytes->data == nullptr) return ENG_OK;
    const int32_t w = bytes->cje, h = bytes->height;
    const auto cell = [&](int32_t x, int32_t y) -> unsigned char & {
        return bytes->data[static_cast<size_t>(y) * w + x];
    };
    const auto decided = [](unsigned char v) { return v == 2 || v == 3; };
    const auto insideByRay = [&](int32_t px, int32_t py) {
        int odd = 0;
        if (list == nullptr) return false;
        for (const CONTOUR *c = list->next; c != list; c = c->next) {
            const CONTOUR_PT *head = c->points;
            if (head == nullptr || head->next == head) continue;
            int crossings = 0;
            for (const CONTOUR_PT *p = head->next; p != head; p = p->next) {
                const CONTOUR_PT *q = p->next == head ? head->next : p->next;
                const bool up = p->y <= py && q->y > py;
                const bool down = q->y <= py && p->y > py;
                if (!up && !down) continue;
                const double x = p->x + static_cast<double>(py - p->y) * (q->x - p->x) / (q->y - p->y);
                if (x > px) crossings += up ? 1 : -1;
            }
            if (crossings % 2 != 0) ++odd;
        }
        return odd % 2 != 0;
    };
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            unsigned char &v = cell(x, y);
            if (v == 1) continue;
            if (x > 0 && decided(cell(x - 1, y))) {
                v = cell(x - 1, y);
            } else if (y > 0 && decided(cell(x, y - 1))) {
                v = cell(x, y - 1);
            } else {
                v = insideByRay(x, y) ? 3 : 2;
            }
        }
    }
    for (int32_t i = 0; i < w * h; ++i) {
        const unsigned char v = bytes->data[i];
        bytes->data[i] = v == 1 || v == 3 ? 1 : 0;
    }
    return ENG_OK;
}
