// Helpers of the formatter tests: a formatter made by class name as created or for a device
// kind, an edit check run on it, and texts of repeated characters.
#ifndef VQ_FORMATTER_CHECKS_H
#define VQ_FORMATTER_CHECKS_H

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "vq/zq_device_ids.h"
#include "vq/zq_formatters.h"

namespace platform::ui {

inline void PrintTo(const EditAnswer &answer, std::ostream *out) {
    switch (answer.kind) {
        case EditAnswer::Kind::accept:
            *out << "accept";
            break;
        case EditAnswer::Kind::refuse:
            *out << "refuse";
            break;
        case EditAnswer::Kind::replace:
            *out << "replace \"" << answer.replacement << "\"";
            break;
    }
}

}  // namespace platform::ui

namespace vqtest {

using platform::ui::EditAnswer;
using vq::ZQDeviceIds;

inline const EditAnswer kAccept = EditAnswer::accept();
inline const EditAnswer kRefuse = EditAnswer::refuse();
inline EditAnswer replaced(std::string text) {
    return EditAnswer::replace(std::move(text));
}

// The device kind a formatter is given: none set (as created), or a kind or nothing set.
struct Device {
    bool asCreated;
    std::optional<int64_t> id;
};
inline const Device kFresh{true, std::nullopt};
inline const Device kNoKind{false, std::nullopt};
inline Device kind(int64_t id) {
    return {false, id};
}
inline const Device kUnknown = kind(ZQDeviceIds::unknown());
inline const Device kOlmera = kind(ZQDeviceIds::olmera());
inline const Device kOlmera2 = kind(ZQDeviceIds::olmera2());
inline const Device kTarvik = kind(ZQDeviceIds::tarvik());
inline const Device kBrisko = kind(ZQDeviceIds::brisko());
inline const Device kOlmera3 = kind(ZQDeviceIds::olmera3());
inline const Device kFemuro = kind(ZQDeviceIds::femuro());

inline std::string describe(const Device &device) {
    if (device.asCreated) return "as created";
    if (!device.id) return "no kind";
    return "kind " + std::to_string(*device.id);
}

inline std::unique_ptr<vq::FieldFormatter> formatter(std::string_view className,
                                                     const Device &device) {
    return device.asCreated ? vq::makeFormatter(className)
                            : vq::makeFormatter(className, device.id);
}

// The answer of the named formatter to the edit from original to proposed.
inline EditAnswer check(std::string_view className, const Device &device, std::string_view original,
                        std::string_view proposed) {
    auto made = formatter(className, device);
    if (!made) {
        ADD_FAILURE() << "no formatter named " << className;
        return kAccept;
    }
    return made->isPartialStringValid(proposed, original);
}

inline std::string repeat(std::string_view text, int64_t count) {
    std::string out;
    for (int64_t i = 0; i < count; ++i) out += text;
    return out;
}

}  // namespace vqtest

#endif
