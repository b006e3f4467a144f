/*
 * named_images.cpp: the registry of images looked up by name.
 *
 *   Images by name    registerImage, imageNamed, clearImages
 */
#include <map>
#include <mutex>
#include <utility>

#include "platform/app.h"

namespace platform::app {
namespace {

using Registry = std::map<std::string, std::shared_ptr<const NamedImage>, std::less<>>;

// Keeps a process-wide map from names to images, with one mutex held during each access to the
// map. Lookups hand out shared pointers to const images, so replacing or clearing an entry leaves
// an image a caller still holds intact.
std::mutex &registryLock() {
    static std::mutex lock;
    return lock;
}

Registry &registry() {
    static Registry images;
    return images;
}

}  // namespace

void registerImage(std::string name, std::vector<uint8_t> bytes) {
    // The name is copied here because it is moved into the map as the key afterwards.
    auto image = std::make_shared<const NamedImage>(NamedImage{name, std::move(bytes)});
    std::lock_guard<std::mutex> hold(registryLock());
    registry().insert_or_assign(std::move(name), std::move(image));
}

std::shared_ptr<const NamedImage> imageNamed(std::string_view name) {
    std::lock_guard<std::mutex> hold(registryLock());
    auto found = registry().find(name);
    return found == registry().end() ? nullptr : found->second;
}

void clearImages() {
    std::lock_guard<std::mutex> hold(registryLock());
    registry().clear();
}

}  // namespace platform::app
