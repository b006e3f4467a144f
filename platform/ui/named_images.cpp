/*
 * named_images.cpp: images of the registry, decoded once.
 *
 *   Images by name    imageNamed, nameOfImage, clearImageCache, missingImageNames
 *
 * The registry (platform::app) keeps file bytes; the first look-up of an entry decodes them
 * and keeps the image for as long as the entry stays registered.
 */
#include <map>
#include <mutex>
#include <set>

#include "platform/app.h"
#include "platform/ui_drawing.h"

namespace platform::ui {
namespace {

struct Decoded {
    std::shared_ptr<const app::NamedImage> entry;
    std::shared_ptr<const raster::Image> image;  // null: the bytes are no image
};

struct Cache {
    std::mutex lock;
    std::map<std::string, Decoded, std::less<>> images;
    std::set<std::string, std::less<>> missing;
};

Cache &cache() {
    static Cache instance;
    return instance;
}

}  // namespace

std::shared_ptr<const raster::Image> imageNamed(std::string_view name) {
    std::shared_ptr<const app::NamedImage> entry = app::imageNamed(name);
    Cache &images = cache();
    std::lock_guard<std::mutex> hold(images.lock);
    if (!entry) {
        images.images.erase(std::string(name));
        images.missing.emplace(name);
        return nullptr;
    }
    auto found = images.images.find(name);
    if (found != images.images.end() && found->second.entry == entry) return found->second.image;
    Decoded decoded{entry, nullptr};
    if (std::optional<raster::Image> image = raster::decodeImage(entry->bytes)) {
        decoded.image = std::make_shared<const raster::Image>(std::move(*image));
    }
    images.images.insert_or_assign(std::string(name), decoded);
    return decoded.image;
}

std::string nameOfImage(const raster::Image *image) {
    if (image == nullptr) return {};
    Cache &images = cache();
    std::lock_guard<std::mutex> hold(images.lock);
    for (const auto &[name, decoded] : images.images) {
        if (decoded.image.get() == image) return name;
    }
    return {};
}

void clearImageCache() {
    Cache &images = cache();
    std::lock_guard<std::mutex> hold(images.lock);
    images.images.clear();
    images.missing.clear();
}

std::vector<std::string> missingImageNames() {
    Cache &images = cache();
    std::lock_guard<std::mutex> hold(images.lock);
    return {images.missing.begin(), images.missing.end()};
}

}  // namespace platform::ui
