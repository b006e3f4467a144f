/*
 * card_conditions.h: what happens to a printed card between the printer and the reader.
 *
 *   Images      Rgb
 *   Conditions  ConditionPlan, drawCondition, applyCondition, describe
 *   Geometry    Homography, homographyOf (four point pairs), apply
 *
 * A condition turns the 600-dpi colour card into the image a user hands over: resampled to
 * 300 dpi (2 x 2 area means), turned by a skew and a quarter or half turn and put in mild
 * perspective (one projective map, bilinear), lit unevenly (a linear fall and a vignette),
 * blurred (Gaussian), speckled with sensor noise (Gaussian, per channel) and saved as a JPEG
 * of the drawn quality. Every value is drawn from the card's generator:
 *
 *   condition  blur sigma  noise sigma  JPEG     skew     turns            perspective  light
 *   scan300    0.4-0.8 px  1.5-3        60-70    -2..2    180 on 1 in 8    none         0-6 %
 *   camera     0.8-1.4 px  3-6          50-70    -4..4    90/180/270 on 1  0.5-2 %      8-25 %
 *                                                         in 4 (each)
 *   degraded   1.0-1.6 px  5-9          40-55    -6..6    0/90/180/270     0-1.5 %      5-20 %
 *
 * (pixels of the 300-dpi image, skew in degrees, perspective as the largest corner shift per
 * cent of the card's longer side, light as the darkest corner's loss). The paper is a drawn
 * light tint, the ink a drawn dark colour; the card lies on a light background.
 */
#ifndef VQ3_MAKECARD_CARD_CONDITIONS_H
#define VQ3_MAKECARD_CARD_CONDITIONS_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "card_set.h"
#include "synthetic_images.h"

namespace makecard {

/* A colour image, three bytes a pixel (red, green, blue), rows top first. */
struct Rgb {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> px;
    Rgb() = default;
    Rgb(int32_t w, int32_t h) : width(w), height(h), px(static_cast<size_t>(w) * h * 3, 0) {}
    uint8_t *at(int32_t x, int32_t y) { return &px[(static_cast<size_t>(y) * width + x) * 3]; }
    const uint8_t *at(int32_t x, int32_t y) const {
        return &px[(static_cast<size_t>(y) * width + x) * 3];
    }
};

/* The values of one card's condition, drawn once. */
struct ConditionPlan {
    Condition condition = Condition::None;
    int dpi = 300;
    double blur = 0, noise = 0;
    int quality = 90;
    double skew = 0;        /* degrees, counter-clockwise */
    int turn = 0;           /* 0, 90, 180, 270: the card turned clockwise */
    double perspective = 0; /* per cent of the longer side */
    double light = 0;       /* per cent lost at the darkest corner */
    std::array<uint8_t, 3> paper{245, 245, 245}, ink{25, 25, 25};
    uint32_t seed = 0; /* the noise's, the corners' and the light's */
};

/* The values of the condition drawn from the generator. */
ConditionPlan drawCondition(Condition condition, vqtest::Random &random);

/* The truth file's line: "camera: 300 dpi, blur 1.10 px, ...". */
std::string describe(const ConditionPlan &plan);

/* A projective map of the plane: (x, y) to ((a x + b y + c) / (g x + h y + 1), (d x + e y + f)
 * / (g x + h y + 1)). */
struct Homography {
    std::array<double, 8> m{1, 0, 0, 0, 1, 0, 0, 0};
    void apply(double x, double y, double *outX, double *outY) const;
};

/* The map that takes each from[i] to to[i]; the identity when the points are degenerate. */
Homography homographyOf(const std::array<std::array<double, 2>, 4> &from,
                        const std::array<std::array<double, 2>, 4> &to);

/* The 600-dpi card (ink bits and shapes already in colour) under the plan: the image to save,
 * its resolution the plan's. */
vqtest::Pict applyCondition(const Rgb &card600, const ConditionPlan &plan);

}  // namespace makecard

#endif
