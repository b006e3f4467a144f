/*
 * vq/zq_alert.h: message boxes: application-modal alerts and sheets on a window.
 *
 *   Alerts            ZQAlert: information, question, warn, error; alert
 *   Sheets            ZQSheet: information, question, error; alert, alertDidEnd
 *   Formatting        formatInformativeText
 *
 * Each class operation formats the informative text, shows the box and returns the button
 * pressed: 1 the default, 0 the alternate, -1 the other. An absent default title shows "OK";
 * an absent alternate or other title leaves that button out. The box ends only by one of its
 * buttons (Return presses the default one). They may be asked for on any thread: the box is
 * shown on the main thread and a caller on another thread waits there for the answer. When
 * the run loop has ended (or the application was never started) no box can be shown and the
 * answer is kNoAnswer.
 */
#ifndef VQ_ZQ_ALERT_H
#define VQ_ZQ_ALERT_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui_window.h"
#include "vq/export.h"

namespace vq {

/* Button titles: absent (std::nullopt) leaves a button out, or for the default shows "OK". */
using ZQButtonTitle = std::optional<std::string>;

/*
 * formatInformativeText: the format with each "%@" replaced by the next value, in order, and
 * each "%%" by "%"; nothing else is interpreted. A "%@" without a value left gives nothing.
 * The values are inserted as they stand, so their percent signs reach the box unchanged.
 */
VQ_API std::string formatInformativeText(const std::string &format,
                                         const std::vector<std::string> &values);

class VQ_API ZQAlert {
public:
    /* The answer when no box could be shown. */
    static constexpr int32_t kNoAnswer = -1001;

    /* Alerts of the informational (1), warning (0, question and warn) and critical (2)
     * styles: window title, message, buttons, the informative format and its values. */
    static int32_t information(const std::string &title, const std::string &message,
                               ZQButtonTitle defaultButton, ZQButtonTitle alternateButton,
                               ZQButtonTitle otherButton, const std::string &format,
                               const std::vector<std::string> &values = {});
    static int32_t question(const std::string &title, const std::string &message,
                            ZQButtonTitle defaultButton, ZQButtonTitle alternateButton,
                            ZQButtonTitle otherButton, const std::string &format,
                            const std::vector<std::string> &values = {});
    static int32_t warn(const std::string &title, const std::string &message,
                        ZQButtonTitle defaultButton, ZQButtonTitle alternateButton,
                        ZQButtonTitle otherButton, const std::string &format,
                        const std::vector<std::string> &values = {});
    static int32_t error(const std::string &title, const std::string &message,
                         ZQButtonTitle defaultButton, ZQButtonTitle alternateButton,
                         ZQButtonTitle otherButton, const std::string &format,
                         const std::vector<std::string> &values = {});

    /*
     * alert: shows the platform alert with the style, the window title, the message, the
     * buttons and the informative text as it stands, application-modal, and returns the
     * answer. On another thread than the main one the same call is performed on the main
     * thread and this one waits for it.
     */
    int32_t alert(unsigned style, const std::string &title, const std::string &message,
                  const ZQButtonTitle &defaultButton, const ZQButtonTitle &alternateButton,
                  const ZQButtonTitle &otherButton, const std::string &informativeText);
};

class VQ_API ZQSheet {
public:
    static constexpr int32_t kNoAnswer = ZQAlert::kNoAnswer;

    /* Sheets of the informational (1), warning (0) and critical (2) styles on the window. */
    static int32_t information(const std::string &title, const std::string &message,
                               platform::ui::Window *window, ZQButtonTitle defaultButton,
                               ZQButtonTitle alternateButton, ZQButtonTitle otherButton,
                               const std::string &format,
                               const std::vector<std::string> &values = {});
    static int32_t question(const std::string &title, const std::string &message,
                            platform::ui::Window *window, ZQButtonTitle defaultButton,
                            ZQButtonTitle alternateButton, ZQButtonTitle otherButton,
                            const std::string &format, const std::vector<std::string> &values = {});
    static int32_t error(const std::string &title, const std::string &message,
                         platform::ui::Window *window, ZQButtonTitle defaultButton,
                         ZQButtonTitle alternateButton, ZQButtonTitle otherButton,
                         const std::string &format, const std::vector<std::string> &values = {});

    /*
     * alert: on the main thread: makes the platform alert as ZQAlert does, brings the window
     * to the front, begins the alert as a sheet on it, runs a modal loop for the alert's own
     * window until the sheet has ended (other work of the main thread goes on inside it),
     * takes the alert's window off the screen and returns the answer. On another thread the
     * call is performed on the main thread and this one waits.
     *   (1) Without a window the alert is shown application-modal, with the same answers.
     *   (2) A window that already shows a sheet gets this one when that one has ended.
     */
    int32_t alert(unsigned style, const std::string &title, const std::string &message,
                  platform::ui::Window *window, const ZQButtonTitle &defaultButton,
                  const ZQButtonTitle &alternateButton, const ZQButtonTitle &otherButton,
                  const std::string &informativeText);

    /* alertDidEnd: keeps the answer and stops the modal loop of the sheet. */
    void alertDidEnd(int returnCode);

    int32_t returnValue() const { return retVal_; }

private:
    int32_t retVal_ = kNoAnswer;
};

}  // namespace vq

#endif
