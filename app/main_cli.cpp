// Entry point of the command-line program. Until start-up is built it only names itself.
#include <cstdio>

int main() {
    std::puts("kelvora-cli");
    return 2;
}
