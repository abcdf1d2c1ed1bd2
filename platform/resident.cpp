// The list of resident program loaders, filled during static initialisation and run once.
#include "platform/resident.h"

namespace {

constexpr int MAX_LOADERS = 8;

// Zero-initialised before any static constructor runs, so registration order does not matter.
ResidentLoader loaders[MAX_LOADERS];
int loaderCount;
bool loaded;

}  // namespace

void RegisterResidentLoader(ResidentLoader loader) {
  if (loader != nullptr && loaderCount < MAX_LOADERS) loaders[loaderCount++] = loader;
}

void LoadResidentPrograms() {
  if (loaded) return;
  loaded = true;
  for (int i = 0; i < loaderCount; ++i)
    loaders[i]();
}
