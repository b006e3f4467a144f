// The program's terminate request, path, version and images by name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/app.h"

namespace {

namespace app = platform::app;

// Checks the terminate request, path, version, images and resources through their public
// functions. The handler, the chosen path, the image registry and VQ3_RESOURCES are shared by the
// whole process, so each test that changes one of them restores it at its end.
TEST(App, TerminateRunsTheRegisteredHandlerOnly) {
    app::requestTerminate();  // no handler: nothing happens
    int calls = 0;
    app::setTerminateHandler([&calls] { ++calls; });
    app::requestTerminate();
    EXPECT_EQ(calls, 1);
    // The handler holds a reference to the local counter, so it must be removed before the test
    // returns.
    app::setTerminateHandler({});
    app::requestTerminate();
    EXPECT_EQ(calls, 1);
}

TEST(App, ProgramPathIsTheExecutableUnlessSet) {
    // Holds only while the test executable has this file name, as the path comes from the running
    // process.
    EXPECT_EQ(std::filesystem::path(app::programPath()).filename(), "vq_platform_app_test");
    app::setProgramPath("/opt/vq-3/bin/vq-3");
    EXPECT_EQ(app::programPath(), "/opt/vq-3/bin/vq-3");
    app::setProgramPath("");
    EXPECT_EQ(std::filesystem::path(app::programPath()).filename(), "vq_platform_app_test");
}

TEST(App, VersionIsTheProjectVersion) {
    EXPECT_EQ(app::programVersion(), VQ_EXPECTED_VERSION);
}

TEST(App, ImagesAreFoundByTheirRegisteredName) {
    EXPECT_EQ(app::imageNamed("error_1"), nullptr);
    app::registerImage("error_1", {0x89, 'P', 'N', 'G'});
    auto image = app::imageNamed("error_1");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->name, "error_1");
    EXPECT_EQ(image->bytes.size(), 4u);
    // The same name gets a new image object, so a fresh lookup sees 1 byte while the pointer taken
    // earlier still sees 4.
    app::registerImage("error_1", {1});
    EXPECT_EQ(app::imageNamed("error_1")->bytes.size(), 1u);
    EXPECT_EQ(image->bytes.size(), 4u);  // a handed-out image stays as it was
    app::clearImages();
    EXPECT_EQ(app::imageNamed("error_1"), nullptr);
}

TEST(App, ResourcesFolderIsTheEnvironmentsElseShareBesideTheProgram) {
    unsetenv("VQ3_RESOURCES");
    app::setProgramPath("/opt/vq/build/bin/VQ-3Setup");
    // Two parent steps lead from /opt/vq/build/bin/VQ-3Setup to /opt/vq/build, then share and the
    // file name are added. None of these folders has to exist.
    EXPECT_EQ(app::resourcesFolder(), "/opt/vq/build/share/VQ-3Setup");
    setenv("VQ3_RESOURCES", "/tmp/resources", 1);
    EXPECT_EQ(app::resourcesFolder(), "/tmp/resources");
    // A variable that is set but empty counts as unset, so the program's path decides again.
    setenv("VQ3_RESOURCES", "", 1);
    EXPECT_EQ(app::resourcesFolder(), "/opt/vq/build/share/VQ-3Setup");
    unsetenv("VQ3_RESOURCES");
    app::setProgramPath("");
}

TEST(App, PathForResourceFindsWhatIsThereByNameAndType) {
    std::filesystem::path folder = std::filesystem::path(std::getenv("HOME")) / "named";
    std::filesystem::create_directories(folder / "VQ-3.app");
    std::ofstream(folder / "install_script.sh") << "exit 0\n";
    // The target is never created. The lookup must examine the link itself, since following it
    // would report nothing there. Creating the link throws if dangling.sh already exists, so HOME
    // must not hold one.
    std::filesystem::create_symlink(folder / "nowhere", folder / "dangling.sh");
    setenv("VQ3_RESOURCES", folder.c_str(), 1);
    EXPECT_EQ(app::pathForResource("install_script", "sh"),
              (folder / "install_script.sh").string());
    EXPECT_EQ(app::pathForResource("VQ-3", "app"), (folder / "VQ-3.app").string());
    // A link is found as it stands, even one that names nothing.
    EXPECT_EQ(app::pathForResource("dangling", "sh"), (folder / "dangling.sh").string());
    EXPECT_EQ(app::pathForResource("uninstall_script", "sh"), std::nullopt);
    EXPECT_EQ(app::pathForResource("install_script", "txt"), std::nullopt);
    unsetenv("VQ3_RESOURCES");
}

TEST(App, RegisterImagesInTakesThePngFilesOfTheImagesFolder) {
    std::filesystem::path folder = std::filesystem::path(std::getenv("HOME")) / "resources";
    // Expects a HOME in which resources/images does not exist yet.
    EXPECT_EQ(app::registerImagesIn(folder.string()), 0);  // no images folder yet
    // A folder whose name ends in .png passes the extension check and is dropped only because it
    // is not a regular file, so one of the three entries counts.
    std::filesystem::create_directories(folder / "images" / "nested.png");
    std::ofstream(folder / "images" / "sw_general_normal.png", std::ios::binary) << "PNGBYTES";
    std::ofstream(folder / "images" / "notes.txt") << "not an image";
    EXPECT_EQ(app::registerImagesIn(folder.string()), 1);
    auto image = app::imageNamed("sw_general_normal");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(std::string(image->bytes.begin(), image->bytes.end()), "PNGBYTES");
    EXPECT_EQ(app::imageNamed("notes"), nullptr);
    EXPECT_EQ(app::imageNamed("nested"), nullptr);
    app::clearImages();
}

}  // namespace
