/*
 * vq/zq_views.h: the skinned text fields and the plain views.
 *
 *   Text fields       ZQTextField (double clicks and F3), ZQReadOnlyTextField (a dark box)
 *   Plain views       ZQColorView, ZQBorderView, ZQRoundCornerView
 *   Animation         ZQAnimationImageView (images shown in turn by a worker thread)
 */
#ifndef VQ_ZQ_VIEWS_H
#define VQ_ZQ_VIEWS_H

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui_controls.h"
#include "vq/export.h"

namespace vq {

/*
 * ZQTextField: a text field that sends doubleAction to its target on a double click (click
 * count exactly 2, after the platform's mouse up) and searchKeyDownAction on F3 (key code 99,
 * key down), which it takes as a key equivalent. Other key equivalents go to the platform. An
 * empty action is not sent.
 */
class VQ_API ZQTextField : public platform::ui::TextField {
public:
    using platform::ui::TextField::TextField;

    void mouseUp(platform::ui::Event &event) override;
    void sendDoubleAction();
    bool performKeyEquivalent(platform::ui::Event &event) override;
    void sendSearchKeyDownAction();

    const std::string &doubleAction() const { return doubleAction_; }
    void setDoubleAction(std::string action) { doubleAction_ = std::move(action); }
    const std::string &searchKeyDownAction() const { return searchKeyDownAction_; }
    void setSearchKeyDownAction(std::string action) { searchKeyDownAction_ = std::move(action); }

private:
    std::string doubleAction_;
    std::string searchKeyDownAction_;
};

/*
 * ZQReadOnlyTextField: a field drawn as a box of the palette's background grey (48) with a
 * 2-point stroke of grey 100/255 centred on its bounds (one point of it shows), its text
 * drawn into (x + 3, y + 1, width - 6, height).
 */
class VQ_API ZQReadOnlyTextField : public platform::ui::TextField {
public:
    using platform::ui::TextField::TextField;
    void drawRect(platform::ui::GraphicsContext &context, const platform::ui::Rect &dirty) override;
};

/* ZQColorView: fills what needs drawing with its colour; without one it draws as a plain
 * view. Setting the colour draws the view at once. */
class VQ_API ZQColorView : public platform::ui::View {
public:
    using platform::ui::View::View;
    const std::optional<platform::ui::Color> &backgroundColor() const { return color_; }
    void setBackgroundColor(std::optional<platform::ui::Color> color);
    void drawRect(platform::ui::GraphicsContext &context, const platform::ui::Rect &dirty) override;

private:
    std::optional<platform::ui::Color> color_;
};

/* ZQBorderView: a 1-point stroke of its bounds in grey 200/255. */
class VQ_API ZQBorderView : public platform::ui::View {
public:
    using platform::ui::View::View;
    void drawRect(platform::ui::GraphicsContext &context, const platform::ui::Rect &dirty) override;
};

/* ZQRoundCornerView: a 2-point stroke of (x, y, width - 1, height - 1) with corners of radius
 * 10 in grey 0.75; the inside is left as it is. */
class VQ_API ZQRoundCornerView : public platform::ui::View {
public:
    using platform::ui::View::View;
    void drawRect(platform::ui::GraphicsContext &context, const platform::ui::Rect &dirty) override;
};

/*
 * ZQAnimationImageView: an image view that shows the images of its list in turn, each for
 * ZQWidgetTimings' animationInterval, looping, from a worker thread of its own.
 *   (1) startAnimation starts one worker (none while started); the first image shows at once.
 *       An empty list's worker ends at once; started stays set until stopAnimation.
 *   (2) The worker takes the list anew for each pass, so a new list shows from the next pass.
 *       Images change on the main thread, which the worker waits for.
 *   (3) stopAnimation keeps the image shown: the worker only redraws until the end of its
 *       pass, then ends. A start after a stop takes a new generation: a worker of an older
 *       one changes no image and ends at the end of its pass, so one sequence shows at a
 *       time.
 *   (4) The worker holds the view's shared state and only a weak reference to the view, so
 *       the view can be destroyed (on the main thread) while it runs: the worker then ends at
 *       its next step without touching it. The view never waits for its worker.
 * The view must be held by a shared pointer for its worker to reach it.
 */
class VQ_API ZQAnimationImageView : public platform::ui::ImageView {
public:
    using ImageList = std::vector<platform::ui::ImageHold>;

    explicit ZQAnimationImageView(const platform::ui::Rect &frame = {});
    ~ZQAnimationImageView() override;

    void startAnimation();
    void stopAnimation();

    ImageList imageList() const;
    void setImageList(ImageList images);

    bool isStarted() const;
    bool isDisposed() const;

    /* workersStarted: how many workers this view has started. */
    int workersStarted() const;
    /* liveWorkers: the workers of every view of the process still running. */
    static int liveWorkers();

    struct Shared;

private:
    void changeImage(const platform::ui::ImageHold &image, uint64_t generation);
    static void backgroundWork(std::shared_ptr<Shared> shared,
                               std::weak_ptr<platform::ui::View> view, uint64_t generation);

    std::shared_ptr<Shared> shared_;
};

}  // namespace vq

#endif
