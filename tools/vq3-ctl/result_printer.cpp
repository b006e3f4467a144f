/*
 * result_printer.cpp: a result of the daemon's service as vq3-ctl prints it.
 *
 *   Printing          printResult, printValue, scalarText
 */
#include "result_printer.h"

#include <chrono>
#include <fstream>
#include <string>

namespace {

// The one-line text of a value that is not a dictionary or a list.
std::string scalarText(const plist::Value &value) {
    if (const bool *b = value.boolean()) return *b ? "true" : "false";
    if (const int64_t *i = value.integer()) return std::to_string(*i);
    // std::to_string writes six decimals, so 0.5 becomes "0.500000".
    if (const double *r = value.real()) return std::to_string(*r);
    if (const std::string *s = value.string()) return *s;
    if (const plist::Data *d = value.data()) return "<" + std::to_string(d->size()) + " bytes>";
    if (const plist::Date *t = value.date()) {
        // The cast drops fractions of a second, so 1.9 s after the epoch prints as 1.
        return std::to_string(
            std::chrono::duration_cast<std::chrono::seconds>(t->time_since_epoch()).count());
    }
    return "(null)";
}

// Recurses into nested dictionaries and lists with two more spaces of indent. A failed write
// doesn't stop the printing; it only makes the final result false.
bool printValue(std::ostream &out, const plist::Value &value, const std::string &indent,
                const std::optional<std::filesystem::path> &saveFolder) {
    bool saved = true;
    if (const plist::Dict *dict = value.dict()) {
        for (const auto &[key, entry] : *dict) {
            if (entry.dict() != nullptr || entry.array() != nullptr) {
                out << indent << key << ":\n";
                // The call stands left of && so that a nested value is still printed after an
                // earlier failure; the other way round, short-circuiting would skip it.
                saved = printValue(out, entry, indent + "  ", saveFolder) && saved;
                continue;
            }
            out << indent << key << ": " << scalarText(entry);
            const plist::Data *data = entry.data();
            // Empty data creates no file and prints just "<0 bytes>". Data held directly in a list
            // isn't saved either, as it has no key to name a file.
            if (data != nullptr && saveFolder && !data->empty()) {
                const std::filesystem::path file = *saveFolder / key;
                std::ofstream stream(file, std::ios::binary);
                stream.write(reinterpret_cast<const char *>(data->data()),
                             static_cast<std::streamsize>(data->size()));
                // A stream that could not open, for instance because the folder doesn't exist,
                // turns saved false, and no later success turns it back.
                saved = static_cast<bool>(stream) && saved;
                out << " -> " << file.string();
            }
            out << "\n";
        }
    } else if (const plist::Array *list = value.array()) {
        if (list->empty()) out << indent << "(none)\n";
        for (const plist::Value &entry : *list) {
            if (entry.dict() != nullptr || entry.array() != nullptr) {
                // The dash gets its own line, so a dictionary in a list prints "-" and then its
                // entries indented below.
                out << indent << "-\n";
                saved = printValue(out, entry, indent + "  ", saveFolder) && saved;
            } else {
                out << indent << "- " << scalarText(entry) << "\n";
            }
        }
    } else {
        out << indent << scalarText(value) << "\n";
    }
    return saved;
}

}  // namespace

bool printResult(std::ostream &out, const std::optional<plist::Value> &value,
                 const std::optional<std::filesystem::path> &saveFolder) {
    // An absent result counts as success because there was nothing to save.
    if (!value) {
        out << "(nothing)\n";
        return true;
    }
    return printValue(out, *value, "", saveFolder);
}
