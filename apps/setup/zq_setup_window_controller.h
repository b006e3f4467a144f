/*
 * zq_setup_window_controller.h: the wizard's window, its flows and its application delegate.
 *
 *   Layout            kSetupWindowWidth, kSetupWindowHeight, kStepBoxCount
 *   Step boxes        ZQStepBox: a check-box button of the skin's "check_on" and "check_off"
 *   The controller    ZQSetupWindowController: the pages and the three flows; start,
 *                     changeView, onPrevButtonClick, onNextButtonClick, onCancelButtonClick,
 *                     windowShouldClose, refreshCheckBox, updateButtonEnabled
 *   The window        makeSetupWindow
 *   The delegate      ZQAppDelegate
 *
 * All of it runs on the main thread. Leaving the last page (changeView with no page) ends
 * the application's run loop (Application::terminate).
 */
#ifndef VQ_SETUP_WINDOW_CONTROLLER_H
#define VQ_SETUP_WINDOW_CONTROLLER_H

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "vq/zq_buttons.h"
#include "vq/zq_window.h"
#include "zq_setup_view_controller.h"

namespace vq {

inline constexpr double kSetupWindowWidth = 680;
inline constexpr double kSetupWindowHeight = 440;
inline constexpr int kStepBoxCount = 8;

/* The named images of a lit and of an unlit step box. */
inline constexpr const char *kCheckOnImage = "check_on";
inline constexpr const char *kCheckOffImage = "check_off";

/*
 * ZQStepBox: a check-box button that draws its image at its left, 18 points square, and its
 * title beside it in the skin's white (grey when disabled).
 */
class ZQStepBox : public ui::Button {
public:
    using ui::Button::Button;
    void drawRect(ui::GraphicsContext &context, const ui::Rect &dirty) override;
    void mouseDown(ui::Event &) override {}
};

/* One flow: its window title, its pages and the titles of the eight step boxes. */
struct SetupFlow {
    std::string windowTitle;
    std::vector<std::shared_ptr<ZQSetupViewController>> pages;
    std::array<std::string, kStepBoxCount> stepTitles;
};

class ZQSetupWindowController : public ui::ActionTarget,
                                public ui::WindowDelegate,
                                public std::enable_shared_from_this<ZQSetupWindowController> {
public:
    /* The controller's init: the thirteen pages and the three flows; the install flow is
     * the current one. */
    ZQSetupWindowController();
    /* The window forgets its delegate when the controller goes. */
    ~ZQSetupWindowController() override;

    const std::shared_ptr<ui::Window> &window() const { return window_; }
    void setWindow(std::shared_ptr<ui::Window> window);

    /* start: shows the launch page. */
    void start();
    /* changeView: shows the page (see the window's dressing in the .cpp); null quits. */
    void changeView(const std::shared_ptr<ZQSetupViewController> &page);
    void onPrevButtonClick(ui::Control *sender);
    void onNextButtonClick(ui::Control *sender);
    void onCancelButtonClick(ui::Control *sender);
    /* windowShouldClose: Cancel, then closes only when no page is shown any more. */
    bool windowShouldClose(ui::Window &window) override;
    /* refreshCheckBox: boxes 1 to n lit ("check_on") and enabled, the others not. */
    void refreshCheckBox(int n);
    /* updateButtonEnabled: the buttons enabled after the current page's allow answers. */
    void updateButtonEnabled();

    bool performAction(const std::string &action, ui::Control *sender) override;

    /* The flow shown: empty once the cancel or the error page has been shown. */
    const std::vector<std::shared_ptr<ZQSetupViewController>> *viewSequence() const {
        return viewSequence_;
    }
    const std::shared_ptr<ZQSetupViewController> &currentViewController() const {
        return currentViewController_;
    }

    // The pages, made once.
    std::shared_ptr<ZQLaunchViewController> launchViewController;
    std::shared_ptr<ZQCancelViewController> cancelViewController;
    std::shared_ptr<ZQErrorViewController> errorViewController;
    std::shared_ptr<ZQInstallStartViewController> installStartViewController;
    std::shared_ptr<ZQLicenseAgreementViewController> licenseAgreementViewController;
    std::shared_ptr<ZQSelectDeviceViewController> selectDeviceViewController;
    std::shared_ptr<ZQReadyToInstallViewController> readyToInstallViewController;
    std::shared_ptr<ZQInstallingViewController> installingViewController;
    std::shared_ptr<ZQInstallCompleteViewController> installCompleteViewController;
    std::shared_ptr<ZQUninstallStartViewController> uninstallStartViewController;
    std::shared_ptr<ZQReadyToUninstallViewController> readyToUninstallViewController;
    std::shared_ptr<ZQUninstallingViewController> uninstallingViewController;
    std::shared_ptr<ZQUninstallCompleteViewController> uninstallCompleteViewController;

    // The window's controls (set by makeSetupWindow).
    std::shared_ptr<ZQButton> prevButton, nextButton, cancelButton;
    std::shared_ptr<ui::View> mainView;
    std::shared_ptr<ui::Label> titleLabel;
    std::array<std::shared_ptr<ZQStepBox>, kStepBoxCount> checkBoxes;

    SetupFlow installFlow, upgradeFlow, uninstallFlow;

private:
    void showEndPage(const std::shared_ptr<ZQSetupViewController> &page);
    bool answerShowsEndPage(intptr_t answer);
    void applyFlow();
    int indexOfCurrent() const;

    std::shared_ptr<ui::Window> window_;
    const std::vector<std::shared_ptr<ZQSetupViewController>> *viewSequence_ = nullptr;
    std::shared_ptr<ZQSetupViewController> currentViewController_;
};

/*
 * makeSetupWindow: the wizard's window with its controller: a borderless ZQWindow whose
 * content view is a ZQWindowFrameView; inside its frame the skin's base view with the page
 * title at the top, the eight step boxes down the left, the page area and the Cancel, Back
 * and Next buttons at the bottom. The window is not shown.
 */
std::shared_ptr<ZQSetupWindowController> makeSetupWindow();

/* ZQAppDelegate: the window and its controller; applicationDidFinishLaunching starts the
 * wizard. */
class ZQAppDelegate {
public:
    ZQAppDelegate();
    const std::shared_ptr<ui::Window> &window() const { return window_; }
    const std::shared_ptr<ZQSetupWindowController> &mainWindowController() const {
        return mainWindowController_;
    }
    void applicationDidFinishLaunching();

private:
    std::shared_ptr<ZQSetupWindowController> mainWindowController_;
    std::shared_ptr<ui::Window> window_;
};

}  // namespace vq

#endif
