/*
 * usb_service.cpp: the life of a service and of a user client.
 *
 *   Life              Service::init, probe, attach, detach, start, stop, message, free,
 *                     newUserClient
 *   Ending            terminate, markInactive, endClients, willTerminate, didTerminate,
 *                     finalize
 *   Open              open, close, isOpen, handleOpen, handleClose
 *   State             registerService, getProvider, clients, setProperty, getProperty
 *   User clients      UserClient::initWithTask, externalMethod, clientClose, clientDied,
 *                     registerNotificationPort
 */
#include <algorithm>

#include "platform/usb_service.h"
#include "usb_registry_internal.h"

namespace platform::usb {

Object::~Object() = default;

Service::Service(std::string className) : className_(std::move(className)) {}

Service::~Service() = default;

/* ---- life ---- */

bool Service::init(const Properties *properties) {
    // A null pointer leaves the current properties as they are; a given set replaces them whole,
    // with no merging of keys.
    if (properties != nullptr) {
        std::lock_guard<std::mutex> hold(lock_);
        properties_ = *properties;
    }
    return true;
}

// The base answers with the service itself and leaves the int32_t behind the second argument
// unwritten.
Service *Service::probe(Service *, int32_t *) {
    return this;
}

// Links both ways: a raw pointer up to the provider and an owning reference down in its client
// list. The two locks are taken one after the other, never together, so no lock order between
// services is needed. A service that already has a provider is refused, even if it is the same
// one.
bool Service::attach(Service *provider) {
    if (provider == nullptr) return false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (provider_ != nullptr) return false;
        provider_ = provider;
    }
    std::lock_guard<std::mutex> hold(provider->lock_);
    provider->clients_.push_back(shared_from_this());
    return true;
}

void Service::detach(Service *provider) {
    // Also the value that the erase below looks for in the provider's list.
    std::shared_ptr<Service> self = shared_from_this();  // the provider's reference may be the last
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (provider == nullptr || provider_ != provider) return;
        provider_ = nullptr;
    }
    std::lock_guard<std::mutex> hold(provider->lock_);
    auto &list = provider->clients_;
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
}

bool Service::start(Service *) {
    // endClients and terminate call stop only while this flag is set.
    started_ = true;
    return true;
}

void Service::stop(Service *) {
    started_ = false;
}

IOReturn Service::message(uint32_t, Service *, void *) {
    return kIOReturnUnsupported;
}

void Service::free() {}

IOReturn Service::newUserClient(Task *, void *, uint32_t, const Properties *,
                                std::shared_ptr<UserClient> *) {
    return kIOReturnUnsupported;
}

/* ---- ending ---- */

bool Service::markInactive() {
    // The atomic exchange lets just one caller see true, so the ending steps run once even if two
    // threads terminate the same service.
    return !inactive_.exchange(true);
}

void Service::endClients(IOOptionBits options) {
    // Walks a copy of the list: detach erases from the real one during the loop, and the copied
    // references keep each client alive through its steps.
    for (const std::shared_ptr<Service> &client : clients()) {
        if (!client->markInactive()) continue;
        client->message(kIOMessageServiceIsTerminated, this, nullptr);
        client->willTerminate(this, options);
        // Recursion puts the steps in tree order: for A with client B, the message and
        // willTerminate reach A before B, while didTerminate, stop and detach finish for B before
        // A.
        client->endClients(options);
        bool defer = false;
        client->didTerminate(this, options, &defer);
        if (client->started_) client->stop(this);
        client->detach(this);
    }
}

bool Service::terminate(IOOptionBits options) {
    // detach can drop the provider's reference to this service, so this one keeps the object alive
    // until the return.
    std::shared_ptr<Service> self = shared_from_this();
    if (!markInactive()) return false;
    endClients(options);
    Service *provider = getProvider();
    if (provider != nullptr) {
        if (started_) stop(provider);
        detach(provider);
    }
    return true;
}

bool Service::willTerminate(Service *, IOOptionBits) {
    return true;
}

bool Service::didTerminate(Service *, IOOptionBits, bool *defer) {
    if (defer != nullptr) *defer = false;
    return true;
}

bool Service::finalize(IOOptionBits) {
    return true;
}

/* ---- open ---- */

bool Service::open(Service *forClient, IOOptionBits options) {
    if (forClient == nullptr || isInactive()) return false;
    std::lock_guard<std::mutex> hold(lock_);
    // Opens are not counted: a second open by the same client succeeds without another handleOpen,
    // and a single close ends both.
    if (openedBy_ == forClient) return true;
    if (openedBy_ != nullptr) return false;
    // Runs with lock_ held, and a std::mutex cannot be locked twice by one thread: an override
    // must not call isOpen, getProperty, clients or anything else that locks this service.
    if (!handleOpen(forClient, options)) return false;
    openedBy_ = forClient;
    return true;
}

void Service::close(Service *forClient, IOOptionBits options) {
    std::lock_guard<std::mutex> hold(lock_);
    if (forClient == nullptr || openedBy_ != forClient) return;
    // Also runs under lock_, and before the holder is cleared.
    handleClose(forClient, options);
    openedBy_ = nullptr;
}

bool Service::isOpen(const Service *forClient) const {
    std::lock_guard<std::mutex> hold(lock_);
    // Null asks whether anyone has the service open; otherwise only that exact client counts.
    return forClient == nullptr ? openedBy_ != nullptr : openedBy_ == forClient;
}

bool Service::handleOpen(Service *, IOOptionBits) {
    return true;
}

void Service::handleClose(Service *, IOOptionBits) {}

/* ---- state ---- */

void Service::registerService() {
    // shared_from_this needs a shared_ptr that already owns the service, so this cannot be called
    // from a constructor.
    publishService(shared_from_this());
}

Service *Service::getProvider() const {
    std::lock_guard<std::mutex> hold(lock_);
    // The pointer carries no ownership: the lock covers the read, not the provider's lifetime
    // afterwards.
    return provider_;
}

std::vector<std::shared_ptr<Service>> Service::clients() const {
    std::lock_guard<std::mutex> hold(lock_);
    // Returned by value, so callers can loop without the lock while clients attach or detach.
    return clients_;
}

void Service::setProperty(const std::string &key, PropertyValue value) {
    std::lock_guard<std::mutex> hold(lock_);
    properties_[key] = std::move(value);
}

std::optional<PropertyValue> Service::getProperty(const std::string &key) const {
    std::lock_guard<std::mutex> hold(lock_);
    auto found = properties_.find(key);
    if (found == properties_.end()) return std::nullopt;
    return found->second;
}

/* ---- user clients ---- */

bool UserClient::initWithTask(Task *, void *, uint32_t, const Properties *properties) {
    return init(properties);
}

IOReturn UserClient::externalMethod(uint32_t, ExternalMethodArguments *arguments,
                                    const ExternalMethodDispatch *dispatch, void *target,
                                    void *reference) {
    // Checked before the arguments, so a missing dispatch gives unsupported even when the
    // arguments are null too.
    if (dispatch == nullptr || dispatch->function == nullptr) return kIOReturnUnsupported;
    if (arguments == nullptr) return kIOReturnBadArgument;
    auto fits = [](uint32_t check, uint32_t given) {
        return check == kIOUCVariableStructureSize || check == given;
    };
    // Scalar counts must match exactly; only the structure sizes may be declared variable. With a
    // declared input size of 16, a call giving 12 is refused, while kIOUCVariableStructureSize
    // lets 12 through, and the function then has to check the size itself.
    if (arguments->scalarInputCount != dispatch->checkScalarInputCount ||
        arguments->scalarOutputCount != dispatch->checkScalarOutputCount ||
        !fits(dispatch->checkStructureInputSize, arguments->structureInputSize) ||
        !fits(dispatch->checkStructureOutputSize, arguments->structureOutputSize)) {
        return kIOReturnBadArgument;
    }
    return dispatch->function(target, reference, arguments);
}

IOReturn UserClient::clientClose() {
    return kIOReturnUnsupported;
}

IOReturn UserClient::clientDied() {
    return clientClose();
}

IOReturn UserClient::registerNotificationPort(uint32_t, uint32_t, uint64_t) {
    return kIOReturnUnsupported;
}

}  // namespace platform::usb
