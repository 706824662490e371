#include <clocale>
#include <cstdio>
#include <locale>

#include <gtest/gtest.h>

// Runs every test under a locale whose decimal separator is a comma, in both the C and the C++
// library, so that locale-dependent formatting or parsing shows up as a failing test.
int main(int argc, char** argv) {
    static const char* const kCommaLocale = "de_DE.UTF-8";
    if (std::setlocale(LC_ALL, kCommaLocale) == nullptr) {
        std::fprintf(stderr, "test locale %s is not installed (run scripts/install-deps)\n",
                     kCommaLocale);
        return 2;
    }
    std::locale::global(std::locale(kCommaLocale));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
