// Entry point of every test program.
//
// Each test process gets a fresh, empty HOME below the system's temporary folder, removed again
// at exit, so no test reads or writes the real home folder and parallel test processes never
// share one. Sanitizer defaults let tests provoke allocation failures on purpose, and leave
// the toolkit's own leaks to the toolkit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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
    return "allocator_may_return_null=1";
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

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
#ifndef VQ_FAULT_INJECTION
    registerLeftOutCases(argv[0]);
#endif
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vq3-test-home-XXXXXX").string();
    const char *home = mkdtemp(pattern.data());
    if (home == nullptr) return 2;
    setenv("HOME", home, 1);
    int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return result;
}
