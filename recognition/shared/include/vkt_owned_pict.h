/*
 * vkt_owned_pict.h: an image record held for a scope, for the C++ sources of every library
 * that takes the image record (the engine's base/owned.h names it eng::OwnedPict; the capture
 * libraries use it as it stands, since they do not include the engine's headers).
 *
 *   Holder     vkt::OwnedPict
 */
#ifndef VKT_OWNED_PICT_H
#define VKT_OWNED_PICT_H

#include "vkt_image_record.h"

namespace vkt {

/* An image record initialised empty and released (ClearCPictInfo) at the end of its scope. */
class OwnedPict {
public:
    CPict pict;

    OwnedPict() { InitCPictInfo(&pict); }
    ~OwnedPict() { ClearCPictInfo(&pict); }
    OwnedPict(const OwnedPict &) = delete;
    OwnedPict &operator=(const OwnedPict &) = delete;

    CPict *get() { return &pict; }
    const CPict *get() const { return &pict; }
    CPict *operator->() { return &pict; }
    const CPict *operator->() const { return &pict; }
};

}  // namespace vkt

#endif
