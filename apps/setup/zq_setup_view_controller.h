/*
 * zq_setup_view_controller.h: the installer wizard's pages.
 *
 *   Page size         kPageWidth, kPageHeight
 *   The model         InstallModelFactory, setInstallModelFactory, makeInstallModel,
 *                     setupWorkersRunning
 *   The base page     ZQSetupViewController: the buttons' dressing, the answers, start,
 *                     raiseNextEvent, confirmCancel, updateButtonEnabled
 *   The pages         ZQLaunchViewController, ZQInstallStartViewController,
 *                     ZQLicenseAgreementViewController, ZQSelectDeviceViewController,
 *                     ZQReadyToInstallViewController, ZQInstallingViewController,
 *                     ZQInstallCompleteViewController, ZQUninstallStartViewController,
 *                     ZQReadyToUninstallViewController, ZQUninstallingViewController,
 *                     ZQUninstallCompleteViewController, ZQCancelViewController,
 *                     ZQErrorViewController
 *   Making a page     makePage
 *
 * Page answers of onPrev, onNext and onCancel: 1 go on (from Cancel: the cancel page), 2 the
 * error page, -1 the cancel page (from Cancel: stay), any other value stay.
 *
 * Each page builds its view in code when it is made (makePage runs loadView), on a light
 * panel of kPageWidth x kPageHeight; its texts that are more than a line come from UTF-8
 * files of the installer's resources folder ("welcome.txt", "uninstall.txt", "license.txt",
 * "devices.txt"). Pages are used on the main thread; the environment check, the install and
 * the uninstall run on detached worker threads that touch only the page's work record (its
 * flags and resultCode, written before the worker posts Next and read after it) and reach
 * the window only through a post to the main thread, which is dropped when the run loop has
 * ended. A page knows its window controller without holding it.
 */
#ifndef VQ_SETUP_VIEW_CONTROLLER_H
#define VQ_SETUP_VIEW_CONTROLLER_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui_controls.h"
#include "platform/ui_label.h"
#include "platform/ui_scroll_view.h"
#include "platform/ui_window.h"
#include "vq/zq_install_model.h"

namespace vq {

namespace ui = platform::ui;

class ZQSetupWindowController;

/* The size of every page's view, the area of the window that shows it. */
inline constexpr double kPageWidth = 470;
inline constexpr double kPageHeight = 320;

/* What makes the model of each background work: a fresh ZQInstallModel of the process's
 * settings unless a test put another in place. */
using InstallModelFactory = std::function<std::unique_ptr<ZQInstallModel>()>;
/* setInstallModelFactory: the factory of every later work; empty puts the default back. */
void setInstallModelFactory(InstallModelFactory factory);
std::unique_ptr<ZQInstallModel> makeInstallModel();
/* setupWorkersRunning: how many page workers of the process have not ended yet. */
int setupWorkersRunning();

/* The flags and result a page's worker hands to the main thread. */
struct SetupWork {
    std::atomic<intptr_t> resultCode{0};
    std::atomic<bool> isInstalled{false};
    std::atomic<bool> isUpgrade{false};
};

class ZQSetupViewController : public ui::ActionTarget,
                              public std::enable_shared_from_this<ZQSetupViewController> {
public:
    explicit ZQSetupViewController(std::string nibName);
    ~ZQSetupViewController() override;

    /* nibName: the page's class name, which names it in logs and screenshots. */
    const std::string &nibName() const { return nibName_; }
    /* view: the page's view, built by loadView. */
    const std::shared_ptr<ui::View> &view() const { return view_; }
    /* loadView: builds the view; makePage calls it once. */
    virtual void loadView();

    std::shared_ptr<ZQSetupWindowController> windowController() const {
        return windowController_.lock();
    }
    void setWindowController(const std::shared_ptr<ZQSetupWindowController> &controller) {
        windowController_ = controller;
    }

    intptr_t resultCode() const { return work_->resultCode; }
    void setResultCode(intptr_t code) { work_->resultCode = code; }

    virtual bool visiblePrev() { return true; }
    virtual bool visibleNext() { return true; }
    virtual bool visibleCancel() { return true; }
    virtual bool allowPrev() { return true; }
    virtual bool allowNext() { return true; }
    virtual bool allowCancel() { return true; }
    virtual std::string prevCaption() { return "戻る"; }
    virtual std::string nextCaption() { return "次へ"; }
    virtual std::string cancelCaption() { return "キャンセル"; }
    virtual std::string viewTitle() { return "VQ-3のインストール"; }
    virtual intptr_t onPrev() { return 1; }
    virtual intptr_t onNext() { return 1; }
    /* onCancel: 1 when confirmCancel is YES, else -1. */
    virtual intptr_t onCancel();
    /* start: called each time the window shows the page; nothing in the base. */
    virtual void start() {}

    /*
     * raiseNextEvent: presses Next: the window controller's onNextButtonClick with no sender,
     * on the main thread; called on another thread it posts itself there without waiting.
     */
    void raiseNextEvent();
    /* raiseNextEventOf: what a worker calls: posts raiseNextEvent of the page, if it is
     * still there when the post runs. */
    static void raiseNextEventOf(std::weak_ptr<ZQSetupViewController> page);

    /* confirmCancel: the question "VQ-3のインストールを中断してもよろしいですか？" as a sheet
     * on the wizard's window ("いいえ" the default); YES unless the default was chosen. */
    virtual bool confirmCancel();
    /* updateButtonEnabled: the window controller's updateButtonEnabled. */
    void updateButtonEnabled();

    bool performAction(const std::string &action, ui::Control *sender) override;

protected:
    /* wizardWindow: the window the page's sheets go on (null without a controller). */
    ui::Window *wizardWindow() const;
    /* runInBackground: the work on a detached worker thread, counted while it runs. */
    static void runInBackground(std::function<void()> work);
    /* addLabel: a wrapped label of the text on the page's view. */
    std::shared_ptr<ui::Label> addLabel(const ui::Rect &frame, const std::string &text,
                                        double pointSize = 13);

    std::shared_ptr<SetupWork> work_ = std::make_shared<SetupWork>();

private:
    std::string nibName_;
    std::shared_ptr<ui::View> view_;
    std::weak_ptr<ZQSetupWindowController> windowController_;
};

/* makePage: a page made and its view loaded. */
template <class Page, class... Arguments>
std::shared_ptr<Page> makePage(Arguments &&...arguments) {
    auto page = std::make_shared<Page>(std::forward<Arguments>(arguments)...);
    page->loadView();
    return page;
}

/* resourceText: the UTF-8 text of "<name>.txt" in the resources folder; empty when it is
 * missing (logged). */
std::string resourceText(const std::string &name);

class ZQLaunchViewController : public ZQSetupViewController {
public:
    ZQLaunchViewController() : ZQSetupViewController("ZQLaunchViewController") {}
    void loadView() override;
    bool visiblePrev() override { return false; }
    bool visibleNext() override { return false; }
    bool allowPrev() override { return false; }
    bool allowNext() override { return false; }
    std::string viewTitle() override { return "インストールの準備をしています。"; }
    intptr_t onCancel() override { return 1; }
    /* start: the environment check on a worker: after the settings' launchWait, a fresh
     * model's isInstalled, and when installed its canUpgrade; then Next. */
    void start() override;
    bool isInstalled() const { return work_->isInstalled; }
    bool isUpgrade() const { return work_->isUpgrade; }
};

class ZQInstallStartViewController : public ZQSetupViewController {
public:
    ZQInstallStartViewController() : ZQSetupViewController("ZQInstallStartViewController") {}
    void loadView() override;
    bool allowPrev() override { return false; }
    std::string viewTitle() override { return "ようこそ VQ-3 インストーラへ"; }
    /* start: in the upgrade flow every "インストール" of the welcome text becomes
     * "アップグレード". */
    void start() override;
    bool isUpgrade = false;
    std::shared_ptr<ui::Label> textField;
};

class ZQLicenseAgreementViewController : public ZQSetupViewController {
public:
    ZQLicenseAgreementViewController()
        : ZQSetupViewController("ZQLicenseAgreementViewController") {}
    void loadView() override;
    std::string viewTitle() override { return "使用許諾契約"; }
    /* onNext: 1 when accepted; else the acceptance question: "同意する" accepts (1),
     * "同意しない" stays (0). */
    intptr_t onNext() override;
    bool accept() const { return accept_; }
    /* setAccept: also ticks or unticks the page's "同意する" box. */
    void setAccept(bool accept);
    bool performAction(const std::string &action, ui::Control *sender) override;
    std::shared_ptr<ui::ScrollView> agreementView;
    std::shared_ptr<ui::Button> acceptCheckBox;

private:
    bool accept_ = false;
};

class ZQSelectDeviceViewController : public ZQSetupViewController {
public:
    ZQSelectDeviceViewController() : ZQSetupViewController("ZQSelectDeviceViewController") {}
    void loadView() override;
    std::string viewTitle() override { return "利用端末の選択"; }
    /* allowNext: while any of the five boxes is on. */
    bool allowNext() override;
    /* onNext: keeps whether Tarvik and Glimra are ticked; 1. */
    intptr_t onNext() override;
    bool performAction(const std::string &action, ui::Control *sender) override;
    bool isTarvikSelected() const { return tarvikSelected_; }
    bool isGlimraSelected() const { return glimraSelected_; }
    std::shared_ptr<ui::Button> olmera3CheckBox, olmera2CheckBox, briskoCheckBox, tarvikCheckBox,
        glimraCheckBox;

private:
    bool tarvikSelected_ = false;
    bool glimraSelected_ = false;
};

class ZQReadyToInstallViewController : public ZQSetupViewController {
public:
    ZQReadyToInstallViewController() : ZQSetupViewController("ZQReadyToInstallViewController") {}
    void loadView() override;
    std::string nextCaption() override { return "インストール"; }
    std::string viewTitle() override { return "インストールの準備が完了しました。"; }
};

/* The install and the uninstall: a spinning indicator while a worker runs the model. */
class ZQWorkingViewController : public ZQSetupViewController {
public:
    /* Work: what the worker asks of its fresh model. */
    using Work = intptr_t (*)(const ZQInstallModel &model);

    ZQWorkingViewController(std::string nibName, Work work, std::string explanation)
        : ZQSetupViewController(std::move(nibName)),
          job_(work),
          explanation_(std::move(explanation)) {}
    void loadView() override;
    bool allowPrev() override { return false; }
    bool allowNext() override { return false; }
    bool allowCancel() override { return false; }
    intptr_t onNext() override { return resultCode(); }
    intptr_t onCancel() override { return -1; }
    /* start: spins the indicator and runs the work on a worker; its result becomes
     * resultCode, then Next. */
    void start() override;
    std::shared_ptr<ui::ProgressIndicator> progressIndicator;

private:
    Work job_;
    std::string explanation_;
};

/* ZQInstallingViewController: the model's doInstallApplication with YES, YES, YES. */
class ZQInstallingViewController : public ZQWorkingViewController {
public:
    ZQInstallingViewController();
    std::string viewTitle() override { return "インストールしています。"; }
};

class ZQInstallCompleteViewController : public ZQSetupViewController {
public:
    ZQInstallCompleteViewController() : ZQSetupViewController("ZQInstallCompleteViewController") {}
    void loadView() override;
    bool allowPrev() override { return false; }
    bool allowCancel() override { return false; }
    std::string nextCaption() override { return "完了"; }
    std::string viewTitle() override { return "インストールが完了しました。"; }
    /* start: unticks and hides the launch box. */
    void start() override;
    /* onNext: starts the daemon, or the desktop application with "/Trvt820" and "/Tgmr"
     * as ticked; 1 in every case. */
    intptr_t onNext() override;
    intptr_t onCancel() override { return 1; }
    bool isTarvikSelected = false;
    bool isGlimraSelected = false;
    std::shared_ptr<ui::Button> launchApplicationCheckBox;
};

class ZQUninstallStartViewController : public ZQSetupViewController {
public:
    ZQUninstallStartViewController() : ZQSetupViewController("ZQUninstallStartViewController") {}
    void loadView() override;
    bool allowPrev() override { return false; }
    std::string viewTitle() override { return "ようこそ VQ-3 インストーラへ"; }
};

class ZQReadyToUninstallViewController : public ZQSetupViewController {
public:
    ZQReadyToUninstallViewController()
        : ZQSetupViewController("ZQReadyToUninstallViewController") {}
    void loadView() override;
    std::string nextCaption() override { return "削除"; }
    std::string viewTitle() override { return "アンインストールの準備が完了しました。"; }
};

/* ZQUninstallingViewController: the model's doUninstall. */
class ZQUninstallingViewController : public ZQWorkingViewController {
public:
    ZQUninstallingViewController();
    std::string viewTitle() override { return "アンインストールしています。"; }
};

/* The last pages that only say how it ended: Next "完了", Back and Cancel disabled. */
class ZQEndViewController : public ZQSetupViewController {
public:
    ZQEndViewController(std::string nibName, std::string title, std::string text)
        : ZQSetupViewController(std::move(nibName)),
          title_(std::move(title)),
          text_(std::move(text)) {}
    void loadView() override;
    bool allowPrev() override { return false; }
    bool allowCancel() override { return false; }
    std::string nextCaption() override { return "完了"; }
    std::string viewTitle() override { return title_; }
    intptr_t onCancel() override { return 1; }

private:
    std::string title_;
    std::string text_;
};

class ZQUninstallCompleteViewController : public ZQEndViewController {
public:
    ZQUninstallCompleteViewController();
};

class ZQCancelViewController : public ZQEndViewController {
public:
    ZQCancelViewController();
};

class ZQErrorViewController : public ZQEndViewController {
public:
    ZQErrorViewController();
};

}  // namespace vq

#endif
