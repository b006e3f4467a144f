/*
 * zq_setup_window_controller.cpp: the wizard's window, its flows and its delegate.
 *
 *   Step boxes        ZQStepBox::drawRect
 *   The controller    ZQSetupWindowController: init, start, changeView, the three button
 *                     handlers, windowShouldClose, refreshCheckBox, updateButtonEnabled,
 *                     the flow's dressing (applyFlow)
 *   The window        makeSetupWindow
 *   The delegate      ZQAppDelegate
 */
#include "zq_setup_window_controller.h"

#include <algorithm>

#include "platform/ui_application.h"
#include "platform/ui_drawing.h"
#include "vq/zq_color.h"
#include "vq/zq_views.h"

namespace vq {
namespace {

// Builds the setup wizard's window and steers it through an install, upgrade or uninstall flow. A
// button's action string reaches performAction, which picks a handler; the handler asks the
// current page for an answer, finds that page's place in the flow viewSequence_ points to, and
// hands a neighbour to changeView. Answers can also lead to the cancel or error page, after which
// viewSequence_ is null and any of the three buttons quits. The controller must be owned by a
// shared_ptr before a page is shown, and start runs once the application has launched.
constexpr const char *kPrevAction = "onPrevButtonClick:";
constexpr const char *kNextAction = "onNextButtonClick:";
constexpr const char *kCancelAction = "onCancelButtonClick:";

// Where the window sits on the screen at start.
constexpr double kWindowX = 120;
constexpr double kWindowY = 100;

}  // namespace

// The title's place is fixed whether or not an image is set, so titles line up down the column. In
// a box 160 wide and 24 high at the origin, the image sits at y (24 - 18) / 2 = 3 and the title
// area starts at x 26 with a width of 134.
void ZQStepBox::drawRect(ui::GraphicsContext &context, const ui::Rect &) {
    const ui::Rect &b = bounds();
    const double side = 18;
    if (const ui::ImageHold &shown = image()) {
        ui::drawImagePlainly(context, *shown, {b.x, b.y + (b.height - side) / 2, side, side});
    }
    ui::TextAttributes attributes;
    attributes.font = font();
    attributes.foregroundColor = isEnabled() ? ui::Color::white() : ui::Color::lightGray();
    ui::drawCenteredTitle(context, title(), {b.x + side + 8, b.y, b.width - side - 8, b.height},
                          attributes);
}

// The flows copy the page pointers, so every page has to be made before the flows are filled;
// otherwise their lists would hold null, which changeView takes as quit.
ZQSetupWindowController::ZQSetupWindowController() {
    launchViewController = makePage<ZQLaunchViewController>();
    cancelViewController = makePage<ZQCancelViewController>();
    errorViewController = makePage<ZQErrorViewController>();
    installStartViewController = makePage<ZQInstallStartViewController>();
    licenseAgreementViewController = makePage<ZQLicenseAgreementViewController>();
    selectDeviceViewController = makePage<ZQSelectDeviceViewController>();
    readyToInstallViewController = makePage<ZQReadyToInstallViewController>();
    installingViewController = makePage<ZQInstallingViewController>();
    installCompleteViewController = makePage<ZQInstallCompleteViewController>();
    uninstallStartViewController = makePage<ZQUninstallStartViewController>();
    readyToUninstallViewController = makePage<ZQReadyToUninstallViewController>();
    uninstallingViewController = makePage<ZQUninstallingViewController>();
    uninstallCompleteViewController = makePage<ZQUninstallCompleteViewController>();

    // stepTitles[k] names pages[k + 1], since the launch page at index 0 has no step box. Here
    // seven pages go with six titles, and the empty ones hide their boxes. A page added to a flow
    // needs its title at the matching place.
    installFlow = {
        "VQ-3のインストール",
        {launchViewController, installStartViewController, licenseAgreementViewController,
         selectDeviceViewController, readyToInstallViewController, installingViewController,
         installCompleteViewController},
        {"はじめに", "使用許諾契約", "利用端末の選択", "インストールの確認", "インストール", "概要",
         "", ""}};
    upgradeFlow = {"VQ-3のアップグレード",
                   {launchViewController, installStartViewController, readyToInstallViewController,
                    installingViewController, installCompleteViewController},
                   {"はじめに", "インストールの確認", "インストール", "概要", "", "", "", ""}};
    uninstallFlow = {
        "VQ-3のアンインストール",
        {launchViewController, uninstallStartViewController, readyToUninstallViewController,
         uninstallingViewController, uninstallCompleteViewController},
        {"はじめに", "削除の確認", "アンインストール", "概要", "", "", "", ""}};
    // Points into a member of this object, so it stays valid as long as the controller does;
    // applyFlow later aims it at one of the three flows.
    viewSequence_ = &installFlow.pages;
}

ZQSetupWindowController::~ZQSetupWindowController() {
    // The window was given a raw pointer and may outlive the controller. The comparison leaves a
    // delegate set by someone else in place.
    if (window_ && window_->delegate() == this) window_->setDelegate(nullptr);
}

void ZQSetupWindowController::setWindow(std::shared_ptr<ui::Window> window) {
    window_ = std::move(window);
}

void ZQSetupWindowController::start() {
    // Until the check has chosen a flow the window is dressed as for the install.
    if (window_) window_->setTitle(installFlow.windowTitle);
    for (int k = 0; k < kStepBoxCount; ++k) {
        if (!checkBoxes[k]) continue;
        checkBoxes[k]->setTitle(installFlow.stepTitles[k]);
        checkBoxes[k]->setHidden(installFlow.stepTitles[k].empty());
    }
    refreshCheckBox(0);
    // Comes last because changeView runs the page's own start, which then finds the title and
    // boxes already set.
    changeView(launchViewController);
}

// Null clears the current page before terminating, which is what lets windowShouldClose answer
// true. Showing the page already shown does nothing, so its start is not run again. Otherwise the
// old view is removed, the new one added and the buttons and title are set from the page's answers
// before its start runs.
void ZQSetupWindowController::changeView(const std::shared_ptr<ZQSetupViewController> &page) {
    if (!page) {
        currentViewController_ = nullptr;
        ui::Application::shared().terminate();
        return;
    }
    if (page == currentViewController_) return;
    if (currentViewController_) currentViewController_->view()->removeFromSuperview();
    currentViewController_ = page;
    // shared_from_this needs an existing shared_ptr owner, so this cannot be reached from the
    // constructor.
    page->setWindowController(shared_from_this());
    if (mainView) mainView->addSubview(page->view());
    for (auto [button, caption, allowed, visible] :
         {std::tuple{prevButton.get(), page->prevCaption(), page->allowPrev(), page->visiblePrev()},
          std::tuple{nextButton.get(), page->nextCaption(), page->allowNext(), page->visibleNext()},
          std::tuple{cancelButton.get(), page->cancelCaption(), page->allowCancel(),
                     page->visibleCancel()}}) {
        if (!button) continue;
        button->setTitle(caption);
        button->setEnabled(allowed);
        button->setHidden(!visible);
    }
    if (titleLabel) titleLabel->setStringValue(page->viewTitle());
    page->start();
}

// The flow is dropped only after changeView, so the end page's start still runs with the old flow
// in place. From then on Next, Back and Cancel each find no flow and quit.
void ZQSetupWindowController::showEndPage(const std::shared_ptr<ZQSetupViewController> &page) {
    changeView(page);
    refreshCheckBox(0);
    viewSequence_ = nullptr;
}

// Sorts out the answers shared by Next and Back: -1 shows the cancel page and 2 the error page.
// For any other answer it returns false, and the callers move on 1 and stay on the page otherwise.
bool ZQSetupWindowController::answerShowsEndPage(intptr_t answer) {
    if (answer == -1) {
        showEndPage(cancelViewController);
        return true;
    }
    if (answer == 2) {
        showEndPage(errorViewController);
        return true;
    }
    return false;
}

// Chooses the flow from the launch page's two findings: neither gives install, upgrade alone gives
// upgrade, and installed gives uninstall even when upgrade is also true. It then sets the window
// title and the step boxes to match.
void ZQSetupWindowController::applyFlow() {
    const bool installed = launchViewController->isInstalled();
    const bool upgrade = launchViewController->isUpgrade();
    SetupFlow *flow = &installFlow;
    if (!installed && !upgrade) {
        flow = &installFlow;
    } else if (installed || !upgrade) {
        flow = &uninstallFlow;
    } else {
        flow = &upgradeFlow;
        installStartViewController->isUpgrade = true;
    }
    if (window_) window_->setTitle(flow->windowTitle);
    viewSequence_ = &flow->pages;
    for (int k = 0; k < kStepBoxCount; ++k) {
        if (!checkBoxes[k]) continue;
        checkBoxes[k]->setTitle(flow->stepTitles[k]);
        checkBoxes[k]->setHidden(flow->stepTitles[k].empty());
    }
}

// Finds the page by pointer identity. It gives -1 when there is no flow or the page is not in it,
// and the Next and Back handlers then quit.
int ZQSetupWindowController::indexOfCurrent() const {
    if (!viewSequence_) return -1;
    auto at = std::find(viewSequence_->begin(), viewSequence_->end(), currentViewController_);
    return at == viewSequence_->end() ? -1 : int(at - viewSequence_->begin());
}

void ZQSetupWindowController::onNextButtonClick(ui::Control *) {
    if (!currentViewController_ || !viewSequence_) {
        changeView(nullptr);
        return;
    }
    // The page is held through its answer: a sheet it shows runs the loop meanwhile.
    std::shared_ptr<ZQSetupViewController> current = currentViewController_;
    const intptr_t answer = current->onNext();
    if (answerShowsEndPage(answer) || answer != 1) return;
    // The flow has to be settled before the index is looked up, because the index counts within
    // the chosen flow. The launch page is at 0 in all three, so the first Next moves to index 1 of
    // whichever was picked.
    applyFlow();
    const int index = indexOfCurrent();
    // The completion page gets the device choices before it can be shown, as its start runs inside
    // changeView below.
    installCompleteViewController->isTarvikSelected =
        selectDeviceViewController->isTarvikSelected();
    installCompleteViewController->isGlimraSelected =
        selectDeviceViewController->isGlimraSelected();
    if (index >= 0 && index + 1 < int(viewSequence_->size())) {
        // The new page's index equals the number of lit boxes: leaving the launch page lights one,
        // and reaching index 6 of the install flow lights six. On the last page index + 1 equals
        // the size, so Next quits.
        refreshCheckBox(index + 1);
        changeView((*viewSequence_)[index + 1]);
    } else {
        changeView(nullptr);
    }
}

void ZQSetupWindowController::onPrevButtonClick(ui::Control *) {
    if (!currentViewController_ || !viewSequence_) {
        changeView(nullptr);
        return;
    }
    std::shared_ptr<ZQSetupViewController> current = currentViewController_;
    const intptr_t answer = current->onPrev();
    if (answerShowsEndPage(answer) || answer != 1) return;
    const int index = indexOfCurrent();
    // Back keeps the flow as it is. From index 1 it returns to the launch page with no box lit;
    // from index 0, or with the page not found, it quits.
    if (index > 0 && index - 1 < int(viewSequence_->size())) {
        refreshCheckBox(index - 1);
        changeView((*viewSequence_)[index - 1]);
    } else {
        changeView(nullptr);
    }
}

// On the launch page, the two completion pages and the end pages it quits without asking.
// Elsewhere the page's onCancel decides: 1 shows the cancel page, anything else stays.
void ZQSetupWindowController::onCancelButtonClick(ui::Control *) {
    if (!currentViewController_ || !viewSequence_ ||
        currentViewController_ == launchViewController ||
        currentViewController_ == installCompleteViewController ||
        currentViewController_ == uninstallCompleteViewController) {
        changeView(nullptr);
        return;
    }
    std::shared_ptr<ZQSetupViewController> current = currentViewController_;
    if (current->onCancel() == 1) showEndPage(cancelViewController);
}

// Closing in mid-flow and agreeing to cancel only brings up the cancel page, so the window stays
// open; a second close finds no flow, quits and is allowed.
bool ZQSetupWindowController::windowShouldClose(ui::Window &) {
    onCancelButtonClick(cancelButton.get());
    return currentViewController_ == nullptr;
}

// Box k is stored at checkBoxes[k - 1]. With n = 2 the first two boxes are lit and the other six
// are not; 0 clears them all.
void ZQSetupWindowController::refreshCheckBox(int n) {
    for (int k = 1; k <= kStepBoxCount; ++k) {
        const std::shared_ptr<ZQStepBox> &box = checkBoxes[k - 1];
        if (!box) continue;
        ui::ImageHold image = ui::imageNamed(n >= k ? kCheckOnImage : kCheckOffImage);
        box->setImage(image);
        box->setAlternateImage(image);
        box->setEnabled(n >= k);
    }
}

// Refreshes only the enabled states; captions and visibility change only in changeView.
void ZQSetupWindowController::updateButtonEnabled() {
    if (!currentViewController_) return;
    if (prevButton) prevButton->setEnabled(currentViewController_->allowPrev());
    if (nextButton) nextButton->setEnabled(currentViewController_->allowNext());
    if (cancelButton) cancelButton->setEnabled(currentViewController_->allowCancel());
}

// The strings are those makeSetupWindow gives the buttons. False tells the caller that the action
// is not one of them.
bool ZQSetupWindowController::performAction(const std::string &action, ui::Control *sender) {
    if (action == kPrevAction) {
        onPrevButtonClick(sender);
    } else if (action == kNextAction) {
        onNextButtonClick(sender);
    } else if (action == kCancelAction) {
        onCancelButtonClick(sender);
    } else {
        return false;
    }
    return true;
}

std::shared_ptr<ZQSetupWindowController> makeSetupWindow() {
    const double width = kSetupWindowWidth, height = kSetupWindowHeight;
    auto window = std::make_shared<ZQWindow>(
        ui::Rect{kWindowX, kWindowY, width, height},
        ui::Window::kTitled | ui::Window::kClosable | ui::Window::kMiniaturizable);
    auto frame = std::make_shared<ZQWindowFrameView>(ui::Rect{0, 0, width, height});
    window->setContentView(frame);

    // The base view fills what the frame's two one-point lines leave.
    const double inner = 2;
    auto base = std::make_shared<ZQColorView>(
        ui::Rect{inner, inner, width - 2 * inner, height - 2 * inner});
    base->setBackgroundColor(ZQColor::backgroundColor());
    frame->addSubview(base);

    auto controller = std::make_shared<ZQSetupWindowController>();
    controller->setWindow(window);
    window->setDelegate(controller.get());

    // Positions from here on are relative to the base view, which is 676 wide, so a title of 636
    // starting at 20 leaves 20 free at the right.
    auto title = std::make_shared<ui::Label>(ui::Rect{20, 14, width - 44, 26});
    ui::Font font = title->font();
    font.pointSize = 17;
    title->setFont(font);
    title->setTextColor(ui::Color::white());
    base->addSubview(title);
    controller->titleLabel = title;

    for (int k = 0; k < kStepBoxCount; ++k) {
        auto box = std::make_shared<ZQStepBox>(ui::Rect{20, 60 + 32.0 * k, 160, 24});
        box->setButtonType(ui::ButtonType::Switch);
        box->setImagePosition(ui::ImagePosition::ImageLeft);
        base->addSubview(box);
        controller->checkBoxes[k] = box;
    }

    auto main = std::make_shared<ui::View>(ui::Rect{190, 56, kPageWidth, kPageHeight});
    base->addSubview(main);
    controller->mainView = main;

    // The buttons sit 14 below the page area. Cancel lines up with its left edge and Next with its
    // right edge, with Back 10 to the left of Next.
    const double buttonY = 56 + kPageHeight + 14, buttonWidth = 100, buttonHeight = 30;
    auto button = [&](double x, const char *action) {
        auto made = std::make_shared<ZQButton>(ui::Rect{x, buttonY, buttonWidth, buttonHeight});
        made->setTarget(controller);
        made->setAction(action);
        base->addSubview(made);
        return made;
    };
    controller->cancelButton = button(190, kCancelAction);
    controller->prevButton = button(190 + kPageWidth - 2 * buttonWidth - 10, kPrevAction);
    controller->nextButton = button(190 + kPageWidth - buttonWidth, kNextAction);
    return controller;
}

// Only builds the window; no page is shown until applicationDidFinishLaunching calls start.
ZQAppDelegate::ZQAppDelegate() : mainWindowController_(makeSetupWindow()) {
    window_ = mainWindowController_->window();
}

void ZQAppDelegate::applicationDidFinishLaunching() {
    mainWindowController_->start();
}

}  // namespace vq
