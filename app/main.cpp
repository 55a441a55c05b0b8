#include <cstdio>

int main() {
  std::puts("tavik: the window is not built yet.");
  return 0;
}
