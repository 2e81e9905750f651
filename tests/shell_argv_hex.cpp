// Test helper: prints each of its arguments as hexadecimal on a line of its own, so a test
// can see exactly which bytes arrived and how the shell split them into arguments.
#include <cstdio>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        for (const char* p = argv[i]; *p != '\0'; ++p)
            std::printf("%02x", static_cast<unsigned char>(*p));
        std::printf("\n");
    }
    return 0;
}
