/*
 * usb_registry_internal.h: what the services tell the registry (private to the layer).
 *
 *   publishService
 */
#ifndef PLATFORM_USB_REGISTRY_INTERNAL_H
#define PLATFORM_USB_REGISTRY_INTERNAL_H

#include <memory>

#include "platform/usb_service.h"

namespace platform::usb {

/* publishService: the service can be found by its class name while it is active. */
void publishService(const std::shared_ptr<Service> &service);

}  // namespace platform::usb

#endif
