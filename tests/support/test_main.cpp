// Entry point of every test program.
//
// Each test process, and each test case in it, gets a fresh, empty HOME below the system's
// temporary folder, removed again after it, so no test reads or writes the real home folder,
// parallel test processes never share one and no case sees what an earlier one left. Sanitizer
// defaults let tests provoke allocation failures on purpose, and leave the toolkit's own leaks to
// the toolkit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#ifndef VQ_FAULT_INJECTION
namespace {

// A build without allocation-failure injection leaves out the cases that refuse allocations on
// purpose; one skipped case per program, named after it, says so in every run and listing.
class AllocationFailureCasesLeftOut : public testing::Test {
public:
    void TestBody() override {
        GTEST_SKIP() << "the cases that refuse allocations on purpose are left out of this build: "
                        "configure with -DVQ_FAULT_INJECTION=ON (scripts/test does)";
    }
};

void registerLeftOutCases(const char *program) {
    const std::string suite =
        "WithoutFaultInjection_" + std::filesystem::path(program).filename().string();
    testing::RegisterTest(suite.c_str(), "AllocationFailureCases", nullptr, nullptr, __FILE__,
                          __LINE__,
                          []() -> testing::Test * { return new AllocationFailureCasesLeftOut; });
}

}  // namespace
#endif

#define VQ_SANITIZER_HOOK extern "C" __attribute__((visibility("default"), used)) const char *
VQ_SANITIZER_HOOK __asan_default_options() {
    // Test programs trap on undefined behaviour (vq_test_ub_traps): the trap is reported with
    // its stack like any other fatal signal.
    return "allocator_may_return_null=1:handle_sigill=1";
}
VQ_SANITIZER_HOOK __ubsan_default_options() {
    return "print_stacktrace=1";
}
// The toolkit keeps caches, type tables and fonts for the whole process; leaks found inside its
// libraries are its own. No library of ours is named here.
VQ_SANITIZER_HOOK __lsan_default_suppressions() {
    return "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgio-2.0.so\n"
           "leak:libgtk-3.so\n"
           "leak:libgdk-3.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangocairo-1.0.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libfontconfig.so\n"
           "leak:libwebkit2gtk-4.1.so\n"
           "leak:libjavascriptcoregtk-4.1.so\n";
}

namespace {

// A fresh, empty HOME for the process, below the system's temporary folder; empty on failure.
std::string makeHome() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vq3-test-home-XXXXXX").string();
    const char *home = mkdtemp(pattern.data());
    return home != nullptr ? std::string(home) : std::string();
}

// Each test case starts in a HOME of its own, removed after it, so files, settings and logs one
// case leaves there are never seen by the next case of the same process. Suite set-up runs in
// the process's HOME.
class HomePerCase : public testing::EmptyTestEventListener {
public:
    explicit HomePerCase(std::string processHome) : processHome_(std::move(processHome)) {}
    void OnTestStart(const testing::TestInfo &) override {
        caseHome_ = makeHome();
        if (!caseHome_.empty()) setenv("HOME", caseHome_.c_str(), 1);
    }
    void OnTestEnd(const testing::TestInfo &) override {
        setenv("HOME", processHome_.c_str(), 1);
        std::error_code ignored;
        if (!caseHome_.empty()) std::filesystem::remove_all(caseHome_, ignored);
        caseHome_.clear();
    }

private:
    std::string processHome_;
    std::string caseHome_;
};

}  // namespace

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
#ifndef VQ_FAULT_INJECTION
    registerLeftOutCases(argv[0]);
#endif
    const std::string home = makeHome();
    if (home.empty()) return 2;
    setenv("HOME", home.c_str(), 1);
    testing::UnitTest::GetInstance()->listeners().Append(new HomePerCase(home));
    int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return result;
}
