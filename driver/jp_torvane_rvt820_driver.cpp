/*
 * jp_torvane_rvt820_driver.cpp: the driver service.
 *
 *   Life              init, probe, start, stop, message, terminate, attach, detach, free
 *   Clients           newUserClient
 *   For the client    bulkInPipe, bulkOutPipe, usbDevice, usbInterface
 *
 * Each operation logs "[RVT820]:<name>(<address>) Enter." and "... Exit."; a failure logs
 * its message after "[RVT820]:<name>" in place of the exit line.
 */
#include "jp_torvane_rvt820_driver.h"

#include <new>

#include "driver_log.h"
#include "jp_torvane_rvt820_user_client.h"
#include "rvt820/rvt820_driver.h"

using platform::usb::IOLog;
using platform::usb::IOOptionBits;
using platform::usb::IOReturn;
using platform::usb::kIOReturnError;
using platform::usb::kIOReturnSuccess;
using platform::usb::kIOReturnUnsupported;
using platform::usb::Service;
using rvt820::logEnter;
using rvt820::logExit;

// Claims the scanner's USB device and its first interface, and keeps them with one bulk-in and one
// bulk-out pipe for a user client to use. start fills these four references step by step, and stop
// gives back whichever were stored, so the fields double as the record of what has to be undone;
// start itself calls stop when a USB step fails. newUserClient builds the client, which fetches
// the pipes through the getters and itself raises and lowers the count tested here. lock_ guards
// the four references, while the count and the presence flag are atomics.
jp_torvane_RVT820Driver::jp_torvane_RVT820Driver() : Service(rvt820::kDriverClassName) {}

jp_torvane_RVT820Driver::~jp_torvane_RVT820Driver() = default;

/* ---- life ---- */

bool jp_torvane_RVT820Driver::init(const platform::usb::Properties *properties) {
    logEnter("init", this);
    // The device counts as present from here until message hears of its termination; a stop before
    // that also releases the pipes.
    devicePresent_ = true;
    clientCount_ = 0;
    if (!Service::init(properties)) {
        IOLog("%sinit(%p) Failed.(0x%x)\n", rvt820::kLogTag, static_cast<void *>(this), 0);
        return false;
    }
    logExit("init", this);
    return true;
}

Service *jp_torvane_RVT820Driver::probe(Service *provider, int32_t *score) {
    logEnter("probe", this);
    // The cast gives null for a null provider too, so a missing provider and one of another type
    // both end here, before the base class is asked.
    if (dynamic_cast<platform::usb::UsbDevice *>(provider) == nullptr) {
        IOLog("%sprobe(%p) Attached to non-IOUSBDevice provider!  Failing probe()\n",
              rvt820::kLogTag, static_cast<void *>(this));
        return nullptr;
    }
    Service *result = Service::probe(provider, score);
    logExit("probe", this);
    return result;
}

bool jp_torvane_RVT820Driver::start(Service *provider) {
    logEnter("start", this);
    // The chain below only records its first failure here, so that logging and undoing happen in
    // one place; withAddress picks between the two log forms.
    const char *failure = nullptr;
    bool withAddress = true;
    std::shared_ptr<platform::usb::UsbDevice> device;
    const platform::usb::ConfigurationDescriptor *configuration = nullptr;
    std::shared_ptr<platform::usb::UsbInterface> interface;
    if (!Service::start(provider)) {
        IOLog("%sstart(%p) Failed.(0x%x)\n", rvt820::kLogTag, static_cast<void *>(this), 0);
        // stop copes with a start that got nowhere: the references it finds null are skipped and
        // the base stop still runs.
        stop(provider);
        return false;
    }
    if (provider != nullptr) {
        // The new pointer shares ownership with the existing holders, so the provider must already
        // be owned by a shared_ptr. A provider of another type gives null and ends as the first
        // failure below.
        device = std::dynamic_pointer_cast<platform::usb::UsbDevice>(provider->shared_from_this());
    }
    if (device == nullptr) {
        failure = "Null Device failure.";
    } else if (device->getNumConfigurations() == 0) {
        failure = "Device Configurations failure.";
    } else if ((configuration = device->getFullConfigurationDescriptor(0)) == nullptr) {
        failure = "GetFullConfigurationDescriptor failure.";
    } else if (!device->open(this)) {
        // usbDevice_ is still unset at this point, so stop will not close a device that this
        // driver did not manage to open.
        failure = "Failed to UsbDevice open.";
        withAddress = false;
    } else {
        // Paired with the release in stop. The device is stored straight afterwards, so that a
        // failure in any later USB step gets it closed again.
        device->retain();
        {
            std::lock_guard<std::mutex> hold(lock_);
            usbDevice_ = device;
        }
        if (device->setConfiguration(this, configuration->configurationValue, true) !=
            kIOReturnSuccess) {
            failure = "Failed to set configuration.";
            withAddress = false;
        } else if ((interface = device->findNextInterface(nullptr, &interfaceRequest_)) ==
                   nullptr) {
            failure = "Null Interface failure.";
        } else if (!interface->open(this)) {
            failure = "interface open failed.";
        } else {
            interface->retain();
            // This guard ends with the else block, before stop is called below. stop locks the
            // same std::mutex, which is not recursive, so the lock must not still be held there.
            std::lock_guard<std::mutex> hold(lock_);
            usbInterface_ = interface;
            endpointRequest_ = {platform::usb::TransferType::bulk, platform::usb::Direction::in, 0,
                                0};
            bulkInPipe_ = interface->findNextPipe(nullptr, &endpointRequest_, true);
            // One request field serves both searches and is passed by pointer, so it is filled
            // afresh for each direction.
            endpointRequest_ = {platform::usb::TransferType::bulk, platform::usb::Direction::out, 0,
                                0};
            bulkOutPipe_ = interface->findNextPipe(nullptr, &endpointRequest_, true);
            // Both pipes are required: with a bulk-in pipe but no bulk-out pipe the start fails
            // here as well, under the same message.
            if (bulkInPipe_ == nullptr || bulkOutPipe_ == nullptr) {
                failure = "Null InUsbPipe failure.";
                withAddress = false;
            }
        }
    }
    if (failure != nullptr) {
        if (withAddress) {
            IOLog("%sstart(%p) %s\n", rvt820::kLogTag, static_cast<void *>(this), failure);
        } else {
            IOLog("%sstart %s\n", rvt820::kLogTag, failure);
        }
        // Undoes just as much as was done: after a failed setConfiguration only usbDevice_ is set,
        // so the device is closed and the interface and pipe steps are skipped.
        stop(provider);
        return false;
    }
    try {
        setProperty(platform::usb::kIOUserClientClassKey,
                    std::string(rvt820::kUserClientClassName));
    } catch (const std::bad_alloc &) {
        IOLog("%sstart(%p) Could not create user client class property.(0x%x)\n", rvt820::kLogTag,
              static_cast<void *>(this), 1);
        return false;
    }
    // Comes last because registering offers the service to others, who may then ask for a client
    // and need the pipes and the class property in place.
    registerService();
    logExit("start", this);
    return true;
}

void jp_torvane_RVT820Driver::stop(Service *provider) {
    logEnter("stop", this);
    std::shared_ptr<platform::usb::Pipe> in, out;
    std::shared_ptr<platform::usb::UsbInterface> interface;
    std::shared_ptr<platform::usb::UsbDevice> device;
    {
        // Moving the references out leaves the fields null, so a repeated stop has nothing to
        // release twice and the getters return null at once. The closing calls then run without
        // the lock.
        std::lock_guard<std::mutex> hold(lock_);
        in = std::move(bulkInPipe_);
        out = std::move(bulkOutPipe_);
        interface = std::move(usbInterface_);
        device = std::move(usbDevice_);
    }
    // After the device has gone its pipes are left as they are; the references go either way.
    if (devicePresent_) {
        if (in != nullptr) in->release();
        if (out != nullptr) out->release();
    }
    // The interface is closed before the device it belongs to, the reverse of the order in start.
    if (interface != nullptr) {
        interface->close(this);
        interface->release();
    }
    if (device != nullptr) {
        device->close(this);
        device->release();
    }
    Service::stop(provider);
    logExit("stop", this);
}

// The answer is the unsupported code for every type, also for the one acted upon. The flag only
// goes down here; init alone raises it.
IOReturn jp_torvane_RVT820Driver::message(uint32_t type, Service *, void *) {
    logEnter("message", this);
    if (type == platform::usb::kIOMessageServiceIsTerminated) devicePresent_ = false;
    logExit("message", this);
    return kIOReturnUnsupported;
}

bool jp_torvane_RVT820Driver::terminate(IOOptionBits options) {
    logEnter("terminate", this);
    bool result = Service::terminate(options);
    logExit("terminate", this);
    return result;
}

bool jp_torvane_RVT820Driver::attach(Service *provider) {
    logEnter("attach", this);
    bool result = Service::attach(provider);
    logExit("attach", this);
    return result;
}

void jp_torvane_RVT820Driver::detach(Service *provider) {
    logEnter("detach", this);
    Service::detach(provider);
    logExit("detach", this);
}

void jp_torvane_RVT820Driver::free() {
    logEnter("free", this);
    Service::free();
    logExit("free", this);
}

/* ---- clients ---- */

IOReturn jp_torvane_RVT820Driver::newUserClient(
    platform::usb::Task *owningTask, void *securityID, uint32_t type,
    const platform::usb::Properties *properties,
    std::shared_ptr<platform::usb::UserClient> *handler) {
    logEnter("newUserClient", this);
    // On an error return *handler is left as it was; it is assigned only after the client has
    // started.
    if (handler == nullptr) return kIOReturnError;
    // The client's own start raises this count and its freeResource lowers it, so a second program
    // is refused until the first client has let go.
    if (clientCount_ >= 1) {
        IOLog("%snewUserClient Application Already Opened.\n", rvt820::kLogTag);
        return kIOReturnError;
    }
    auto client = platform::usb::makeService<jp_torvane_RVT820UserClient>();
    if (!client->initWithTask(owningTask, securityID, type, properties)) return kIOReturnError;
    if (!client->attach(this)) return kIOReturnError;
    if (!client->start(this)) {
        // Takes back the attach above; the earlier returns come before an attach has succeeded.
        client->detach(this);
        return kIOReturnError;
    }
    *handler = client;
    logExit("newUserClient", this);
    return kIOReturnSuccess;
}

/* ---- for the client ---- */

std::shared_ptr<platform::usb::Pipe> jp_torvane_RVT820Driver::bulkInPipe() const {
    // The caller gets its own reference, so the object outlives a stop that empties the field
    // meanwhile. After start the result can still turn null, so it has to be tested.
    std::lock_guard<std::mutex> hold(lock_);
    return bulkInPipe_;
}

std::shared_ptr<platform::usb::Pipe> jp_torvane_RVT820Driver::bulkOutPipe() const {
    std::lock_guard<std::mutex> hold(lock_);
    return bulkOutPipe_;
}

std::shared_ptr<platform::usb::UsbDevice> jp_torvane_RVT820Driver::usbDevice() const {
    std::lock_guard<std::mutex> hold(lock_);
    return usbDevice_;
}

std::shared_ptr<platform::usb::UsbInterface> jp_torvane_RVT820Driver::usbInterface() const {
    std::lock_guard<std::mutex> hold(lock_);
    return usbInterface_;
}
