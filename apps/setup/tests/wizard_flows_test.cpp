// The installer wizard walked through its three flows and its edge cases on the offscreen
// backend, with the model's outcomes and the sheets' answers scripted.
#include "wizard_fixture.h"

namespace {

using namespace vqtest;

// The sheets' answers by button: 1 the default, 0 the alternate.
constexpr int kNoToCancel = 1, kYesToCancel = 0;
// The agreement sheet lists refusal first, so the default answer 1 refuses and 0 accepts, which is
// the value the agreement page's onNext() compares with.
constexpr int kDoNotAgree = 1, kAgree = 0;

// A page text of the resources folder as the page shows it (without its last line end).
std::string resourceText(const std::string &name) {
    // VQ3_RESOURCES must be set before the call, because a std::string cannot be built from the
    // null pointer getenv() gives for an unset name.
    std::string text = readFile(std::string(getenv("VQ3_RESOURCES")) + "/" + name + ".txt");
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// The test works out the expected wording by itself, since the pages' function of the same name is
// local to its own source. `from` must not be empty: an empty text matches at every position and
// the loop would not end.
std::string replaceAll(std::string text, const std::string &from, const std::string &to) {
    for (size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

using Wizard = WizardTest;

TEST_F(Wizard, TheInstallFlowFromTheCheckToItsEnd) {
    // The check runs in the background after its wait, so the launch page is still up when this
    // call returns. Its successor comes only once waitForPage() pumps the loop.
    delegate->applicationDidFinishLaunching();
    expectShown(kInstallFlow, kLaunch);
    ASSERT_TRUE(waitForPage(kInstallStart.page));
    expectShown(kInstallFlow, kInstallStart);
    EXPECT_EQ(wizard().installStartViewController->textField->stringValue(),
              resourceText("welcome"));
    next();
    expectShown(kInstallFlow, kLicense);
    // With the box ticked first, Next passes without a sheet. The answer list is empty here, so a
    // sheet would fail the test.
    click(*wizard().licenseAgreementViewController->acceptCheckBox);
    next();
    expectShown(kInstallFlow, kDevicesNoneTicked);
    click(*wizard().selectDeviceViewController->olmera3CheckBox);
    next();
    expectShown(kInstallFlow, kReadyToInstall);

    // The hold must come before the press: it keeps the worker waiting in work(), so the
    // installing page stays up however often the loop is pumped below.
    script->hold(true);
    next();
    expectShown(kInstallFlow, kInstalling);
    EXPECT_TRUE(wizard().installingViewController->progressIndicator->isAnimating());
    // The step is remembered and must change while the install is still held, which shows that the
    // work does not block the window's loop.
    const int step = wizard().installingViewController->progressIndicator->step();
    EXPECT_TRUE(pumpUntil(
        [&] { return wizard().installingViewController->progressIndicator->step() != step; }));
    script->hold(false);
    ASSERT_TRUE(waitForPage(kInstallComplete.page));
    expectShown(kInstallFlow, kInstallComplete);
    // The worker raises this count before it reports its result, so it is final once the complete
    // page is up. One press of Next must give exactly one install.
    EXPECT_EQ(script->installs, 1);
    const ui::Button &launchBox =
        *wizard().installCompleteViewController->launchApplicationCheckBox;
    EXPECT_TRUE(launchBox.isHidden());
    EXPECT_EQ(launchBox.state(), ui::ControlState::Off);

    EXPECT_FALSE(app().hasEnded());
    next();
    EXPECT_TRUE(app().hasEnded());
    EXPECT_EQ(wizard().currentViewController(), nullptr);
    EXPECT_TRUE(backend->alerts().empty());
}

TEST_F(Wizard, TheUpgradeFlowSkipsTheAgreementAndTheDevices) {
    // Both answers are needed for this flow: the launch page asks canUpgrade() only of an
    // installed application, then reports isUpgrade true and isInstalled false.
    script->installed = true;
    script->upgrade = true;
    const std::string welcome = resourceText("welcome");
    // Guards the checks below: if the welcome text did not hold the word at all, its absence on
    // the page would prove nothing.
    ASSERT_NE(welcome.find("インストール"), std::string::npos);
    delegate->applicationDidFinishLaunching();
    ASSERT_TRUE(waitForPage(kInstallStart.page));
    expectShown(kUpgradeFlow, kInstallStart);
    const std::string shown = wizard().installStartViewController->textField->stringValue();
    EXPECT_EQ(shown.find("インストール"), std::string::npos);
    EXPECT_EQ(shown, replaceAll(welcome, "インストール", "アップグレード"));

    next();
    // This flow has four titled boxes instead of six, so the ready page is step 2 here and step 4
    // in the install flow.
    expectShown(kUpgradeFlow, litAt(kReadyToInstall, 2));
    script->hold(true);
    next();
    expectShown(kUpgradeFlow, litAt(kInstalling, 3));
    script->hold(false);
    ASSERT_TRUE(waitForPage(kInstallComplete.page));
    expectShown(kUpgradeFlow, litAt(kInstallComplete, 4));
    next();
    EXPECT_TRUE(app().hasEnded());
    // Without the device page the finish starts the daemon.
    EXPECT_EQ(daemonRun(std::chrono::seconds(10)), "0\n");
    // The finish takes one branch or the other: once it has tried the daemon, it returns before
    // the application launch.
    EXPECT_TRUE(launcher->launches.empty());
}

TEST_F(Wizard, TheUninstallFlowOfAnInstalledApplicationThatIsNotOlder) {
    // `upgrade` stays false, so the launch page leaves isInstalled true and the wizard turns to
    // removal.
    script->installed = true;
    delegate->applicationDidFinishLaunching();
    ASSERT_TRUE(waitForPage(kUninstallStart.page));
    expectShown(kUninstallFlow, kUninstallStart);
    next();
    expectShown(kUninstallFlow, kReadyToUninstall);
    script->hold(true);
    next();
    expectShown(kUninstallFlow, kUninstalling);
    script->hold(false);
    ASSERT_TRUE(waitForPage(kUninstallComplete.page));
    expectShown(kUninstallFlow, kUninstallComplete);
    EXPECT_EQ(script->uninstalls, 1);
    EXPECT_EQ(script->installs, 0);
    next();
    EXPECT_TRUE(app().hasEnded());
    // Nothing signals that a daemon was not started, so the test watches for the stub's file for
    // 200 ms and takes its absence as the pass.
    EXPECT_EQ(daemonRun(std::chrono::milliseconds(200)), std::nullopt);
}

TEST_F(Wizard, CancelOnTheLaunchPageQuitsAtOnceAlsoDuringTheWait) {
    // The longer wait must be stored before the launch, because the page reads launchWait when it
    // starts. One second leaves the worker asleep while Cancel is pressed.
    settings.launchWait = std::chrono::seconds(1);
    vq::ZQSetupSettings::set(settings);
    delegate->applicationDidFinishLaunching();
    cancel();
    EXPECT_TRUE(app().hasEnded());
    EXPECT_TRUE(backend->alerts().empty());
    // The check's later post goes nowhere.
    for (int i = 0; i < 500 && vq::setupWorkersRunning() > 0; ++i) {
        // Sleeps without pumping, for at most 500 times 10 ms or 5 s, so the check can end before
        // the single pass below looks for an effect.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(app().runOnce());
    EXPECT_EQ(wizard().currentViewController(), nullptr);
}

TEST_F(Wizard, CancelAnsweredYesShowsTheCancelPageWhoseFinishQuits) {
    walkToDevices();
    // The answer is queued before the press because the sheet is answered while the click is being
    // delivered.
    answers = {kYesToCancel};
    cancel();
    expectShown(kInstallFlow, kCancelled);
    ASSERT_EQ(backend->alerts().size(), 1u);
    const ui::AlertRecord question = backend->alerts()[0];
    EXPECT_EQ(question.windowTitle, "VQ-3");
    EXPECT_EQ(question.message, "VQ-3のインストールを中断してもよろしいですか？");
    EXPECT_EQ(question.buttonTitles, (std::vector<std::string>{"いいえ", "はい"}));
    EXPECT_EQ(question.parent, &window());
    // The sequence is gone, yet the window keeps the install flow's title and step titles, with no
    // box lit.
    EXPECT_EQ(wizard().viewSequence(), nullptr);
    next();
    EXPECT_TRUE(app().hasEnded());
}

TEST_F(Wizard, CancelOnTheReadyPageAnsweredNoStays) {
    walkToDevices();
    click(*wizard().selectDeviceViewController->briskoCheckBox);
    next();
    answers = {kNoToCancel};
    cancel();
    expectShown(kInstallFlow, kReadyToInstall);
    EXPECT_FALSE(app().hasEnded());
    // An emptied list proves that the question was asked. A Cancel that did nothing would pass the
    // two checks above as well.
    EXPECT_TRUE(answers.empty());
}

TEST_F(Wizard, TheCloseBoxIsCancel) {
    struct Case {
        intptr_t installAnswer;  // what the install answers (0: it is still running)
        PageState page;          // where the close box is tried
        bool quits;
    };
    for (const Case &row :
         {Case{0, kInstalling, false}, Case{-1, kCancelled, true}, Case{2, kFailed, true}}) {
        SCOPED_TRACE(row.page.page);
        // A row can end the application, so each one starts from a fresh fixture. The framework's
        // own SetUp() is undone by the first pass, and its TearDown() ends the last row.
        TearDown();
        SetUp();
        walkToDevices();
        click(*wizard().selectDeviceViewController->glimraCheckBox);
        next();
        script->install = row.installAnswer;
        // Only the row with answer 0 holds its worker. TearDown() lets it go before it waits for
        // the workers to end.
        script->hold(row.installAnswer == 0);
        next();
        ASSERT_TRUE(waitForPage(row.page.page));
        window().performClose();
        EXPECT_EQ(app().hasEnded(), row.quits);
        if (!row.quits) {
            // One pass handles whatever the close request may have queued, so the window is not
            // found open merely because it was looked at too early.
            app().runOnce();
            EXPECT_FALSE(window().isClosed());
            expectShown(kInstallFlow, row.page);
        }
        EXPECT_TRUE(backend->alerts().empty());
    }
}

TEST_F(Wizard, BackFromTheDevicesShowsTheAgreementWithTwoBoxesLit) {
    walkToDevices();
    back();
    expectShown(kInstallFlow, kLicense);
    back();
    expectShown(kInstallFlow, kInstallStart);
}

TEST_F(Wizard, TheAgreementAsksUntilItIsAccepted) {
    delegate->applicationDidFinishLaunching();
    ASSERT_TRUE(waitForPage(kInstallStart.page));
    next();
    answers = {kDoNotAgree};
    next();
    expectShown(kInstallFlow, kLicense);
    ASSERT_EQ(backend->alerts().size(), 1u);
    EXPECT_EQ(backend->alerts()[0].windowTitle, "");
    EXPECT_EQ(backend->alerts()[0].message,
              "このソフトウェアのインストールを続けるには、ソフトウェア使用許諾契約の条件に同意"
              "する必要があります。");
    EXPECT_EQ(backend->alerts()[0].buttonTitles,
              (std::vector<std::string>{"同意しない", "同意する"}));
    EXPECT_FALSE(wizard().licenseAgreementViewController->accept());

    // The refusal kept the page, so the same button asks again. This time onNext() gets 0 and lets
    // the wizard go on.
    answers = {kAgree};
    next();
    expectShown(kInstallFlow, kDevicesNoneTicked);
    EXPECT_TRUE(wizard().licenseAgreementViewController->accept());
    // Agreeing on the sheet goes through setAccept(), so the box is ticked along with the flag
    // although it was not clicked.
    EXPECT_EQ(wizard().licenseAgreementViewController->acceptCheckBox->state(),
              ui::ControlState::On);
}

TEST_F(Wizard, AnyOfTheFiveDeviceBoxesEnablesNext) {
    walkToDevices();
    vq::ZQSelectDeviceViewController &devices = *wizard().selectDeviceViewController;
    for (ui::Button *box : {devices.olmera3CheckBox.get(), devices.olmera2CheckBox.get(),
                            devices.briskoCheckBox.get(), devices.tarvikCheckBox.get(),
                            devices.glimraCheckBox.get()}) {
        SCOPED_TRACE(box->title());
        click(*box);
        EXPECT_TRUE(wizard().nextButton->isEnabled());
        // The second click clears the box again, so each one is tried with the other four off and
        // must enable Next alone.
        click(*box);
        EXPECT_FALSE(wizard().nextButton->isEnabled());
    }
}

TEST_F(Wizard, TheInstallsAnswerLeadsToTheCancelOrTheErrorPage) {
    // The scripted default of 1 leads to the complete page; -1 must lead to the cancel page and 2
    // to the error page.
    for (auto [answer, page] :
         {std::pair{intptr_t(-1), kCancelled}, std::pair{intptr_t(2), kFailed}}) {
        SCOPED_TRACE(answer);
        TearDown();
        SetUp();
        script->install = answer;
        walkToDevices();
        click(*wizard().selectDeviceViewController->tarvikCheckBox);
        next();
        next();
        ASSERT_TRUE(waitForPage(page.page));
        expectShown(kInstallFlow, page);
        next();
        EXPECT_TRUE(app().hasEnded());
        // Tarvik is ticked, and with it the complete page's finish would launch the application.
        // The end pages must not.
        EXPECT_TRUE(launcher->launches.empty());
    }
}

}  // namespace
