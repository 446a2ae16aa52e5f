#include <cstdio>

int main() {
  std::fputs("usage: roamr-data build|dump|check|import-imls ...\n", stderr);
  return 2;
}
