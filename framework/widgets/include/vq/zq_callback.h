/*
 * vq/zq_callback.h: the callback of the skinned controls: an action and its target.
 *
 *   The callback      ZQCallback: method (a member function of a target held shared),
 *                     function (a plain callable), isSet, action, target, call
 *
 * The action is a named callable: the name serves logs and tests. The target is held by
 * shared ownership for as long as the callback is kept. Calling it performs the action on the
 * target at once, on the calling thread, and returns when it has returned. An unset callback
 * is not called.
 */
#ifndef VQ_ZQ_CALLBACK_H
#define VQ_ZQ_CALLBACK_H

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/ui_types.h"
#include "vq/export.h"

namespace vq {

class VQ_API ZQCallback {
public:
    /* Perform: runs the action on the target with the argument (null when there is none). */
    using Perform = std::function<void(void *target, platform::ui::Event *argument)>;

    /* ZQCallback: unset. */
    ZQCallback() = default;
    ZQCallback(std::string action, Perform perform, std::shared_ptr<void> target)
        : action_(std::move(action)), perform_(std::move(perform)), target_(std::move(target)) {}

    /* method: the member function, taking no argument, of the target. */
    template <typename T>
    static ZQCallback method(std::string action, void (T::*member)(), std::shared_ptr<T> target) {
        return ZQCallback(
            std::move(action),
            [member](void *object, platform::ui::Event *) {
                (static_cast<T *>(object)->*member)();
            },
            std::move(target));
    }
    /* method: the member function, taking the event, of the target. */
    template <typename T>
    static ZQCallback method(std::string action, void (T::*member)(platform::ui::Event *),
                             std::shared_ptr<T> target) {
        return ZQCallback(
            std::move(action),
            [member](void *object, platform::ui::Event *event) {
                (static_cast<T *>(object)->*member)(event);
            },
            std::move(target));
    }
    /* function: a callable without a target of its own. */
    static ZQCallback function(std::string action,
                               std::function<void(platform::ui::Event *)> callable) {
        if (!callable) return {};
        return ZQCallback(
            std::move(action),
            [callable = std::move(callable)](void *, platform::ui::Event *event) {
                callable(event);
            },
            nullptr);
    }

    bool isSet() const { return static_cast<bool>(perform_); }
    const std::string &action() const { return action_; }
    const std::shared_ptr<void> &target() const { return target_; }

    /* call: performs the action now on this thread; nothing when unset. */
    void call(platform::ui::Event *argument = nullptr) const {
        if (perform_) perform_(target_.get(), argument);
    }

private:
    std::string action_;
    Perform perform_;
    std::shared_ptr<void> target_;
};

}  // namespace vq

#endif
