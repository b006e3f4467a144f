// Entry point of every test program.
//
// Each test process gets a fresh, empty HOME below the system's temporary folder, removed again
// at exit, so no test reads or writes the real home folder and parallel test processes never
// share one. Sanitizer defaults let tests provoke allocation failures on purpose.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#define VQ_SANITIZER_HOOK extern "C" __attribute__((visibility("default"), used)) const char *
VQ_SANITIZER_HOOK __asan_default_options() {
    return "allocator_may_return_null=1";
}
VQ_SANITIZER_HOOK __ubsan_default_options() {
    return "print_stacktrace=1";
}

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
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
