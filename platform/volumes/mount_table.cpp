/*
 * mount_table.cpp: mount points in the mount table (/proc/self/mountinfo).
 *
 *   Fields            unescapeMountField
 *   Lookup            mountPointOf
 *
 * Each line of the table is "id parent major:minor root mount-point options [optional...] -
 * type source super-options", fields separated by single blanks; blanks, tabs, line breaks and
 * backslashes inside a field are written as octal escapes.
 */
#include <sstream>

#include "platform/volumes.h"

namespace platform::volumes {
namespace {

bool isOctal(char c) {
    return c >= '0' && c <= '7';
}

}  // namespace

std::string unescapeMountField(const std::string &field) {
    std::string text;
    text.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) &&
            isOctal(field[i + 2]) && isOctal(field[i + 3])) {
            const int value =
                (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            if (value <= 0xFF) {
                text.push_back(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        text.push_back(field[i]);
    }
    return text;
}

std::optional<std::string> mountPointOf(const std::string &mountTable,
                                        const std::string &deviceNumber) {
    std::istringstream lines(mountTable);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string id, parent, number, root, mountPoint;
        if (!(fields >> id >> parent >> number >> root >> mountPoint)) continue;
        if (number == deviceNumber) return unescapeMountField(mountPoint);
    }
    return std::nullopt;
}

}  // namespace platform::volumes
