/*
 * libusb_backend.cpp: real USB devices through libusb-1.0.
 *
 *   Results           fromError, fromStatus
 *   One device        LibusbBackend: description, open, close, setConfiguration,
 *                     claimInterface, releaseInterface, write, read, status, clearStall,
 *                     abort, transferDone
 *   The machine       LibusbBus: start, stop, eventLoop, arrivalLoop, hotplugEvent;
 *                     startLibusb, stopLibusb
 *
 * Every transfer is asynchronous underneath: a write waits for its own completion, so that
 * abort can end it like a read. Transfers in flight are kept per device; abort cancels those
 * of an endpoint and, unless it runs on the event thread, waits until their completions have
 * run.
 */
#include <libusb.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/usb_libusb.h"
#include "platform/usb_registry.h"

namespace platform::usb {
namespace {

// Maps the result of a libusb call. A vanished device and a missing entity both become
// kIOReturnNoDevice, so claiming an interface number the device lacks looks to the caller like an
// absent device. Codes without a case become kIOReturnError.
IOReturn fromError(int error) {
    switch (error) {
        case LIBUSB_SUCCESS:
            return kIOReturnSuccess;
        case LIBUSB_ERROR_ACCESS:
            return kIOReturnNotPrivileged;
        case LIBUSB_ERROR_NO_DEVICE:
        case LIBUSB_ERROR_NOT_FOUND:
            return kIOReturnNoDevice;
        case LIBUSB_ERROR_BUSY:
            return kIOReturnExclusiveAccess;
        case LIBUSB_ERROR_TIMEOUT:
            return kIOReturnTimeout;
        case LIBUSB_ERROR_PIPE:
            return kIOUSBPipeStalled;
        case LIBUSB_ERROR_OVERFLOW:
            return kIOReturnOverrun;
        case LIBUSB_ERROR_NO_MEM:
            return kIOReturnNoMemory;
        case LIBUSB_ERROR_INVALID_PARAM:
            return kIOReturnBadArgument;
        case LIBUSB_ERROR_NOT_SUPPORTED:
            return kIOReturnUnsupported;
        default:
            return kIOReturnError;
    }
}

// Maps how a submitted transfer ended. A device that vanishes gives kIOReturnNotResponding here
// but kIOReturnNoDevice in fromError, so a caller can tell a transfer cut short from a call made
// too late.
IOReturn fromStatus(libusb_transfer_status status) {
    switch (status) {
        case LIBUSB_TRANSFER_COMPLETED:
            return kIOReturnSuccess;
        case LIBUSB_TRANSFER_TIMED_OUT:
            return kIOReturnTimeout;
        case LIBUSB_TRANSFER_STALL:
            return kIOUSBPipeStalled;
        case LIBUSB_TRANSFER_NO_DEVICE:
            return kIOReturnNotResponding;
        case LIBUSB_TRANSFER_OVERFLOW:
            return kIOReturnOverrun;
        case LIBUSB_TRANSFER_CANCELLED:
            return kIOReturnAborted;
        default:
            return kIOReturnError;
    }
}

// Only the low two bits of bmAttributes hold the transfer type; 0x05, for example, gives 0x05 &
// 0x03 = 1, isochronous. The cast relies on TransferType having the same values as libusb's types.
TransferType typeOf(uint8_t attributes) {
    return static_cast<TransferType>(attributes & LIBUSB_TRANSFER_TYPE_MASK);
}

class LibusbBackend;

// What a transfer's completion needs.
struct TransferContext {
    LibusbBackend *backend = nullptr;
    // Also the mark that tells transferDone whether it has a read or a write, so a read needs a
    // callable completion.
    DeviceBackend::ReadDone done;  // a read's completion; empty for a write
    // Written and read under the backend's lock_, as are status and transferred.
    bool finished = false;         // a write: set when it has completed
    IOReturn status = kIOReturnSuccess;
    uint32_t transferred = 0;
};

// One lock guards the handle, the gone_ flag and the set of transfers in flight, and one condition
// variable tells writers and aborters that a transfer has ended. Read completions run without the
// lock, so they may submit the next read.
class LibusbBackend : public DeviceBackend {
public:
    // Reads all descriptors once, without opening the device, and keeps its own reference on the
    // libusb device. If the device descriptor cannot be read, the description keeps its defaults
    // and has no configurations.
    LibusbBackend(libusb_device *device, std::thread::id eventThread)
        : device_(libusb_ref_device(device)), eventThread_(eventThread) {
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(device_, &descriptor) != 0) return;
        description_.vendorId = descriptor.idVendor;
        description_.productId = descriptor.idProduct;
        for (uint8_t index = 0; index < descriptor.bNumConfigurations; ++index) {
            libusb_config_descriptor *config = nullptr;
            // An unreadable configuration is left out, so a position in
            // description_.configurations need not equal the descriptor index. The
            // configurationValue identifies it.
            if (libusb_get_config_descriptor(device_, index, &config) != 0) continue;
            ConfigurationDescriptor configuration;
            configuration.configurationValue = config->bConfigurationValue;
            for (int i = 0; i < config->bNumInterfaces; ++i) {
                const libusb_interface &interface = config->interface[i];
                for (int a = 0; a < interface.num_altsetting; ++a) {
                    const libusb_interface_descriptor &alt = interface.altsetting[a];
                    // Each alternate setting becomes an entry of its own: an interface with two
                    // settings gives two entries with the same number.
                    InterfaceDescriptor made;
                    made.number = alt.bInterfaceNumber;
                    made.alternateSetting = alt.bAlternateSetting;
                    made.interfaceClass = alt.bInterfaceClass;
                    made.interfaceSubClass = alt.bInterfaceSubClass;
                    made.interfaceProtocol = alt.bInterfaceProtocol;
                    for (int e = 0; e < alt.bNumEndpoints; ++e) {
                        const libusb_endpoint_descriptor &endpoint = alt.endpoint[e];
                        made.endpoints.push_back({.address = endpoint.bEndpointAddress,
                                                  .type = typeOf(endpoint.bmAttributes),
                                                  .maxPacketSize = endpoint.wMaxPacketSize,
                                                  .interval = endpoint.bInterval});
                    }
                    configuration.interfaces.push_back(std::move(made));
                }
            }
            // Everything kept was copied by value above, so nothing in description_ points into
            // the freed descriptor.
            libusb_free_config_descriptor(config);
            description_.configurations.push_back(std::move(configuration));
        }
    }

    ~LibusbBackend() override {
        close();
        libusb_unref_device(device_);
    }

    DeviceDescription description() const override { return description_; }

    // Opening an open device succeeds and is not counted, so a single close ends it however often
    // open was called.
    IOReturn open() override {
        std::lock_guard<std::mutex> hold(lock_);
        if (gone_) return kIOReturnNoDevice;
        if (handle_ != nullptr) return kIOReturnSuccess;
        int result = libusb_open(device_, &handle_);
        if (result != 0) {
            // A null handle_ is what marks the device as closed for submit, handle and close.
            handle_ = nullptr;
            return fromError(result);
        }
        // libusb then detaches a kernel driver when an interface is claimed and attaches it again
        // on release. The result is ignored, so open also succeeds on platforms that cannot do
        // this.
        libusb_set_auto_detach_kernel_driver(handle_, 1);
        return kIOReturnSuccess;
    }

    void close() override {
        // Must come before the lock is taken: abort locks lock_ itself, and completions need it to
        // leave inFlight_. libusb wants no transfers pending on a handle that is being closed.
        cancelAll();
        std::lock_guard<std::mutex> hold(lock_);
        // Looks at handle_ directly and not through handle(), so the handle is closed even after
        // markGone.
        if (handle_ != nullptr) libusb_close(handle_);
        handle_ = nullptr;
    }

    IOReturn setConfiguration(uint8_t value) override {
        libusb_device_handle *handle = this->handle();
        if (handle == nullptr) return kIOReturnNoDevice;
        int current = -1;
        // Setting the configuration that is already active makes libusb do a light reset of the
        // device, so that is skipped. If the query fails, the configuration is set anyway.
        if (libusb_get_configuration(handle, &current) == 0 && current == value) {
            return kIOReturnSuccess;
        }
        return fromError(libusb_set_configuration(handle, value));
    }

    IOReturn claimInterface(uint8_t number) override {
        libusb_device_handle *handle = this->handle();
        if (handle == nullptr) return kIOReturnNoDevice;
        return fromError(libusb_claim_interface(handle, number));
    }

    void releaseInterface(uint8_t number) override {
        libusb_device_handle *handle = this->handle();
        if (handle != nullptr) libusb_release_interface(handle, number);
    }

    // Blocks until transferDone has filled in the context on this stack frame. It must not be
    // called from a read's completion, because the thread that would complete the write would then
    // be waiting for it. A time-out of 0 means no limit to libusb.
    IOReturn write(uint8_t endpoint, const uint8_t *bytes, uint32_t length,
                   std::chrono::milliseconds timeout) override {
        TransferContext context;
        context.backend = this;
        // libusb uses one non-const buffer pointer for both directions; an out transfer only reads
        // from it.
        IOReturn submitted = submit(endpoint, const_cast<uint8_t *>(bytes), length,
                                    static_cast<unsigned>(timeout.count()), &context);
        if (submitted != kIOReturnSuccess) return submitted;
        std::unique_lock<std::mutex> hold(lock_);
        // finished is set under lock_, and transferDone does not touch the context after releasing
        // it, so the context can go out of scope once this returns.
        changed_.wait(hold, [&] { return context.finished; });
        // A transfer can complete with fewer bytes than asked: 60 of 64 counts as kIOReturnError.
        // If the transfer itself failed, its own status is returned and the count is dropped.
        if (context.status == kIOReturnSuccess && context.transferred != length) {
            return kIOReturnError;
        }
        return context.status;
    }

    // Returns once the read is submitted, so the buffer must stay valid until done has run. When
    // submission fails, done is not called and the returned status is the only report.
    IOReturn read(uint8_t endpoint, uint8_t *into, uint32_t capacity, ReadDone done) override {
        // On the heap because it outlives this call; transferDone deletes it after a successful
        // submit. The time-out of 0 below lets the read wait until data, an error or abort ends
        // it.
        auto *context = new TransferContext{this, std::move(done)};
        IOReturn submitted = submit(endpoint, into, capacity, 0, context);
        if (submitted != kIOReturnSuccess) delete context;
        return submitted;
    }

    IOReturn status(uint8_t endpoint) override {
        libusb_device_handle *handle = this->handle();
        if (handle == nullptr) return kIOReturnNoDevice;
        // Zeroed first, so a reply shorter than two bytes reads as not halted.
        uint8_t data[2] = {0, 0};
        int result = libusb_control_transfer(
            handle,
            static_cast<uint8_t>(static_cast<unsigned>(LIBUSB_ENDPOINT_IN) |
                                 static_cast<unsigned>(LIBUSB_REQUEST_TYPE_STANDARD) |
                                 static_cast<unsigned>(LIBUSB_RECIPIENT_ENDPOINT)),
            LIBUSB_REQUEST_GET_STATUS, 0, endpoint, data, sizeof data, 1000);
        if (result < 0) return fromError(result);
        // Bit 0 of the endpoint status is the halt flag: a reply of 01 00 gives kIOUSBPipeStalled.
        // The same value also comes back if the request itself stalls.
        return (data[0] & 1) != 0 ? kIOUSBPipeStalled : kIOReturnSuccess;
    }

    IOReturn clearStall(uint8_t endpoint) override {
        libusb_device_handle *handle = this->handle();
        if (handle == nullptr) return kIOReturnNoDevice;
        return fromError(libusb_clear_halt(handle, endpoint));
    }

    // Cancelling only asks for the end; the transfer leaves inFlight_ later, in transferDone.
    // Because a read's completion runs before that, a caller on another thread knows on return
    // that the completions of the transfers found here have run.
    IOReturn abort(uint8_t endpoint) override {
        std::unique_lock<std::mutex> hold(lock_);
        // Every transfer of the endpoint, also one whose completion is already under way.
        std::set<libusb_transfer *> ending;
        for (libusb_transfer *transfer : inFlight_) {
            if (transfer->endpoint != endpoint) continue;
            // The result is ignored: a transfer that is already completing cannot be cancelled,
            // but it still has to be waited for.
            libusb_cancel_transfer(transfer);
            ending.insert(transfer);
        }
        // On the event thread the wait could not end, since this thread has to run the
        // completions. Here the transfers may still be in flight on return.
        if (std::this_thread::get_id() == eventThread_) return kIOReturnSuccess;
        // Waits only for the transfers collected above, so a read that a completion submits anew
        // does not prolong it. The wait releases lock_, which transferDone needs.
        changed_.wait(hold, [&] {
            for (libusb_transfer *transfer : ending) {
                if (inFlight_.count(transfer) != 0) return false;
            }
            return true;
        });
        return kIOReturnSuccess;
    }

    // Makes open and new transfers fail with kIOReturnNoDevice; transfers in flight and the handle
    // are left as they are.
    void markGone() {
        std::lock_guard<std::mutex> hold(lock_);
        gone_ = true;
    }

private:
    // Null when the device is closed or gone. The lock covers only this look, so the blocking
    // libusb calls made with the handle do not hold up completions.
    libusb_device_handle *handle() {
        std::lock_guard<std::mutex> hold(lock_);
        return gone_ ? nullptr : handle_;
    }

    IOReturn submit(uint8_t endpoint, uint8_t *bytes, uint32_t length, unsigned timeout,
                    TransferContext *context) {
        // Held across submit and insert: a transfer that completes at once must wait in
        // transferDone for the lock, so its erase cannot come before the insert.
        std::lock_guard<std::mutex> hold(lock_);
        if (gone_ || handle_ == nullptr) return kIOReturnNoDevice;
        libusb_transfer *transfer = libusb_alloc_transfer(0);
        if (transfer == nullptr) return kIOReturnNoMemory;
        libusb_fill_bulk_transfer(transfer, handle_, endpoint, bytes, static_cast<int>(length),
                                  &LibusbBackend::transferDone, context, timeout);
        int result = libusb_submit_transfer(transfer);
        if (result != 0) {
            libusb_free_transfer(transfer);
            return fromError(result);
        }
        inFlight_.insert(transfer);
        return kIOReturnSuccess;
    }

    // Ends every transfer in flight (before the device is closed).
    void cancelAll() {
        // Collected first because abort takes lock_ itself. The set makes abort run once for an
        // endpoint with several transfers.
        std::set<uint8_t> endpoints;
        {
            std::lock_guard<std::mutex> hold(lock_);
            for (libusb_transfer *transfer : inFlight_) endpoints.insert(transfer->endpoint);
        }
        for (uint8_t endpoint : endpoints) abort(endpoint);
    }

    // The completion of every transfer (libusb's event thread). A read's completion runs
    // first; a write's result is handed to its writer, which waits on the same lock.
    static void LIBUSB_CALL transferDone(libusb_transfer *transfer) {
        auto *context = static_cast<TransferContext *>(transfer->user_data);
        LibusbBackend *self = context->backend;
        const IOReturn status = fromStatus(transfer->status);
        // A negative length becomes 0; cast directly, -1 would turn into 4294967295.
        const auto transferred = static_cast<uint32_t>(std::max(transfer->actual_length, 0));
        const bool isRead = static_cast<bool>(context->done);
        if (isRead) {
            // Runs before the lock is taken, so the completion may call read or abort on this
            // device. The transfer is still in inFlight_ meanwhile, which keeps an abort on
            // another thread waiting until the completion is over.
            context->done(status, transferred);
            delete context;
        }
        std::lock_guard<std::mutex> hold(self->lock_);
        if (!isRead) {
            context->status = status;
            context->transferred = transferred;
            context->finished = true;
        }
        self->inFlight_.erase(transfer);
        libusb_free_transfer(transfer);
        self->changed_.notify_all();
    }

    libusb_device *device_;
    std::thread::id eventThread_;
    DeviceDescription description_;
    std::mutex lock_;
    std::condition_variable changed_;
    libusb_device_handle *handle_ = nullptr;
    // A transfer is in here from its successful submit until transferDone has finished with it.
    std::set<libusb_transfer *> inFlight_;
    // Never goes back to false: a device plugged in again gets a new LibusbBackend from
    // arrivalLoop.
    bool gone_ = false;
};

// The machine's devices: libusb's context, its event thread and the arrivals.
class LibusbBus {
public:
    // Fails only when libusb_init does, before any thread exists. Otherwise it returns after the
    // devices already present have been handled by arrivalLoop.
    bool start(std::string *error) {
        int result = libusb_init(&context_);
        if (result != 0) {
            if (error != nullptr) *error = libusb_strerror(static_cast<libusb_error>(result));
            context_ = nullptr;
            return false;
        }
        stopping_ = false;
        eventLoop_ = std::thread(&LibusbBus::eventLoop, this);
        // Set before the arrival thread starts, because that thread hands it to each backend it
        // makes.
        eventThread_ = eventLoop_.get_id();
        arrivals_ = std::thread(&LibusbBus::arrivalLoop, this);
        // With the enumerate flag libusb calls hotplugEvent for the devices already present before
        // the registration returns, so they are counted in queued_ below.
        if (libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) != 0 &&
            libusb_hotplug_register_callback(
                context_,
                static_cast<libusb_hotplug_event>(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED |
                                                  LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT),
                LIBUSB_HOTPLUG_ENUMERATE, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                LIBUSB_HOTPLUG_MATCH_ANY, &LibusbBus::hotplugEvent, this, &hotplug_) == 0) {
            hotplugging_ = true;
        } else {
            libusb_device **list = nullptr;
            ssize_t count = libusb_get_device_list(context_, &list);
            // Without hotplug support the devices are listed once. queue takes a reference of its
            // own, so the list can be freed along with its references; a failed listing has a
            // negative count and queues nothing.
            for (ssize_t i = 0; i < count; ++i) queue(true, list[i]);
            if (list != nullptr) libusb_free_device_list(list, 1);
        }
        // The devices present at the start have arrived when it returns.
        std::unique_lock<std::mutex> hold(lock_);
        // Fixes the goal before waiting: with three devices queued it waits for handled_ to reach
        // 3, even if a fourth arrives meanwhile.
        const uint64_t present = queued_;
        changed_.wait(hold, [&] { return handled_ >= present; });
        return true;
    }

    void stop() {
        if (hotplugging_) libusb_hotplug_deregister_callback(context_, hotplug_);
        hotplugging_ = false;
        {
            std::lock_guard<std::mutex> hold(lock_);
            // Changed under the lock so that arrivalLoop cannot miss the wake-up between testing
            // its condition and going to sleep.
            stopping_ = true;
            changed_.notify_all();
        }
        arrivals_.join();
        // Wakes the event loop so that the join need not wait out its time-out.
        libusb_interrupt_event_handler(context_);
        eventLoop_.join();
        libusb_exit(context_);
        context_ = nullptr;
    }

private:
    void eventLoop() {
        while (!stopping_.load()) {
            // 200000 microseconds, so an idle loop looks at stopping_ about every 200 ms.
            timeval wait{0, 200000};
            libusb_handle_events_timeout_completed(context_, &wait, nullptr);
        }
    }

    // Arrivals and departures, in order; at the stop every device leaves.
    void arrivalLoop() {
        // Keyed by pointer, which is sound because each backend holds a reference: the address
        // cannot be reused for another device while its entry exists.
        std::map<libusb_device *, std::shared_ptr<LibusbBackend>> present;
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            changed_.wait(hold, [&] { return stopping_.load() || !pending_.empty(); });
            // Reached with an empty queue only when stopping, so events already queued are still
            // handled before the loop ends.
            if (pending_.empty()) break;
            auto [arrived, device] = pending_.front();
            pending_.pop_front();
            // The lock is released while the registry is told, so queue can go on adding events in
            // the meantime.
            hold.unlock();
            // An arrival of a known device or a departure of an unknown one changes nothing, but
            // it still gives back its reference and counts as handled. libusb may report a device
            // twice while enumerating.
            if (arrived && present.count(device) == 0) {
                auto backend = std::make_shared<LibusbBackend>(device, eventThread_);
                present[device] = backend;
                deviceArrived(backend);
            } else if (!arrived && present.count(device) != 0) {
                leave(present[device]);
                present.erase(device);
            }
            libusb_unref_device(device);
            hold.lock();
            ++handled_;
            changed_.notify_all();
        }
        hold.unlock();
        for (auto &[device, backend] : present) leave(backend);
    }

    // Marked gone first, so that whatever tries a new transfer during the departure gets
    // kIOReturnNoDevice.
    static void leave(const std::shared_ptr<LibusbBackend> &backend) {
        backend->markGone();
        deviceLeft(backend.get());
    }

    void queue(bool arrived, libusb_device *device) {
        std::lock_guard<std::mutex> hold(lock_);
        // The reference keeps the device alive until arrivalLoop has dealt with the event and
        // drops it.
        pending_.emplace_back(arrived, libusb_ref_device(device));
        ++queued_;
        changed_.notify_all();
    }

    // Only queues the event, since starting drivers here could block the thread that their
    // transfers need. Returning 0 keeps the callback registered.
    static int LIBUSB_CALL hotplugEvent(libusb_context *, libusb_device *device,
                                        libusb_hotplug_event event, void *self) {
        static_cast<LibusbBus *>(self)->queue(event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, device);
        return 0;
    }

    libusb_context *context_ = nullptr;
    std::thread eventLoop_;
    std::thread arrivals_;
    std::thread::id eventThread_;
    std::atomic<bool> stopping_{false};
    bool hotplugging_ = false;
    libusb_hotplug_callback_handle hotplug_ = 0;
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::pair<bool, libusb_device *>> pending_;
    // Running totals of arrivals and departures, never reset, which start compares.
    uint64_t queued_ = 0;
    uint64_t handled_ = 0;
};

std::mutex busLock;
std::unique_ptr<LibusbBus> bus;

}  // namespace

// The lock is held during the whole start, so a second caller waits for the first and then finds
// the bus running. bus is set only after a successful start, so stopLibusb finds either a running
// bus or none.
bool startLibusb(std::string *error) {
    std::lock_guard<std::mutex> hold(busLock);
    if (bus != nullptr) return true;
    auto started = std::make_unique<LibusbBus>();
    if (!started->start(error)) return false;
    bus = std::move(started);
    return true;
}

// Does nothing when not started. The bus is dropped afterwards, so startLibusb can begin again
// with a fresh one.
void stopLibusb() {
    std::lock_guard<std::mutex> hold(busLock);
    if (bus == nullptr) return;
    bus->stop();
    bus.reset();
}

}  // namespace platform::usb
