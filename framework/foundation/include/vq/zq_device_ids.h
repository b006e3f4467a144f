/*
 * vq/zq_device_ids.h: the kinds of card devices and stocks, as stored in the system database.
 *
 *   Kinds             unknown, olmera, olmera2, tarvik, brisko, olmera3, femuro
 *   Display names     name
 */
#ifndef VQ_ZQ_DEVICE_IDS_H
#define VQ_ZQ_DEVICE_IDS_H

#include <cstdint>
#include <string>

#include "vq/export.h"

namespace vq {

class VQ_API ZQDeviceIds {
public:
    static constexpr int64_t unknown() { return -1; } /* no known device */
    static constexpr int64_t olmera() { return 1; }   /* first older card-device generation */
    static constexpr int64_t olmera2() { return 2; }  /* second older generation */
    static constexpr int64_t tarvik() { return 3; }   /* the networked card scanner */
    static constexpr int64_t brisko() { return 4; }   /* the Brisko card device */
    static constexpr int64_t olmera3() { return 5; }  /* third older generation */
    static constexpr int64_t femuro() { return 6; }   /* the mobile companion's stock */

    /* name: the kind's display name ("VQ-3", "RVL31", ...); the empty text for any other id. */
    static std::string name(int64_t id);
};

}  // namespace vq

#endif
