/*
 * engine_lines.h: the lines the engine read in the front end's last run, as text.
 *
 *   engineLines
 *
 * The front end exports items, not lines: this reads its state through its static build
 * (ocrfront14_static), as a diagnostic does, and writes the first candidates of every text
 * line of every field (the front end's own field-text dump) as UTF-8, one string a line.
 */
#ifndef VQ3_OCR_ENGINE_LINES_H
#define VQ3_OCR_ENGINE_LINES_H

#include <string>
#include <vector>

namespace vq3ocr {

/* The texts of the lines of the last run, in field order; none before a result. */
std::vector<std::string> engineLines();

}  // namespace vq3ocr

#endif
