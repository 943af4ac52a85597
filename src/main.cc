// Process entry: arguments are accepted and ignored.
#include "run.h"

int main() {
  quentora::run();
  return 0;
}
