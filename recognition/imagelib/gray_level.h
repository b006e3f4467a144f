/*
 * gray_level.h: the grey level of a colour, shared by every grey conversion of the library.
 *
 * Three tables hold, for each level i, the double nearest to the decimal products i x 0.299,
 * i x 0.587 and i x 0.114 (computed as i x 299 / 1000.0, which rounds once); the grey level is
 * their sum in the order red, green, blue, truncated. White gives exactly 255.
 */
#ifndef VKTIMGIO_GRAY_LEVEL_H
#define VKTIMGIO_GRAY_LEVEL_H

#include <array>
#include <cstdint>

namespace vi {

struct GrayWeights {
    std::array<double, 256> red;
    std::array<double, 256> green;
    std::array<double, 256> blue;
};

constexpr GrayWeights makeGrayWeights() {
    GrayWeights w{};
    for (int i = 0; i < 256; ++i) {
        w.red[i] = (i * 299) / 1000.0;
        w.green[i] = (i * 587) / 1000.0;
        w.blue[i] = (i * 114) / 1000.0;
    }
    return w;
}

inline constexpr GrayWeights kGrayWeights = makeGrayWeights();

// Grey level of a colour given as three bytes.
inline unsigned char grayOf(unsigned char r, unsigned char g, unsigned char b) {
    return static_cast<unsigned char>(kGrayWeights.red[r] + kGrayWeights.green[g] +
                                      kGrayWeights.blue[b]);
}

}  // namespace vi

#endif
