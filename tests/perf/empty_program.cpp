// A C++ program that does nothing, built with the same flags as the tools: the floor against
// which the benchmark sets the tools' peak memory.
int main() {
  return 0;
}
