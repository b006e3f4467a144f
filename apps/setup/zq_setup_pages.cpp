/*
 * zq_setup_pages.cpp: the thirteen pages of the wizard, their views built in code.
 *
 *   Launch            ZQLaunchViewController: the environment check
 *   Welcome           ZQInstallStartViewController (the upgrade wording),
 *                     ZQUninstallStartViewController
 *   Agreement         ZQLicenseAgreementViewController: acceptance
 *   Devices           ZQSelectDeviceViewController: the five boxes
 *   Ready             ZQReadyToInstallViewController, ZQReadyToUninstallViewController
 *   Work              ZQWorkingViewController, ZQInstallingViewController,
 *                     ZQUninstallingViewController
 *   Finish            ZQInstallCompleteViewController: the daemon or the application
 *   Ends              ZQEndViewController, ZQUninstallCompleteViewController,
 *                     ZQCancelViewController, ZQErrorViewController
 */
#include <exception>
#include <thread>

#include "platform/process.h"
#include "vq/zq_alert.h"
#include "vq/zq_log.h"
#include "vq/zq_setup_settings.h"
#include "vq/zq_task.h"
#include "zq_setup_view_controller.h"

namespace vq {
namespace {

// The margin of a page's contents.
constexpr double kMargin = 20;
// The margin comes off both sides, which leaves kPageWidth less 40.
constexpr double kTextWidth = kPageWidth - 2 * kMargin;

// Builds the box only. The page adds it to its view, and sets a target and an action if it must
// react to clicks.
std::shared_ptr<ui::Button> checkBox(const ui::Rect &frame, const std::string &title) {
    auto box = std::make_shared<ui::Button>(frame);
    box->setButtonType(ui::ButtonType::Switch);
    box->setTitle(title);
    return box;
}

// Every occurrence of `from` in the text replaced by `to`.
std::string replaceAll(std::string text, const std::string &from, const std::string &to) {
    // The search goes on behind the inserted text, so a replacement that contains `from` is not
    // replaced again: "aa" with "a" to "ab" becomes "aba", then "abab". `from` must not be empty,
    // or the loop would not end.
    for (size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace

void ZQLaunchViewController::loadView() {
    ZQSetupViewController::loadView();
    addLabel({kMargin, kMargin, kTextWidth, 40}, "お使いのコンピュータの状態を確認しています。");
}

void ZQLaunchViewController::start() {
    // The worker shares ownership of the result but holds the page weakly, so the page may go away
    // during the wait and the worker can still store its answers.
    std::shared_ptr<SetupWork> work = work_;
    std::weak_ptr<ZQSetupViewController> page = weak_from_this();
    // Read here, before the worker starts, so a later change of the settings does not alter a wait
    // already begun.
    const std::chrono::milliseconds wait = ZQSetupSettings::current().launchWait;
    runInBackground([work, page, wait] {
        std::this_thread::sleep_for(wait);
        std::unique_ptr<ZQInstallModel> model = makeInstallModel();
        bool installed = model->isInstalled();
        bool upgrade = false;
        // Turns two answers into one of three cases. Not installed gives false and false, the
        // install flow; installed and older gives isUpgrade alone; installed and not older gives
        // isInstalled alone, the uninstall flow. The two are never both true.
        if (installed) {
            upgrade = model->canUpgrade();
            installed = !upgrade;
        }
        // Both answers are stored before the event is raised, because the wizard may act on them
        // as soon as it gets the event.
        work->isUpgrade = upgrade;
        work->isInstalled = installed;
        raiseNextEventOf(page);
    });
}

void ZQInstallStartViewController::loadView() {
    ZQSetupViewController::loadView();
    // The label is kept in a member because start() may reword it.
    textField = addLabel({kMargin, kMargin, kTextWidth, kPageHeight - 2 * kMargin},
                         resourceText("welcome"));
}

void ZQInstallStartViewController::start() {
    if (!isUpgrade) return;
    // Needs the label from loadView() and isUpgrade set beforehand. A second start changes nothing
    // more, since the new word does not contain the old one.
    textField->setStringValue(
        replaceAll(textField->stringValue(), "インストール", "アップグレード"));
}

void ZQUninstallStartViewController::loadView() {
    ZQSetupViewController::loadView();
    addLabel({kMargin, kMargin, kTextWidth, kPageHeight - 2 * kMargin}, resourceText("uninstall"));
}

void ZQLicenseAgreementViewController::loadView() {
    ZQSetupViewController::loadView();
    const std::shared_ptr<ui::View> &page = view();
    // The 34 taken off the height are the accept box's 24 and a gap of 10: the scroll view ends 54
    // above the page's lower edge and the box begins at 44.
    agreementView = std::make_shared<ui::ScrollView>(
        ui::Rect{kMargin, kMargin, kTextWidth, kPageHeight - 2 * kMargin - 34});
    // The label is narrower than the scroll view by the scroller and 8 more, so the bar does not
    // cover the text. Its height of 10 is only a start, as it is sized once the text is set.
    auto text =
        std::make_shared<ui::Label>(ui::Rect{0, 0, kTextWidth - ui::Scroller::kWidth - 8, 10});
    text->setStringValue(resourceText("license"));
    text->setBackgroundColor(ui::Color::white());
    text->sizeToFitWidth();
    agreementView->setDocumentView(text);
    agreementView->setLineScroll(16);
    page->addSubview(agreementView);
    acceptCheckBox = checkBox({kMargin, kPageHeight - kMargin - 24, kTextWidth, 24}, "同意する");
    // shared_from_this() needs a controller already owned by a shared_ptr, so this cannot move
    // into the constructor.
    acceptCheckBox->setTarget(shared_from_this());
    // The text must match the one performAction() compares with, or the click would leave the flag
    // unchanged.
    acceptCheckBox->setAction("setAccept:");
    page->addSubview(acceptCheckBox);
}

// The one place that changes the acceptance, so the flag and the box agree. It may run before
// loadView(), when there is no box yet.
void ZQLicenseAgreementViewController::setAccept(bool accept) {
    accept_ = accept;
    if (acceptCheckBox)
        acceptCheckBox->setState(accept ? ui::ControlState::On : ui::ControlState::Off);
}

bool ZQLicenseAgreementViewController::performAction(const std::string &action,
                                                     ui::Control *sender) {
    if (action != "setAccept:" || sender == nullptr) return false;
    // The flag follows the state the box has when the action arrives; writing that state back to
    // the box changes nothing.
    setAccept(sender->state() == ui::ControlState::On);
    return true;
}

intptr_t ZQLicenseAgreementViewController::onNext() {
    // Returning 1 lets the wizard go on and 0 keeps the page. Once accepted, by box or by sheet,
    // the question is not asked again.
    if (accept_) return 1;
    int32_t answer = ZQSheet::question(
        "",
        "このソフトウェアのインストールを続けるには、ソフトウェア使用許諾契約の条件に同意する必要"
        "があります。",
        wizardWindow(), std::string("同意しない"), std::string("同意する"), std::nullopt, "");
    // Only the alternate button, 0, accepts. Any other answer, the default 1 included, stays on
    // the page and leaves the flag as it was.
    if (answer != 0) return 0;
    setAccept(true);
    return 1;
}

void ZQSelectDeviceViewController::loadView() {
    ZQSetupViewController::loadView();
    addLabel({kMargin, kMargin, kTextWidth, 60}, resourceText("devices"));
    const std::shared_ptr<ui::View> &page = view();
    // The label ends at 80, so the first box starts at 90 after a gap of 10. With steps of 34 the
    // five stand at 90, 124, 158, 192 and 226.
    double y = kMargin + 70;
    // The pairs hold the addresses of the members, so the loop can store each new box in its own
    // member.
    for (auto [box, title] :
         {std::pair{&olmera3CheckBox, "Olmera3"}, std::pair{&olmera2CheckBox, "Olmera2"},
          std::pair{&briskoCheckBox, "Brisko"}, std::pair{&tarvikCheckBox, "Tarvik"},
          std::pair{&glimraCheckBox, "Glimra"}}) {
        *box = checkBox({kMargin + 20, y, 300, 24}, title);
        (*box)->setTarget(shared_from_this());
        (*box)->setAction("onCheckBoxChecked:");
        page->addSubview(*box);
        y += 34;
    }
}

bool ZQSelectDeviceViewController::allowNext() {
    for (const auto *box :
         {&olmera3CheckBox, &olmera2CheckBox, &briskoCheckBox, &tarvikCheckBox, &glimraCheckBox}) {
        // A box that does not exist yet counts as not ticked, so the question may be asked before
        // loadView().
        if (*box && (*box)->state() == ui::ControlState::On) return true;
    }
    return false;
}

bool ZQSelectDeviceViewController::performAction(const std::string &action, ui::Control *) {
    if (action != "onCheckBoxChecked:") return false;
    // Ticking and clearing both come here, so Next is switched off again when the last ticked box
    // is cleared.
    updateButtonEnabled();
    return true;
}

intptr_t ZQSelectDeviceViewController::onNext() {
    // The choice is taken when Next is pressed, so coming back and changing the boxes replaces it.
    // The other three boxes only help to enable Next; the finish does not tell them apart.
    tarvikSelected_ = tarvikCheckBox->state() == ui::ControlState::On;
    glimraSelected_ = glimraCheckBox->state() == ui::ControlState::On;
    return 1;
}

void ZQReadyToInstallViewController::loadView() {
    ZQSetupViewController::loadView();
    // The password is announced here because the installing page begins its job as soon as it
    // starts, with no further question.
    addLabel({kMargin, kMargin, kTextWidth, 80},
             "「インストール」をクリックすると、VQ-3、デーモンとUSBドライバをインストールします。"
             "管理者のパスワードを求められます。");
}

void ZQReadyToUninstallViewController::loadView() {
    ZQSetupViewController::loadView();
    addLabel({kMargin, kMargin, kTextWidth, 80},
             "「削除」をクリックすると、VQ-3、デーモンとUSBドライバを削除します。"
             "管理者のパスワードを求められます。");
}

void ZQWorkingViewController::loadView() {
    ZQSetupViewController::loadView();
    addLabel({kMargin, kMargin, kTextWidth, 40}, explanation_);
    // Centred by taking the indicator's 32 off each page dimension and halving the rest.
    progressIndicator = std::make_shared<ui::ProgressIndicator>(
        ui::Rect{(kPageWidth - 32) / 2, (kPageHeight - 32) / 2, 32, 32});
    progressIndicator->setColor(ui::Color::deviceRGB(0.3, 0.3, 0.3, 1.0));
    view()->addSubview(progressIndicator);
}

void ZQWorkingViewController::start() {
    progressIndicator->startAnimation();
    std::shared_ptr<SetupWork> work = work_;
    std::weak_ptr<ZQSetupViewController> page = weak_from_this();
    // The job is copied into the worker, which therefore never touches the page itself and can
    // outlast it.
    runInBackground([work, page, run = job_] {
        std::unique_ptr<ZQInstallModel> model = makeInstallModel();
        // The code must be stored before the event is raised, since it decides the page that
        // follows: for an install, 1 is complete, -1 cancelled and 2 failed.
        work->resultCode = run(*model);
        raiseNextEventOf(page);
    });
}

// The three flags are the application, the daemon and the Tarvik driver. All are on whatever boxes
// were ticked, as the device choice matters only at the finish.
ZQInstallingViewController::ZQInstallingViewController()
    : ZQWorkingViewController(
          "ZQInstallingViewController",
          [](const ZQInstallModel &model) { return model.doInstallApplication(true, true, true); },
          "VQ-3をインストールしています。しばらくお待ちください。") {}

ZQUninstallingViewController::ZQUninstallingViewController()
    : ZQWorkingViewController(
          "ZQUninstallingViewController",
          [](const ZQInstallModel &model) { return model.doUninstall(); },
          "VQ-3を削除しています。しばらくお待ちください。") {}

void ZQInstallCompleteViewController::loadView() {
    ZQSetupViewController::loadView();
    addLabel(
        {kMargin, kMargin, kTextWidth, 60},
        "VQ-3のインストールが完了しました。「完了」をクリックするとインストーラを終了します。");
    launchApplicationCheckBox =
        checkBox({kMargin, kPageHeight - kMargin - 24, kTextWidth, 24}, "VQ-3を起動する");
    view()->addSubview(launchApplicationCheckBox);
}

// Run when the page starts, after loadView() has made the box, so it is cleared and out of sight
// before the finish can be pressed.
void ZQInstallCompleteViewController::start() {
    launchApplicationCheckBox->setState(ui::ControlState::Off);
    launchApplicationCheckBox->setHidden(true);
}

intptr_t ZQInstallCompleteViewController::onNext() {
    const ZQSetupSettings settings = ZQSetupSettings::current();
    // With neither Tarvik nor Glimra chosen, which includes the upgrade flow without its device
    // page, the daemon is started with no arguments and the application is not launched.
    if (!isTarvikSelected && !isGlimraSelected) {
        try {
            ZQTask::executeCommand(settings.daemonPath, {});
        } catch (const std::exception &) {
            // The installer ends normally whether or not the daemon could start.
        }
        return 1;
    }
    std::vector<std::string> arguments;
    // Each chosen device adds its own argument, Tarvik first: both give "/Trvt820" and "/Tgmr",
    // Glimra alone gives just "/Tgmr". The list is never empty here.
    if (isTarvikSelected) arguments.push_back("/Trvt820");
    if (isGlimraSelected) arguments.push_back("/Tgmr");
    try {
        // The model is built straight from the settings, not through makeInstallModel(), so the
        // path follows applicationsFolder even when another model factory is set.
        platform::process::launchApplication(ZQInstallModel(settings).installedApplicationPath(),
                                             arguments);
    } catch (const std::exception &error) {
        // A failed launch is only logged. The install is already done, so the page still returns 1
        // and the wizard can end.
        ZQLog::error("PCソフト起動に失敗。処理は継続する。", error.what());
    }
    return 1;
}

// Shared by the three closing pages, which differ only in the name, title and text their
// constructors pass.
void ZQEndViewController::loadView() {
    ZQSetupViewController::loadView();
    addLabel({kMargin, kMargin, kTextWidth, 80}, text_);
}

ZQUninstallCompleteViewController::ZQUninstallCompleteViewController()
    : ZQEndViewController(
          "ZQUninstallCompleteViewController", "アンインストールが完了しました。",
          "VQ-3の削除が完了しました。「完了」をクリックするとインストーラを終了します。") {}

// Reached in two ways: Cancel answered with yes, or an install that returns -1. The text therefore
// speaks of the process in general.
ZQCancelViewController::ZQCancelViewController()
    : ZQEndViewController(
          "ZQCancelViewController", "インストールを中断しました。",
          "処理を中断しました。「完了」をクリックするとインストーラを終了します。") {}

// Shown when the install returns 2. Its finish ends the installer without starting the daemon or
// the application, which only the complete page does.
ZQErrorViewController::ZQErrorViewController()
    : ZQEndViewController("ZQErrorViewController", "インストールが失敗しました。",
                          "処理を完了できませんでした。「完了」をクリックするとインストーラを終了し"
                          "ます。") {}

}  // namespace vq
