/*
 * filter_ops.cpp: the table of `vq3-image filter` operations: every tone curve, colour
 * adjustment and filter of the image library, by name.
 *
 *   vq3image::findFilterOp, vq3image::printFilterOps
 */
#include "filter_ops.h"

namespace vq3image {

namespace {

using Params = std::vector<double>;

// Maps the name of a filter to a small function that calls the image library, with the number of
// its parameters and its help text. The filter command in main.cpp looks up an entry, checks the
// count, fills in defaults and then calls run. The functions index the parameters without
// checking, so the caller has to pass required plus optional values, and an entry needs one
// default for each optional one. Entries that work in place ignore their second picture, which
// tells the caller to save the first.
const FilterOp kOps[] = {
    {"gamma",
     "G",
     1,
     0,
     "gamma curve, 0 < G <= 5 (in place)",
     [](CPict *s, CPict *, const Params &p) { return VIGammaCorrection(s, p[0]); },
     {}},
    {"autogamma",
     "",
     0,
     0,
     "automatic gamma: lightens grey, darkens colour (in place)",
     [](CPict *s, CPict *, const Params &) { return VIAutoGammaCorrection(s); },
     {}},
    {"stretch",
     "[W]",
     0,
     1,
     "linear contrast stretch onto a band of W x 256 levels (W 1)",
     [](CPict *s, CPict *d, const Params &p) { return VILinnerContrastEmphasis(s, d, p[0]); },
     {1.0}},
    {"hsi",
     "H S I",
     3,
     0,
     "turn the hue by (H - 1) x 360 degrees, scale saturation and lightness",
     [](CPict *s, CPict *d, const Params &p) { return VIModulateHSIValue(s, d, p[0], p[1], p[2]); },
     {}},
    {"contrast",
     "",
     0,
     0,
     "sine-curve contrast: darks darker, lights lighter",
     [](CPict *s, CPict *d, const Params &) { return VIAutoCorrectContrastImage(s, d); },
     {}},
    {"sepia",
     "",
     0,
     0,
     "sepia tones by grey level",
     [](CPict *s, CPict *d, const Params &) { return ConvertSepiaImageFromPict(s, d); },
     {}},
    {"unsharp",
     "",
     0,
     0,
     "3 x 3 unsharp mask",
     [](CPict *s, CPict *d, const Params &) { return VIUnSharpMaskingFilter(s, d); },
     {}},
    {"edge",
     "",
     0,
     0,
     "3 x 3 edge emphasis",
     [](CPict *s, CPict *d, const Params &) { return VIEdgeEmphasisFilter(s, d); },
     {}},
    {"sharpen",
     "R S",
     2,
     0,
     "Gaussian sharpening, radius R (0: from S), sigma S",
     [](CPict *s, CPict *d, const Params &p) { return VISharpenFilter(s, d, p[0], p[1]); },
     {}},
    {"blur",
     "R S",
     2,
     0,
     "Gaussian blur, radius R (0: from S), sigma S",
     [](CPict *s, CPict *d, const Params &p) { return VIBlurFilter(s, d, p[0], p[1]); },
     {}},
    {"average",
     "",
     0,
     0,
     "3 x 3 mean (grey and 24-bit images)",
     [](CPict *s, CPict *d, const Params &) { return VIAverageFiltering(s, d); },
     {}},
    {"median",
     "",
     0,
     0,
     "3 x 3 median",
     [](CPict *s, CPict *d, const Params &) { return VIMedianFilter(s, d); },
     {}},
    {"smooth",
     "",
     0,
     0,
     "edge-preserving smoothing (most uniform of nine 5 x 5 sub-regions)",
     [](CPict *s, CPict *d, const Params &) { return VIEdgePreservingSmoothingFilter(s, d); },
     {}},
    {"linenoise",
     "",
     0,
     0,
     "erase vertical sensor lines (in place)",
     [](CPict *s, CPict *, const Params &) { return VIEraseLineNoise(s); },
     {}},
};

}  // namespace

// The match is exact and case-sensitive, and the first entry with the name wins. The result points
// into the static table, so it stays valid for the whole run and must not be freed.
const FilterOp *findFilterOp(std::string_view name) {
    for (const FilterOp &op : kOps) {
        if (name == op.name) return &op;
    }
    return nullptr;
}

void printFilterOps(FILE *out) {
    for (const FilterOp &op : kOps) {
        // The columns are padded to 10 and 6 characters. The longest name now has 9 and the
        // longest parameter list 5; longer ones would push the help text out of line.
        std::fprintf(out, "  %-10s %-6s %s\n", op.name, op.params, op.help);
    }
}

}  // namespace vq3image
