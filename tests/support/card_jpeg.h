// Small JPEG files in memory, for card images the simulated scanner sends: whole ones, and
// ones damaged as a link that flips bytes damages them.
#ifndef VQ_TEST_CARD_JPEG_H
#define VQ_TEST_CARD_JPEG_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vqtest {

/* cardJpeg: a whole baseline JPEG of width x height grey pixels, its pattern chosen by seed. */
std::vector<uint8_t> cardJpeg(int width = 32, int height = 16, int seed = 0);

/* flippedJpeg: the JPEG with every step-th byte after its scan header inverted (the end
 * marker kept), as a link that flips one byte in step delivers it. */
std::vector<uint8_t> flippedJpeg(std::vector<uint8_t> jpeg, size_t step = 20);

}  // namespace vqtest

#endif
