// The wizard's finish: the daemon or the desktop application started after the install, as
// the device boxes were ticked; and the whole wizard with the real model on a tree of the
// test's own (stub scripts, a fake pkexec).
#include "vq/zq_vessaro_file_constants.h"
#include "wizard_fixture.h"

namespace {

using namespace vqtest;

using WizardFinish = WizardTest;

// The values index the boxes list in the test below, so the two orders must stay the same: kTarvik
// is 3 and picks the fourth box, tarvikCheckBox.
enum Device { kOlmera3, kOlmera2, kBrisko, kTarvik, kGlimra };

// Tarvik or Glimra among the ticked boxes starts the application, with one argument for each of
// the two; otherwise the daemon starts. In the fourth row Glimra is ticked first and Olmera 3 as
// well, yet the arguments are still /Trvt820, then /Tgmr, and no daemon runs.
TEST_F(WizardFinish, TheTickedDevicesChooseWhatStarts) {
    struct Case {
        std::vector<Device> ticked;
        std::optional<std::vector<std::string>> application;  // nothing: the daemon starts
    };
    const std::vector<Case> cases = {
        {{kOlmera3}, std::nullopt},
        {{kOlmera2, kBrisko}, std::nullopt},
        {{kTarvik, kGlimra}, std::vector<std::string>{"/Trvt820", "/Tgmr"}},
        {{kGlimra, kTarvik, kOlmera3}, std::vector<std::string>{"/Trvt820", "/Tgmr"}},
        {{kTarvik}, std::vector<std::string>{"/Trvt820"}},
        {{kGlimra}, std::vector<std::string>{"/Tgmr"}},
    };
    for (size_t row = 0; row < cases.size(); ++row) {
        SCOPED_TRACE(row);
        // The framework has already set up the first row and will tear down the last. In between,
        // each row needs a new wizard, since the previous one has ended its run loop.
        if (row > 0) {
            TearDown();
            SetUp();
        }
        walkToDevices();
        vq::ZQSelectDeviceViewController &devices = *wizard().selectDeviceViewController;
        const std::vector<ui::Button *> boxes = {
            devices.olmera3CheckBox.get(), devices.olmera2CheckBox.get(),
            devices.briskoCheckBox.get(), devices.tarvikCheckBox.get(),
            devices.glimraCheckBox.get()};
        std::vector<ui::Button *> ticked;
        for (Device device : cases[row].ticked) ticked.push_back(boxes[device]);
        installWith(ticked);
        next();
        EXPECT_TRUE(app().hasEnded());
        if (cases[row].application) {
            // Stops here if nothing was launched, because the next lines index the first entry.
            ASSERT_EQ(launcher->launches.size(), 1u);
            EXPECT_EQ(launcher->launches[0].first, applications + "/VQ-3.app");
            EXPECT_EQ(launcher->launches[0].second, *cases[row].application);
            // Absence can only be watched for a while, so this waits a short 200 ms; the daemon
            // case below allows ten seconds for a process to start and report.
            EXPECT_EQ(daemonRun(std::chrono::milliseconds(200)), std::nullopt);
        } else {
            EXPECT_TRUE(launcher->launches.empty());
            EXPECT_EQ(daemonRun(std::chrono::seconds(10)), "0\n");
        }
    }
}

TEST_F(WizardFinish, ADaemonThatCannotStartIsIgnored) {
    settings.daemonPath = root + "/bin/no-such-daemon";
    // The changed path has to be handed over before the wizard reaches its finish, where the
    // daemon is started.
    vq::ZQSetupSettings::set(settings);
    walkToDevices();
    installWith({wizard().selectDeviceViewController->olmera3CheckBox.get()});
    next();
    EXPECT_TRUE(app().hasEnded());
    // No page is left, so the failed start did not bring up an error page either.
    EXPECT_EQ(wizard().currentViewController(), nullptr);
}

TEST_F(WizardFinish, AnApplicationThatCannotStartIsIgnored) {
    // Takes out the recording launcher, so there are no launches to inspect and the test looks
    // only at the run loop's end.
    platform::process::setApplicationLauncher(nullptr);
    walkToDevices();
    installWith({wizard().selectDeviceViewController->tarvikCheckBox.get()});
    next();
    EXPECT_TRUE(app().hasEnded());
}

// The real model: the stub scripts run through the fake pkexec.
class WizardWithModel : public WizardTest {
protected:
    // The base set-up comes first, because the card folder is built from its home. The empty
    // factory then leaves the wizard with the real model.
    void SetUp() override {
        WizardTest::SetUp();
        vq::setInstallModelFactory({});
        systemFolder = vq::ZQVessaroFileConstants::systemDatabaseFolderPath();
        cardFolder = home + "/Documents/VQ-3";
    }

    // The installed and the carried application have the same version, 1.0, which leads the wizard
    // into the uninstall flow. One file in each data folder gives the removal something to delete.
    void installAndCarrySameVersion() {
        installApplication(plist::Dict{{"CFBundleVersion", "1.0"}});
        carryApplication(
            plist::Dict{{"CFBundleVersion", "1.0"}, {"CFBundleIdentifier", "jp.example.vq3"}});
        writeFile(systemFolder + "/system.db", "system");
        writeFile(cardFolder + "/ライブラリ/cards.db", "cards");
    }

    // The uninstall flow to its end, the card data chosen through both questions.
    void uninstallChoosingTheCards(const std::string &endPage) {
        delegate->applicationDidFinishLaunching();
        ASSERT_TRUE(waitForPage(kUninstallStart.page));
        next();
        // Queued before next(), since the questions are asked while it runs. The check for an
        // empty list afterwards shows that both were really asked.
        answers = {0, 0};  // "はい" to the card data and to the confirmation
        next();
        ASSERT_TRUE(waitForPage(endPage));
        EXPECT_TRUE(answers.empty());
    }

    std::string systemFolder;
    std::string cardFolder;
};

TEST_F(WizardWithModel, TheInstallRunsTheScriptWithTheFolderAndTheFlags) {
    walkToDevices();
    installWith({wizard().selectDeviceViewController->olmera3CheckBox.get()});
    expectShown(kInstallFlow, kInstallComplete);
    EXPECT_EQ(arguments("install_script"),
              (std::vector<std::string>{resources, "1", "1", "1", "0"}));
}

TEST_F(WizardWithModel, TheUninstallWithTheCardDataRemovesTheFolders) {
    installAndCarrySameVersion();
    uninstallChoosingTheCards(kUninstallComplete.page);
    expectShown(kUninstallFlow, kUninstallComplete);
    // The script receives the resources folder alone; the choice about the card data is not among
    // its arguments.
    EXPECT_EQ(arguments("uninstall_script"), (std::vector<std::string>{resources}));
    EXPECT_FALSE(setupfs::exists(systemFolder));
    EXPECT_FALSE(setupfs::exists(cardFolder));
}

TEST_F(WizardWithModel, ADismissedPasswordDialogCancelsAndKeepsTheData) {
    installAndCarrySameVersion();
    // Taken after the data is written and before the wizard runs, so an equal hash at the end
    // shows that the home came through unchanged.
    const uint64_t before = treeHash(home);
    // 126 is the status pkexec returns when the user dismisses the authentication dialog. It leads
    // to the cancelled page, not to an error.
    pkexecAnswers(126);
    uninstallChoosingTheCards(kCancelled.page);
    expectShown(kUninstallFlow, kCancelled);
    EXPECT_EQ(treeHash(home), before);
    EXPECT_TRUE(setupfs::exists(cardFolder + "/ライブラリ/cards.db"));
}

}  // namespace
