/*
 * zq_device_ids.cpp: display names of the device kinds.
 *
 *   Display names     name
 */
#include "vq/zq_device_ids.h"

namespace vq {

std::string ZQDeviceIds::name(int64_t id) {
    if (id == tarvik()) return "VQ-3";
    if (id == olmera()) return "RVL31";
    if (id == olmera2()) return "RVL32";
    if (id == brisko()) return "PL07";
    if (id == olmera3()) return "RVL41";
    if (id == femuro()) return "モバイルストック";
    return "";
}

}  // namespace vq
