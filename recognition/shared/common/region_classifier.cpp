/*
 * region_classifier.cpp: text or picture, from seven features through two small fixed nets.
 *
 *   classifyRegionType
 *   Nets        engine_common::evalRegionNet1, evalRegionNet2, decideRegionClass
 *   Tables      the normalisation bounds and the weights of both nets
 */
#include <algorithm>
#include <cmath>

#include "common_boxes.h"
#include "region_classifier.h"

namespace engine_common {

namespace {

// Normalisation bounds (min, max) of F1 to F7, shared by both nets.
constexpr double kBounds[7][2] = {
    {0.29056, 170.83404}, {2.886145, 150.934714}, {0, 62.822436}, {0.856965, 97.350397},
    {1.101885, 407772},   {0, 1057332.328963},    {0, 100},
};

// One net: five hidden units over the bias and the seven inputs, one output over the bias and
// the hidden units.
struct Net {
    double hidden[5][8];
    double output[6];
};

constexpr Net kNet1 = {
    {
        {-15.8706913, 2.985564709, -3.457626581, -6.01075983, 2.41797781, -14.8335743, -2.157150984,
         16.25225067},
        {-17.9153614, 4.681503296, -8.032869339, -4.656915188, 3.976171494, -16.27586937,
         -9.270950317, 18.85707283},
        {6.425300598, 5.274233818, -1.589358687, 0.3037383854, 34.13896179, -8.987794876,
         3.825504065, -5.952778816},
        {8.511423111, 4.792765141, -2.742617607, 2.158734798, 14.2450037, 5.366261482, -2.278634787,
         -7.720891476},
        {-15.66953373, 1.102585196, -0.6796126962, -6.096583843, 0.5795838833, -2.218576908,
         0.3744049668, 15.32173729},
    },
    {2.074709177, -9.718928337, 4.703495026, -5.896914959, 3.62541008, 9.346827507},
};

constexpr Net kNet2 = {
    {
        {-13.26223278, -9.173968315, -3.793491602, 1.014704108, -22.41259193, -13.14430523,
         16.67606354, 18.57071686},
        {-9.520240784, -9.534444809, -3.813678503, 0.9750679135, -22.20233917, -13.63324642,
         18.80190659, 14.29782867},
        {-15.72681427, 3.804203749, 1.653698444, -0.2393365055, -24.87450409, 8.851739883,
         -8.476146698, 10.94603634},
        {0.2723380327, -3.049806595, -2.462620258, -0.3745580316, -24.17146873, -31.36686134,
         -20.7604332, 1.77095437},
        {-2.688564062, -1.705251455, -2.060071468, -0.3031773269, -20.13571548, -20.25613213,
         -19.46495056, 3.483883619},
    },
    {-0.1994248331, 4.719058514, -3.736654758, 8.457470894, 6.397470951, -10.44866753},
};

double sigmoid(double z) {
    return 1.0 / (1.0 + std::exp(-z));
}

double evalNet(const Net &net, const RegionFeatures &features) {
    double x[8];
    x[0] = 1.0;
    for (int k = 0; k < 7; ++k) {
        const double lo = kBounds[k][0];
        const double hi = kBounds[k][1];
        x[k + 1] = (std::clamp(features.f[k], lo, hi) - lo) / (hi - lo);
    }
    double h[6];
    h[0] = 1.0;
    for (int j = 0; j < 5; ++j) {
        double z = 0;
        for (int k = 0; k < 8; ++k) z += net.hidden[j][k] * x[k];
        h[j + 1] = sigmoid(z);
    }
    double z = 0;
    for (int j = 0; j < 6; ++j) z += net.output[j] * h[j];
    return sigmoid(z);
}

}  // namespace

double evalRegionNet1(const RegionFeatures &features) {
    return evalNet(kNet1, features);
}

double evalRegionNet2(const RegionFeatures &features) {
    return evalNet(kNet2, features);
}

uint16_t decideRegionClass(RegionFeatures &features) {
    features.score1 = evalRegionNet1(features);
    features.score2 = evalRegionNet2(features);
    if (features.f[3] > 75) {
        features.score1 = 1.0;
        return features.score2 < 0.5 ? REGION_PICTURE : REGION_PICTURE_B;
    }
    return static_cast<uint16_t>(REGION_TEXT + (features.score1 >= 0.5 ? 1 : 0) +
                                 (features.score2 >= 0.5 ? 3 : 0));
}

}  // namespace engine_common

/*
 * classifyRegionType
 *   out: regionClass; in: image, rect; out: score1, score2
 *   Return: 1; -111 out of memory (outputs untouched); -132 a null argument or no pixels
 * Notes:
 *   1. The image is read only: the component labelling runs with keep set.
 *   2. A rectangle that shrinks or clips to nothing gives F1 to F4 = 0 and is still classified.
 */
int classifyRegionType(uint16_t *regionClass, const CPict *image, const int32_t *rect,
                       double *score1, double *score2) {
    if (regionClass == nullptr || image == nullptr || image->data == nullptr || rect == nullptr ||
        score1 == nullptr || score2 == nullptr) {
        return -132;
    }
    engine_common::RegionFeatures features{};
    if (engine_common::computeRegionFeatures(image, rect, features) != 1) return -111;
    *regionClass = engine_common::decideRegionClass(features);
    *score1 = features.score1;
    *score2 = features.score2;
    return 1;
}
