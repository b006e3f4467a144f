/*
 * margin_scans.h: the side scans of the black-margin elimination.
 *
 *   Line classes   LineClass, classifyMarginLines
 *   Side scans     scanMarginRows, scanMarginColumns
 */
#ifndef WARPCROP_MARGIN_SCANS_H
#define WARPCROP_MARGIN_SCANS_H

#include <cstdint>
#include <vector>

#include "vktimgio.h"

namespace cap {

/* A row or column by the share f of its dark pixels: light f < 0.2, mixed f < 0.5, else dark. */
enum class LineClass : uint8_t { Light, Mixed, Dark };

/* The class of every row and column of an 8-bit grey image, dark meaning below threshold: a row
 * counts its first width - 1 pixels and divides by the width, a column its first height - 1
 * pixels over the height. */
void classifyMarginLines(const CPict *grey, int threshold, std::vector<LineClass> &rows,
                         std::vector<LineClass> &columns);

/* One side from the row (column) classes: count lines from edge inward in steps of step (+1 or
 * -1). Return: the first line of the confirmed light run, or edge. */
int32_t scanMarginRows(const std::vector<LineClass> &lines, int32_t edge, int32_t step,
                       int32_t count);
int32_t scanMarginColumns(const std::vector<LineClass> &lines, int32_t edge, int32_t step,
                          int32_t count);

}  // namespace cap

#endif
