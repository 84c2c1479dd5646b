// Entry point of the windowed program. Until start-up is built it only names itself.
#include <cstdio>

int main() {
    std::puts("kelvora");
    return 2;
}
