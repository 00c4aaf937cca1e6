#include <cstdio>
int main() { std::puts("quorlex: nothing here yet"); return 0; }
