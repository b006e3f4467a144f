/*
 * result_printer.h: a result of the daemon's service as vq3-ctl prints it.
 *
 *   Printing          printResult
 */
#ifndef VQ3_CTL_RESULT_PRINTER_H
#define VQ3_CTL_RESULT_PRINTER_H

#include <filesystem>
#include <optional>
#include <ostream>

#include "platform/plist.h"

/*
 * printResult: the value as indented lines: a dictionary one "key: value" line per entry
 * (nested ones below their key), a list one "- " entry per item, data as "<N bytes>", a date
 * as seconds since 1970; nothing as "(nothing)".
 *   saveFolder   when given, every data value of a dictionary is also written to a file named
 *                by its key in that folder (the card images of getNameCardImage:...), and the
 *                line names the file.
 *   Returns false when a file could not be written.
 */
bool printResult(std::ostream &out, const std::optional<plist::Value> &value,
                 const std::optional<std::filesystem::path> &saveFolder);

#endif
