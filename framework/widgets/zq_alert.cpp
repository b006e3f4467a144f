/*
 * zq_alert.cpp: application-modal alerts and sheets.
 *
 *   Formatting        formatInformativeText
 *   ZQAlert           information, question, warn, error, alert
 *   ZQSheet           information, question, error, alert, alertDidEnd
 *
 * The informative text is formatted once, here; the platform alert shows it as it stands.
 * A call on another thread is performed on the main thread, the caller waiting.
 */
#include "platform/ui_alert.h"
#include "platform/ui_application.h"
#include "vq/zq_alert.h"

namespace vq {

using platform::ui::Alert;
using platform::ui::AlertStyle;
using platform::ui::Application;

// Walks the format once from left to right: each "%@" takes the next value and "%%" gives one
// percent sign. Inserted values are not scanned again, so a value that itself holds "%@" appears
// literally. For example, "%@ of %@, 5%%" with the values "2" and "9" gives "2 of 9, 5%".
std::string formatInformativeText(const std::string &format,
                                  const std::vector<std::string> &values) {
    std::string text;
    size_t next = 0;
    for (size_t index = 0; index < format.size(); ++index) {
        // The bound on index + 1 lets a lone percent sign at the end of the format fall through
        // and be copied.
        if (format[index] == '%' && index + 1 < format.size()) {
            if (format[index + 1] == '@') {
                // When the values run out, the placeholder is dropped and nothing takes its place;
                // surplus values are ignored.
                if (next < values.size()) text += values[next++];
                ++index;
                continue;
            }
            if (format[index + 1] == '%') {
                text += '%';
                ++index;
                continue;
            }
        }
        // An unknown pair such as "%d" also lands here, so both of its characters are copied
        // unchanged.
        text += format[index];
    }
    return text;
}

namespace {

// The platform alert as both classes make it: the text shown as it stands.
std::shared_ptr<Alert> makeAlert(unsigned style, const std::string &title,
                                 const std::string &message, const ZQButtonTitle &defaultButton,
                                 const ZQButtonTitle &alternateButton,
                                 const ZQButtonTitle &otherButton,
                                 const std::string &informativeText) {
    std::shared_ptr<Alert> alert =
        Alert::withMessage(message, defaultButton, alternateButton, otherButton, informativeText);
    alert->setWindowTitle(title);
    // The number is cast without a range check, so callers must pass a value that AlertStyle
    // defines.
    alert->setStyle(static_cast<AlertStyle>(style));
    return alert;
}

// These three numbers are cast to AlertStyle in makeAlert, so they must stay equal to the
// platform's own values.
constexpr unsigned kWarning = 0;
constexpr unsigned kInformational = 1;
constexpr unsigned kCritical = 2;

}  // namespace

// Blocks until the user answers. The result is the modal response code, or kNoAnswer if the
// application has ended or the modal run was aborted.
int32_t ZQAlert::alert(unsigned style, const std::string &title, const std::string &message,
                       const ZQButtonTitle &defaultButton, const ZQButtonTitle &alternateButton,
                       const ZQButtonTitle &otherButton, const std::string &informativeText) {
    Application &application = Application::shared();
    if (!application.isMainThread()) {
        // This value is what the caller gets if the posted block is never run.
        int32_t answer = kNoAnswer;
        // Capturing by reference relies on postAndWait holding this frame until the block is done.
        // The block calls alert again, which then passes the thread test and goes on.
        application.postAndWait([&] {
            answer = alert(style, title, message, defaultButton, alternateButton, otherButton,
                           informativeText);
        });
        return answer;
    }
    // Tested after the hop to the main thread, so an application that ended while the call was
    // queued shows no box.
    if (application.hasEnded()) return kNoAnswer;
    std::shared_ptr<Alert> box = makeAlert(style, title, message, defaultButton, alternateButton,
                                           otherButton, informativeText);
    int code = box->runModal();
    return code == platform::ui::kModalResponseAbort ? kNoAnswer : int32_t(code);
}

// The format is expanded on the calling thread, before any hop, and a temporary object carries the
// call.
#define VQ_ALERT_OPERATION(Class, name, style)                                                   \
    int32_t Class::name(const std::string &title, const std::string &message,                    \
                        ZQButtonTitle defaultButton, ZQButtonTitle alternateButton,              \
                        ZQButtonTitle otherButton, const std::string &format,                    \
                        const std::vector<std::string> &values) {                                \
        return Class().alert(style, title, message, defaultButton, alternateButton, otherButton, \
                             formatInformativeText(format, values));                             \
    }
VQ_ALERT_OPERATION(ZQAlert, information, kInformational)
VQ_ALERT_OPERATION(ZQAlert, question, kWarning)
VQ_ALERT_OPERATION(ZQAlert, warn, kWarning)
VQ_ALERT_OPERATION(ZQAlert, error, kCritical)
#undef VQ_ALERT_OPERATION

int32_t ZQSheet::alert(unsigned style, const std::string &title, const std::string &message,
                       platform::ui::Window *window, const ZQButtonTitle &defaultButton,
                       const ZQButtonTitle &alternateButton, const ZQButtonTitle &otherButton,
                       const std::string &informativeText) {
    Application &application = Application::shared();
    if (!application.isMainThread()) {
        int32_t answer = kNoAnswer;
        application.postAndWait([&] {
            answer = alert(style, title, message, window, defaultButton, alternateButton,
                           otherButton, informativeText);
        });
        return answer;
    }
    if (application.hasEnded()) return kNoAnswer;
    if (window == nullptr || window->isClosed()) {
        // No window to hang the sheet on: the same question, application-modal.
        return ZQAlert().alert(style, title, message, defaultButton, alternateButton, otherButton,
                               informativeText);
    }
    std::shared_ptr<Alert> box = makeAlert(style, title, message, defaultButton, alternateButton,
                                           otherButton, informativeText);
    // Reset first, so a modal loop that ends without alertDidEnd gives kNoAnswer and not the
    // answer to an earlier sheet of this object.
    retVal_ = kNoAnswer;
    window->orderFront();
    // The handler holds a bare this, so the object must outlive the sheet.
    box->beginSheetModalForWindow(*window,
                                  [this](Alert &, int returnCode) { alertDidEnd(returnCode); });
    // This loop makes the call wait for the sheet. The sheet has to be begun before it, because
    // the answer that stops the loop comes from the sheet's handler.
    application.runModalForWindow(*box->window());
    box->window()->orderOut();
    return retVal_;
}

// Stores the answer for alert to read, then stops the modal loop that alert is waiting in.
void ZQSheet::alertDidEnd(int returnCode) {
    retVal_ = int32_t(returnCode);
    Application::shared().stopModal();
}

// As with the alerts, the text is formatted before any change of thread; a fresh ZQSheet per call
// keeps one call's retVal_ apart from another's.
#define VQ_SHEET_OPERATION(name, style)                                                        \
    int32_t ZQSheet::name(const std::string &title, const std::string &message,                \
                          platform::ui::Window *window, ZQButtonTitle defaultButton,           \
                          ZQButtonTitle alternateButton, ZQButtonTitle otherButton,            \
                          const std::string &format, const std::vector<std::string> &values) { \
        return ZQSheet().alert(style, title, message, window, defaultButton, alternateButton,  \
                               otherButton, formatInformativeText(format, values));            \
    }
VQ_SHEET_OPERATION(information, kInformational)
VQ_SHEET_OPERATION(question, kWarning)
VQ_SHEET_OPERATION(error, kCritical)
#undef VQ_SHEET_OPERATION

}  // namespace vq
