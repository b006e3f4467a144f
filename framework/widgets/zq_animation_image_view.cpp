/*
 * zq_animation_image_view.cpp: the image view that plays its images from a worker thread.
 *
 *   The view          ZQAnimationImageView, ~ZQAnimationImageView, imageList, setImageList,
 *                     isStarted, isDisposed, workersStarted, liveWorkers
 *   Start and stop    startAnimation, stopAnimation
 *   The worker        backgroundWork, changeImage (on the main thread)
 *
 * The view and its worker share one state under a lock: disposed, started, the generation of
 * the current start, the image list and whether the view is gone. The worker reaches the view
 * only on the main thread, through a weak reference, so it never keeps the view alive nor
 * lets it be destroyed off the main thread.
 */
#include <mutex>
#include <thread>

#include "platform/ui_application.h"
#include "vq/zq_views.h"
#include "vq/zq_widget_timings.h"

namespace vq {

namespace ui = platform::ui;

struct ZQAnimationImageView::Shared {
    mutable std::mutex lock;
    bool disposed = false;
    bool started = false;
    bool gone = false;
    uint64_t generation = 0;
    ImageList imageList;
    int workersStarted = 0;

    // Whether a worker of this generation may change the image.
    bool current(uint64_t of) const {
        std::lock_guard<std::mutex> hold(lock);
        return !disposed && !gone && generation == of;
    }
    bool isGone() const {
        std::lock_guard<std::mutex> hold(lock);
        return gone;
    }
};

namespace {
std::atomic<int> runningWorkers{0};
}  // namespace

ZQAnimationImageView::ZQAnimationImageView(const ui::Rect &frame)
    : ui::ImageView(frame), shared_(std::make_shared<Shared>()) {}

ZQAnimationImageView::~ZQAnimationImageView() {
    std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->disposed = true;
    shared_->gone = true;
}

ZQAnimationImageView::ImageList ZQAnimationImageView::imageList() const {
    std::lock_guard<std::mutex> hold(shared_->lock);
    return shared_->imageList;
}

void ZQAnimationImageView::setImageList(ImageList images) {
    std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->imageList = std::move(images);
}

bool ZQAnimationImageView::isStarted() const {
    std::lock_guard<std::mutex> hold(shared_->lock);
    return shared_->started;
}

bool ZQAnimationImageView::isDisposed() const {
    std::lock_guard<std::mutex> hold(shared_->lock);
    return shared_->disposed;
}

int ZQAnimationImageView::workersStarted() const {
    std::lock_guard<std::mutex> hold(shared_->lock);
    return shared_->workersStarted;
}

int ZQAnimationImageView::liveWorkers() {
    return runningWorkers.load();
}

void ZQAnimationImageView::startAnimation() {
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> hold(shared_->lock);
        shared_->disposed = false;
        if (shared_->started) return;
        shared_->started = true;
        generation = ++shared_->generation;
        ++shared_->workersStarted;
    }
    ++runningWorkers;
    std::thread(backgroundWork, shared_, weak_from_this(), generation).detach();
}

void ZQAnimationImageView::stopAnimation() {
    {
        std::lock_guard<std::mutex> hold(shared_->lock);
        shared_->disposed = true;
        shared_->started = false;
    }
    display();
}

void ZQAnimationImageView::changeImage(const ui::ImageHold &image, uint64_t generation) {
    if (shared_->current(generation)) setImage(image);
    display();
}

void ZQAnimationImageView::backgroundWork(std::shared_ptr<Shared> shared,
                                          std::weak_ptr<ui::View> view, uint64_t generation) {
    struct Running {
        ~Running() { --runningWorkers; }
    } running;
    {
        std::lock_guard<std::mutex> hold(shared->lock);
        if (shared->imageList.empty() || shared->disposed || shared->gone ||
            shared->generation != generation) {
            return;
        }
    }
    ui::Application &application = ui::Application::shared();
    for (;;) {
        ImageList pass;
        {
            std::lock_guard<std::mutex> hold(shared->lock);
            pass = shared->imageList;
        }
        for (const ui::ImageHold &image : pass) {
            if (shared->isGone()) return;
            bool ran = application.postAndWait([&view, &image, generation] {
                // Locked on the main thread, so the view is only ever released there.
                if (std::shared_ptr<ui::View> alive = view.lock()) {
                    static_cast<ZQAnimationImageView &>(*alive).changeImage(image, generation);
                }
            });
            if (!ran || shared->isGone()) return;
            std::this_thread::sleep_for(ZQWidgetTimings::current().animationInterval);
        }
        if (!shared->current(generation)) return;
    }
}

}  // namespace vq
